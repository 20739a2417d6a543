/*
 * Builds three SVG pages as strings from a SlotRule: payouts per symbol, payline shapes and
 * special features. Each page function opens the document with pageStart, appends elements made by
 * small helpers and closes the svg element itself. Amounts and counts are mostly read from the
 * rule, while positions are fixed numbers on a 640 by 360 page. Later elements paint over earlier
 * ones, so a card has to be appended before its picture and text. Symbol pictures are links to
 * files that must lie beside the SVG when it is rasterized.
 */
#include "PaytablePages.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/GlobalVariable.h"
#include "core/Settings.h"

namespace kelvarro::assetgen {

namespace {

// The page in logical units, used for both the size and the viewBox. The coordinates in the
// helpers below are written for this size and do not follow a change here.
constexpr double kWidth = 640;
constexpr double kHeight = 360;

struct Theme {
    const char* panelTop;
    const char* panelBottom;
    const char* rim;
    const char* card;
    const char* cardStroke;
    const char* title;
    const char* text;
    std::string name = {};  // the machine's title, from the game's table of names
};

// The values are matched to the fields of Theme by position, so reordering the fields would swap
// colours without an error. The name stays empty here and is set in paytablePages.
Theme themeOf(MachineId machine) {
    switch (machine) {
        case MachineId::Jaguar:
            return {"#0e4a30", "#04200f", "#8ee0a8", "#0a3420", "#4ab878", "#ffe070", "#e8fff0"};
        case MachineId::Deer:
            return {"#6a2a0c", "#2a0c04", "#ffb050", "#4a1a06", "#c8702a", "#ffd860", "#fff0dc"};
        case MachineId::Pirate:
            break;
    }
    return {"#5a2e14", "#24100a", "#f0c050", "#3a1c0c", "#b07a34", "#ffd84a", "#fff4dc"};
}

// Makes text fit to stand inside an SVG element. It walks the input once, so the ampersands it
// adds are not escaped again, and other bytes, UTF-8 sequences included, pass unchanged.
std::string esc(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Two digits match the file names written by the cutting step: id 7 links to sym07.png. The
// picture keeps its proportions and is centred if the box has another shape.
std::string symbolImage(int id, double x, double y, double w, double h) {
    return fmt::format(
        R"svg(<image x="{}" y="{}" width="{}" height="{}" href="sym{:02d}.png" preserveAspectRatio="xMidYMid meet"/>)svg",
        x, y, w, h, id);
}

// The page's frame, background and title; every page starts with it.
std::string pageStart(const Theme& t, const std::string& title, int page) {
    // The svg element is left open for the caller to close. The ids "panel", "gold" and "shadow"
    // defined here are used by the frame and the title below.
    std::string s = fmt::format(
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="{0}" height="{1}" viewBox="0 0 {0} {1}">)svg"
        R"svg(<defs><linearGradient id="panel" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{2}"/><stop offset="1" stop-color="{3}"/></linearGradient>)svg"
        R"svg(<linearGradient id="gold" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#fffbe0"/><stop offset="0.45" stop-color="{4}"/><stop offset="1" stop-color="#b06a00"/></linearGradient>)svg"
        R"svg(<filter id="shadow" x="-5%" y="-5%" width="110%" height="115%"><feGaussianBlur in="SourceAlpha" stdDeviation="4"/><feOffset dy="3"/>)svg"
        R"svg(<feComponentTransfer><feFuncA type="linear" slope="0.6"/></feComponentTransfer><feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter></defs>)svg",
        kWidth, kHeight, t.panelTop, t.panelBottom, t.title);
    s += fmt::format(
        R"svg(<rect x="36" y="14" width="568" height="332" rx="22" fill="url(#panel)" stroke="{}" stroke-width="5" filter="url(#shadow)"/>)svg",
        t.rim);
    s += fmt::format(
        R"svg(<rect x="46" y="24" width="548" height="312" rx="16" fill="none" stroke="{}" stroke-opacity="0.45" stroke-width="1.5"/>)svg",
        t.rim);
    s += fmt::format(
        R"svg(<text x="320" y="50" font-family="Leckerli One" font-size="28" text-anchor="middle" fill="url(#gold)" stroke="#2a1200" stroke-width="1">{}</text>)svg",
        esc(title));
    // The total of 3 is fixed text and has to agree with the number of pages returned by
    // paytablePages.
    s += fmt::format(
        R"svg(<text x="580" y="334" font-family="DejaVu Sans" font-size="9" text-anchor="end" fill="{}" fill-opacity="0.7">{} · page {} of 3</text>)svg",
        t.text, esc(t.name), page);
    return s;
}

std::string card(const Theme& t, double x, double y, double w, double h) {
    return fmt::format(
        R"svg(<rect x="{}" y="{}" width="{}" height="{}" rx="10" fill="{}" fill-opacity="0.85" stroke="{}" stroke-width="1.5"/>)svg",
        x, y, w, h, t.card, t.cardStroke);
}

// One paying line of a card: "count" in the text colour, the payout in gold.
std::string payLine(const Theme& t, double x, double y, int count, int payout, double size) {
    return fmt::format(
        R"svg(<text x="{}" y="{}" font-family="DejaVu Sans" font-weight="bold" font-size="{}" fill="{}" fill-opacity="0.8">{}:<tspan fill="#ffd84a" fill-opacity="1" dx="5">{}</tspan></text>)svg",
        x, y, size, t.text, count, payout);
}

// One payout of a symbol. The count is a number of units for Jaguar and a run length for the other
// machines.
struct Pay {
    int count;
    int payout;
};

// Title and deer machines: runs from 5 down to the shortest that pays. Jaguar: units from 2 up.
std::vector<Pay> paysOf(const SlotRule& rule, int symbol) {
    // Symbol ids start at 1, the rows of the table at 0.
    const PayRow& row = rule.payoffTable[symbol - 1];
    std::vector<Pay> pays;
    // For Jaguar the position in the row is the unit count itself. The loop collects rising
    // counts, and the reversal puts the highest first, as in the other branch.
    if (rule.machine == MachineId::Jaguar) {
        for (int units = 1; units <= row.entries; ++units) {
            if (row.at(units) > 0) {
                pays.push_back({units, row.at(units)});
            }
        }
        std::reverse(pays.begin(), pays.end());
    } else {
        // Position 1 holds the run of 5, so 6 - position gives the length: position 3 is a run of
        // 3. Entries of zero are dropped, and the order is already longest first.
        for (int position = 1; position <= row.entries; ++position) {
            if (row.at(position) > 0) {
                pays.push_back({6 - position, row.at(position)});
            }
        }
    }
    return pays;
}

bool pays(const SlotRule& rule, int symbol) {
    return !paysOf(rule, symbol).empty();
}

// A card with the symbol on the left (or on top) and its payouts in columns beside (or below) it.
std::string symbolCard(const Theme& t, const SlotRule& rule, int symbol, double x, double y, double w,
                       double h, double image, int perColumn, double size, bool imageOnTop = false) {
    std::string s = card(t, x, y, w, h);
    // Height over width of a symbol frame. Jaguar frames are 170 by 144, so a picture 54 wide is
    // about 45.7 high.
    const double aspect = rule.machine == MachineId::Jaguar ? 144.0 / 170.0 : 1.0;
    const std::vector<Pay> list = paysOf(rule, symbol);
    // Rounds up, so 9 payouts at 5 per column take 2 columns.
    const int columns = static_cast<int>((list.size() + perColumn - 1) / perColumn);
    const double lineHeight = size + 3;
    const int rows = std::min<int>(perColumn, static_cast<int>(list.size()));
    // With the picture on top, the payouts form a single column and perColumn does not limit it.
    // Lines start at their left edge, so they are moved left of the middle by 1.6 times the font
    // size to look roughly centred.
    if (imageOnTop) {
        s += symbolImage(symbol, x + (w - image) / 2, y + 6, image, image * aspect);
        const double top = y + 12 + image * aspect + size;
        for (size_t i = 0; i < list.size(); ++i) {
            s += payLine(t, x + w / 2 - size * 1.6, top + lineHeight * static_cast<double>(i), list[i].count,
                         list[i].payout, size);
        }
        return s;
    }
    s += symbolImage(symbol, x + 4, y + (h - image * aspect) / 2, image, image * aspect);
    // Centres the block of lines in the card. SVG places text by its baseline, hence the added
    // font size for the first line.
    const double top = y + (h - rows * lineHeight) / 2 + size;
    // The lower bound of 1 avoids a division by zero for a symbol without payouts.
    const double columnWidth = (w - image - 10) / std::max(1, columns);
    for (size_t i = 0; i < list.size(); ++i) {
        const double cx = x + image + 8 + columnWidth * static_cast<double>(i / perColumn);
        const double cy = top + lineHeight * static_cast<double>(i % perColumn);
        s += payLine(t, cx, cy, list[i].count, list[i].payout, size);
    }
    return s;
}

std::string pageOne(const SlotRule& rule, const Theme& t) {
    std::string s = pageStart(t, "Paytable", 1);
    std::vector<int> paying;
    for (int id = 1; id <= rule.symbolCount; ++id) {
        // Ids listed as doubles get no card of their own, except that ids 1 to 3 are kept even
        // when they are in that list.
        const bool isDouble = std::find(rule.splitDoubleIndex.begin(), rule.splitDoubleIndex.end(), id) !=
                                  rule.splitDoubleIndex.end() &&
                              id > 3;
        if (pays(rule, id) && !isDouble) {
            paying.push_back(id);
        }
    }
    std::string note;
    if (rule.machine == MachineId::Jaguar) {
        // The high symbols pay by units up to ten and get wide cards; the others share a row.
        const int high = 3;
        // The three cards start at 60, 236 and 412, and the last ends at 580, the right edge of
        // the 520-wide content area.
        for (int i = 0; i < high && i < static_cast<int>(paying.size()); ++i) {
            s += symbolCard(t, rule, paying[i], 60 + i * 176, 62, 168, 122, 54, 5, 11);
        }
        const int rest = static_cast<int>(paying.size()) - high;
        // Shares the same 520 among the remaining cards with gaps of 6. Five cards are (520 - 24)
        // / 5 = 99.2 wide each.
        const double w = (520.0 - (rest - 1) * 6) / rest;
        for (int i = 0; i < rest; ++i) {
            s += symbolCard(t, rule, paying[high + i], 60 + i * (w + 6), 192, w, 108, 44, 3, 10.5, true);
        }
        // The bar marks the line break, as SVG text does not wrap by itself.
        note =
            "Wins pay the line bet times the amount for the symbol units in a row from the left.|A double "
            "symbol counts as 2 units of its kind.";
    } else {
        const int columns = rule.machine == MachineId::Deer ? 4 : 3;
        // Cards fill a grid of 520 by 236. Eight cards in 4 columns make 2 rows, each card (520 -
        // 24) / 4 = 124 wide and (236 - 8) / 2 = 114 high.
        const int rows = static_cast<int>((paying.size() + columns - 1) / columns);
        const double gap = 8;
        const double w = (520.0 - (columns - 1) * gap) / columns;
        const double h = (236.0 - (rows - 1) * gap) / rows;
        for (size_t i = 0; i < paying.size(); ++i) {
            const double x = 60 + static_cast<double>(i % columns) * (w + gap);
            const double y = 62 + static_cast<double>(i / columns) * (h + gap);
            s += symbolCard(t, rule, paying[i], x, y, w, h, std::min(h - 8, 66.0), 4, 13);
        }
        note =
            "Wins pay the line bet times the amount for symbols in a row on a payline, starting from the "
            "leftmost reel.";
    }
    const size_t bar = note.find('|');
    const bool twoLines = bar != std::string::npos;
    // Without a bar, substr receives npos as its length and returns the whole note. A note of two
    // lines starts 6 higher to make room for the second.
    s += fmt::format(
        R"svg(<text x="320" y="{}" font-family="DejaVu Sans" font-size="10" text-anchor="middle" fill="{}">{}</text>)svg",
        twoLines ? 312 : 318, t.text, esc(note.substr(0, bar)));
    if (twoLines) {
        s += fmt::format(
            R"svg(<text x="320" y="324" font-family="DejaVu Sans" font-size="10" text-anchor="middle" fill="{}">{}</text>)svg",
            t.text, esc(note.substr(bar + 1)));
    }
    return s + "</svg>\n";
}

std::string pageTwo(const SlotRule& rule, const Theme& t) {
    std::string s = pageStart(t, fmt::format("{} Paylines", rule.paylineCount()), 2);
    static const char* colours[] = {"#40ff60", "#ffff40", "#40ffff", "#ff50ff"};
    const int lines = rule.paylineCount();
    const int rows = 5;
    // Five rows are fixed and columns grow with the line count. With 25 lines and 3 visible rows,
    // a slot is 104.8 by 52.4 and a cell is the smaller of 88.8 / 5 and 46.4 / 3, about 15.5, so
    // the small grid fits both ways and its cells stay square.
    const int columns = (lines + rows - 1) / rows;
    const double areaX = 58, areaY = 62, areaW = 524, areaH = 262;
    const double slotW = areaW / columns, slotH = areaH / rows;
    const int visible = rule.visibleRows;
    const double cell = std::min((slotW - 16) / 5, (slotH - 6) / visible);
    for (int line = 1; line <= lines; ++line) {
        // Line numbers run across before going down. The 14 units at the left of the slot hold the
        // number, which ends just before the grid.
        const double x0 = areaX + ((line - 1) % columns) * slotW + 14;
        const double y0 = areaY + ((line - 1) / columns) * slotH + (slotH - cell * visible) / 2;
        s += fmt::format(
            R"svg(<text x="{}" y="{}" font-family="DejaVu Sans" font-weight="bold" font-size="8" text-anchor="end" fill="{}">{}</text>)svg",
            x0 - 2, y0 + 8, t.text, line);
        std::string points;
        for (int c = 1; c <= 5; ++c) {
            // The table gives the row crossed on each reel, counted from 1 at the top. That cell
            // is tinted in the title colour, the others stay faint.
            const int r = rule.payoffLineIndex[line - 1][c - 1];
            for (int rr = 1; rr <= visible; ++rr) {
                s += fmt::format(
                    R"svg(<rect x="{}" y="{}" width="{}" height="{}" fill="{}" fill-opacity="{}" stroke="#000" stroke-opacity="0.5" stroke-width="0.6"/>)svg",
                    x0 + (c - 1) * cell, y0 + (rr - 1) * cell, cell, cell, rr == r ? t.title : "#ffffff",
                    rr == r ? 0.45 : 0.12);
            }
            // Subtracting 0.5 from numbers that start at 1 gives the centre of a cell, so the path
            // runs through the middle of the marked cells.
            points += fmt::format("{},{} ", x0 + (c - 0.5) * cell, y0 + (r - 0.5) * cell);
        }
        // The same path is drawn twice: a wide black stroke first, then the narrower coloured one
        // over it, which leaves a dark outline. The colours repeat after four lines.
        s += fmt::format(
            R"svg(<polyline points="{0}" fill="none" stroke="#000" stroke-opacity="0.7" stroke-width="3.2" stroke-linejoin="round"/><polyline points="{0}" fill="none" stroke="{1}" stroke-width="1.7" stroke-linejoin="round"/>)svg",
            points, colours[(line - 1) % 4]);
    }
    return s + "</svg>\n";
}

std::string featureBlock(const Theme& t, int symbol, const SlotRule& rule, double y, double h,
                         const std::string& title, const std::vector<std::string>& lines) {
    // The card spans the content width, with the picture at the left and all text starting at 140.
    // The picture is at most 62 wide and shrinks with a low block.
    std::string s = card(t, 60, y, 520, h);
    const double aspect = rule.machine == MachineId::Jaguar ? 144.0 / 170.0 : 1.0;
    const double image = std::min(h - 8, 62.0);
    s += symbolImage(symbol, 66, y + (h - image * aspect) / 2, image, image * aspect);
    s += fmt::format(
        R"svg(<text x="{}" y="{}" font-family="Leckerli One" font-size="17" fill="{}">{}</text>)svg", 140,
        y + 20, t.title, esc(title));
    // Baselines lie at 36, 49 and so on below the top of the block. Lines are not wrapped or cut,
    // so a long text has to be split by the caller.
    for (size_t i = 0; i < lines.size(); ++i) {
        s += fmt::format(
            R"svg(<text x="140" y="{}" font-family="DejaVu Sans" font-size="10.5" fill="{}">{}</text>)svg",
            y + 36 + 13.0 * static_cast<double>(i), t.text, esc(lines[i]));
    }
    return s;
}

std::string reels(const SlotRule& rule) {
    // Reads exactly three entries, so the rule must name at least three scatter reels.
    const auto& c = rule.scatterLineIndex;
    return fmt::format("reels {}, {} and {}", c[0], c[1], c[2]);
}

std::string pageThree(const SlotRule& rule, const Theme& t) {
    std::string s = pageStart(t, "Features", 3);
    struct Block {
        int symbol;
        std::string title;
        std::vector<std::string> lines;
    };
    // Blocks are drawn in the order they are pushed: scatter, wild, then those of the machine.
    std::vector<Block> blocks;
    const std::string freeSpins = fmt::format("{} Free Spins", rule.freeSpinNumber);
    if (rule.machine == MachineId::Deer) {
        blocks.push_back({rule.scatterIndex,
                          "Scatter: " + freeSpins,
                          {fmt::format("A Scatter on each of {} awards {} free spins at the same bet.",
                                       reels(rule), rule.freeSpinNumber),
                           "Free spins show only the paying symbols."}});
    } else {
        blocks.push_back({rule.scatterIndex,
                          "Scatter: " + freeSpins,
                          {fmt::format("A Scatter on each of {} awards {} free spins at the same bet.",
                                       reels(rule), rule.freeSpinNumber),
                           "Scatters during free spins add more free spins."}});
    }
    blocks.push_back({rule.wildIndex,
                      "Wild",
                      {"The Wild stands in for every paying symbol on a payline.",
                       "Wilds never start a line on the leftmost reel."}});
    switch (rule.machine) {
        case MachineId::Pirate: {
            // The jackpot figures on the page are the values a newly made PirateJackpot holds, not
            // those of a running game.
            const PirateJackpot jackpot{};
            blocks.push_back({rule.superIndex,
                              "Super Spin",
                              {"A Super symbol on reel 1 fires along its row and turns the symbols",
                               "to its right into Super symbols. Three on reel 1 fire the broadside!"}});
            // Adding 0.5 before the cast rounds the percentage: a ratio of 0.29 times 100 can come
            // out just below 29 and would otherwise be cut to 28.
            blocks.push_back(
                {rule.jackpotIndex,
                 "Progressive Jackpot",
                 {fmt::format("{}% of every bet goes into the pot. Every Jackpot symbol fills the meter;",
                              static_cast<int>(jackpot.ratio.get() * 100 + 0.5)),
                  fmt::format("at {} symbols the whole pot is paid, and the next target is {} more.",
                              jackpot.total.get(), GlobalVariable::pirateJackpotAmountChange)}});
            break;
        }
        case MachineId::Jaguar: {
            // The last entry of the first single symbol's row supplies both the highest unit count
            // and its payout, so the text follows the table.
            const PayRow& top = rule.payoffTable[rule.splitSingleIndex[0] - 1];
            blocks.push_back(
                {rule.splitDoubleIndex[0],
                 "Split Symbols",
                 {"A double symbol counts as two of its kind on a payline.",
                  fmt::format("Super Spins fill whole rows with doubles: up to {} units pay up to {}x.",
                              top.entries, top.at(top.entries))}});
            break;
        }
        case MachineId::Deer:
            // The number of re-spins shown is one less than SuperSpinNumber: a value of 6 prints
            // 5.
            blocks.push_back(
                {rule.fireIndex,
                 "Fire Spin",
                 {fmt::format("Fire on all {} rows of reel 1 lights the Fire Spin: {} free re-spins",
                              rule.visibleRows, rule.SuperSpinNumber - 1),
                  "with every Fire and Wild held in place, then one big payout."}});
            break;
    }
    const double gap = 8;
    // Shares 250 units of height among the blocks, with 80 as the limit. Pirate's four blocks get
    // (250 - 24) / 4 = 56.5 each, three blocks get 78. At least two blocks exist by now, so the
    // unsigned subtraction cannot wrap.
    const double h = std::min(80.0, (250.0 - (blocks.size() - 1) * gap) / blocks.size());
    double y = 64;
    for (const Block& b : blocks) {
        s += featureBlock(t, b.symbol, rule, y, h, b.title, b.lines);
        y += h + gap;
    }
    return s + "</svg>\n";
}

}  // namespace

std::vector<std::string> paytablePages(const SlotRule& rule) {
    // The name has to be set before the pages are built, since each footer prints it. The order of
    // the returned list decides the file numbers, as the caller names the pages by their index.
    Theme t = themeOf(rule.machine);
    t.name = std::string(machineTitle(rule.machine));
    return {pageOne(rule, t), pageTwo(rule, t), pageThree(rule, t)};
}

}  // namespace kelvarro::assetgen
