#pragma once
// One thread that writes and syncs the game's documents (the settings record,
// the recall, the store's file) so that no frame waits for a disk. Writes run
// in the order they were posted. A document posted again while its previous
// write is still queued and nothing of another document stands after it
// replaces that write: the disk only ever goes through states the game had,
// in the order it had them, skipping some of a document's in-between ones.
// Every post gets a ticket; waitFor(ticket) returns once that write (or the
// one that replaced it) and every earlier one is done. The destructor writes
// whatever is still queued. In a build without threads (the browser's) every
// post is written at once.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace kelvarro {

class DocumentWriter {
  public:
    using Write = std::function<void()>;

    DocumentWriter() = default;
    ~DocumentWriter();
    DocumentWriter(const DocumentWriter&) = delete;
    DocumentWriter& operator=(const DocumentWriter&) = delete;

    // Queues write for the document `key`; returns its ticket.
    std::uint64_t post(const void* key, Write write);
    // Waits until the write of ticket and every earlier one are done.
    void waitFor(std::uint64_t ticket);
    // Waits until everything posted so far is done.
    void waitForAll();
    // How many waits found their writes not yet done and so waited for the disk.
    std::uint64_t waitsThatBlocked();

  private:
    struct Job {
        const void* key;
        Write write;
        std::uint64_t ticket;
    };
    void run();

    std::mutex mutex_;
    std::condition_variable queued_, done_;
    std::deque<Job> jobs_;
    std::uint64_t posted_ = 0, finished_ = 0, blocked_ = 0;
    bool stopping_ = false;
    std::thread thread_;  // started with the first post
};

}  // namespace kelvarro
