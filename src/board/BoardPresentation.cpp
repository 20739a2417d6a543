// What the board shows of a spin, for the driver's dumps: the line on screen,
// the cells whose win effect runs, the feature pieces in view and the jackpot
// meter; and what stops when the board is left.
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "board/SceneBoard.h"
#include "core/Settings.h"
#include "runtime/Services.h"

namespace kelvarro {

namespace {

bool inView(const DisplayObject& o) {
    return o.effectivelyVisible() && o.alpha > 0.001;
}

template <class Cells>
nlohmann::json cellList(const Cells& cells) {
    nlohmann::json list = nlohmann::json::array();
    for (const CellRef& cell : cells)
        list.push_back({cell.column, cell.row});
    return list;
}

// The covers of a per-cell layer that are in view, as (column, row) pairs.
template <class Matrix>
nlohmann::json coversInView(const Matrix& covers) {
    nlohmann::json list = nlohmann::json::array();
    for (std::size_t c = 0; c < covers.size(); ++c) {
        for (std::size_t r = 0; r < covers[c].size(); ++r) {
            if (inView(*covers[c][r]))
                list.push_back({c + 1, r + 1});
        }
    }
    return list;
}

}  // namespace

void SceneBoard::stopPresentation() {
    cancelTimer(winLine_.timer);
}

nlohmann::json SceneBoard::presentationState() const {
    nlohmann::json line = nullptr;
    if (winLine_.object) {
        const Color& c = winLine_.object->stroke;
        line = {{"payline", winLine_.shownLine},
                {"runLength", winLine_.shownRun},
                {"points", winLine_.object->points.size()},
                {"color", {c.r, c.g, c.b, c.a}},
                {"cycling", winLine_.timer != 0 && services.timers.isPending(winLine_.timer)}};
    }
    nlohmann::json effects = nlohmann::json::array();
    for (const RunningEffect& e : shown_.effects) {
        const Sprite& cell = *spinObject_[e.cell.column - 1][e.cell.row - 1];
        effects.push_back({{"column", e.cell.column},
                           {"row", e.cell.row},
                           {"symbol", e.symbol},
                           {"effect", winEffectName(e.effect)},
                           {"sequence", cell.sequence()},
                           {"playing", cell.isPlaying()}});
    }
    nlohmann::json pieces = nlohmann::json::array();
    for (const DisplayPtr& piece : pieces_.named) {
        if (inView(*piece))
            pieces.push_back(piece->id);
    }
    if (!pieces_.shower.empty() && inView(*pieces_.shower.front()))
        pieces.push_back("jackpotCoinShower");
    nlohmann::json state = {
        {"line", line},
        {"effects", effects},
        {"borders", cellList(shown_.borderVisibleIndex)},
        {"pieces", pieces},
    };
    if (!covers_.fire.empty())
        state["covers"] = {{"fire", coversInView(covers_.fire)}, {"wild", coversInView(covers_.wild)}};
    if (!covers_.jackpot.empty()) {
        const PirateJackpot& j = gameSettings.pirateJackpot;
        state["covers"] = {{"jackpot", coversInView(covers_.jackpot)}};
        state["jackpotMeter"] = {{"amount", j.amount.get()},
                                 {"number", j.number.get()},
                                 {"total", j.total.get()},
                                 {"amountText", status_.jackpotAmount.text->text()},
                                 {"countText", status_.jackpotCount.text->text()}};
    }
    return state;
}

}  // namespace kelvarro
