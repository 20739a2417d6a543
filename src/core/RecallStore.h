#pragma once
// The game's recall: the last paid spins as they were settled, each with the
// free spins and re-spins it led to, kept beside the settings for a player
// who wants to see what happened (and for checking the ledger).
//
// A record is one JSON object:
//   n              paid spins settled on this record so far, this one included
//   time           wall-clock seconds when the spin started
//   machine        the board's scene name ("SceneBoardPirate", ...)
//   kind           "paid"
//   bet, boost     the total bet taken and the boost it was played with
//   grid           the paid spin's last grid: rows top to bottom, symbol numbers
//   winningLines   the paid spin's winning line numbers
//   win            all the spin paid, its chain and bonus included
//   parts          {lines, superSpin, freeSpins, jackpot, levelUp}: win in parts
//   bonus          the level-up bonus (also in parts.levelUp)
//   balanceBefore, balanceAfter, gemsBefore, gemsAfter
//   resumed        true when a later run finished it after the game stopped
//   chain          [{kind, grid, winningLines, win}] the free spins and re-spins
// The file holds {"spins": [record, ...]}, oldest first.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

namespace kelvarro {

class RecallStore {
  public:
    static constexpr std::size_t kKept = 10;

    virtual ~RecallStore() = default;

    // Keeps a settled spin's record, dropping the oldest past kKept. A record
    // whose n is already kept changes nothing (a spin is never on record
    // twice). True when the record is stored (or already was).
    virtual bool add(const nlohmann::json& record) = 0;
    // The kept records, oldest first.
    virtual const std::vector<nlohmann::json>& records() const = 0;

    // n of the newest record kept, 0 when there is none.
    std::int64_t lastNumber() const {
        const auto& all = records();
        return all.empty() ? 0 : all.back().value("n", std::int64_t{0});
    }
    bool holds(std::int64_t n) const {
        for (const auto& record : records()) {
            if (record.value("n", std::int64_t{-1}) == n)
                return true;
        }
        return false;
    }

  protected:
    // What add does to the list in memory; false when n is already there.
    bool insert(std::vector<nlohmann::json>& list, const nlohmann::json& record) const {
        if (holds(record.value("n", std::int64_t{-1})))
            return false;
        list.push_back(record);
        if (list.size() > kKept)
            list.erase(list.begin(), list.end() - static_cast<std::ptrdiff_t>(kKept));
        return true;
    }
};

// Keeps the records in memory only: tests, and runs without a data folder.
class MemoryRecallStore : public RecallStore {
  public:
    bool add(const nlohmann::json& record) override {
        insert(records_, record);
        return true;
    }
    const std::vector<nlohmann::json>& records() const override { return records_; }

  private:
    std::vector<nlohmann::json> records_;
};

}  // namespace kelvarro
