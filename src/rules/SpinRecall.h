#pragma once
// A paid spin's record for the recall, built as the spin and the free spins
// and re-spins it leads to are played, and kept with the spin under way so a
// later run can finish it.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>

#include "core/JsonValue.h"

#include "rules/SlotMachine.h"

namespace kelvarro {

// The settings member counting the paid spins put on record.
inline constexpr std::string_view kSpinsOnRecord = "spinsOnRecord";

// What the player holds: coins (those still being credited included) and gems.
struct Holdings {
    std::int64_t coins = 0;
    std::int64_t gems = 0;
};
Holdings holdingsOf(const GameSettings& settings);
// The machine's grid: rows top to bottom, the hidden row first, symbol numbers.
nlohmann::json gridOf(const SlotMachine& machine);

class SpinRecall {
  public:
    // A paid spin has started: numbered in the settings, in the save of its deduction.
    void begin(SlotMachine& machine, const Holdings& before, std::int64_t wallSeconds);
    // A spin of the record has been paid: the paid spin itself, or one of its chain.
    void paid(const SpinStart& start, const SlotMachine& machine, const PayoutReport& report);
    void jackpotPaid(std::int64_t win);
    // The record as it goes into the recall, once the spin and its chain are settled.
    nlohmann::json finish(const GameSettings& settings);

    bool active() const;
    const nlohmann::json& draft() const { return *draft_; }
    // Takes up a draft a run left, marked as resumed.
    void resume(nlohmann::json draft);

  private:
    void addPart(const char* part, std::int64_t coins);

    JsonValue draft_;
};

}  // namespace kelvarro
