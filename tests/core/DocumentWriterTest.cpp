// The writer thread: writes in the order posted, a document's queued write
// replaced by its newer one only while nothing else stands after it, tickets
// that wait for exactly what they name, and nothing left unwritten at the end.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "core/DocumentWriter.h"

namespace kelvarro {
namespace {

TEST(DocumentWriter, WritesInOrderAndANewerStateReplacesOnlyTheLastQueuedOne) {
    std::vector<std::string> written;  // touched by the writer thread only until waitForAll returns
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    const int a = 0, b = 0, c = 0;
    {
        DocumentWriter writer;
        writer.post(&c, [&] {
            released.wait();  // holds the thread so that what follows is queued behind it
            written.push_back("c");
        });
        writer.post(&a, [&] { written.push_back("a1"); });
        writer.post(&b, [&] { written.push_back("b1"); });
        writer.post(&b, [&] { written.push_back("b2"); });  // replaces b1: nothing after it
        writer.post(&a, [&] { written.push_back("a2"); });  // b2 stands after a1: queued anew
        const std::uint64_t last = writer.post(&a, [&] { written.push_back("a3"); });
        release.set_value();
        writer.waitFor(last);
        EXPECT_EQ(written, (std::vector<std::string>{"c", "a1", "b2", "a3"}));
        writer.post(&b, [&] { written.push_back("b3"); });
    }  // the destructor writes what is still queued
    EXPECT_EQ(written.back(), "b3");
}

TEST(DocumentWriter, ATicketWaitsForItsWriteAndEveryEarlierOne) {
    DocumentWriter writer;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> done{0};
    const int a = 0, b = 0;
    writer.post(&a, [&] {
        released.wait();
        ++done;
    });
    const std::uint64_t second = writer.post(&b, [&] { ++done; });
    auto waiting = std::async(std::launch::async, [&] { writer.waitFor(second); });
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    release.set_value();
    waiting.get();
    EXPECT_EQ(done.load(), 2);
}

}  // namespace
}  // namespace kelvarro
