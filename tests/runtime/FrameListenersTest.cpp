#include "runtime/FrameListeners.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvarro {
namespace {

// A capture too large for std::function's small buffer, so it lives on the heap
// with the callable: reading it after the callable is gone is a use after free.
struct Payload {
    std::string text = std::string(64, 'x');
    long filler[16] = {};
};

TEST(FrameListeners, AListenerThatRemovesItselfFinishesItsCallSafely) {
    FrameListeners frames;
    std::vector<std::string> seen;
    FrameListeners::Id self = 0;
    self = frames.add([&, payload = Payload{}](double) {
        frames.remove(self);
        seen.push_back(payload.text);  // the capture is still there
    });
    frames.run(0);
    frames.run(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::string(64, 'x'));
    EXPECT_EQ(frames.size(), 0u);
}

TEST(FrameListeners, RemovalsAndAdditionsDuringARunTakeEffectAtOnceOrNextRun) {
    struct Case {
        const char* what;
        int remover;                 // the listener that removes, 0..2
        int removed;                 // the listener it removes, 0..2
        std::vector<int> firstRun;   // who ran in the run that removed
        std::vector<int> secondRun;  // who ran in the run after
    };
    for (const Case& c : {Case{"itself", 1, 1, {0, 1, 2}, {0, 2}}, Case{"a later one", 0, 2, {0, 1}, {0, 1}},
                          Case{"an earlier one", 2, 0, {0, 1, 2}, {1, 2}}}) {
        FrameListeners frames;
        std::vector<int> ran;
        std::vector<FrameListeners::Id> ids;
        for (int k = 0; k < 3; ++k) {
            ids.push_back(frames.add([&, k, payload = Payload{}](double) {
                ran.push_back(k);
                if (k == c.remover && frames.remove(ids[c.removed]))
                    ran.push_back(static_cast<int>(payload.text.size()) - 64 + k);  // touches the capture
            }));
        }
        frames.run(0);
        std::vector<int> expected;
        for (int k : c.firstRun) {
            expected.push_back(k);
            if (k == c.remover)
                expected.push_back(k);
        }
        EXPECT_EQ(ran, expected) << c.what;
        ran.clear();
        frames.run(1);
        EXPECT_EQ(ran, c.secondRun) << c.what;
        EXPECT_EQ(frames.size(), 2u) << c.what;
    }
}

TEST(FrameListeners, OneAddedDuringARunStartsOnTheNextAndCanBeRemovedBeforeItEverRuns) {
    FrameListeners frames;
    std::vector<std::string> ran;
    FrameListeners::Id late = 0, doomed = 0;
    const auto adder = frames.add([&](double) {
        ran.push_back("adder");
        if (late == 0) {
            late = frames.add([&](double) { ran.push_back("late"); });
            doomed = frames.add([&](double) { ran.push_back("doomed"); });
            EXPECT_TRUE(frames.remove(doomed));
        }
    });
    frames.run(0);
    EXPECT_EQ(ran, std::vector<std::string>{"adder"});
    EXPECT_EQ(frames.size(), 2u);
    ran.clear();
    frames.run(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"adder", "late"}));
    EXPECT_FALSE(frames.remove(doomed));
    EXPECT_TRUE(frames.remove(adder));
    EXPECT_FALSE(frames.remove(adder));
}

}  // namespace
}  // namespace kelvarro
