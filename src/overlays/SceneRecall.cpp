/*
 * Shows stored spin records one per page, newest first. create builds the panel and buttons once
 * around an empty group, copies the records and turns to the first page; turnTo then clears that
 * group and has buildPage or buildEmptyPage fill it again. Both write their text through write,
 * which also keeps each string for state. Records are JSON, read through small helpers that give
 * nothing for a missing or mistyped field, so a damaged record loses a line of its page and not
 * the whole page.
 */
#include "overlays/SceneRecall.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <limits>

#include "core/GlobalVariable.h"
#include "core/RecallStore.h"
#include "display/Looks.h"
#include "overlays/SceneSummary.h"
#include "rules/SlotRule.h"
#include "runtime/Graphics.h"
#include "runtime/SceneManager.h"
#include "runtime/Services.h"

namespace kelvarro {

namespace {

using nlohmann::json;

// Close at the top right, the page turners at the edges at mid-height, as on the paytables.
constexpr std::array<ButtonFace, 4> kButtons{{
    {"Back", "assets/graphics/close.png", "assets/graphics/closeClick.png", {262, -146}},
    {"RecallNext", "assets/graphics/next.png", "assets/graphics/nextClick.png", {296, 0}},
    {"RecallPrev", "assets/graphics/back.png", "assets/graphics/backClick.png", {-296, 0}},
    {"Summary", "assets/graphics/gemsBorder.png", "assets/graphics/gemsBorder.png", {215, 146}},
}};
// Right is the next page (an older spin), Left the previous one, S the summary of the play;
// Escape, or H that opened it, closes.
constexpr std::array<KeyBinding, 5> kRecallKeys{{
    {"S", "Summary"},
    {"Right", "RecallNext"},
    {"Left", "RecallPrev"},
    {"Escape", "Back"},
    {"H", "Back"},
}};

constexpr double kDimAlpha = 0.5;
constexpr double kSummaryTime = 150;
constexpr const char* kBodyFont = "DejaVu Sans";
constexpr Color kPanelRim = GlobalVariable::RouletteGold;
constexpr Color kPanelFill{0.20, 0.07, 0.26, 0.97};
constexpr Color kReelsFill{0.05, 0.02, 0.08, 1};
constexpr Color kCellFill{1, 1, 1, 0.08};
constexpr Color kPale{0.86, 0.80, 0.93, 1};
constexpr Color kWhite = GlobalVariable::RouletteWhite;
constexpr Color kGold = GlobalVariable::RouletteGold;
constexpr Color kResumedFill{0.70, 0.10, 0.16, 1};

// The page in board units: the panel, the grid on the left, the numbers on the right.
constexpr double kPanelWidth = 560, kPanelHeight = 336;
// The panel's half width is 280, so both text edges keep 18 units clear of its rim.
constexpr double kLeft = -262, kRight = 262;
constexpr double kGridWidth = 240, kGridTop = -62;
constexpr double kColumnLeft = 14;  // the numbers' labels; their values end at kRight
constexpr double kRowStep = 16;

// The most a page lists of what a record holds.
constexpr std::size_t kMostLines = kMaxPaylines;
constexpr std::size_t kMostChain = 1000;

// --- Reading a record: what cannot be read is left out --------------------------

std::optional<std::int64_t> wholeNumber(const json& value) {
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    // This test has to come first, since is_number_integer is true for unsigned values as well. A
    // value above the signed maximum is capped there; a plain cast would turn it negative.
    if (value.is_number_unsigned())
        return static_cast<std::int64_t>(std::min<std::uint64_t>(value.get<std::uint64_t>(), kMax));
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    // llround has no defined result outside the 64-bit range, so the bound of 9e18 stays below the
    // limit of about 9.22e18, and NaN and infinity are turned away too. A value of 2.5 becomes 3.
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (std::isfinite(d) && std::fabs(d) < 9e18)
            return static_cast<std::int64_t>(std::llround(d));
    }
    return std::nullopt;
}

// A non-object, an absent key and a value that is no number all give nullopt, so a caller can't
// tell them apart; it either drops its line or picks a fallback with value_or.
std::optional<std::int64_t> member(const json& object, const char* key) {
    if (!object.is_object())
        return std::nullopt;
    const auto it = object.find(key);
    return it == object.end() ? std::nullopt : wholeNumber(*it);
}

// An empty result stands for missing or not a string; callers compare it with known names, which
// it then fails to match.
std::string stringMember(const json& object, const char* key) {
    if (!object.is_object())
        return {};
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string{};
}

// Local date and time; nothing for a time before 1970 or after the year 9999.
std::string localTime(std::int64_t seconds) {
    // The -1 that buildPage passes for a record without a readable time is caught here as well, so
    // its date is simply not written.
    if (seconds < 0 || seconds > 253'402'300'799)
        return {};
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&t, &local))
        return {};
    char text[64];
    // strftime returns 0 when the text does not fit, and the buffer's contents are then
    // unspecified, so it must not be read in that case.
    return std::strftime(text, sizeof text, "%d %b %Y, %H:%M:%S", &local) ? text : std::string{};
}

// The line numbers of the record that name a payline of the machine (any
// positive ones when the machine is unknown), in order, each once.
std::vector<std::int64_t> winningLines(const json& record, int lineCount) {
    std::vector<std::int64_t> lines;
    const auto it = record.find("winningLines");
    if (it == record.end() || !it->is_array())
        return lines;
    for (const json& value : *it) {
        const auto line = wholeNumber(value);
        // A lineCount of 0 means the machine is unknown and lifts the upper bound. With 20 lines,
        // [3, 3, 0, 99] leaves just 3: the second 3 is a duplicate, and 0 and 99 are out of range.
        if (line && *line >= 1 && (lineCount == 0 || *line <= lineCount) &&
            std::find(lines.begin(), lines.end(), *line) == lines.end())
            lines.push_back(*line);
        // Counts accepted lines, not entries read, so rejected values do not use up the limit.
        if (lines.size() >= kMostLines)
            break;
    }
    return lines;
}

// Totals for one kind of chained spin; chainOf puts free spins at index 0 and re-spins at index 1.
struct ChainSum {
    std::int64_t count = 0;
    std::int64_t win = 0;
};

// A sum can overflow only when both operands have the same sign, so the sign of b alone tells
// which limit was passed. The result then stays at that limit instead of wrapping round.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return sum;
}

// The chain's free spins and re-spins, counted and summed.
std::array<ChainSum, 2> chainOf(const json& record) {
    std::array<ChainSum, 2> sums{};
    const auto it = record.find("chain");
    if (it == record.end() || !it->is_array())
        return sums;
    std::size_t seen = 0;
    for (const json& step : *it) {
        // Counts steps of every kind, also those skipped below, so the work is bounded even for a
        // chain full of unknown kinds.
        if (++seen > kMostChain)
            break;
        const std::string kind = stringMember(step, "kind");
        if (kind != "free" && kind != "respin")
            continue;
        ChainSum& sum = sums[kind == "free" ? 0 : 1];
        ++sum.count;
        // A missing or negative win adds 0, yet the step has already been counted, so the number
        // of spins stays right while the total can never fall.
        sum.win = saturatingAdd(sum.win, std::max<std::int64_t>(0, member(step, "win").value_or(0)));
    }
    return sums;
}

std::string joined(const std::vector<std::int64_t>& numbers) {
    std::string text;
    for (std::int64_t n : numbers)
        text += (text.empty() ? "" : ", ") + std::to_string(n);
    return text;
}

std::string plural(std::int64_t count, const char* one, const char* many) {
    return commaOf(count) + " " + (count == 1 ? one : many);
}

}  // namespace

void SceneRecall::create(const SceneParams&) {
    const auto& b = services.board;
    const ScreenMetrics& screen = services.graphics.metrics();
    addScreenDim(view(), screen, kDimAlpha);

    Props panel;
    panel.location = Point{0, 0};
    panel.scale = {b.xScale, b.yScale};
    // The rim is a rectangle 6 units larger drawn first; the fill placed over it leaves 3 units
    // showing on each side.
    panel.width = kPanelWidth + 6;
    panel.height = kPanelHeight + 6;
    panel.color = kPanelRim;
    images_.createRect(view(), panel);
    panel.width = kPanelWidth;
    panel.height = kPanelHeight;
    panel.color = kPanelFill;
    images_.createRect(view(), panel);

    Props title = textProps({{0, -146}, "center", 16, kGold}, "Last Spins");
    images_.createText(view(), title);

    // The group takes its place before the buttons are added, so refilling it on a turn leaves the
    // buttons in front of the page.
    page_ = view().add<Group>();

    Props bar;
    bar.scale = {b.mScale, b.mScale};
    for (const ButtonFace& button : kButtons) {
        const std::string id = button.name;
        // The id is captured by value because the handler runs long after this loop's variable is
        // gone.
        addButton(bar, button, releaseHandler(services.log, id, [this, id] {
                      if (id == "RecallNext") {
                          turnTo(current_ + 1);
                      } else if (id == "RecallPrev") {
                          turnTo(current_ - 1);
                      } else if (id == "Summary") {
                          services.scenes.showOverlay(SceneSummary::kName,
                                                      SceneOptions{"zoomOutIn", kSummaryTime, {}, true});
                      } else {
                          services.scenes.closeOverlay(*this);
                      }
                  }));
    }
    buttons_ = images_.newGeneralButtonArray(view(), bar);
    // All buttons are created at the bar's common scale, so the smaller size of this one can only
    // be set afterwards.
    buttons_.at("Summary")->setScale(b.mScale * 0.8, b.mScale * 0.8);
    images_.createText(view(), textProps({{215, 146}, "center", 7.5, kGold}, "Summary"));

    const auto& records = services.recall->records();
    // The records are stored with the latest last. Walking them backwards into a copy makes page p
    // the element p - 1, and the pages stay put while the scene is open.
    newestFirst_.assign(records.rbegin(), records.rend());
    // This comes last because turnTo needs the page group, the buttons and the records; page 0
    // stands for having no records.
    turnTo(newestFirst_.empty() ? 0 : 1);
}

void SceneRecall::turnTo(int page) {
    const int pages = static_cast<int>(newestFirst_.size());
    // With no records both bounds are 0, so any request ends at page 0. With 10 records the range
    // is 1 to 10, and asking for 11 gives 10 again; unlike the paytables, the pages do not run in
    // a circle.
    current_ = std::clamp(page, std::min(1, pages), pages);
    page_->clear();
    // Cleared together with the group, so that state reports just the texts of the page now
    // showing.
    texts_.clear();
    if (current_ == 0) {
        buildEmptyPage();
    } else {
        buildPage(newestFirst_[current_ - 1]);
    }
    // Each arrow hides at its own end of the list; on page 0 both conditions are false and neither
    // shows.
    buttons_.at("RecallPrev")->isVisible = current_ > 1;
    buttons_.at("RecallNext")->isVisible = current_ < pages;
}

std::shared_ptr<Text> SceneRecall::write(const std::string& text, Point at, const char* align, double size,
                                         Color color, double maxWidth, bool gameFont) {
    Props p = textProps({at, align, size, color}, text);
    if (!gameFont)
        p.font = kBodyFont;
    auto shown = images_.createText(*page_, p);
    // maxWidth is in board units and is scaled to match the measured width; 0 sets no limit. Text
    // 300 wide against a limit of 240 is shrunk by 0.8 in both directions, which keeps its
    // proportions.
    const double limit = maxWidth * services.board.xScale;
    if (limit > 0 && shown->width() > limit)
        shown->setScale(limit / shown->width(), limit / shown->width());
    texts_.push_back(text);
    return shown;
}

void SceneRecall::buildEmptyPage() {
    write("No spins yet", {0, -20}, "center", 18, kGold, 500, true);
    write("Your last 10 paid spins will show here, each with the free spins", {0, 20}, "center", 9, kPale,
          500);
    write("and re-spins it led to.", {0, 38}, "center", 9, kPale, 500);
}

void SceneRecall::buildPage(const json& record) {
    const auto machine = machineFromName(stringMember(record, "machine"));
    // Pirate only fills the rule for an unknown machine. Nothing is taken from it then: the line
    // count becomes 0 and buildGrid is not called.
    const SlotRule rule = makeSlotRule(machine.value_or(MachineId::Pirate));
    const int lineCount = machine ? static_cast<int>(rule.payoffLineIndex.size()) : 0;

    // Which spin, when, where, for how much.
    const std::string counter =
        "Spin " + std::to_string(current_) + " of " + std::to_string(newestFirst_.size());
    write(counter, {kLeft, -146}, "left", 9, kPale, 120);
    write(machine ? std::string(machineTitle(*machine)) : "Unknown machine", {kLeft, -118}, "left", 13, kGold,
          250, true);
    if (const std::string when = localTime(member(record, "time").value_or(-1)); !when.empty())
        write(when, {kRight, -118}, "right", 9, kWhite, 250);
    std::string stake;
    if (const auto bet = member(record, "bet"))
        stake = "Bet " + commaOf(*bet);
    // A boost of 1 reads "off" and 3 reads "x3", while 0 or 6 is left out. The gap is added only
    // when a bet already stands before it.
    if (const auto boost = member(record, "boost"); boost && *boost >= 1 && *boost <= 5)
        stake += (stake.empty() ? "" : "   ") + std::string("Boost ") +
                 (*boost > 1 ? "x" + std::to_string(*boost) : "off");
    if (!stake.empty())
        write(stake, {kLeft, -96}, "left", 9, kWhite, 250);
    if (const auto n = member(record, "n"))
        write("Paid spin no. " + commaOf(*n), {kRight, -96}, "right", 9, kPale, 250);

    // The numbers start level with the grid, below the mark of a resumed spin.
    double y = kGridTop + 8;
    // Only a JSON true matches; the number 1 or the string "true" is a different type and compares
    // unequal.
    if (const auto resumed = record.find("resumed"); resumed != record.end() && *resumed == true) {
        Props mark;
        mark.location = Point{kColumnLeft + (kRight - kColumnLeft) / 2, kGridTop + 6};
        mark.scale = {services.board.xScale, services.board.yScale};
        mark.width = kRight - kColumnLeft;
        mark.height = 18;
        mark.color = kResumedFill;
        images_.createRect(*page_, mark);
        write("Resumed after the game stopped", {kColumnLeft + (kRight - kColumnLeft) / 2, kGridTop + 6},
              "center", 8.5, kWhite, kRight - kColumnLeft - 8);
        // Moves the first row from -54 to -26, clear of the mark, whose lower edge is at -47.
        y += 28;
    }

    // The paid spin's grid and its winning lines.
    const auto grid = record.find("grid");
    double below = kGridTop + 160;  // without pictures: where the tallest grid ends
    if (machine) {
        // A record without a grid passes a null value, which still draws the full set of empty
        // cells and gives a bottom to place the line text under.
        below = buildGrid(rule, grid != record.end() ? *grid : json());
    } else {
        write("No pictures for this machine", {kLeft + kGridWidth / 2, 10}, "center", 9, kPale, kGridWidth);
    }
    const auto lines = winningLines(record, lineCount);
    const std::string lineText =
        lines.empty() ? "No winning line"
                      : (lines.size() == 1 ? "Winning line: " : "Winning lines: ") + joined(lines);
    auto linesShown = write(lineText, {kLeft, below + 10}, "topleft", 8.5, kPale);
    // Wraps at the grid's width, so a long list of lines grows downwards and stays out of the
    // numbers' column.
    linesShown->setWrapWidth(kGridWidth * services.board.xScale);

    // The numbers: the win and its parts, the balances, the chain.
    const auto row = [&](const std::string& label, const std::string& value, Color color, double size = 9) {
        // The column is 248 wide: the label may take 120 and the value 123, which keeps 5 units
        // between them. y is captured by reference, so every call moves the next row down by
        // kRowStep.
        write(label, {kColumnLeft, y}, "left", size, kPale, 120);
        write(value, {kRight, y}, "right", size, color, kRight - kColumnLeft - 125);
        y += kRowStep;
    };
    if (const auto win = member(record, "win")) {
        row("Win", commaOf(*win), kGold, 12);
        y += 4;
    }
    static constexpr std::array<std::pair<const char*, const char*>, 5> kParts{
        {{"lines", "Lines"},
         {"superSpin", "Super spin"},
         {"freeSpins", "Free spins"},
         {"jackpot", "Jackpot"},
         {"levelUp", "Level-up bonus"}}};
    const auto parts = record.find("parts");
    for (const auto& [key, label] : kParts) {
        const auto value = parts != record.end() ? member(*parts, key) : std::nullopt;
        // A part of 0 is skipped to keep the column short, whereas a total win of 0 above still
        // gets its row.
        if (value && *value != 0)
            row(std::string("  ") + label, commaOf(*value), kWhite);
    }
    y += 8;
    const auto before = member(record, "balanceBefore"), after = member(record, "balanceAfter");
    if (before)
        row("Balance before", commaOf(*before), kWhite);
    if (after)
        row("Balance after", commaOf(*after), kWhite);
    const auto gemsBefore = member(record, "gemsBefore"), gemsAfter = member(record, "gemsAfter");
    // Gems need both readings and a difference between them; the balances above are shown
    // independently, even when just one is present.
    if (gemsBefore && gemsAfter && *gemsBefore != *gemsAfter)
        row("Gems", commaOf(*gemsBefore) + " to " + commaOf(*gemsAfter), kWhite);
    y += 8;
    const auto chain = chainOf(record);
    if (chain[0].count > 0)
        row(plural(chain[0].count, "free spin", "free spins"), commaOf(chain[0].win), kGold);
    if (chain[1].count > 0)
        row(plural(chain[1].count, "re-spin", "re-spins"), commaOf(chain[1].win), kGold);
}

// The visible rows of the grid in the machine's symbol pictures; a cell that
// does not hold one of its symbols stays empty. Gives the grid's bottom.
double SceneRecall::buildGrid(const SlotRule& rule, const json& grid) {
    const double top = kGridTop;
    // Without a sheet source the default sheet is used, and the grid is still drawn as empty
    // cells.
    const SymbolSheet sheet = sheets_ ? sheets_(rule.machine) : SymbolSheet{};
    const auto& b = services.board;
    const double pitchX = kGridWidth / kColumns;
    const double cellWidth = pitchX - 3;
    // Cells take the shape of the sheet's frames, and square ones when the frame width is 0, which
    // also avoids dividing by it.
    const double aspect = sheet.frameWidth > 0 ? sheet.frameHeight / sheet.frameWidth : 1;
    const double cellHeight = cellWidth * aspect;
    const double pitchY = cellHeight + 3;
    const int rows = rule.visibleRows;

    Props back;
    back.align = "topleft";
    back.scale = {b.xScale, b.yScale};
    // Each pitch includes a gap of 3 after its cell, so starting 3 earlier and adding 3 to the
    // size gives an even border of 3 on all four sides.
    back.location = Point{kLeft - 3, top - 3};
    back.width = kGridWidth + 3;
    back.height = rows * pitchY + 3;
    back.color = kReelsFill;
    images_.createRect(*page_, back);

    // Rows top to bottom, the hidden row above the window first when the grid has it.
    const int given = grid.is_array() ? static_cast<int>(grid.size()) : 0;
    // With 3 visible rows, a grid of 4 is read from its second row and a grid of 3 from its first.
    // Rows beyond the end of a short grid get a null pointer below and stay empty.
    const int skip = given > rows ? 1 : 0;
    std::vector<Point> cells;
    std::vector<int> symbols;
    for (int r = 0; r < rows; ++r) {
        const json* cellsOfRow = r + skip < given ? &grid[static_cast<std::size_t>(r + skip)] : nullptr;
        for (int c = 0; c < kColumns; ++c) {
            const Point at{kLeft + c * pitchX + cellWidth / 2, top + r * pitchY + cellHeight / 2};
            Props slot;
            slot.location = at;
            slot.scale = {b.xScale, b.yScale};
            slot.width = cellWidth;
            slot.height = cellHeight;
            slot.color = kCellFill;
            images_.createRect(*page_, slot);
            const auto symbol =
                cellsOfRow && cellsOfRow->is_array() && c < static_cast<int>(cellsOfRow->size())
                    ? wholeNumber((*cellsOfRow)[static_cast<std::size_t>(c)])
                    : std::nullopt;
            // The symbol number serves directly as the frame number, so it has to be within both
            // the machine's symbols and the sheet's frames. Positions and symbols are appended
            // together, which lets the final loop pair them by index.
            if (symbol && *symbol >= 1 && *symbol <= std::min(rule.symbolCount, sheet.numFrames)) {
                cells.push_back(at);
                symbols.push_back(static_cast<int>(*symbol));
            }
        }
    }
    const double bottom = top + rows * pitchY;
    // The cells are already drawn by now, so leaving here shows an empty grid and still gives the
    // caller its bottom edge.
    if (cells.empty() || sheet.file.empty())
        return bottom;
    Props pictures;
    pictures.file = sheet.file;
    pictures.width = sheet.frameWidth;
    pictures.height = sheet.frameHeight;
    pictures.numFrames = sheet.numFrames;
    pictures.align = "center";
    // cellHeight was derived from the frame's aspect, so both ratios are equal and the pictures
    // are not distorted.
    pictures.scale = {b.xScale * cellWidth / sheet.frameWidth, b.yScale * cellHeight / sheet.frameHeight};
    pictures.location = cells;
    const auto sprites = images_.createSpriteArray(*page_, pictures);
    for (std::size_t i = 0; i < sprites.size() && i < symbols.size(); ++i)
        sprites[i]->setFrame(symbols[i]);
    return bottom;
}

KeyTable SceneRecall::keyTable() const {
    return kRecallKeys;
}

nlohmann::json SceneRecall::state() const {
    json shown{{"page", current_}, {"pages", newestFirst_.size()}, {"texts", texts_}};
    // Page 0 has no record behind it, and reading index -1 must be avoided; a record without a
    // readable n reports 0.
    if (current_ > 0)
        shown["n"] = member(newestFirst_[current_ - 1], "n").value_or(0);
    return shown;
}

}  // namespace kelvarro
