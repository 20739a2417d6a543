/*
 * Runs a purchase from request to credit. purchase asks through the cover screen, answer turns the
 * reply into a transaction, and deliverLater queues it so that deliver hands it to the handler
 * current at that time. A purchased transaction sits in pending_ from answer until
 * finishTransaction, and both ends rewrite the file. The constructor loads earlier ones, but they
 * reach the game only once init installs a handler.
 */
#include "outside/TestStore.h"
#include <nlohmann/json.hpp>

#include <algorithm>

namespace kelvarro {

namespace {

constexpr const char* kEventName = "storeTransaction";

// Used for both the file and the dump. The error fields and the signature are left out because
// they are empty in every pending transaction.
nlohmann::json toJson(const StoreTransaction& t) {
    return {{"identifier", t.identifier},
            {"state", t.state},
            {"productIdentifier", t.productIdentifier},
            {"receipt", t.receipt}};
}

std::string textOf(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

TestStore::TestStore(StoreConfig config, std::filesystem::path file, std::shared_ptr<CoverScreen> cover,
                     Scheduler& timers, const Log& log, std::int64_t startSeconds, DocumentWriter* writer)
    : config_(std::move(config)),
      file_(std::move(file)),
      cover_(std::move(cover)),
      timers_(timers),
      log_(log),
      document_(
          file_.parent_path(),
          {file_.filename().string(), "store transactions", "the store starts without pending ones"},
          [this](const std::string& text, std::string* error) { return decodes(text, error); }, log, nullptr,
          writer),
      startSeconds_(startSeconds) {
    load();
}

// Broken text parses to a discarded value, which is not an object, so it fails the same test as a
// wrong shape. A missing list counts as empty. damaged_ is not reset by a later success, so the
// notice still appears when the backup decodes.
bool TestStore::decodes(const std::string& text, std::string* error) {
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_object() && j.value("pending", nlohmann::json::array()).is_array())
        return true;
    damaged_ = true;
    if (error)
        *error = "not an object with a list of pending transactions";
    return false;
}

std::string TestStore::troubleNotice() const {
    if (!damaged_)
        return {};
    return "The record of your purchases was damaged. What could be saved of it was kept; purchases it "
           "still names will be credited.";
}

void TestStore::load() {
    // A damaged file is kept aside, never deleted, and the backup is used: it may
    // name a purchase that was paid for.
    const auto text = document_.load(startSeconds_);
    if (!text)
        return;
    const auto j = nlohmann::json::parse(*text, nullptr, false);
    for (const auto& t : j.value("pending", nlohmann::json::array())) {
        // An entry without an identifier could not be told apart by deliver or finishTransaction,
        // which match on nothing else.
        if (!t.is_object() || textOf(t, "identifier").empty())
            continue;
        pending_.push_back({textOf(t, "identifier"), textOf(t, "state"), "", "",
                            textOf(t, "productIdentifier"), textOf(t, "receipt"), ""});
    }
    for (const auto& p : j.value("owned", nlohmann::json::array())) {
        if (p.is_string())
            owned_.push_back(p.get<std::string>());
    }
    const auto next = j.value("next", nlohmann::json(1));
    // Numbering restarts at 1 when the stored value is no integer or is below 1: -5 and the string
    // "7" both give 1, while the number 7 stays 7.
    next_ = next.is_number_integer() ? std::max<std::int64_t>(1, next.get<std::int64_t>()) : 1;
}

bool TestStore::write(bool wait) {
    nlohmann::json j{{"next", next_}, {"pending", nlohmann::json::array()}, {"owned", owned_}};
    for (const auto& t : pending_)
        j["pending"].push_back(toJson(t));
    return document_.post(j.dump(2) + "\n") && (!wait || document_.settle());
}

bool TestStore::isActive() const {
    // A negative limit means no limit. With 5000 the store is active at 4999 ms and inactive from
    // 5000 on.
    return config_.active && (config_.inactiveAfterMs < 0 || timers_.now() < config_.inactiveAfterMs);
}

void TestStore::init(bool androidInterface, TransactionHandler handler) {
    android_ = androidInterface;
    // Deliveries still queued from an earlier init go to the new handler too, because deliver
    // reads handler_ only when it runs.
    handler_ = std::move(handler);
    for (const auto& t : pending_)
        deliverLater(t);
}

void TestStore::consumePurchase(const std::vector<std::string>& products) {
    for (const auto& product : products) {
        // One owned entry goes per listed product; a product not owned is passed over without an
        // event.
        auto it = std::find(owned_.begin(), owned_.end(), product);
        if (it == owned_.end())
            continue;
        owned_.erase(it);
        write();
        deliverLater({"consume-" + product, "consumed", "", "", product, "", ""});
    }
}

void TestStore::purchase(const std::string& productIdentifier) {
    if (!isActive() || !config_.canMakePurchases) {
        deliverLater({"", "failed", "storeUnavailable", "The store cannot take purchases now.",
                      productIdentifier, "", ""});
        return;
    }
    // Ownership blocks a second purchase only with the Android interface; entries read from the
    // file are ignored here otherwise.
    if (android_ && std::count(owned_.begin(), owned_.end(), productIdentifier)) {
        deliverLater({"", "failed", "itemAlreadyOwned", "This product is owned and not yet consumed.",
                      productIdentifier, "", ""});
        return;
    }
    // The player reads what the game calls the product; its store id is for the log.
    const std::string what = describe_ ? describe_(productIdentifier) : std::string();
    const bool shown =
        cover_->showConfirmation("Confirm your in-app purchase",
                                 (what.empty() ? std::string("Buy this product?") : what) +
                                     "\n\nThis is a test purchase, no money is charged.",
                                 [this, productIdentifier](bool buy) { answer(productIdentifier, buy); });
    if (!shown) {
        log_.line("test store: purchase of " + productIdentifier + " refused, the screen is busy");
        return;
    }
    asking_ = productIdentifier;
}

void TestStore::answer(const std::string& product, bool buy) {
    asking_.clear();
    if (!buy) {
        deliverLater({"", "cancelled", "", "", product, "", ""});
        return;
    }
    if (config_.outcome == "failed") {
        deliverLater({"", "failed", config_.failType, config_.failMessage, product, "", ""});
        return;
    }
    // With a start at 1000 and next_ at 3 the id is test-1000-3, and the write below stores 4, so
    // a later run with the same start time does not repeat it.
    const std::string id = "test-" + std::to_string(startSeconds_) + "-" + std::to_string(next_++);
    StoreTransaction t{id, "purchased", "", "", product, "", ""};
    t.receipt = "test receipt " + t.identifier;
    // Must come before the write, which saves pending_, and before the delivery, which drops a
    // purchase it cannot find there.
    pending_.push_back(t);
    if (android_)
        owned_.push_back(product);
    write(true);  // durable before anyone hears of it
    deliverLater(t);
}

void TestStore::deliverLater(StoreTransaction transaction) {
    timers_.schedule(config_.answerDelayMs, [this, t = std::move(transaction)] { deliver(t); });
}

void TestStore::deliver(const StoreTransaction& transaction) {
    // Only purchases are checked against the list; other states go straight through. If init runs
    // twice before the delay ends, one purchase is queued twice, and the second copy is dropped
    // once the first has been finished.
    const bool stillPending = transaction.state != "purchased" ||
                              std::any_of(pending_.begin(), pending_.end(), [&](const StoreTransaction& p) {
                                  return p.identifier == transaction.identifier;
                              });
    if (!stillPending)
        return;  // finished meanwhile (handed to two handlers in turn)
    if (!handler_) {
        log_.line("test store: no handler for " + transaction.state + " " + transaction.productIdentifier +
                  (transaction.state == "purchased" ? "; kept for later" : "; dropped"));
        return;
    }
    handler_(StoreEvent{kEventName, transaction});
}

void TestStore::finishTransaction(const StoreTransaction& transaction) {
    // The identifier alone decides. A transaction that is not pending, such as a consumed or
    // already finished one, changes nothing and causes no write.
    auto it = std::find_if(pending_.begin(), pending_.end(),
                           [&](const StoreTransaction& p) { return p.identifier == transaction.identifier; });
    if (it == pending_.end())
        return;
    pending_.erase(it);
    write();
}

nlohmann::json TestStore::state() const {
    nlohmann::json j{{"interface", android_ ? "android" : config_.interface},
                     {"active", isActive()},
                     {"canMakePurchases", config_.canMakePurchases},
                     {"asking", asking_.empty() ? nlohmann::json(nullptr) : nlohmann::json(asking_)},
                     {"pending", nlohmann::json::array()},
                     {"owned", owned_}};
    for (const auto& t : pending_)
        j["pending"].push_back(toJson(t));
    return j;
}

}  // namespace kelvarro
