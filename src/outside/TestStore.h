#pragma once
// The desktop's purchase store: a test store that charges nothing. A purchase
// request opens an in-game confirmation ("test purchase, no money is
// charged") with Buy and Cancel; the answer arrives a little later as a
// transaction event. A purchased transaction is durable until the game
// finishes it: it is written to "storetransactions.json" beside the settings
// before it is delivered (kept like the settings: a backup, recovery from
// it, a damaged file kept aside), and every unfinished one is delivered again to each
// new handler (so at the next start, as real stores do). With the Android
// interface a bought product stays owned until it is consumed.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/DurableDocument.h"
#include "core/Log.h"
#include "core/Scheduler.h"
#include "outside/CoverScreen.h"
#include "outside/DesktopConfig.h"
#include "outside/OutsideServices.h"

namespace kelvarro {

class TestStore : public PurchaseStore {
  public:
    static constexpr const char* kFileName = "storetransactions.json";

    // startSeconds (the wall clock at start) makes this run's transaction ids its own.
    // writer, when given, writes the file on its own thread.
    TestStore(StoreConfig config, std::filesystem::path file, std::shared_ptr<CoverScreen> cover,
              Scheduler& timers, const Log& log, std::int64_t startSeconds, DocumentWriter* writer = nullptr);

    void init(bool androidInterface, TransactionHandler handler) override;
    void consumePurchase(const std::vector<std::string>& products) override;
    void purchase(const std::string& productIdentifier) override;
    void describeProducts(std::function<std::string(const std::string&)> describe) override {
        describe_ = std::move(describe);
    }
    void finishTransaction(const StoreTransaction& transaction) override;
    bool isActive() const override;
    bool canMakePurchases() const override { return config_.canMakePurchases; }
    bool appleStoreAvailable() const override { return config_.interface == "apple"; }
    bool standsInForAndroid() const override { return config_.interface == "android"; }
    nlohmann::json state() const override;
    std::string troubleNotice() const override;

    const std::vector<StoreTransaction>& pending() const { return pending_; }

  private:
    void answer(const std::string& product, bool buy);
    void deliverLater(StoreTransaction transaction);
    void deliver(const StoreTransaction& transaction);
    void load();
    // Hands the file to the writer; with `wait`, returns once it is on disk.
    bool write(bool wait = false);
    bool decodes(const std::string& text, std::string* error);

    StoreConfig config_;
    std::filesystem::path file_;
    std::shared_ptr<CoverScreen> cover_;
    std::function<std::string(const std::string&)> describe_;
    Scheduler& timers_;
    Log log_;
    std::atomic<bool> damaged_{false};  // the file (or its backup) did not decode at the start
    DurableDocument document_;  // the file, kept as the settings are: backup, recovery, damage kept aside
    TransactionHandler handler_;
    bool android_ = false;
    std::vector<StoreTransaction> pending_;  // purchased, not finished
    std::vector<std::string> owned_;         // Android: bought, not consumed
    std::int64_t next_ = 1;
    std::int64_t startSeconds_ = 0;
    std::string asking_;  // the product of the open confirmation
};

}  // namespace kelvarro
