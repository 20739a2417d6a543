// The board's features, built from its table and called at the spin's
// moments; what the board shows of a spin, for the driver's dumps (the line on
// screen, the cells whose win effect runs, the pieces in view and what the
// features add); and what stops when the board is left.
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

}  // namespace

// The board's features, as its table lists them, built into the layers it has.
void SceneBoard::buildFeatures(const std::function<Group*(Layer)>& layer) {
    stage_ = std::make_unique<FeatureStage>(FeatureStage{
        services, images_, effects_, table_.reels, *machine_, spinObject_, layer,
        [this](double delay, Scheduler::Callback action) { return timer(delay, std::move(action)); },
        [this](bool on) { showTint(on); }, [this] { return pieces_.background; },
        [this] {
            return Point{status_.coinIcon->x, status_.coinIcon->y};
        },
        [this](std::string_view id) {
            const DisplayObject& button = *boardButton_.at(std::string(id));
            return Point{button.x, button.y};
        }});
    for (FeatureMaker make : table_.features) {
        features_.push_back(make());
        features_.back()->build(*stage_, pieces_.named);
    }
}

void SceneBoard::presentStep(SpinStep step) {
    for (const auto& feature : features_)
        feature->present(step);
}

void SceneBoard::forEachFeature(void (BoardFeature::*moment)()) {
    for (const auto& feature : features_)
        ((*feature).*moment)();
}

void SceneBoard::showTint(bool on) {
    if (!pieces_.tint)
        return;
    if (table_.tintHidden) {
        pieces_.tint->isVisible = on;
    } else {
        pieces_.tint->alpha = on ? table_.tintAlpha : 0;
    }
}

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
    nlohmann::json state = {
        {"line", line},
        {"effects", effects},
        {"borders", cellList(shown_.borderVisibleIndex)},
        {"pieces", pieces},
    };
    for (const auto& feature : features_)
        feature->addState(state);
    return state;
}

}  // namespace kelvarro
