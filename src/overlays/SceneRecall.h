#pragma once
// The last paid spins, one page each, newest first, over a dim lobby or
// board: when, which machine, the bet and boost, the paid spin's grid in the
// machine's symbol pictures, the winning lines, the win in its parts, the
// balances, a mark when a later run finished the spin, and its chain of free
// spins or re-spins in brief. Previous and next turn the pages (Left and
// Right), Back closes (Escape, or H that opened it). The records come from a
// file: whatever a member holds, the page shows what it can read.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/MachineId.h"
#include "display/UtilityImage.h"
#include "runtime/Scene.h"

namespace kelvarro {

struct SlotRule;

// A machine's symbol sheet: symbol s is frame s.
struct SymbolSheet {
    std::string file;
    double frameWidth = 0, frameHeight = 0;  // one frame, pixels
    int numFrames = 0;
};
using SymbolSheets = std::function<SymbolSheet(MachineId)>;

class SceneRecall : public Scene {
  public:
    static constexpr const char* kName = "SceneRecall";

    // sheets tells each machine's symbol pictures (the boards know them).
    SceneRecall(Services& services, SymbolSheets sheets)
        : Scene(services, kName), sheets_(std::move(sheets)) {}

    void create(const SceneParams& params) override;
    nlohmann::json state() const override;
    KeyTable keyTable() const override;

  private:
    void turnTo(int page);
    void buildEmptyPage();
    void buildPage(const nlohmann::json& record);
    double buildGrid(const SlotRule& rule, const nlohmann::json& grid);
    // A text on the page, kept for the dump; shrunk to maxWidth (board units) when wider.
    std::shared_ptr<Text> write(const std::string& text, Point at, const char* align, double size,
                                Color color, double maxWidth = 0, bool gameFont = false);

    SymbolSheets sheets_;
    UtilityImage images_{services};
    std::vector<nlohmann::json> newestFirst_;
    GroupPtr page_;
    std::map<std::string, std::shared_ptr<Button>> buttons_;
    std::vector<std::string> texts_;  // what the page on screen says
    int current_ = 0;                 // 1 = the newest; 0 when there is none
};

}  // namespace kelvarro
