// The winning cells: each plays its symbol's win effect from the board's
// table (its own frame sequence, flips, fades, the turning sparkle), the
// deer's borders run instead, and the clearing before the next spin stops
// every effect tween, waiting ones included, before it puts the cells back.
#include "board/SceneBoard.h"
#include "rules/Evaluation.h"
#include "runtime/Services.h"
#include "runtime/Tween.h"

namespace kelvarro {

namespace {

constexpr std::array<std::string_view, 3> kEffectTags{"spinEffect", "dimEffect", "spinSparkleEffect"};
constexpr int kBorderRestFrame = 30;

const SymbolLook* lookOf(const WinEffects& w, int symbol) {
    if (symbol < 1 || symbol > static_cast<int>(w.looks.size()))
        return nullptr;
    return &w.looks[static_cast<std::size_t>(symbol - 1)];
}

int frameCount(const SymbolLook& look) {
    int n = 0;
    for (const FrameRun& run : look.frames)
        n += run.times * (std::abs(run.to - run.from) + 1);
    return n;
}

}  // namespace

void SceneBoard::tween(const DisplayPtr& object, const TweenProps& to, double delay, double time,
                       std::string_view tag) {
    TweenParams p;
    p.to = to;
    p.delay = delay;
    p.time = time;
    p.tag = std::string(tag);
    services.tweens.to(object, std::move(p));
}

void SceneBoard::after(double delay, Scheduler::Callback action) {
    if (delay <= 0) {
        action();
    } else {
        timer(delay, std::move(action));
    }
}

void SceneBoard::showWinEffects() {
    for (const WinCell& cell : winningCellsOf(machine_->slotRule)) {
        if (bordersRun(table_)) {
            runBorder(cell.column, cell.row);
        } else {
            playWinEffect(cell.column, cell.row, cell.symbol);
        }
    }
}

void SceneBoard::playWinEffect(int column, int row, int symbol) {
    const WinEffects& w = table_.winEffects;
    const SymbolLook* look = lookOf(w, symbol);
    if (!look)
        return;
    // A cell on several winning lines shows one effect: the first one started.
    for (const RunningEffect& e : shown_.effects) {
        if (e.cell == CellRef{column, row})
            return;
    }
    shown_.effects.push_back({{column, row}, symbol, look->effect});
    const SpritePtr& cell = spinObject_[column - 1][row - 1];
    if (frameCount(*look) > 1) {
        cell->setSequence("seq" + std::to_string(symbol));
        cell->play();
        if (look->effect == WinEffect::OwnSequenceSparkle) {
            for (int i = 1; i <= w.loop; ++i)
                sparkle(column, row, w.spriteTime * (i - 1));
        }
        return;
    }
    const double s = w.spriteTime / w.stepDivisor;
    const auto& p = w.stepPoints;
    for (int i = 1; i <= w.loop; ++i) {
        const double t0 = w.spriteTime * (i - 1);
        switch (look->effect) {
            case WinEffect::Spin:
                flip(cell, t0 + p[0] * s, t0 + p[1] * s, s, "spinEffect");
                flip(cell, t0 + p[2] * s, t0 + p[3] * s, s, "spinEffect");
                break;
            case WinEffect::Dim:
                fade(cell, t0 + p[0] * s, t0 + p[1] * s, s);
                fade(cell, t0 + p[2] * s, t0 + p[3] * s, s);
                break;
            case WinEffect::SpinSparkle:
                flip(cell, t0 + p[0] * s, t0 + p[1] * s, s, "spinSparkleEffect");
                sparkle(column, row, t0);
                break;
            case WinEffect::OwnSequence:
            case WinEffect::OwnSequenceSparkle:
                break;
        }
    }
}

// The cell narrows to nothing and comes back mirrored, then turns back:
// its left corners move right and its right corners left by its width.
void SceneBoard::flip(const DisplayPtr& cell, double from, double back, double step, std::string_view tag) {
    const double w = cell->width();
    TweenProps over, home;
    for (std::size_t k : {0u, 2u}) {
        over.corners[k] = w;
        home.corners[k] = 0;
    }
    for (std::size_t k : {4u, 6u}) {
        over.corners[k] = -w;
        home.corners[k] = 0;
    }
    tween(cell, over, from, step, tag);
    tween(cell, home, back, step, tag);
}

void SceneBoard::fade(const DisplayPtr& cell, double from, double back, double step) {
    TweenProps out, in;
    out.alpha = 0;
    in.alpha = 1;
    tween(cell, out, from, step, "dimEffect");
    tween(cell, in, back, step, "dimEffect");
}

// The sparkle over a cell: shows at half a pass, turns a quarter, turns on
// while it fades, and is set upright again before the next pass.
void SceneBoard::sparkle(int column, int row, double t0) {
    if (covers_.sparkles.empty())
        return;
    const ImagePtr& image = covers_.sparkles[column - 1][row - 1];
    const double st = table_.winEffects.spriteTime;
    image->rotation = 0;
    TweenProps show, quarter, half, upright;
    show.alpha = 1;
    quarter.rotation = 90;
    half.rotation = 180;
    half.alpha = 0;
    upright.rotation = 0;
    tween(image, show, t0 + st * 4 / 8, 0, "spinSparkleEffect");
    tween(image, quarter, t0 + st * 4 / 8, st / 8, "spinSparkleEffect");
    tween(image, half, t0 + st * 5 / 8, st / 8, "spinSparkleEffect");
    tween(image, upright, t0 + st * 7.5 / 8, 0, "spinSparkleEffect");
}

void SceneBoard::resetCell(int column, int row, int symbol) {
    Sprite& cell = *spinObject_[column - 1][row - 1];
    const SymbolLook* look = lookOf(table_.winEffects, symbol);
    if (look && frameCount(*look) > 1) {
        cell.setSequence("seq");
        cell.setFrame(symbol);
    }
    cell.corners = {};
    cell.alpha = 1;
}

void SceneBoard::runBorder(int column, int row) {
    const CellRef cell{column, row};
    Sprite& border = *covers_.borders[column - 1][row - 1];
    border.setSequence("seq");
    border.play();
    if (std::find(shown_.borderVisibleIndex.begin(), shown_.borderVisibleIndex.end(), cell) ==
        shown_.borderVisibleIndex.end())
        shown_.borderVisibleIndex.push_back(cell);
}

void SceneBoard::clearWinDisplay() {
    cancelTimer(winLine_.timer);
    removeWinLine();
    winLine_.currentLineIndex = 1;
    if (!table_.winEffects.looks.empty()) {
        // The tweens go first, also those still waiting, so none changes a cell after its reset.
        for (std::string_view tag : kEffectTags)
            services.tweens.cancelTag(tag);
        const Grid& grid = machine_->slotRule.endingFrameIndex;
        for (int c = 1; c <= kColumns; ++c) {
            for (int r = 1; r <= grid.rows(); ++r)
                resetCell(c, r, grid.at(c, r));
        }
    }
    for (const auto& column : covers_.sparkles) {
        for (const ImagePtr& image : column) {
            image->alpha = 0;
            image->rotation = 0;
        }
    }
    forEachFeature(&BoardFeature::clear);
    for (const CellRef& cell : shown_.borderVisibleIndex) {
        Sprite& border = *covers_.borders[cell.column - 1][cell.row - 1];
        border.pause();
        border.setFrame(kBorderRestFrame);
    }
    shown_.effects.clear();
    shown_.borderVisibleIndex.clear();
}

}  // namespace kelvarro
