/*
 * Simulates an in-app purchase store whose unfinished transactions are kept in a JSON file across
 * runs. purchase() asks through the cover screen, answer() turns the choice into a transaction,
 * and deliverLater() passes it to the handler from init() after a delay. A bought item stays in
 * pending_, and is offered again by the next init(), until finishTransaction() removes it; owned_
 * separately holds products until consumePurchase(). Changes to either list are written before an
 * event about them is scheduled. The callbacks hold a plain this, so the store must outlive the
 * timers and the dialog that may still call it.
 */
#include "runtime/TestStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace kelvarro {

namespace {

constexpr const char* kEventName = "storeTransaction";

nlohmann::json toJson(const StoreTransaction& t) {
    return {{"identifier", t.identifier},
            {"state", t.state},
            {"productIdentifier", t.productIdentifier},
            {"receipt", t.receipt}};
}

// A missing key or a value of another type reads as empty, so one odd field does not make load()
// throw.
std::string textOf(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

bool writeFileAtomically(const std::filesystem::path& file, const std::string& text) {
    // The temporary sits beside the target, so the rename stays within one folder and a reader
    // sees either the old text or the new.
    const std::string temporary = file.string() + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    while (done < text.size()) {
        // write() may take only part of the text, so the loop continues from done.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) {
            ::close(fd);
            ::unlink(temporary.c_str());
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    const bool synced = ::fsync(fd) == 0;
    // close() comes first in the condition so the descriptor is released even when the sync
    // failed; the rename runs only after both succeeded, which leaves the old file in place
    // otherwise.
    if (::close(fd) != 0 || !synced || std::rename(temporary.c_str(), file.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself is durable once the folder is.
    const int dir =
        ::open(file.parent_path().empty() ? "." : file.parent_path().c_str(), O_RDONLY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

TestStore::TestStore(StoreConfig config, std::filesystem::path file, std::shared_ptr<CoverScreen> cover,
                     Scheduler& timers, const Log& log, std::int64_t startSeconds)
    : config_(std::move(config)),
      file_(std::move(file)),
      cover_(std::move(cover)),
      timers_(timers),
      log_(log),
      startSeconds_(startSeconds) {
    load();
}

void TestStore::load() {
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec))
        return;
    std::ifstream in(file_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const auto j = nlohmann::json::parse(text.str(), nullptr, false);
    // Parsing without exceptions yields a discarded value for bad text. An object without a
    // pending key passes and counts as having none.
    if (j.is_discarded() || !j.is_object() || !j.value("pending", nlohmann::json::array()).is_array()) {
        // Kept aside, never deleted: it may name a purchase that was paid for.
        const auto aside = file_.string() + ".unreadable";
        std::filesystem::rename(file_, aside, ec);
        log_.line("test store: " + file_.string() + " cannot be read; kept as " + aside +
                  ", starting without pending transactions");
        return;
    }
    for (const auto& t : j.value("pending", nlohmann::json::array())) {
        // Failed and cancelled events carry an empty identifier, so a pending entry without one
        // could be removed by finishing one of those.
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
    // A counter that is below 1 or not an integer restarts at 1.
    next_ = next.is_number_integer() ? std::max<std::int64_t>(1, next.get<std::int64_t>()) : 1;
}

bool TestStore::write() {
    nlohmann::json j{{"next", next_}, {"pending", nlohmann::json::array()}, {"owned", owned_}};
    for (const auto& t : pending_)
        j["pending"].push_back(toJson(t));
    if (writeFileAtomically(file_, j.dump(2) + "\n"))
        return true;
    log_.line("test store: cannot write " + file_.string());
    return false;
}

bool TestStore::isActive() const {
    // A negative limit means no limit. With 5000 the store is active at 4999 and inactive from
    // 5000 on.
    return config_.active && (config_.inactiveAfterMs < 0 || timers_.now() < config_.inactiveAfterMs);
}

void TestStore::init(bool androidInterface, TransactionHandler handler) {
    android_ = androidInterface;
    handler_ = std::move(handler);
    // Purchases left unfinished by an earlier run or handler are offered again; each timer holds
    // its own copy, so pending_ may change meanwhile.
    for (const auto& t : pending_)
        deliverLater(t);
}

void TestStore::consumePurchase(const std::vector<std::string>& products) {
    for (const auto& product : products) {
        auto it = std::find(owned_.begin(), owned_.end(), product);
        if (it == owned_.end())
            continue;
        // Erases one entry per name given; a product that is not owned is skipped without an
        // event.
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
    // Ownership blocks a second purchase only with the android interface, the one case where
    // answer() adds to owned_.
    if (android_ && std::count(owned_.begin(), owned_.end(), productIdentifier)) {
        deliverLater({"", "failed", "itemAlreadyOwned", "This product is owned and not yet consumed.",
                      productIdentifier, "", ""});
        return;
    }
    const bool shown = cover_->showConfirmation(
        "Confirm your in-app purchase",
        "Buy " + productIdentifier + "?\n\nThis is a test purchase, no money is charged.",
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
    // With startSeconds_ 1000 and next_ 3 the id is test-1000-3, and the write() below stores 4.
    // The start time keeps the ids of runs with different start times apart even if the counter
    // went back to 1.
    const std::string id = "test-" + std::to_string(startSeconds_) + "-" + std::to_string(next_++);
    StoreTransaction t{id, "purchased", "", "", product, "", ""};
    t.receipt = "test receipt " + t.identifier;
    pending_.push_back(t);
    if (android_)
        owned_.push_back(product);
    write();  // durable before anyone hears of it
    deliverLater(t);
}

void TestStore::deliverLater(StoreTransaction transaction) {
    timers_.schedule(config_.answerDelayMs, [this, t = std::move(transaction)] { deliver(t); });
}

void TestStore::deliver(const StoreTransaction& transaction) {
    // Only purchases are looked up in pending_; events in other states pass unchecked.
    const bool stillPending = transaction.state != "purchased" ||
                              std::any_of(pending_.begin(), pending_.end(), [&](const StoreTransaction& p) {
                                  return p.identifier == transaction.identifier;
                              });
    if (!stillPending)
        return;  // finished meanwhile (handed to two handlers in turn)
    // A purchase that meets no handler remains in pending_, and init() schedules it afresh.
    if (!handler_) {
        log_.line("test store: no handler for " + transaction.state + " " + transaction.productIdentifier +
                  (transaction.state == "purchased" ? "; kept for later" : "; dropped"));
        return;
    }
    handler_(StoreEvent{kEventName, transaction});
}

void TestStore::finishTransaction(const StoreTransaction& transaction) {
    auto it = std::find_if(pending_.begin(), pending_.end(),
                           [&](const StoreTransaction& p) { return p.identifier == transaction.identifier; });
    if (it == pending_.end())
        return;
    // Ownership is untouched: an android product stays owned after its transaction is finished,
    // until it is consumed.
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
