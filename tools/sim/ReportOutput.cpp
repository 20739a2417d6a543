/*
 * Renders a finished Report as JSON and Markdown and stores both, with the SVG plots, in a folder.
 * reportJson and reportMarkdown walk the same machines separately, sharing small helpers for
 * ratios, z scores and level statistics, so a figure shown in both has to be changed in both.
 * writeReport takes all texts from reportFiles, writes them to a staging folder through writeFile
 * and lets moveIn put them in place. Errors travel back as text, with an empty string for success.
 */
#include "tools/sim/ReportOutput.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <utility>
#include <vector>

#include "tools/sim/Json.h"
#include "tools/sim/Plot.h"

namespace kelvarro::sim {
namespace {

using nlohmann::ordered_json;

// Converts before dividing, so 1 of 4 gives 0.25 and not 0. A zero denominator gives 0, which
// keeps NaN and infinity out of the report when nothing was counted.
double ratio(std::int64_t a, std::int64_t b) {
    return b != 0 ? static_cast<double>(a) / static_cast<double>(b) : 0.0;
}

ordered_json intervalJson(const Interval& i) {
    return ordered_json::array({i.low, i.high});
}

// When careers is 0 the other fields are placeholders, not measurements; reportMarkdown tests for
// that before printing them.
struct LevelStats {
    std::size_t careers = 0;
    double mean = 0;
    int min = 0, max = 0;
};

// Levels 3, 5 and 4 give careers 3, mean 12 / 3 = 4.0, min 3 and max 5. The early return for an
// empty list is needed: the mean would divide by zero, and min_element would return end(), which
// must not be dereferenced. The sum runs in 64 bits because its start value does.
LevelStats levelStats(const std::vector<int>& levels) {
    LevelStats s;
    s.careers = levels.size();
    if (levels.empty())
        return s;
    s.mean = static_cast<double>(std::accumulate(levels.begin(), levels.end(), std::int64_t{0})) /
             static_cast<double>(levels.size());
    s.min = *std::min_element(levels.begin(), levels.end());
    s.max = *std::max_element(levels.begin(), levels.end());
    return s;
}

// How many standard errors the exact value lies from the estimate.
double zScore(const BaseResult& b, int paylines) {
    // Dividing the half width by kZ95 undoes the scaling of the 95 % interval and leaves one
    // standard error. With an exact value of 0.95, an estimate of 0.94 and an error of 0.005, z is
    // +2, so a positive z means the simulation came out low. An error of zero gives z = 0 instead
    // of a division by zero.
    const double se = b.interval(paylines).halfWidth() / kZ95;
    return se > 0 ? (b.exact.value() - b.rtp(paylines)) / se : 0.0;
}

ordered_json baseJson(const MachineReport& m) {
    const BaseResult& b = m.base;
    ordered_json out;
    out["exactLineExpectation"] = b.exact.text();
    out["exactRtp"] = b.exact.value();
    out["spins"] = b.lineSum.n;
    out["rtp"] = b.rtp(m.paylines);
    out["interval95"] = intervalJson(b.interval(m.paylines));
    out["checkInterval"] = intervalJson(b.checkInterval(m.paylines));
    out["exactInsideInterval"] = b.insideInterval(m.paylines);
    out["z"] = zScore(b, m.paylines);
    // The deviation is that of a spin's summed lines; dividing by the number of paylines turns it
    // into bets, the unit reportMarkdown prints it in.
    out["sigmaPerSpin"] = b.lineSum.stddev() / m.paylines;
    out["hitRate"] = ratio(b.hits, b.lineSum.n);
    ordered_json columns = ordered_json::array();
    for (int c = 0; c < kColumns; ++c) {
        ordered_json col;
        col["column"] = c + 1;
        ordered_json drawn, expected;
        for (int s = 0; s <= kMaxSymbol; ++s) {
            // A symbol is listed if it was drawn or has weight, so one drawn against a weight of
            // zero still shows up. Both objects get the same keys, which lets a reader compare
            // them symbol by symbol.
            if (b.drawn[c][s] > 0 || b.expected[c].weight[s] > 0) {
                drawn[std::to_string(s)] = b.drawn[c][s];
                expected[std::to_string(s)] =
                    Fraction::reduced(b.expected[c].weight[s], b.expected[c].total).text();
            }
        }
        col["drawn"] = drawn;
        col["expected"] = expected;
        const ChiSquare& x = b.chiSquare[c];
        // JSON has no number for infinity and the library would write null, so an infinite
        // statistic is stored as a word. Readers of this field must accept a string as well as a
        // number.
        col["chiSquare"] = std::isinf(x.statistic) ? ordered_json("infinite") : ordered_json(x.statistic);
        col["df"] = x.df;
        col["critical"] = x.critical;
        col["pValue"] = x.pValue;
        col["pass"] = x.pass;
        columns.push_back(col);
    }
    out["columns"] = columns;
    return out;
}

// Two denominators are in use: returns divide coins won by coins bet, while rates divide counts by
// the paid spins in f.win.n. Free spins and re-spins therefore never enlarge a denominator.
ordered_json fullJson(const MachineReport& m, const ReportOptions& options) {
    const FullResult& f = m.full;
    const double bet = static_cast<double>(m.bet);
    ordered_json out;
    out["paidSpins"] = f.win.n;
    out["careers"] = f.careerRtp.size();
    out["careerLength"] = options.career;
    out["spinsPlayed"] = f.spinsPlayed;
    out["freeSpinsPlayed"] = f.freeSpinsPlayed;
    out["respinsPlayed"] = f.respinsPlayed;
    out["coinsBet"] = f.coinsBet;
    out["coinsWon"] = winsJson(f.won);
    out["rtp"] = ratio(f.won.total(), f.coinsBet);
    out["interval95"] = intervalJson(f.interval(m.bet));
    out["careerInterval95"] = intervalJson(f.careerInterval());
    // All five shares use the denominator of `rtp`, so they add up to it apart from rounding. A
    // new source of wins needs an entry here and in the Markdown's list by source.
    out["rtpBySource"] = {{"paidLines", ratio(f.won.paidLines, f.coinsBet)},
                          {"freeSpins", ratio(f.won.freeSpins, f.coinsBet)},
                          {"superSpins", ratio(f.won.superSpins, f.coinsBet)},
                          {"jackpot", ratio(f.won.jackpot, f.coinsBet)},
                          {"levelUp", ratio(f.won.levelUp, f.coinsBet)}};
    out["hitRate"] = ratio(f.hits, f.win.n);
    out["sigmaPerPaidSpin"] = f.win.stddev() / bet;
    out["freeSpinTriggerRate"] = ratio(f.triggeringPaidSpins, f.win.n);
    out["retriggersPerPaidSpin"] = ratio(f.retriggers, f.win.n);
    out["superSpinRate"] = ratio(f.superSpins, f.win.n);
    // For example, 3 payouts in 2,000,000 paid spins give 1.5.
    out["jackpotPayoutsPerMillion"] = 1e6 * ratio(f.jackpotPayouts, f.win.n);
    out["largestWinInBets"] = static_cast<double>(f.maxWin) / bet;
    ordered_json levels;
    for (std::size_t k = 0; k < kLevelMarks.size(); ++k) {
        const LevelStats s = levelStats(f.levels.atMark[k]);
        // The nested braces become a JSON object because each inner pair starts with a string. A
        // mark that no career reached is written with careers 0 and zeros for the rest, so readers
        // should look at careers first.
        levels[std::to_string(kLevelMarks[k])] = {
            {"careers", s.careers}, {"mean", s.mean}, {"min", s.min}, {"max", s.max}};
    }
    out["levelAfterPaidSpins"] = levels;
    ordered_json bins = ordered_json::array();
    // The first two bins and the last are written by hand because their bounds do not follow the
    // lowerEdge pattern: bin 0 is the single value 0, bin 1 runs from there to lowerEdge(2), and
    // the last has no upper end, hence the null. In between, each bin's `to` is the next one's
    // `from`, so the list has no gaps.
    bins.push_back({{"from", 0}, {"to", 0}, {"count", f.histogram.counts[0]}});
    bins.push_back({{"from", 0}, {"to", WinHistogram::lowerEdge(2)}, {"count", f.histogram.counts[1]}});
    for (int bin = 2; bin < WinHistogram::kBins - 1; ++bin) {
        bins.push_back({{"from", WinHistogram::lowerEdge(bin)},
                        {"to", WinHistogram::lowerEdge(bin + 1)},
                        {"count", f.histogram.counts[bin]}});
    }
    bins.push_back({{"from", WinHistogram::lowerEdge(WinHistogram::kBins - 1)},
                    {"to", nullptr},
                    {"count", f.histogram.counts[WinHistogram::kBins - 1]}});
    out["winHistogramInBets"] = bins;
    ordered_json curve = ordered_json::array();
    for (const Checkpoint& p : f.convergence) {
        // The moments are in coins, so mean and deviation are both divided by the bet first; the
        // interval and its half width then come out as fractions of the bet, like `rtp`.
        const Interval i = normalInterval(p.moments.mean() / bet, p.moments.stddev() / bet, p.moments.n);
        curve.push_back(
            {{"paidSpins", p.spins}, {"rtp", p.moments.mean() / bet}, {"halfWidth95", i.halfWidth()}});
    }
    out["convergence"] = curve;
    return out;
}

// Takes a fraction, not a percentage: 0.9512 becomes "95.12 %". The inner braces of the format
// take `digits` as the precision.
std::string pct(double x, int digits = 2) {
    return fmt::format("{:.{}f} %", 100 * x, digits);
}

std::string number(std::int64_t n) {
    const std::string digits = std::to_string(n);
    std::string s;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever a multiple of three digits is left. For 1234567 that is at i =
        // 1 with six left and at i = 4 with three left, giving 1,234,567; i > 0 prevents a leading
        // comma when the length is itself a multiple of three.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            s += ',';
        s += digits[i];
    }
    return s;
}

}  // namespace

ordered_json reportJson(const Report& report) {
    ordered_json out;
    out["seed"] = report.options.seed;
    out["spinsPerMachine"] = report.options.spins;
    out["careerLength"] = report.options.career;
    out["randomUnit"] = report.options.baseUnit;
    // Read from a default RunOptions, so it follows the default in SimRun.h. The opening line of
    // reportMarkdown spells out the same multiplier, 100, as plain text, so the two must change
    // together.
    out["lineMultiplier"] = RunOptions{}.lineMultiplier;
    out["checks"] = report.check.checks;
    out["familyLevel"] = kFamilyLevel;
    out["checkLevel"] = report.check.level;
    out["passed"] = report.passed();
    ordered_json machines = ordered_json::array();
    for (const MachineReport& m : report.machines) {
        ordered_json j;
        j["machine"] = shortName(m.machine);
        j["paylines"] = m.paylines;
        j["bet"] = m.bet;
        j["randomGenerator"] = baseJson(m);
        j["schedule"] = fullJson(m, report.options);
        machines.push_back(j);
    }
    out["machines"] = machines;
    return out;
}

// Used both for the terminal summary and inside report.md, so it has to remain a complete Markdown
// table, with each row ending in a newline.
std::string headlineTable(const Report& report) {
    std::string out =
        "| machine | exact RTP, random generator | whole schedule RTP (95 % interval) | hit rate | σ per "
        "paid spin |\n"
        "|---|---|---|---|---|\n";
    for (const MachineReport& m : report.machines) {
        const Interval i = m.full.interval(m.bet);
        out += fmt::format(
            "| {} | {} = {} | {} ± {} | {} | {:.2f} bets |\n", shortName(m.machine), m.base.exact.text(),
            pct(m.base.exact.value(), 4), pct(ratio(m.full.won.total(), m.full.coinsBet)), pct(i.halfWidth()),
            pct(ratio(m.full.hits, m.full.win.n), 1), m.full.win.stddev() / static_cast<double>(m.bet));
    }
    return out;
}

std::string reportMarkdown(const Report& report) {
    const ReportOptions& o = report.options;
    std::string out = "# The machines' math\n\n";
    out += fmt::format(
        "Seed {}, {} spins per machine for each part, careers of {} paid spins, at the lowest bet (line "
        "multiplier 100), no boost. Checks: **{}**.\n\n",
        o.seed, number(o.spins), number(o.career), report.passed() ? "all passed" : "FAILED");
    out += headlineTable(report);
    // The raw string begins with a line break, which makes the blank line that ends the table
    // above. It is appended without fmt::format, so braces would need no doubling here, and its
    // line breaks and indentation reach the file as typed.
    out += R"(
**Exact RTP of the random generator**: every cell an independent uniform draw of its column, lines
only; computed by enumerating one payline's five cells (each payline has the same expectation), as a
fraction of the bet.

**Whole schedule**: everything a player meets from a new record: scripted spins, drawn super spins,
the jackpot, free spins, re-spins and level-up bonuses. The steering state (spin counters, super-spin
frequency, jackpot target, level) starts from a new player's record, so one career is one player's
first paid spins, and the figures below are averages over careers of the length given. The *win of a
paid spin* counts everything its chain earns: its own lines, the free spins and re-spins it leads to,
the jackpot paid after it and the level-up bonus it reaches. *Per paid spin* figures divide by paid
spins only; free spins and re-spins cost nothing. The 95 % interval is the normal approximation
RTP ± 1.96·σ/√N over paid spins; the *between-career* interval, from the spread of the careers' own
returns, also covers the correlation that the steering state puts between spins.

)";
    // The formula printed is 1 − (1 − kFamilyLevel) / checks. If the family level were 0.99 with
    // 18 checks, it would read 1 − 1 %/18 = 99.944 %. The family figures are rounded to whole
    // percents, so a level such as 0.995 would need more digits in the format.
    out += fmt::format(
        "**Checks**: on each machine the Monte Carlo interval of the random generator must hold the exact\n"
        "value, and a chi-square test of each column's symbol draws must pass: {} checks in all. They are\n"
        "corrected for their number (Bonferroni): each is made at level 1 − {:.0f} %/{} = {}, so that a\n"
        "correct generator passes all of them together on at least {:.0f} % of the seeds.\n\n",
        report.check.checks, 100 * (1 - kFamilyLevel), report.check.checks, pct(report.check.level, 3),
        100 * kFamilyLevel);
    for (const MachineReport& m : report.machines) {
        const BaseResult& b = m.base;
        const FullResult& f = m.full;
        const std::string name{shortName(m.machine)};
        // This is the interval at report.check.level, while zScore works from the 95 % one, so z
        // should not be held against these bounds as if both used the same level.
        const Interval bi = b.checkInterval(m.paylines);
        out += fmt::format("## {} ({} paylines, bet {} coins)\n\n", name, m.paylines, number(m.bet));
        out += "### Random generator alone\n\n";
        out += fmt::format(
            "- exact expected line payout: **{}** line multipliers per payline = **{}** of the bet\n",
            b.exact.text(), pct(b.exact.value(), 4));
        out += fmt::format(
            "- Monte Carlo over {} spins: {}, {} interval [{}, {}]: exact value {} (z = {:+.2f}) — "
            "**{}**\n",
            number(b.lineSum.n), pct(b.rtp(m.paylines), 4), pct(report.check.level, 3), pct(bi.low, 4),
            pct(bi.high, 4), b.insideInterval(m.paylines) ? "inside" : "outside", zScore(b, m.paylines),
            b.insideInterval(m.paylines) ? "pass" : "FAIL");
        out += fmt::format("- hit rate {}, σ per spin {:.3f} bets\n\n", pct(ratio(b.hits, b.lineSum.n)),
                           b.lineSum.stddev() / m.paylines);
        out += fmt::format(
            "| column | symbols drawn | χ² | df | {} critical | p | result "
            "|\n|---|---|---|---|---|---|---|\n",
            pct(report.check.level, 3));
        for (int c = 0; c < kColumns; ++c) {
            const ChiSquare& x = b.chiSquare[c];
            std::string ids;
            // Only symbols with weight are listed, starting at 1, whereas baseJson starts at 0 and
            // also includes symbols that were merely drawn. An infinite statistic needs no special
            // case below, since fmt prints it as "inf".
            for (int s = 1; s <= kMaxSymbol; ++s) {
                if (b.expected[c].weight[s] > 0)
                    ids += fmt::format("{}{}", ids.empty() ? "" : " ", s);
            }
            out += fmt::format("| {} | {} | {:.2f} | {} | {:.2f} | {:.3f} | {} |\n", c + 1, ids, x.statistic,
                               x.df, x.critical, x.pValue, x.pass ? "pass" : "FAIL");
        }
        // Both intervals are around the same return: fi treats paid spins as the samples and ci
        // treats whole careers as the samples, which is why the text gives them side by side.
        const Interval fi = f.interval(m.bet);
        const Interval ci = f.careerInterval();
        out += "\n### Whole schedule\n\n";
        out += fmt::format(
            "- RTP **{}** ± {} (95 %), between careers [{}, {}], over {} paid spins in {} careers\n",
            pct(ratio(f.won.total(), f.coinsBet), 3), pct(fi.halfWidth(), 3), pct(ci.low, 3), pct(ci.high, 3),
            number(f.win.n), f.careerRtp.size());
        out += fmt::format(
            "- by source: lines of paid spins {}, free spins {}, super spins {}, jackpot {}, level-up "
            "bonuses {}\n",
            pct(ratio(f.won.paidLines, f.coinsBet)), pct(ratio(f.won.freeSpins, f.coinsBet)),
            pct(ratio(f.won.superSpins, f.coinsBet)), pct(ratio(f.won.jackpot, f.coinsBet)),
            pct(ratio(f.won.levelUp, f.coinsBet)));
        out += fmt::format(
            "- hit rate {}, σ per paid spin {:.2f} bets, largest win of a paid spin {:.1f} bets\n",
            pct(ratio(f.hits, f.win.n)), f.win.stddev() / static_cast<double>(m.bet),
            static_cast<double>(f.maxWin) / static_cast<double>(m.bet));
        out += fmt::format(
            "- free spins started by {} of paid spins (1 in {:.0f}), retriggers {:.3f} per 1,000 paid spins; "
            "{} spins played in all ({} free, {} re-spins)\n",
            pct(ratio(f.triggeringPaidSpins, f.win.n), 3),
            1.0 / std::max(1e-12, ratio(f.triggeringPaidSpins, f.win.n)), 1000 * ratio(f.retriggers, f.win.n),
            number(f.spinsPlayed), number(f.freeSpinsPlayed), number(f.respinsPlayed));
        out +=
            fmt::format("- super spins: {} of paid spins; jackpot payouts: {:.1f} per million paid spins\n",
                        pct(ratio(f.superSpins, f.win.n), 3), 1e6 * ratio(f.jackpotPayouts, f.win.n));
        out += "- level reached (mean, min – max over careers):";
        for (std::size_t k = 0; k < kLevelMarks.size(); ++k) {
            const LevelStats s = levelStats(f.levels.atMark[k]);
            if (s.careers == 0)
                out += fmt::format(" after {}: careers too short;", number(kLevelMarks[k]));
            else
                out +=
                    fmt::format(" after {}: {:.1f} ({} – {});", number(kLevelMarks[k]), s.mean, s.min, s.max);
        }
        // Each mark's text ends in a semicolon, and this turns the last one into the line's end.
        // Any new branch in the loop must also end in a single-byte character that may be lost.
        out.back() = '\n';
        // The links are relative and must match the names that reportFiles gives the plots, since
        // all the files land in one folder.
        out += fmt::format("\n![{0} convergence]({0}-convergence.svg)\n![{0} wins]({0}-wins.svg)\n\n", name);
    }
    return out;
}

namespace {

namespace fs = std::filesystem;

// The report's files by name, in the order they are written.
std::vector<std::pair<std::string, std::string>> reportFiles(const Report& report) {
    std::vector<std::pair<std::string, std::string>> files;
    // dump(2) indents by two spaces but ends without a line break, so one is added.
    files.emplace_back("report.json", reportJson(report).dump(2) + "\n");
    files.emplace_back("report.md", reportMarkdown(report));
    for (const MachineReport& m : report.machines) {
        const std::string name{shortName(m.machine)};
        files.emplace_back(name + "-convergence.svg", convergenceSvg(m));
        files.emplace_back(name + "-wins.svg", winDistributionSvg(m));
    }
    return files;
}

// A failed open or write leaves the stream in a failed state, so one test at the end covers every
// step. It has to follow close(), which flushes the buffer and can be the first call to notice a
// full disk. Binary mode keeps line endings as they were built.
std::string writeFile(const fs::path& path, const std::string& content) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
    file.close();
    return file ? std::string{} : "cannot write '" + path.string() + "'";
}

// Moves every staged file into `dir`; on a failure takes back out what was
// already moved, so that the folder never holds half a report.
std::string moveIn(const fs::path& staging, const fs::path& dir, const std::vector<std::string>& names) {
    std::error_code ec;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // rename replaces a file of the same name, so a later report can go into the same folder.
        // The ec overload reports failure without throwing, which lets the loop undo its work.
        fs::rename(staging / names[i], dir / names[i], ec);
        if (!ec)
            continue;
        // The text is built before the removals because they reuse ec and would overwrite the
        // reason. If the third rename fails, i is 2 and files 0 and 1 are removed; the rest are
        // still in staging, which writeReport deletes.
        const std::string error = "cannot write '" + (dir / names[i]).string() + "': " + ec.message();
        for (std::size_t k = 0; k < i; ++k)
            fs::remove(dir / names[k], ec);
        return error;
    }
    return {};
}

}  // namespace

// Written into a staging folder first and moved in at the end: a report that
// fails leaves no file of its own behind.
std::string writeReport(const Report& report, const std::string& dir) {
    std::error_code ec;
    // Must be asked before create_directories, after which the folder exists either way; the
    // cleanup at the end relies on it to spare a folder that was already there.
    const bool existed = fs::exists(dir, ec);
    fs::create_directories(dir, ec);
    if (ec)
        return "cannot create the folder '" + dir + "': " + ec.message();
    // Staging sits inside the target folder so that the moves are plain renames within one file
    // system. mkdtemp replaces the six X characters in place, which is why the pattern is a
    // modifiable string and is read back afterwards as the path.
    std::string pattern = (fs::path(dir) / ".report-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return "cannot write into the folder '" + dir + "'";
    const fs::path staging = pattern;
    std::vector<std::string> names;
    std::string error;
    // reportFiles renders every text before the first one is written. After an error the remaining
    // files are skipped, and the first message is the one returned.
    for (const auto& [name, content] : reportFiles(report)) {
        if (error.empty())
            error = writeFile(staging / name, content);
        names.push_back(name);
    }
    if (error.empty())
        error = moveIn(staging, dir, names);
    // Runs on success and failure alike, and before the folder itself is removed: fs::remove
    // refuses a directory that still holds something. Failures of this cleanup land in ec and do
    // not change the result.
    fs::remove_all(staging, ec);
    if (!error.empty() && !existed)
        fs::remove(dir, ec);  // only if it is empty
    return error;
}

}  // namespace kelvarro::sim
