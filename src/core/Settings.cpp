#include "core/Settings.h"

#include "core/GlobalVariable.h"

namespace kelvarro {

GameSettings gameSettings;

Field<std::int64_t>& MachineCounts::of(MachineId id) {
    return id == MachineId::Pirate   ? SceneBoardPirate
           : id == MachineId::Jaguar ? SceneBoardJaguar
                                     : SceneBoardDeer;
}
const Field<std::int64_t>& MachineCounts::of(MachineId id) const {
    return id == MachineId::Pirate   ? SceneBoardPirate
           : id == MachineId::Jaguar ? SceneBoardJaguar
                                     : SceneBoardDeer;
}
Field<bool>& MachineFlags::of(MachineId id) {
    return id == MachineId::Pirate   ? SceneBoardPirate
           : id == MachineId::Jaguar ? SceneBoardJaguar
                                     : SceneBoardDeer;
}
const Field<bool>& MachineFlags::of(MachineId id) const {
    return id == MachineId::Pirate   ? SceneBoardPirate
           : id == MachineId::Jaguar ? SceneBoardJaguar
                                     : SceneBoardDeer;
}

Field<std::int64_t>& GameSettings::bigWinFrequency(MachineId id) {
    return id == MachineId::Pirate   ? pirateBigWinFrequency
           : id == MachineId::Jaguar ? jaguarBigWinFrequency
                                     : deerBigWinFrequency;
}

GameSettings createDefaultSettings(std::int64_t nowSeconds) {
    GameSettings s;
    s.totalAmount = 300000;
    s.totalGem = 10;
    s.totalScore = 1.0;
    s.soundOn = true;
    s.startTime = nowSeconds - 2 * GlobalVariable::bonusInterval;
    s.menuBonusStartTime = nowSeconds - 2 * GlobalVariable::bonusInterval;
    s.firstTimeUser = true;
    s.firstTimePlay = true;
    s.showNewGameAd = true;
    s.showReview = true;
    s.showBuyAd = true;
    s.reviewFrequency = 5;
    s.buyAdFrequency = 10;
    s.lineMultiplier = 100;
    s.pirateBigWinFrequency = 4;
    s.jaguarBigWinFrequency = 4;
    s.deerBigWinFrequency = 4;
    s.totalBoostTimes = 0;
    s.totalSpinTimes.present = true;
    s.unlockStage.present = true;
    for (MachineId id : kAllMachines) {
        s.totalSpinTimes.of(id) = 0;
        s.unlockStage.of(id) = false;
    }
    s.pirateJackpot.present = true;
    s.pirateJackpot.amount = 0;
    s.pirateJackpot.number = 0;
    s.pirateJackpot.total = 50;
    s.pirateJackpot.ratio = 0.05;
    for (const auto& advertiser : GlobalVariable::advertising)
        s.showAd.set(std::string(advertiser.id), true);
    s.newGameBonus = true;
    s.firstStartTime = nowSeconds;
    return s;
}

namespace {
template <class T>
bool same(const Field<T>& a, const Field<T>& b) {
    return a.present() == b.present() && (!a.present() || a.get() == b.get());
}
}  // namespace

bool sameRecord(const GameSettings& a, const GameSettings& b) {
    bool equal =
        same(a.totalAmount, b.totalAmount) && same(a.totalGem, b.totalGem) &&
        same(a.totalScore, b.totalScore) && same(a.soundOn, b.soundOn) && same(a.startTime, b.startTime) &&
        same(a.menuBonusStartTime, b.menuBonusStartTime) && same(a.firstTimeUser, b.firstTimeUser) &&
        same(a.firstTimePlay, b.firstTimePlay) && same(a.showNewGameAd, b.showNewGameAd) &&
        same(a.showReview, b.showReview) && same(a.showBuyAd, b.showBuyAd) &&
        same(a.reviewFrequency, b.reviewFrequency) && same(a.buyAdFrequency, b.buyAdFrequency) &&
        same(a.lineMultiplier, b.lineMultiplier) && same(a.pirateBigWinFrequency, b.pirateBigWinFrequency) &&
        same(a.jaguarBigWinFrequency, b.jaguarBigWinFrequency) &&
        same(a.deerBigWinFrequency, b.deerBigWinFrequency) && same(a.totalBoostTimes, b.totalBoostTimes) &&
        same(a.newGameBonus, b.newGameBonus) && same(a.firstStartTime, b.firstStartTime) &&
        same(a.pendingCredit, b.pendingCredit) && a.unknown == b.unknown;
    equal = equal && a.totalSpinTimes.present == b.totalSpinTimes.present &&
            a.totalSpinTimes.unknown == b.totalSpinTimes.unknown &&
            a.unlockStage.present == b.unlockStage.present && a.unlockStage.unknown == b.unlockStage.unknown;
    for (MachineId id : kAllMachines) {
        equal = equal && same(a.totalSpinTimes.of(id), b.totalSpinTimes.of(id)) &&
                same(a.unlockStage.of(id), b.unlockStage.of(id));
    }
    const PirateJackpot& ja = a.pirateJackpot;
    const PirateJackpot& jb = b.pirateJackpot;
    equal = equal && ja.present == jb.present && same(ja.amount, jb.amount) && same(ja.number, jb.number) &&
            same(ja.total, jb.total) && same(ja.ratio, jb.ratio) && ja.unknown == jb.unknown;
    return equal && a.showAd.present == b.showAd.present && a.showAd.flags == b.showAd.flags;
}

std::optional<std::string> extraMember(const GameSettings& settings, std::string_view name) {
    for (const auto& [key, json] : settings.unknown) {
        if (key == name)
            return json;
    }
    return std::nullopt;
}

void setExtraMember(GameSettings& settings, std::string_view name, std::string json) {
    for (auto& [key, value] : settings.unknown) {
        if (key == name) {
            value = std::move(json);
            return;
        }
    }
    settings.unknown.emplace_back(std::string(name), std::move(json));
}

void eraseExtraMember(GameSettings& settings, std::string_view name) {
    std::erase_if(settings.unknown, [&](const auto& member) { return member.first == name; });
}

}  // namespace kelvarro
