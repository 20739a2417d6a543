#pragma once
// What the five bonus announcements share. Each one dims the board, shows its
// picture and its numbers (a black copy under the coloured text), plays a grid
// of sparkles one after another and closes by itself after a fixed stay. They
// have no buttons; being modal, they keep every touch from the board below.
//
// The board opens one with
//   services.scenes.showOverlay(SceneBonusX::kName, SceneOptions{"zoomOutIn", 150, params, true, onClose})
// where params = {"freeSpinNumber": n, "freeSpinTotalWin": coins, "levelUpBonus": coins}
// (the jackpot announcement shows its amount from freeSpinTotalWin; a missing field reads 0).
// Whatever the board paused for it, it lets run on again in onClose.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "display/UtilityImage.h"
#include "runtime/Scene.h"

namespace kelvarro {

// The numbers an announcement can show.
enum class BonusValue { None, FreeSpinNumber, FreeSpinTotalWin, Level, LevelUpBonus };

struct BonusText {
    BonusValue value = BonusValue::None;
    const char* prefix = "";
    Color color{};
    double fontSize = 0;  // content units
    double y = 0;         // board units from the screen centre
    TextBox box{};        // the picture's plate it is drawn in
};

struct BonusLook {
    const char* picture;
    std::array<BonusText, 2> texts;  // the unused ones show BonusValue::None
    int grid;                        // sparkles per side; 0: none
    double sparkleFirstMs;           // delay of the first sparkle from creation
    double sparkleStepMs;            // and between two sparkles
    double stayMs;                   // from entry to closing
};

struct BonusNumbers {
    std::int64_t freeSpinNumber = 0, freeSpinTotalWin = 0, levelUpBonus = 0;
    int level = 1;
};

// A sparkle's place as an offset from the screen centre, in board units, and
// the range it was drawn from.
struct SparkleCell {
    int xLow, xHigh, yLow, yHigh;
};
// Sparkle i (from 1) of a g x g grid: column i mod g, row (i - 1) / g.
SparkleCell sparkleCell(int i, int g);

class SceneBonus : public Scene {
  public:
    static constexpr const char* kSparkleSheet = "assets/graphics/bigWinSprite.png";
    static constexpr double kSparklePlayMs = 800;

    SceneBonus(Services& services, const char* name, const BonusLook& look)
        : Scene(services, name), look_(look) {}

    void create(const SceneParams& params) override;
    void enter() override;
    void destroy() override;

    // The pictures of the five announcements, for a board to have ready before
    // one opens (the sparkle sheet they share apart).
    static std::vector<std::string> pictures();

  protected:
    const BonusNumbers& numbers() const { return numbers_; }

  private:
    void addTexts();
    void addSparkles();
    std::int64_t valueOf(BonusValue value) const;

    const BonusLook& look_;
    BonusNumbers numbers_;
};

}  // namespace kelvarro
