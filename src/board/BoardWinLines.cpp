// The winning lines: every payline's point lists made once with the board,
// one line drawn at a time in a fresh colour, and the cycle through the
// spin's winning lines every second.
#include "board/SceneBoard.h"
#include "runtime/Services.h"

namespace kelvarro {

namespace {

// Milliseconds between one winning line and the next.
constexpr double kEachLineTime = 1000;

std::size_t pointListIndex(bool framed, int line, int runLength) {
    return framed ? static_cast<std::size_t>((line - 1) * kColumns + (runLength - 1))
                  : static_cast<std::size_t>(line - 1);
}

}  // namespace

void SceneBoard::buildWinLines(Group& group) {
    winLine_.group = &group;
    const ReelGeometry& g = table_.reels;
    const SlotRule& rule = machine_->slotRule;
    const double W = g.widthAfterScale, H = g.heightAfterScale;
    const int runs = table_.framedLines ? kColumns : 1;
    winLine_.location.clear();
    winLine_.location.reserve(static_cast<std::size_t>(rule.paylineCount() * runs));
    // The line is the outer loop and the run length the inner one, the order pointListIndex counts
    // on.
    for (int line = 1; line <= rule.paylineCount(); ++line) {
        for (int n = 1; n <= runs; ++n) {
            std::vector<Point> points;
            for (int c = 1; c <= kColumns; ++c) {
                const Point p = g.location(c, rule.gridRow(line, c));
                if (table_.framedLines && c <= n) {
                    // In at the middle of the left side, once round the box, out at the middle of the right.
                    points.insert(points.end(), {{p.x, p.y + H / 2},
                                                 {p.x, p.y},
                                                 {p.x + W, p.y},
                                                 {p.x + W, p.y + H},
                                                 {p.x, p.y + H},
                                                 {p.x, p.y},
                                                 {p.x + W, p.y},
                                                 {p.x + W, p.y + H / 2}});
                } else {
                    // A column past the run, or any column of an unframed board, is crossed
                    // through the middle of its cell only.
                    points.push_back({p.x + W / 2, p.y + H / 2});
                }
            }
            winLine_.location.push_back(std::move(points));
        }
    }
}

// Expects the last line to be removed already, since the new object replaces the only handle kept
// here. Both numbers are 1-based and are not checked against the lists.
void SceneBoard::drawWinLine(int line, int runLength) {
    Rng& rng = services.cosmetic;
    Props p;
    if (table_.framedLines) {
        p.color = GlobalVariable::lineColors[static_cast<std::size_t>(rng.uniform(1, 4) - 1)];
    } else {
        // A draw of 1 to 100 gives a channel of 0.01 to 1, so none is ever quite 0.
        const double r = rng.uniform(1, 100) / 100.0;
        const double g = rng.uniform(1, 100) / 100.0;
        const double b = rng.uniform(1, 100) / 100.0;
        p.color = Color{r, g, b, 1};
    }
    p.width = WinLineState::width;
    p.location = winLine_.location[pointListIndex(table_.framedLines, line, runLength)];
    winLine_.object = images_.createLine(*winLine_.group, p);
    winLine_.shownLine = line;
    winLine_.shownRun = runLength;
}

// Draws the first line at once rather than after a second's wait. A single winning line gets no
// timer and stays up until it is removed; with more, the endless timer runs until clearWinDisplay
// cancels it.
void SceneBoard::showWinningLines(const PayoutReport&) {
    const SlotRule& rule = machine_->slotRule;
    if (rule.winningLineIndex.empty())
        return;
    winLine_.currentLineIndex = 1;
    showNextWinningLine();
    if (rule.winningLineIndex.size() > 1)
        winLine_.timer = timer(
            kEachLineTime, [this] { showNextWinningLine(); }, kEndless);
}

void SceneBoard::showNextWinningLine() {
    const SlotRule& rule = machine_->slotRule;
    const auto count = static_cast<int>(rule.winningLineIndex.size());
    if (count == 0)
        return;
    removeWinLine();
    if (!table_.framedLines)
        play(2, sounds_[BoardSound::Win]);
    const auto i = static_cast<std::size_t>(winLine_.currentLineIndex - 1);
    // A line without a recorded run counts as running across all columns. The clamp keeps the
    // index within this line's own lists: a run of 0 would otherwise land on the line before.
    const int run = i < rule.winningLineNumber.size() ? rule.winningLineNumber[i] : kColumns;
    drawWinLine(rule.winningLineIndex[i], std::clamp(run, 1, kColumns));
    // Steps round from 1 to count: with three lines, 1 gives 2, 2 gives 3, and 3 gives 3 % 3 + 1 =
    // 1.
    winLine_.currentLineIndex = winLine_.currentLineIndex % count + 1;
}

// May be called with no line drawn; it then just sets the shown numbers to 0, which no real line
// or run has.
void SceneBoard::removeWinLine() {
    if (winLine_.object) {
        winLine_.object->removeSelf();
        winLine_.object.reset();
    }
    winLine_.shownLine = winLine_.shownRun = 0;
}

}  // namespace kelvarro
