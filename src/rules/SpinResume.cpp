// A spin under way, kept in the record, and the resume of one that a run left
// unfinished.
#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <string>

#include "core/RecallStore.h"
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

// The stages of a kept spin: its outcome drawn, paid, in its jackpot step,
// or settled with free spins or re-spins still owed.
constexpr std::string_view kDrawn = "drawn";
constexpr std::string_view kPaid = "paid";
constexpr std::string_view kJackpot = "jackpot";
constexpr std::string_view kOwed = "owed";

// What a record holds of a spin, read back; throws on a record that is not one.
struct KeptSpin {
    MachineId machine{};
    std::string stage;
    SpinStart start;
    bool jackpotOwed = false;
    bool respinOwed = false;
    bool freeSpinOwed = false;
    JackpotProgress jackpot;
    std::array<std::uint64_t, 4> rng{};
};

std::optional<Json> keptJson(const GameSettings& settings) {
    const auto text = settings.spinInProgress.text;
    if (!text)
        return std::nullopt;
    Json j = Json::parse(*text, nullptr, false);
    if (!j.is_object())
        return std::nullopt;
    return j;
}

KeptSpin readKept(const Json& j) {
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
    k.respinOwed = j.value("respinOwed", false);
    k.freeSpinOwed = j.value("freeSpinOwed", j.at("anotherSpinOwed").get<bool>() && !k.respinOwed);
    if (const auto p = j.find("jackpotProgress"); p != j.end()) {
        k.jackpot = JackpotProgress{p->at("potBefore").get<std::int64_t>(),
                                    p->at("share").get<std::int64_t>(), p->at("counted").get<bool>(),
                                    p->at("awarded").get<bool>(), p->at("win").get<std::int64_t>()};
    }
    const auto& words = j.at("rng");
    for (std::size_t i = 0; i < 4; ++i)
        k.rng[i] = std::stoull(words.at(i).get<std::string>());
    return k;
}

// Puts the kept machine state back on a machine of the kept kind.
void applyKept(const Json& j, SlotMachine& m, const KeptSpin& k) {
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
    m.context().rng.setState(k.rng);
}

Json jackpotJson(const JackpotProgress& p) {
    return Json{{"potBefore", p.potBefore},
                {"share", p.share},
                {"counted", p.counted},
                {"awarded", p.awarded},
                {"win", p.win}};
}

}  // namespace

void SpinSequence::keep(std::string_view stage, bool jackpotOwed, const JackpotProgress* progress) {
    if (!durable_)
        return;
    const SlotMachine& m = machine_;
    const SpinSetting& s = m.spinSetting;
    Json rng = Json::array();
    for (std::uint64_t word : m.context().rng.state())
        rng.push_back(std::to_string(word));  // as text: JSON numbers stop short of 64 bits
    Json kept{{"machine", std::string(sceneName(m.machine()))},
              {"stage", std::string(stage)},
              {"kind", std::string(spinKindName(start_.kind))},
              {"generator", std::string(generatorName(start_.generator))},
              {"superCount", start_.superCount},
              {"superSpin", start_.superSpin},
              {"jackpotOwed", jackpotOwed},
              {"anotherSpinOwed", owesAnotherSpin()},
              {"respinOwed", report_.respinOwed},
              {"freeSpinOwed", report_.nextFreeSpinOwed},
              {"boost", m.slotRule.useBoostNumber},
              {"grid", gridOf(m)},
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
    if (progress)
        kept["jackpotProgress"] = jackpotJson(*progress);
    if (recall_.active())
        kept["recall"] = recall_.draft();
    m.context().settings.spinInProgress.text = kept.dump();
    m.context().saveSettings();
}

// A member's text; empty when it is absent or not a string.
static std::string textOf(const Json& j, const char* member) {
    const auto it = j.find(member);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::optional<MachineId> machineOfSpinUnderWay(const GameSettings& settings) {
    const auto j = keptJson(settings);
    if (!j)
        return std::nullopt;
    return machineFromName(textOf(*j, "machine"));
}

std::optional<MachineId> machineOwingSpins(const GameSettings& settings) {
    const auto j = keptJson(settings);
    if (!j || textOf(*j, "stage") != kOwed)
        return std::nullopt;
    return machineOfSpinUnderWay(settings);
}

bool SpinSequence::takeUpOwedSpins() {
    const auto j = keptJson(machine_.context().settings);
    if (!j || textOf(*j, "stage") != kOwed || textOf(*j, "machine") != sceneName(machine_.machine()))
        return false;
    try {
        const KeptSpin kept = readKept(*j);
        applyKept(*j, machine_, kept);
        restore(kept.start, kept.respinOwed, kept.freeSpinOwed);
        if (kept.respinOwed)
            machine_.holdFireCells();
        recall_ = SpinRecall{};
        if (const auto draft = j->find("recall"); draft != j->end())
            recall_.resume(*draft);
        return owesAnotherSpin();
    } catch (const std::exception& e) {
        machine_.context().log.line(fmt::format("the spins left owed could not be taken up ({})", e.what()));
        return false;
    }
}

std::int64_t resumeInterruptedSpin(GameSettings& settings, const SettingsSaver& saver, const Log& log,
                                   RecallStore* recall, OwedSpins owed,
                                   const std::function<bool()>& stopAsked) {
    const auto j = keptJson(settings);
    if (!j) {
        if (settings.spinInProgress.text) {
            log.line("the spin under way could not be read; its record is dropped");
            settings.spinInProgress.text.reset();
            saver(settings);
        }
        return 0;
    }
    Rng rng;
    Scheduler scheduler;
    RuleContext context{settings, rng, scheduler, log, saver};
    context.recall = recall;
    SaveBatch batch(context);
    const std::int64_t before = settings.totalAmount;
    bool left = false;
    try {
        const KeptSpin kept = readKept(*j);
        SlotMachine machine(kept.machine, context);
        applyKept(*j, machine, kept);
        machine.setFundsTest(false);  // what was owed is played, whatever the balance now
        SpinSequence sequence(machine);
        sequence.setDurable(true);
        sequence.restore(kept.start, kept.respinOwed, kept.freeSpinOwed);
        const auto draft = j->find("recall");
        if (draft != j->end())
            sequence.recall_.resume(*draft);
        const bool onRecord = draft != j->end() && recall && draft->is_object() &&
                              recall->holds(draft->value("n", std::int64_t{-1}));
        if (onRecord) {
            // The run ended after putting the spin on record: it was settled.
            log.line("the spin under way was already on record");
        } else if (kept.stage == kDrawn) {
            for (const TimedStep& step : sequence.plan())
                sequence.run(step.step);
            if (sequence.report().jackpotStepOwed)
                sequence.runJackpotStep(nullptr);
        } else if (kept.stage == kPaid && kept.jackpotOwed) {
            sequence.runJackpotStep(nullptr);
        } else if (kept.stage == kJackpot) {
            sequence.recall_.jackpotPaid(JackpotStep::complete(context, machine.slotRule, kept.jackpot));
        }
        scheduler.drain();
        while (!onRecord && sequence.owesAnotherSpin()) {
            const bool stopping = owed == OwedSpins::PlayNow && stopAsked && stopAsked();
            if (owed == OwedSpins::LeaveForTheBoard || stopping) {
                if (stopping)
                    log.line("asked to stop: the spins still owed are kept for the next start");
                sequence.keep(kOwed);
                left = true;
                break;
            }
            sequence.start();
            for (const TimedStep& step : sequence.plan())
                sequence.run(step.step);
            if (sequence.report().jackpotStepOwed)
                sequence.runJackpotStep(nullptr);
            scheduler.drain();
        }
        if (!left)
            sequence.settled();
    } catch (const std::exception& e) {
        // A record we cannot read back is set aside in the log, never played twice.
        log.line(
            fmt::format("the spin under way could not be resumed ({}); its record is dropped", e.what()));
    }
    if (!left)
        settings.spinInProgress.text.reset();
    context.saveSettings();
    const std::int64_t paid = settings.totalAmount - before;
    log.line(left
                 ? fmt::format(
                       "a spin left under way was settled: {} coins; its board plays the spins it owes", paid)
                 : fmt::format("a spin left under way was played out: {} coins", paid));
    return paid;
}

}  // namespace kelvarro
