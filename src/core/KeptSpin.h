#pragma once
// The spin a board has under way, as the record keeps it until the spin is
// settled, so that a run that ends mid-spin plays it out at the next start.
// The settings codec reads it member by member; a member it cannot read as a
// spin is carried exactly as the file held it, for the start to set aside.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/JsonValue.h"
#include "core/MachineId.h"

namespace kelvarro {

// The board's flow at the moment the spin was kept ("flow").
struct KeptSpinFlow {
    bool isFreespin = false;
    int freespinLeft = 0;
    bool isSuperSpin = false;
    bool isFirstSuperSpin = false;
    int SuperSpinLeft = 0;
    std::int64_t freeSpinTotalWin = 0;
    std::int64_t lastWin = 0;
    JsonValue extra;  // members the game does not write, as found (an object, or null when none)
};

// How far the title machine's jackpot step had come ("jackpotProgress").
struct KeptJackpotProgress {
    std::int64_t potBefore = 0;
    std::int64_t share = 0;
    bool counted = false;
    bool awarded = false;
    std::int64_t win = 0;
    JsonValue extra;
};

// The codec checks the shape and the types; whether the values are ones the
// rules can have written (symbols of the machine, stages, boosts, counts) is
// for the rules to judge.
struct KeptSpin {
    MachineId machine = MachineId::Pirate;
    std::string stage;      // "drawn", "paid", "jackpot" or "owed"
    std::string kind;       // "paid", "free" or "respin"
    std::string generator;  // the generator that drew the grid, by its name
    int superCount = 0;
    bool superSpin = false;
    bool jackpotOwed = false;
    bool anotherSpinOwed = false;
    // Records of earlier versions lack these two; the rules then tell them from anotherSpinOwed.
    std::optional<bool> respinOwed;
    std::optional<bool> freeSpinOwed;
    int boost = 1;
    std::vector<std::vector<int>> grid;  // rows from the top, the hidden row first; a symbol a column
    KeptSpinFlow flow;
    int level = 1;
    std::array<std::uint64_t, 4> rng{};  // the gameplay stream's state (decimal texts in the file)
    std::optional<KeptJackpotProgress> jackpotProgress;
    std::optional<JsonValue> recall;  // the spin's draft record, passed on as it is
    JsonValue extra;
};

// A member that is not a spin the codec can read: kept as the file held it.
struct UnreadableSpin {
    std::string text;    // the member's JSON text as found, written back as it stands
    std::string reason;  // e.g. "its member rng is not one the game writes"
    JsonValue found;     // the same value decoded (null when the text is not JSON)
};

// The record's member "spinInProgress": nothing, a spin, or what could not be read as one.
class SpinUnderWay {
  public:
    bool present() const { return !std::holds_alternative<std::monostate>(held_); }
    const KeptSpin* spin() const { return std::get_if<KeptSpin>(&held_); }
    KeptSpin* spin() { return std::get_if<KeptSpin>(&held_); }
    const UnreadableSpin* unreadable() const { return std::get_if<UnreadableSpin>(&held_); }

    SpinUnderWay& operator=(KeptSpin spin) {
        held_ = std::move(spin);
        return *this;
    }
    SpinUnderWay& operator=(UnreadableSpin found) {
        held_ = std::move(found);
        return *this;
    }
    void reset() { held_ = std::monostate{}; }

  private:
    std::variant<std::monostate, KeptSpin, UnreadableSpin> held_;
};

}  // namespace kelvarro
