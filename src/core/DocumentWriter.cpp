/*
 * Callers queue writes under mutex_, and one worker thread takes them from the front and runs
 * them. Each post raises posted_ by one, and finished_ follows in queue order, so waiting for a
 * write means comparing finished_ with its ticket.
 */
#include "core/DocumentWriter.h"

#include <utility>

namespace kelvarro {

DocumentWriter::~DocumentWriter() {
    {
        // Set under the lock so that the worker can't miss it between testing its condition and
        // going to sleep.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

std::uint64_t DocumentWriter::post(const void* key, Write write) {
#ifdef __EMSCRIPTEN__
    (void)key;
    write();
    std::lock_guard lock(mutex_);
    finished_ = ++posted_;
    return posted_;
#else
    std::uint64_t ticket = 0;
    {
        std::lock_guard lock(mutex_);
        ticket = ++posted_;
        if (!jobs_.empty() && jobs_.back().key == key) {
            // Still waiting, and nothing else after it: the newer state replaces it.
            jobs_.back().write = std::move(write);
            // The job takes the newer ticket: if 1 is replaced by 2, finished_ goes from 0 to 2,
            // which also releases a waiter for 1.
            jobs_.back().ticket = ticket;
        } else {
            jobs_.push_back({key, std::move(write), ticket});
        }
        if (!thread_.joinable())
            thread_ = std::thread([this] { run(); });
    }
    queued_.notify_one();
    return ticket;
#endif
}

void DocumentWriter::waitFor(std::uint64_t ticket) {
    std::unique_lock lock(mutex_);
    blocked_ += finished_ < ticket ? 1 : 0;
    done_.wait(lock, [&] { return finished_ >= ticket; });
}

void DocumentWriter::waitForAll() {
    std::unique_lock lock(mutex_);
    const std::uint64_t last = posted_;
    blocked_ += finished_ < last ? 1 : 0;
    done_.wait(lock, [&] { return finished_ >= last; });
}

std::uint64_t DocumentWriter::waitsThatBlocked() {
    std::lock_guard lock(mutex_);
    return blocked_;
}

void DocumentWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        queued_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty())
            return;  // stopping, and everything is written
        Job job = std::move(jobs_.front());
        // Removed before it runs, so a post made during the write queues a new job instead of
        // altering this one.
        jobs_.pop_front();
        // Released so that posting never waits for the disk.
        lock.unlock();
        job.write();
        lock.lock();
        finished_ = job.ticket;
        done_.notify_all();
    }
}

}  // namespace kelvarro
