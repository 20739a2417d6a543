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
#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

#include "core/DurableDocument.h"

namespace kelvarro {

class RecallStore {
  public:
    static constexpr std::size_t kKept = 10;

    virtual ~RecallStore() = default;

    // Keeps a settled spin's record, dropping the oldest past kKept. A record
    // whose n is already kept changes nothing (a spin is never on record
    // twice). True when the record is stored (or already was); false for
    // one that is not an object with a whole number n.
    virtual bool add(const nlohmann::json& record) = 0;
    // The kept records, oldest first.
    virtual const std::vector<nlohmann::json>& records() const = 0;

    // n of the newest record kept, 0 when there is none.
    std::int64_t lastNumber() const {
        const auto& all = records();
        return all.empty() ? 0 : all.back().value("n", std::int64_t{0});
    }
    // An object with a whole number n: what the store keeps (the rest of a
    // record is read leniently by whoever shows it).
    static bool isRecord(const nlohmann::json& record) {
        const auto n = record.is_object() ? record.find("n") : record.end();
        return record.is_object() && n != record.end() && n->is_number_integer();
    }
    bool holds(std::int64_t n) const {
        for (const auto& record : records()) {
            if (record.value("n", std::int64_t{-1}) == n)
                return true;
        }
        return false;
    }

  protected:
    // What add does to the list in memory; false when the record is refused
    // or its n is already there.
    bool insert(std::vector<nlohmann::json>& list, const nlohmann::json& record) const {
        if (!isRecord(record) || holds(record.value("n", std::int64_t{-1})))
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
        return isRecord(record);
    }
    const std::vector<nlohmann::json>& records() const override { return records_; }

  private:
    std::vector<nlohmann::json> records_;
};

// "gamerecall.json" in one folder, kept with the settings' rules (see
// DurableDocument): every add that changes the list saves the whole document;
// a damaged file is kept aside as "gamerecall.json.corrupt-<time>" and the
// backup's records are used, or none. As with the settings, the list in
// memory is what counts: a failed save is logged once and the next one
// writes the list whole again. Nothing here ever stops the game.
class FileRecallStore : public RecallStore {
  public:
    static constexpr const char* kFileName = "gamerecall.json";

    // ops makes the file-system calls (the real ones unless a test passes its own); writer,
    // when given, writes on its own thread (an add then returns before the file is on disk).
    FileRecallStore(std::filesystem::path folder, const Log& log, FileOps* ops = nullptr,
                    DocumentWriter* writer = nullptr);

    // Reads the file at start-up: no file is an empty list. Records that are
    // not objects with a whole number n are passed over; at most the newest
    // kKept are kept. nowSeconds names what is kept aside.
    void load(std::int64_t nowSeconds);

    bool add(const nlohmann::json& record) override;
    const std::vector<nlohmann::json>& records() const override { return records_; }

    std::filesystem::path filePath() const { return document_.filePath(); }

  private:
    DurableDocument document_;
    std::vector<nlohmann::json> records_;
};

}  // namespace kelvarro
