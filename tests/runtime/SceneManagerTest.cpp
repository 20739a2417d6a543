/*
 * Checks how the app's scene manager changes scenes and stacks overlays. The fixture registers
 * scenes that write their steps to one shared list, calls, and lets the test's setup function hang
 * handlers on each as it is built. A test asks for a change, runs the loop with settle, step or
 * advance, and then compares the list, the current names and its own counters. Requests are only
 * queued until the loop runs, so looking too early shows the old state. setup has to be assigned
 * before the scene it concerns is asked for.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>

#include "runtime/TestApp.h"
#include "runtime/Widgets.h"

namespace kelvarro {
namespace {

using test::LambdaScene;

class ScenesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        app = test::makeApp(log);
        // A fatal failure here keeps the test body from running, so the tests need not check the
        // app again.
        ASSERT_TRUE(app->ok()) << app->error();
        for (const char* name : {"A", "B", "Over"}) {
            // name is captured as a pointer, which stays good because it points to a string
            // literal. The factory runs anew each time the scene has to be built, so setup is
            // applied to every new copy.
            app->scenes().registerScene(name, [this, name](Services& s) {
                auto scene = std::make_unique<LambdaScene>(s, name, &calls);
                // Tests that need no handlers leave setup empty, and calling an empty
                // std::function would throw.
                if (setup)
                    setup(*scene);
                return scene;
            });
        }
    }
    // A full-screen button in the scene that counts its releases.
    static void addButton(LambdaScene& scene, int* releases) {
        // Only the end of a touch counts, so one tap adds one. The counter is held by pointer and
        // must outlive the button.
        auto b = scene.view().add<Button>(scene.name() + "Button", 480, 320, Color{1, 0, 0, 1},
                                          Color{1, 0, 0, 1}, [releases](const TouchEvent& e) {
                                              if (e.phase == TouchPhase::Ended)
                                                  ++*releases;
                                          });
        b->setPosition(240, 160);
    }
    void tap(Point p) {
        app->touch(1, TouchPhase::Began, p);
        app->touch(1, TouchPhase::Ended, p);
    }

    // The app goes first: its scenes write to calls and call setup until the end.
    std::vector<std::string> calls;
    std::function<void(LambdaScene&)> setup;
    test::LogLines log;
    std::unique_ptr<App> app;
};

TEST_F(ScenesTest, ChangesAskedInAHandlerHappenAfterIt) {
    std::string seenInHandler;
    setup = [&](LambdaScene& s) {
        if (s.name() != "A")
            return;
        s.onEnter = [&](LambdaScene& self) {
            // The handler asks for B and at once notes the current name: it must still be A, as
            // the scene whose timer is running cannot be replaced beneath it.
            self.timer(100, [&] {
                app->scenes().gotoScene("B");
                seenInHandler = app->scenes().currentName();
            });
        };
    };
    app->scenes().gotoScene("A");
    EXPECT_EQ(app->scenes().currentName(), "");  // nothing before the loop settles
    app->settle();
    app->advance(100);
    EXPECT_EQ(seenInHandler, "A");
    EXPECT_EQ(app->scenes().currentName(), "B");
    // B is created while A is still on, then A exits, and B enters last.
    EXPECT_EQ(calls, (std::vector<std::string>{"A.create", "A.enter", "B.create", "A.exit", "B.enter"}));
}

TEST_F(ScenesTest, FadeEntersAfterItsTimeAndBlocksTouches) {
    int releases = 0;
    setup = [&](LambdaScene& s) {
        s.onCreate = [&](LambdaScene& self, const SceneParams&) { addButton(self, &releases); };
    };
    app->scenes().gotoScene("A");
    app->settle();
    app->scenes().gotoScene("B", {"fade", 100, {}, true});
    app->settle();
    // The old scene has exited but the new one has not entered, so the tap falls in the gap. Both
    // scenes have a full-screen button, and neither may count it.
    EXPECT_EQ(calls.back(), "A.exit");
    tap({240, 160});
    EXPECT_EQ(releases, 0);
    // Two frames are less than the fade's 100 ms; only the further 100 carry it past its end.
    app->advance(kFrameMs * 2);
    EXPECT_NE(calls.back(), "B.enter");
    app->advance(100);
    EXPECT_EQ(calls.back(), "B.enter");
    tap({240, 160});
    EXPECT_EQ(releases, 1);
}

TEST_F(ScenesTest, RemovingOtherScenesDestroysThemAndTheirTimers) {
    int fired = 0;
    setup = [&](LambdaScene& s) {
        if (s.name() == "A")
            s.onEnter = [&](LambdaScene& self) { self.timer(500, [&] { ++fired; }); };
        // The removal is asked for from inside B's own entry, so B has to survive it and A,
        // already left, is the one to go.
        if (s.name() == "B")
            s.onEnter = [&](LambdaScene&) { app->scenes().removeOtherScenes(); };
    };
    app->scenes().gotoScene("A");
    app->settle();
    app->scenes().gotoScene("B");
    app->settle();
    EXPECT_EQ(app->scenes().loadedNames(), std::vector<std::string>{"B"});
    EXPECT_EQ(calls.back(), "A.destroy");
    // A's timer was due 500 ms after it entered. Running 1000 ms would fire it if it had outlived
    // its scene.
    app->advance(1000);
    EXPECT_EQ(fired, 0);
    // Going back builds A afresh.
    app->scenes().gotoScene("A");
    app->settle();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "A.create"), 2);
}

TEST_F(ScenesTest, ModalOverlayGetsItsParamsZoomsInAndShieldsTheSceneBelow) {
    int sceneReleases = 0, overlayReleases = 0;
    // The scene's button fills the screen while the overlay's is 40 x 40 about the centre, from
    // 220 to 260 across and 140 to 180 down. A tap at (240, 160) lies on both, one at (20, 300) on
    // the scene's alone.
    setup = [&](LambdaScene& s) {
        if (s.name() == "A") {
            s.onCreate = [&](LambdaScene& self, const SceneParams&) { addButton(self, &sceneReleases); };
        } else if (s.name() == "Over") {
            s.onCreate = [&](LambdaScene& self, const SceneParams&) {
                auto b = self.view().add<Button>("Close", 40, 40, Color{0, 1, 0, 1}, Color{0, 1, 0, 1},
                                                 [&](const TouchEvent& e) {
                                                     if (e.phase == TouchPhase::Ended)
                                                         ++overlayReleases;
                                                 });
                b->setPosition(240, 160);
            };
        }
    };
    app->scenes().gotoScene("A");
    app->settle();
    app->scenes().showOverlay("Over", {"zoomOutIn", 150, nlohmann::json{{"freeSpinNumber", 5}}, true});
    app->settle();
    auto* overlay = dynamic_cast<LambdaScene*>(app->scenes().overlay());
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->params["freeSpinNumber"], 5);
    // The overlay knows the scene it was opened over as its parent.
    EXPECT_EQ(overlay->parentScene(), app->scenes().current());
    app->advance(kFrameMs);
    // The stage's second child is the overlay's layer, above the scene's.
    EXPECT_LT(app->stage().children()[1]->xScale, 1.0);  // still zooming in
    app->advance(150);
    EXPECT_EQ(calls.back(), "Over.enter");
    tap({240, 160});
    tap({20, 300});  // outside the overlay's button: the scene below must not get it
    EXPECT_EQ(overlayReleases, 1);
    EXPECT_EQ(sceneReleases, 0);
    app->scenes().hideOverlay();
    app->settle();
    EXPECT_EQ(app->scenes().overlay(), nullptr);
    EXPECT_EQ(calls.back(), "Over.destroy");
    // The same point that was shielded before now reaches the scene, so the shield went with the
    // overlay.
    tap({20, 300});
    EXPECT_EQ(sceneReleases, 1);
}

// An overlay opened over another covers it and closes nothing: the lower one
// runs on, may close itself beneath, and each tells whoever opened it once.
TEST_F(ScenesTest, OverlaysStackAndEachTellsItsOpenerWhenItCloses) {
    // The fixture does not register this name. Its factory leaves setup out.
    app->scenes().registerScene(
        "Top", [this](Services& s) { return std::make_unique<LambdaScene>(s, "Top", &calls); });
    app->scenes().gotoScene("A");
    app->settle();
    int lowerClosed = 0, topClosed = 0;
    SceneOptions lower{"", 0, {}, true};
    lower.onClose = [&] { ++lowerClosed; };
    app->scenes().showOverlay("Over", lower);
    app->settle();
    // A plain pointer, good only as long as that overlay is open; it is not used after the close
    // below.
    const Scene* beneath = app->scenes().overlay();
    SceneOptions top{"zoomOutIn", 150, {}, true};
    top.onClose = [&] { ++topClosed; };
    app->scenes().showOverlay("Top", top);
    app->settle();
    // The names run from the lowest overlay to the topmost, and overlay() gives the topmost.
    EXPECT_EQ(app->scenes().overlayNames(), (std::vector<std::string>{"Over", "Top"}));
    EXPECT_EQ(lowerClosed, 0);

    app->scenes().closeOverlay(*beneath);  // its own close, under the top one
    app->settle();
    EXPECT_EQ(app->scenes().overlayNames(), std::vector<std::string>{"Top"});
    EXPECT_EQ(lowerClosed, 1);
    EXPECT_EQ(app->scenes().overlay()->name(), "Top");

    app->scenes().switchOverlay(*app->scenes().overlay(), "Over", SceneOptions{});  // takes over its onClose
    app->settle();
    // Replacing the overlay is not closing it for its opener: the new options carry no onClose,
    // yet the callback given for Top is called when the replacement goes.
    EXPECT_EQ(topClosed, 0);
    app->scenes().hideOverlay();
    app->settle();
    EXPECT_EQ(topClosed, 1);
    EXPECT_EQ(app->scenes().overlay(), nullptr);
    app->scenes().hideOverlay();  // nothing left to close
    app->settle();
    // One call each: the hide with nothing open must not call either again.
    EXPECT_EQ(lowerClosed + topClosed, 2);
}

TEST_F(ScenesTest, AScenesChangeWaitsWhileItIsNotReadyAndTheQueueKeepsItsOrder) {
    std::map<std::string, bool> ready{{"A", true}, {"B", false}, {"Over", true}};
    std::vector<std::string> asked;
    // Stands in the way of building a scene for as long as it returns false, and notes each name
    // it is asked about.
    app->scenes().readyToBuild = [&](const std::string& name) {
        asked.push_back(name);
        return ready[name];
    };
    app->scenes().gotoScene("A");
    app->settle();
    ASSERT_EQ(app->scenes().currentName(), "A");
    app->scenes().gotoScene("B");
    app->scenes().showOverlay("Over");  // asked after B: waits behind it
    // Single steps are used so that the test can look in while B is still held back.
    for (int frame = 0; frame < 3; ++frame)
        app->step();
    EXPECT_EQ(app->scenes().currentName(), "A");
    EXPECT_EQ(app->scenes().overlay(), nullptr);
    EXPECT_TRUE(app->scenes().hasPending());
    // Over is ready, but it is not even asked about while B is ahead of it; otherwise the overlay
    // could open above the wrong scene.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "Over"), 0);
    ready["B"] = true;
    // One step is enough for both waiting changes once B is ready.
    app->step();
    EXPECT_EQ(app->scenes().currentName(), "B");
    ASSERT_NE(app->scenes().overlay(), nullptr);
    EXPECT_EQ(app->scenes().overlay()->name(), "Over");
    EXPECT_FALSE(app->scenes().hasPending());
}

}  // namespace
}  // namespace kelvarro
