#pragma once
// The tally of this run's play: every paid spin settled since the game was
// started, counted as it goes on record in the recall, which it keeps in
// front of (the recall keeps only the last few spins). The figures come from
// the very records the recall holds, so the two always agree.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/RecallStore.h"

namespace kelvarro {

class PlayTally : public RecallStore {
  public:
    struct Point {
        std::int64_t seconds;  // since the start
        std::int64_t balance;
    };
    struct Figures {
        std::int64_t spins = 0, totalBet = 0, totalWon = 0, biggestWin = 0;
        std::vector<Point> balance;  // from the first spin's balance before, then after each spin
    };

    PlayTally(std::unique_ptr<RecallStore> kept, std::int64_t startSeconds)
        : kept_(std::move(kept)), startSeconds_(startSeconds) {}

    bool add(const nlohmann::json& record) override {
        const bool fresh = isRecord(record) && !kept_->holds(record.value("n", std::int64_t{0}));
        const bool stored = kept_->add(record);
        if (fresh && stored)
            count(record);
        return stored;
    }
    const std::vector<nlohmann::json>& records() const override { return kept_->records(); }

    const Figures& figures() const { return figures_; }
    std::int64_t startSeconds() const { return startSeconds_; }

  private:
    void count(const nlohmann::json& r) {
        const std::int64_t win = r.value("win", std::int64_t{0});
        const std::int64_t at = std::max<std::int64_t>(0, r.value("time", startSeconds_) - startSeconds_);
        if (figures_.balance.empty())
            figures_.balance.push_back({at, r.value("balanceBefore", std::int64_t{0})});
        ++figures_.spins;
        figures_.totalBet += r.value("bet", std::int64_t{0});
        figures_.totalWon += win;
        figures_.biggestWin = std::max(figures_.biggestWin, win);
        figures_.balance.push_back({at, r.value("balanceAfter", std::int64_t{0})});
    }

    std::unique_ptr<RecallStore> kept_;
    std::int64_t startSeconds_;
    Figures figures_;
};

}  // namespace kelvarro
