#pragma once
// The player's whole state: one record, saved as one JSON object after every
// change. A record loaded from disk is kept exactly as loaded: a member it
// lacks stays absent (and is not written back) until the game sets it, and
// members we don't know are carried along untouched.
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/KeptSpin.h"
#include "core/MachineId.h"

namespace kelvarro {

// Sums of coins and gems stop at the limits of their type instead of wrapping.
inline std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return sum;
}
inline std::int64_t saturatingSub(std::int64_t a, std::int64_t b) {
    std::int64_t difference = 0;
    if (__builtin_sub_overflow(a, b, &difference))
        return b < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return difference;
}

// One member of the record. An absent member reads as its fallback: false for
// flags, and for numbers a value the arithmetic can live with (see the record).
template <class T>
class Field {
  public:
    constexpr Field() = default;
    constexpr explicit Field(T fallback) : value_(fallback), fallback_(fallback) {}

    bool present() const { return present_; }
    // An absent member holds its fallback, so a read never branches.
    T get() const { return value_; }
    operator T() const { return get(); }  // NOLINT: reads like the plain value it stands for

    Field& operator=(T value) {
        value_ = value;
        present_ = true;
        return *this;
    }
    // Whole numbers saturate at their limits: a balance never wraps around.
    Field& operator+=(T delta) { return *this = plus(get(), delta); }
    Field& operator-=(T delta) { return *this = minus(get(), delta); }
    void clear() {
        value_ = fallback_;
        present_ = false;
    }

  private:
    static T plus(T a, T b) {
        if constexpr (std::is_same_v<T, std::int64_t>)
            return saturatingAdd(a, b);
        else
            return a + b;
    }
    static T minus(T a, T b) {
        if constexpr (std::is_same_v<T, std::int64_t>)
            return saturatingSub(a, b);
        else
            return a - b;
    }

    T value_{};
    T fallback_{};
    bool present_ = false;
};

// Members of an object we don't know, kept as their JSON text.
using UnknownMembers = std::vector<std::pair<std::string, std::string>>;

struct MachineCounts {
    Field<std::int64_t> SceneBoardPirate{0};
    Field<std::int64_t> SceneBoardJaguar{0};
    Field<std::int64_t> SceneBoardDeer{0};
    bool present = false;  // the object itself is in the record
    UnknownMembers unknown;

    Field<std::int64_t>& of(MachineId id);
    const Field<std::int64_t>& of(MachineId id) const;
};

struct MachineFlags {
    Field<bool> SceneBoardPirate;
    Field<bool> SceneBoardJaguar;
    Field<bool> SceneBoardDeer;
    bool present = false;
    UnknownMembers unknown;

    Field<bool>& of(MachineId id);
    const Field<bool>& of(MachineId id) const;
};

struct PirateJackpot {
    Field<std::int64_t> amount{0};
    Field<std::int64_t> number{0};
    Field<std::int64_t> total{50};
    Field<double> ratio{0.05};
    bool present = false;
    UnknownMembers unknown;
};

// Per advertiser id: its offers may still be shown. Keys are kept as found,
// including ids the catalogue doesn't know.
struct AdFlags {
    std::map<std::string, bool> flags;
    bool present = false;

    bool get(const std::string& id) const {
        auto it = flags.find(id);
        return it != flags.end() && it->second;
    }
    bool has(const std::string& id) const { return flags.count(id) > 0; }
    void set(const std::string& id, bool value) {
        flags[id] = value;
        present = true;
    }
};

// A list of texts the record keeps (a JSON array of strings in the file).
struct TextList {
    std::vector<std::string> items;
    bool present = false;
};

struct GameSettings {
    Field<std::int64_t> totalAmount{0};
    Field<std::int64_t> totalGem{0};
    Field<double> totalScore{0};
    Field<bool> soundOn;
    Field<std::int64_t> startTime{0};
    Field<std::int64_t> menuBonusStartTime{0};
    Field<bool> firstTimeUser;
    Field<bool> firstTimePlay;
    Field<bool> showNewGameAd;
    Field<bool> showReview;
    Field<bool> showBuyAd;
    Field<std::int64_t> reviewFrequency{5};
    Field<std::int64_t> buyAdFrequency{10};
    Field<std::int64_t> lineMultiplier{100};
    Field<std::int64_t> pirateBigWinFrequency{4};
    Field<std::int64_t> jaguarBigWinFrequency{4};
    Field<std::int64_t> deerBigWinFrequency{4};
    Field<std::int64_t> totalBoostTimes{0};
    MachineCounts totalSpinTimes;
    MachineFlags unlockStage;
    PirateJackpot pirateJackpot;
    AdFlags showAd;
    Field<bool> newGameBonus;
    Field<std::int64_t> firstStartTime{0};
    // Coins of gradual credits that are owed but not yet added to totalAmount:
    // saved with every step, so a run that ends mid-credit is paid at the next start.
    Field<std::int64_t> pendingCredit{0};
    // The ids of the store transactions already credited, the newest last.
    TextList creditedTransactions;
    // The spin a board has under way (its machine, stage, draws and flow), kept
    // until it is settled so that a run that ends mid-spin plays it out at the next start.
    SpinUnderWay spinInProgress;
    UnknownMembers unknown;

    Field<std::int64_t>& bigWinFrequency(MachineId id);
};

// A new player's record: every member present with its default value.
// Both bonus clocks start two bonus intervals before now.
GameSettings createDefaultSettings(std::int64_t nowSeconds);

// Members other parts of the game keep in the record as JSON text of their
// own (the record carries them like members it does not know).
std::optional<std::string> extraMember(const GameSettings& settings, std::string_view name);
void setExtraMember(GameSettings& settings, std::string_view name, std::string json);
void eraseExtraMember(GameSettings& settings, std::string_view name);

// Member by member, nested objects and unknown members included.
bool sameRecord(const GameSettings& a, const GameSettings& b);

// The game's one record, alive from start-up to the end of the run.
extern GameSettings gameSettings;

}  // namespace kelvarro
