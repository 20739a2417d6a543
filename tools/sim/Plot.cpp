/*
 * Draws two SVG pictures of one MachineReport by appending fragments to a string, so later
 * fragments lie on top of earlier ones. Axes maps data units to pixels, and the small helpers
 * return the markup for text, lines, frames, axes and curves. The convergence picture passes each
 * list of checkpoints through series, which turns it into percentages over log10 spin counts, and
 * then through panel, which picks the y range and draws. The histogram picture works straight from
 * the bin counts, with both axes on a log10 scale.
 */
#include "tools/sim/Plot.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <vector>

namespace kelvarro::sim {
namespace {

constexpr double kWidth = 760;
constexpr const char* kFont = "font-family=\"DejaVu Sans, sans-serif\"";

// SVG's y grows downwards, so py subtracts from the bottom edge: with top 70, height 200 and a y
// range of 0 to 1, py(0) is 270 and py(1) is 70. On log axes the caller passes values that are
// already log10.
struct Axes {
    double left, top, width, height;
    double xMin, xMax, yMin, yMax;
    double px(double x) const { return left + (x - xMin) / (xMax - xMin) * width; }
    double py(double y) const { return top + height - (y - yMin) / (yMax - yMin) * height; }
};

std::string text(double x, double y, const std::string& s, const char* anchor = "middle", int size = 12,
                 const char* extra = "") {
    // `extra` lands inside the tag as raw attributes, which is how callers add weight, fill or a
    // rotation.
    return fmt::format(
        "<text x=\"{:.1f}\" y=\"{:.1f}\" {} font-size=\"{}\" text-anchor=\"{}\" {}>{}</text>\n", x, y, kFont,
        size, anchor, extra, s);
}

std::string line(double x1, double y1, double x2, double y2, const char* style) {
    return fmt::format("<line x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\" {}/>\n", x1, y1, x2, y2,
                       style);
}

// The clip path defined here takes effect where a group refers to `clipId`. Ids must differ within
// a document, hence the machine name plus a suffix for each plot.
std::string frame(const Axes& a, const std::string& clipId) {
    return fmt::format(
        "<clipPath id=\"{}\"><rect x=\"{:.1f}\" y=\"{:.1f}\" width=\"{:.1f}\" "
        "height=\"{:.1f}\"/></clipPath>\n"
        "<rect x=\"{:.1f}\" y=\"{:.1f}\" width=\"{:.1f}\" height=\"{:.1f}\" fill=\"#fbfbfb\" "
        "stroke=\"#888\"/>\n",
        clipId, a.left, a.top, a.width, a.height, a.left, a.top, a.width, a.height);
}

// The superscripts take several bytes in UTF-8, so the table holds strings rather than chars. -12
// gives 10⁻¹².
std::string powerOfTen(int e) {
    static const char* const sup[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
    std::string s = "10";
    if (e < 0)
        s += "⁻";
    const std::string digits = std::to_string(std::abs(e));
    for (char d : digits)
        s += sup[d - '0'];
    return s;
}

// Decade ticks and grid lines along a log10 x axis.
std::string logXAxis(const Axes& a, const std::string& label) {
    std::string out;
    // Rounding inwards keeps the ticks inside the plot: a range of 2 to 7.7 gets the decades 2 to
    // 7.
    for (int e = static_cast<int>(std::ceil(a.xMin)); e <= static_cast<int>(std::floor(a.xMax)); ++e) {
        const double x = a.px(e);
        out += line(x, a.top, x, a.top + a.height, "stroke=\"#ddd\"");
        out += text(x, a.top + a.height + 16, powerOfTen(e));
    }
    out += text(a.left + a.width / 2, a.top + a.height + 34, label);
    return out;
}

// A polyline through (x, y) points in data units.
std::string path(const Axes& a, const std::vector<std::pair<double, double>>& points, const char* style) {
    std::string d;
    for (const auto& [x, y] : points)
        d += fmt::format("{}{:.2f},{:.2f}", d.empty() ? "M" : " L", a.px(x), a.py(y));
    return fmt::format("<path d=\"{}\" fill=\"none\" {}/>\n", d, style);
}

// 1, 2 or 5 times a power of ten, at least `raw`.
double niceStep(double raw) {
    // `raw` must be above 0 for the logarithm. For 0.03 the decade is 0.01, and 0.01 and 0.02 are
    // too small, so the step is 0.05.
    const double decade = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0}) {
        if (m * decade >= raw)
            return m * decade;
    }
    // Reached when raw lies above five decades' worth: 7 gives 10.
    return 10 * decade;
}

struct Series {
    std::vector<double> spins;      // log10
    std::vector<double> rtp, half;  // percent
};

// `scale` turns the unit of the moments into a share of the stake, and the factor 100 below makes
// it a percentage.
Series series(const std::vector<Checkpoint>& points, double scale) {
    Series s;
    for (const Checkpoint& p : points) {
        // A single spin has no spread to build a band from.
        if (p.moments.n < 2)
            continue;
        const Interval i = normalInterval(p.moments.mean() * scale, p.moments.stddev() * scale, p.moments.n);
        s.spins.push_back(std::log10(static_cast<double>(p.moments.n)));
        s.rtp.push_back(100 * (i.low + i.high) / 2);
        s.half.push_back(100 * i.halfWidth());
    }
    return s;
}

std::string panel(const Axes& a0, const Series& s, double reference, const std::string& referenceLabel,
                  const std::string& title, const std::string& clipId, const char* colour) {
    Axes a = a0;
    // The y range follows the last two and a half decades of the curve, so the final band shows;
    // earlier, wider bands are clipped.
    double lo = reference, hi = reference;
    // Only points within 2.5 decades of the last one count: a curve ending at 7.7 (50 million
    // spins) is measured from 5.2, about 158,000 spins. Starting lo and hi at the reference keeps
    // its line in range too.
    for (std::size_t i = 0; i < s.spins.size(); ++i) {
        if (s.spins[i] >= s.spins.back() - 2.5) {
            lo = std::min(lo, s.rtp[i] - s.half[i]);
            hi = std::max(hi, s.rtp[i] + s.half[i]);
        }
    }
    // The floor of 0.05 points keeps the range at least 0.1 wide even if the curve sits exactly on
    // the reference, so py and niceStep never get a zero range.
    const double pad = std::max(0.05, (hi - lo) * 0.15);
    a.yMin = lo - pad;
    a.yMax = hi + pad;
    std::string out = frame(a, clipId);
    out += logXAxis(a, "spins");
    const double step = niceStep((a.yMax - a.yMin) / 5);
    // Just enough decimals to tell the ticks apart: step 0.05 gives 2, step 2 gives 0. The 1e-9
    // stops a rounding error in the logarithm from giving step 0.1 a second decimal.
    const int decimals = std::max(0, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
    for (double y = std::ceil(a.yMin / step) * step; y <= a.yMax; y += step) {
        out += line(a.left, a.py(y), a.left + a.width, a.py(y), "stroke=\"#eee\"");
        out += text(a.left - 6, a.py(y) + 4, fmt::format("{:.{}f} %", y, decimals), "end", 11);
    }
    out += fmt::format("<g clip-path=\"url(#{})\">\n", clipId);
    std::string band;
    for (std::size_t i = 0; i < s.spins.size(); ++i)
        band += fmt::format("{}{:.2f},{:.2f}", band.empty() ? "M" : " L", a.px(s.spins[i]),
                            a.py(s.rtp[i] + s.half[i]));
    // The outline ran left to right along the upper edge; this returns along the lower edge, and Z
    // closes the shape. Testing before the decrement lets the unsigned index stop at 0 without
    // wrapping.
    for (std::size_t i = s.spins.size(); i-- > 0;)
        band += fmt::format(" L{:.2f},{:.2f}", a.px(s.spins[i]), a.py(s.rtp[i] - s.half[i]));
    out += fmt::format("<path d=\"{} Z\" fill=\"{}\" fill-opacity=\"0.2\" stroke=\"none\"/>\n", band, colour);
    std::vector<std::pair<double, double>> curve;
    for (std::size_t i = 0; i < s.spins.size(); ++i)
        curve.emplace_back(s.spins[i], s.rtp[i]);
    out += path(a, curve, fmt::format("stroke=\"{}\" stroke-width=\"1.8\"", colour).c_str());
    out += line(a.left, a.py(reference), a.left + a.width, a.py(reference),
                "stroke=\"#222\" stroke-dasharray=\"6,4\"");
    out += "</g>\n";
    // Written after the group is closed, so the clip path does not cut the label.
    out += text(a.left + a.width - 6, a.py(reference) - 6, referenceLabel, "end", 11);
    out += text(a.left, a.top - 8, title, "start", 13, "font-weight=\"bold\"");
    return out;
}

}  // namespace

std::string convergenceSvg(const MachineReport& m) {
    const double height = 640;
    std::string out = fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{1}\" viewBox=\"0 0 {0} {1}\">\n"
        "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n",
        kWidth, height);
    const std::string name{shortName(m.machine)};
    out += text(kWidth / 2, 24,
                fmt::format("{} machine: return to player as the spins add up (95 % band)", name), "middle",
                15, "font-weight=\"bold\"");

    // A panel's axes: 200 high, at height y, spanning the series' spin counts.
    const auto axesAt = [](double y, const Series& data) {
        // An empty series gets the x range 2 to 3, so px still has a width to divide by. The y
        // range 0 to 1 is a placeholder that panel replaces.
        return Axes{90,
                    y,
                    kWidth - 120,
                    200,
                    data.spins.empty() ? 2 : data.spins.front(),
                    data.spins.empty() ? 3 : data.spins.back(),
                    0,
                    1};
    };
    // The moments hold the line sum over all paylines of a spin, so dividing by their number gives
    // the per-line return that `exact` is stated in.
    const Series base = series(m.base.convergence, 1.0 / m.paylines);
    const Axes top = axesAt(70, base);
    out += panel(top, base, 100 * m.base.exact.value(),
                 fmt::format("exact {:.4f} %", 100 * m.base.exact.value()), "random generator alone",
                 name + "-base", "#d9741a");

    const Series full = series(m.full.convergence, 1.0 / static_cast<double>(m.bet));
    // The schedule has no exact value here, so the dashed line marks the curve's own last
    // estimate.
    const double final = full.rtp.empty() ? 0 : full.rtp.back();
    const Axes bottom = axesAt(370, full);
    out += panel(bottom, full, final, fmt::format("final {:.3f} %", final),
                 "whole schedule, per paid spin (careers end to end)", name + "-full", "#2166ac");
    out += "</svg>\n";
    return out;
}

std::string winDistributionSvg(const MachineReport& m) {
    const WinHistogram& h = m.full.histogram;
    const double height = 420;
    std::int64_t n = 0;
    // Counts every bin, including no win, tiny wins and overflow, so the bars are shares of all
    // paid spins.
    for (std::int64_t c : h.counts)
        n += c;
    std::string out = fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{1}\" viewBox=\"0 0 {0} {1}\">\n"
        "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n",
        kWidth, height);
    const std::string name{shortName(m.machine)};
    out += text(kWidth / 2, 24, fmt::format("{} machine: win per paid spin, whole schedule", name), "middle",
                15, "font-weight=\"bold\"");
    // Smallest share shown: one spin in n, rounded down to a decade.
    const int yLow = n > 0 ? static_cast<int>(std::floor(std::log10(1.0 / static_cast<double>(n)))) : -8;
    // The x axis ends at the decade above the largest win.
    int lastBin = 2;
    for (int bin = 2; bin < WinHistogram::kBins - 1; ++bin)
        lastBin = h.counts[bin] > 0 ? bin : lastBin;
    // The upper edge of the last filled bin, rounded up to a decade: bin 14 ends at 10^1.25, so
    // the axis ends at 10². The 1e-9 keeps an edge lying exactly on a decade from being pushed to
    // the next.
    const double xHigh = std::min<double>(WinHistogram::kLastDecade,
                                          std::ceil(std::log10(WinHistogram::lowerEdge(lastBin + 1)) - 1e-9));
    // The x axis reaches at least 10 bets, and the y axis ends at 0, the logarithm of a share of
    // 1.
    Axes a{90,
           60,
           kWidth - 120,
           280,
           static_cast<double>(WinHistogram::kFirstDecade),
           std::max(xHigh, 1.0),
           static_cast<double>(yLow),
           0};
    out += frame(a, name + "-wins");
    out += logXAxis(a, "win in multiples of the bet (log scale)");
    for (int e = yLow; e <= 0; ++e) {
        out += line(a.left, a.py(e), a.left + a.width, a.py(e), "stroke=\"#eee\"");
        out += text(a.left - 6, a.py(e) + 4, powerOfTen(e), "end", 11);
    }
    // The rotation turns about the text's own anchor point, so the label stays in place.
    out += text(24, a.top + a.height / 2, "share of paid spins (log scale)", "middle", 12,
                fmt::format("transform=\"rotate(-90 24 {:.1f})\"", a.top + a.height / 2).c_str());
    const double step = 1.0 / WinHistogram::kPerDecade;
    for (int bin = 2; bin < WinHistogram::kBins - 1; ++bin) {
        // An empty bin has no logarithm to draw.
        if (h.counts[bin] == 0)
            continue;
        const double share = static_cast<double>(h.counts[bin]) / static_cast<double>(n);
        const double x0 = std::log10(WinHistogram::lowerEdge(bin));
        const double y = std::log10(share);
        // The half pixel on the left and the width cut by 1 leave a gap between neighbouring bars.
        // Bars stand on yLow: one win in 50 million spins lies at -7.7 on an axis from -8, about
        // 10 pixels high.
        out += fmt::format(
            "<rect x=\"{:.1f}\" y=\"{:.1f}\" width=\"{:.1f}\" height=\"{:.1f}\" fill=\"#2166ac\" "
            "fill-opacity=\"0.8\"/>\n",
            a.px(x0) + 0.5, a.py(y), a.px(x0 + step) - a.px(x0) - 1, a.py(yLow) - a.py(y));
    }
    const double none = n > 0 ? 100.0 * static_cast<double>(h.counts[0]) / static_cast<double>(n) : 0;
    // The note carries what has no bar: bins 0 and 1 and the overflow. Its limits 0.01 and 10⁵ are
    // written out and must follow kFirstDecade and kLastDecade.
    std::string note = fmt::format("no win: {:.2f} % of paid spins", none);
    if (h.counts[1] > 0)
        note += fmt::format(" · below 0.01 bet: {}", h.counts[1]);
    if (h.counts[WinHistogram::kBins - 1] > 0)
        note += fmt::format(" · above 10⁵ bets: {}", h.counts[WinHistogram::kBins - 1]);
    note += fmt::format(" · largest: {:.1f} bets",
                        static_cast<double>(m.full.maxWin) / static_cast<double>(m.bet));
    out += text(a.left + a.width - 8, a.top + 18, note, "end", 12);
    out += text(a.left, a.top + a.height + 56,
                fmt::format("{} paid spins; a paid spin's win counts its free spins, re-spins, jackpot and "
                            "level-up bonus",
                            n),
                "start", 11, "fill=\"#555\"");
    out += "</svg>\n";
    return out;
}

}  // namespace kelvarro::sim
