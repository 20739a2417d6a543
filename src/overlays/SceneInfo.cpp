/*
 * Creates every page picture hidden at the start and afterwards only flips visibility, so a turn
 * builds nothing new. Keys are bound to button names, and the button handlers work out the target
 * page and pass it to turnTo. The page number runs from 1 while the picture list runs from 0, and
 * create has to fill that list before a page can turn.
 */
#include "overlays/SceneInfo.h"
#include <nlohmann/json.hpp>

#include <array>

#include "runtime/Graphics.h"
#include "runtime/SceneManager.h"
#include "runtime/Services.h"

namespace kelvarro {

namespace {

// Close at the top right, the page turners at the edges at mid-height.
constexpr std::array<ButtonFace, 3> kButtons{{
    {"Back", "assets/graphics/close.png", "assets/graphics/closeClick.png", {296, -150}},
    {"next", "assets/graphics/next.png", "assets/graphics/nextClick.png", {296, 0}},
    {"prev", "assets/graphics/back.png", "assets/graphics/backClick.png", {-296, 0}},
}};
constexpr double kDimAlpha = 0.3;
// The arrows turn the pages; Escape, or P that opened it, closes it.
constexpr std::array<KeyBinding, 4> kPageKeys{{
    {"Right", "next"},
    {"Left", "prev"},
    {"Escape", "Back"},
    {"P", "Back"},
}};

}  // namespace

void SceneInfo::create(const SceneParams&) {
    UtilityImage images(services);
    const auto& board = services.board;
    const ScreenMetrics& screen = services.graphics.metrics();

    addScreenDim(view(), screen, kDimAlpha);

    Props pages;
    pages.file = std::vector<std::string>(pages_.begin(), pages_.end());
    pages.location = Point{0, 0};
    pages.scale = {board.xScale, board.yScale};
    pages.isVisible = false;
    shown_ = images.createImageMulti(view(), pages);

    Props bar;
    bar.scale = {board.mScale, board.mScale};
    for (const ButtonFace& b : kButtons) {
        const std::string id = b.name;
        addButton(bar, b, releaseHandler(services.log, id, [this, id] {
                      if (id == "next") {
                          // Page 1 gives 1 % 3 + 1 = 2 and page 3 gives 3 % 3 + 1 = 1, so the last
                          // page leads back to the first.
                          turnTo(currentPage_ % kPages + 1);
                      } else if (id == "prev") {
                          turnTo(currentPage_ == 1 ? kPages : currentPage_ - 1);
                      } else {
                          services.scenes.closeOverlay(*this);
                      }
                  }));
    }
    images.newGeneralButtonArray(view(), bar);
    currentPage_ = 1;
    shown_[0]->isVisible = true;
}

// Hides the old page before currentPage_ changes, because that field alone tells which picture is
// showing. The page must lie in 1 to kPages, as it indexes shown_ directly.
void SceneInfo::turnTo(int page) {
    shown_[currentPage_ - 1]->isVisible = false;
    currentPage_ = page;
    shown_[currentPage_ - 1]->isVisible = true;
}

KeyTable SceneInfo::keyTable() const {
    return kPageKeys;
}

nlohmann::json SceneInfo::state() const {
    return {{"currentPage", currentPage_}};
}

}  // namespace kelvarro
