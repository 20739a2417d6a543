/*
 * Works out when an autoplay run must stop and turns the player's choices and the run into one
 * JSON member of the settings and back. A run begins from the choices, its count drops as each
 * paid spin starts, and paidOut then weighs the result against the limits. It only records a
 * reason; the board reads that before the next spin and does the stopping.
 */
#include "board/Autoplay.h"

#include <nlohmann/json.hpp>

namespace kelvarro {

namespace {

constexpr std::string_view kMember = "autoplay";

// A stored number counts only if the panel offers it: 30 spins reads as the default 25.
template <class T, std::size_t N>
T offered(const nlohmann::json& j, const char* key, const std::array<T, N>& choices, T fallback) {
    const T value = j.value(key, fallback);
    for (T c : choices) {
        if (c == value)
            return value;
    }
    return fallback;
}

}  // namespace

AutoplayRun AutoplayRun::begin(const AutoplayChoice& choice, std::string machine, std::int64_t totalBet) {
    AutoplayRun run;
    run.on = true;
    run.machine = std::move(machine);
    // The choice's 0 means until stopped, but a run's 0 means used up, so it becomes -1.
    run.left = choice.spins > 0 ? choice.spins : -1;
    // Fixed in coins at the starting bet: 25 times a bet of 40 is 1000, whatever is bet later.
    run.lossLimit = choice.lossTimes * totalBet;
    run.winLimitTimes = choice.winTimes;
    run.onFeature = choice.onFeature;
    return run;
}

void AutoplayRun::paidOut(const AutoplaySpin& spin) {
    if (!on)
        return;
    // Free spins and jackpots come unpaid, so no bet is taken off twice.
    net += spin.win - (spin.paid ? spin.bet : 0);
    // Without the check on the bet, a bet of 0 would make any win reach the limit.
    if (winLimitTimes > 0 && spin.bet > 0 && spin.win >= winLimitTimes * spin.bet)
        stopReason = "a win of " + std::to_string(winLimitTimes) + " bets";
    else if (onFeature && spin.feature)
        stopReason = "a feature";
    else if (lossLimit > 0 && -net >= lossLimit)
        stopReason = "the loss limit";
    else if (left == 0)
        stopReason = "the count of spins";
}

Autoplay loadAutoplay(const GameSettings& settings) {
    Autoplay a;
    const auto text = extraMember(settings, kMember);
    if (!text)
        return a;
    // Without exceptions, malformed text gives a discarded value, which is no object and so leaves
    // the defaults.
    const nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object())
        return a;
    const AutoplayChoice d;
    a.choice.spins = offered(j, "spins", kAutoplaySpins, d.spins);
    a.choice.winTimes = offered(j, "winTimes", kAutoplayWinTimes, d.winTimes);
    a.choice.onFeature = j.value("onFeature", d.onFeature);
    a.choice.lossTimes = offered(j, "lossTimes", kAutoplayLossTimes, d.lossTimes);
    a.startAsked = j.value("startAsked", false);
    if (const auto r = j.find("run"); r != j.end() && r->is_object()) {
        a.run.on = true;
        a.run.machine = r->value("machine", "");
        a.run.left = r->value("left", -1);
        a.run.lossLimit = r->value("lossLimit", std::int64_t{0});
        a.run.net = r->value("net", std::int64_t{0});
        a.run.winLimitTimes = r->value("winLimitTimes", std::int64_t{0});
        a.run.onFeature = r->value("onFeature", false);
    }
    return a;
}

void keepAutoplay(GameSettings& settings, const Autoplay& a) {
    nlohmann::json j{{"spins", a.choice.spins},
                     {"winTimes", a.choice.winTimes},
                     {"onFeature", a.choice.onFeature},
                     {"lossTimes", a.choice.lossTimes}};
    if (a.startAsked)
        j["startAsked"] = true;
    if (a.run.on) {
        j["run"] = {{"machine", a.run.machine},
                    {"left", a.run.left},
                    {"lossLimit", a.run.lossLimit},
                    {"net", a.run.net},
                    {"winLimitTimes", a.run.winLimitTimes},
                    {"onFeature", a.run.onFeature}};
    }
    setExtraMember(settings, kMember, j.dump());
}

}  // namespace kelvarro
