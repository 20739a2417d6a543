// A spin under way, kept in the record, and the resume of one that a run left
// unfinished.
#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <string>

#include "rules/SpinSequence.h"

namespace kelvarro {

namespace {

using Json = nlohmann::json;

std::optional<Generator> generatorFrom(std::string_view name) {
    for (Generator g : {Generator::Random, Generator::Super, Generator::Jackpot, Generator::Scatter,
                        Generator::FreeSpin, Generator::Respin}) {
        if (generatorName(g) == name)
            return g;
    }
    return std::nullopt;
}

std::optional<SpinKind> kindFrom(std::string_view name) {
    for (SpinKind k : {SpinKind::Paid, SpinKind::Free, SpinKind::Respin}) {
        if (spinKindName(k) == name)
            return k;
    }
    return std::nullopt;
}

// What a record holds of a spin, read back; throws on a record that is not one.
struct KeptSpin {
    MachineId machine{};
    std::string stage;
    SpinStart start;
    bool jackpotOwed = false;
    std::array<std::uint64_t, 4> rng{};
};

KeptSpin readKept(const Json& j, SlotMachine*& machineOut, const RuleContext& context,
                  std::unique_ptr<SlotMachine>& holder) {
    KeptSpin k;
    const auto machine = machineFromName(j.at("machine").get<std::string>());
    const auto kind = kindFrom(j.at("kind").get<std::string>());
    const auto generator = generatorFrom(j.at("generator").get<std::string>());
    if (!machine || !kind || !generator)
        throw std::runtime_error("an unknown machine, kind or generator");
    k.machine = *machine;
    k.stage = j.at("stage").get<std::string>();
    k.start.kind = *kind;
    k.start.generator = *generator;
    k.start.superCount = j.at("superCount").get<int>();
    k.start.superSpin = j.at("superSpin").get<bool>();
    k.jackpotOwed = j.at("jackpotOwed").get<bool>();
    const auto& words = j.at("rng");
    for (std::size_t i = 0; i < 4; ++i)
        k.rng[i] = std::stoull(words.at(i).get<std::string>());

    holder = std::make_unique<SlotMachine>(k.machine, context);
    SlotMachine& m = *holder;
    m.slotRule.useBoostNumber = j.at("boost").get<int>();
    Grid& grid = m.slotRule.endingFrameIndex;
    const auto& rows = j.at("grid");
    if (static_cast<int>(rows.size()) != grid.rows())
        throw std::runtime_error("a grid of the wrong size");
    for (int row = 1; row <= grid.rows(); ++row) {
        for (int column = 1; column <= kColumns; ++column)
            grid.at(column, row) = rows.at(row - 1).at(column - 1).get<int>();
    }
    const auto& flow = j.at("flow");
    SpinSetting& s = m.spinSetting;
    s.isFreespin = flow.at("isFreespin").get<bool>();
    s.freespinLeft = flow.at("freespinLeft").get<int>();
    s.isSuperSpin = flow.at("isSuperSpin").get<bool>();
    s.isFirstSuperSpin = flow.at("isFirstSuperSpin").get<bool>();
    s.SuperSpinLeft = flow.at("SuperSpinLeft").get<int>();
    m.spinRuntime.freeSpinTotalWin = flow.at("freeSpinTotalWin").get<std::int64_t>();
    m.spinRuntime.lastWin = flow.at("lastWin").get<std::int64_t>();
    m.level = j.at("level").get<int>();
    m.lastSuperCount = k.start.superCount;
    machineOut = &m;
    return k;
}

}  // namespace

void SpinSequence::keep(std::string_view stage, bool jackpotOwed) {
    if (!durable_)
        return;
    const SlotMachine& m = machine_;
    const SpinSetting& s = m.spinSetting;
    Json rows = Json::array();
    const Grid& grid = m.slotRule.endingFrameIndex;
    for (int row = 1; row <= grid.rows(); ++row) {
        Json cells = Json::array();
        for (int column = 1; column <= kColumns; ++column)
            cells.push_back(grid.at(column, row));
        rows.push_back(cells);
    }
    Json rng = Json::array();
    for (std::uint64_t word : m.context().rng.state())
        rng.push_back(std::to_string(word));  // as text: JSON numbers stop short of 64 bits
    const Json kept{{"machine", std::string(sceneName(m.machine()))},
                    {"stage", std::string(stage)},
                    {"kind", std::string(spinKindName(start_.kind))},
                    {"generator", std::string(generatorName(start_.generator))},
                    {"superCount", start_.superCount},
                    {"superSpin", start_.superSpin},
                    {"jackpotOwed", jackpotOwed},
                    {"anotherSpinOwed", owesAnotherSpin()},
                    {"boost", m.slotRule.useBoostNumber},
                    {"grid", rows},
                    {"flow",
                     {{"isFreespin", s.isFreespin},
                      {"freespinLeft", s.freespinLeft},
                      {"isSuperSpin", s.isSuperSpin},
                      {"isFirstSuperSpin", s.isFirstSuperSpin},
                      {"SuperSpinLeft", s.SuperSpinLeft},
                      {"freeSpinTotalWin", m.spinRuntime.freeSpinTotalWin},
                      {"lastWin", m.spinRuntime.lastWin}}},
                    {"level", m.level},
                    {"rng", rng}};
    setExtraMember(m.context().settings, kSpinInProgress, kept.dump());
    m.context().saveSettings();
}

std::int64_t resumeInterruptedSpin(GameSettings& settings, const SettingsSaver& saver, const Log& log) {
    const auto text = extraMember(settings, kSpinInProgress);
    if (!text)
        return 0;
    Rng rng;
    Scheduler scheduler;
    const RuleContext context{settings, rng, scheduler, log, saver};
    SaveBatch batch(context);
    const std::int64_t before = settings.totalAmount;
    try {
        const Json j = Json::parse(*text);
        SlotMachine* machine = nullptr;
        std::unique_ptr<SlotMachine> holder;
        const KeptSpin kept = readKept(j, machine, context, holder);
        rng.setState(kept.rng);
        machine->setFundsTest(false);  // what was owed is played, whatever the balance now
        SpinSequence sequence(*machine);
        sequence.restore(kept.start);
        bool jackpotOwed = kept.jackpotOwed && kept.stage == "paid";
        bool another = j.at("anotherSpinOwed").get<bool>();
        if (kept.stage == "drawn") {
            for (const TimedStep& step : sequence.plan())
                sequence.run(step.step);
            jackpotOwed = sequence.report().jackpotStepOwed;
            another = sequence.owesAnotherSpin();
        }
        for (;;) {
            if (jackpotOwed)
                sequence.runJackpotStep(nullptr);
            scheduler.drain();
            if (!another)
                break;
            sequence.start();
            for (const TimedStep& step : sequence.plan())
                sequence.run(step.step);
            jackpotOwed = sequence.report().jackpotStepOwed;
            another = sequence.owesAnotherSpin();
        }
    } catch (const std::exception& e) {
        // A record we cannot read back is set aside in the log, never played twice.
        log.line(
            fmt::format("the spin under way could not be resumed ({}); its record is dropped", e.what()));
    }
    eraseExtraMember(settings, kSpinInProgress);
    context.saveSettings();
    const std::int64_t paid = settings.totalAmount - before;
    log.line(fmt::format("a spin left under way was played out: {} coins", paid));
    return paid;
}

}  // namespace kelvarro
