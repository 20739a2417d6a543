/*
 * Shows a bonus announcement over the game, with its differences read from one look record. create
 * fixes the numbers and builds the dimmed sheet, picture, texts and sparkles; enter starts the
 * timer that closes the overlay; destroy lets a packed picture go. The sparkles are created at
 * once but set off one by one by timers.
 */
#include "overlays/SceneBonus.h"
#include <nlohmann/json.hpp>

#include <string>

#include "core/Settings.h"
#include "core/UtilityBasic.h"
#include "display/UtilityImage.h"
#include "overlays/BonusLooks.h"
#include "rules/Levels.h"
#include "runtime/Graphics.h"
#include "runtime/ImageStore.h"
#include "runtime/SceneManager.h"

namespace kelvarro {

namespace {

constexpr double kDim = 0.3;
// A text's black copy lies right and down by this share of its size (2 board units at 36),
// so a small text reads as one with its shadow, not as two.
constexpr double kShadowShare = 2.0 / 36;
constexpr int kSparkleSize = 192;
constexpr int kSparkleFrames = 20;

// Absent or non-numeric fields, and params that are no object, count as 0; a fraction is cut, so
// 12.9 gives 12.
std::int64_t field(const SceneParams& params, const char* name) {
    if (!params.is_object())
        return 0;
    const auto it = params.find(name);
    return it != params.end() && it->is_number() ? it->get<std::int64_t>() : 0;
}

// Whole board units toward zero of n / d of a side.
int edge(double side, int n, int d) {
    return static_cast<int>(side * n / d);
}

}  // namespace

// i counts from 1 and g must be above 0. The last sparkle of each row falls into column 0, at the
// left: with g = 4, i = 4 gives c = 0, r = 0 and d = 11, so both ranges run from -4/11 to -2/11 of
// their side. i = 16 gives r = 3 and a height range from 2/11 to 4/11, which keeps the grid
// centred on the origin.
SparkleCell sparkleCell(int i, int g) {
    const int c = i % g, r = (i - 1) / g;
    const double w = GlobalVariable::boardBackgroundWidth, h = GlobalVariable::boardBackgroundHeight;
    const int d = 2 * g + 3;
    return {edge(w, 2 * c - g, d), edge(w, 2 * c - g + 2, d), edge(h, 2 * r - g, d),
            edge(h, 2 * r - g + 2, d)};
}

void SceneBonus::create(const SceneParams& params) {
    // The level comes from the total score at this moment, not from the parameters.
    numbers_ = {field(params, "freeSpinNumber"), field(params, "freeSpinTotalWin"),
                field(params, "levelUpBonus"), levelForScore(gameSettings.totalScore.get())};
    UtilityImage images(services);
    const auto& board = services.board;

    images.createBoardSheet(view(), Color{0, 0, 0, kDim});

    Props picture;
    picture.file = std::string(look_.picture);
    picture.scale = {board.xScale, board.yScale};
    images.createImage(view(), picture);

    addTexts();
    addSparkles();
}

void SceneBonus::addTexts() {
    UtilityImage images(services);
    for (const BonusText& t : look_.texts) {
        if (t.value == BonusValue::None)
            continue;
        Props p;
        p.string = t.prefix + UtilityBasic::commaWhole(valueOf(t.value));
        p.font = std::string(GlobalVariable::font);
        p.fontSize = t.fontSize;
        p.box = t.box;
        p.color = GlobalVariable::RouletteBlack;
        // At size 14 the shift is about 0.78, so a text at y 81 has its shadow at about 81.78.
        const double shift = t.fontSize * kShadowShare;
        p.location = Point{shift, t.y + shift};
        images.createText(view(), p);
        p.color = t.color;
        p.location = Point{0, t.y};
        images.createText(view(), p);
    }
}

void SceneBonus::addSparkles() {
    UtilityImage images(services);
    const int g = look_.grid;
    Props p;
    p.file = std::string(kSparkleSheet);
    p.width = p.height = kSparkleSize;
    p.numFrames = kSparkleFrames;
    p.time = kSparklePlayMs;
    p.loop = 1;
    p.scale = {1.6 * services.board.mScale, 1.6 * services.board.mScale};
    // A grid of 0 makes no sparkles and keeps sparkleCell from dividing by zero.
    for (int i = 1; i <= g * g; ++i) {
        const SparkleCell cell = sparkleCell(i, g);
        const int x = services.cosmetic.uniform(cell.xLow, cell.xHigh);
        const int y = services.cosmetic.uniform(cell.yLow, cell.yHigh);
        p.location = Point{static_cast<double>(x), static_cast<double>(y)};
        SpritePtr sparkle = images.createSprite(view(), p);
        // With the level-up look's grid of 4, the last sparkle starts after 16 steps, at 65 % of
        // the stay less its playing time.
        timer(look_.sparkleFirstMs + look_.sparkleStepMs * (i - 1), [sparkle] { sparkle->play(); });
    }
}

std::int64_t SceneBonus::valueOf(BonusValue value) const {
    switch (value) {
        case BonusValue::FreeSpinNumber:
            return numbers_.freeSpinNumber;
        case BonusValue::FreeSpinTotalWin:
            return numbers_.freeSpinTotalWin;
        case BonusValue::Level:
            return numbers_.level;
        case BonusValue::LevelUpBonus:
            return numbers_.levelUpBonus;
        case BonusValue::None:
            break;
    }
    return 0;
}

void SceneBonus::enter() {
    timer(look_.stayMs, [this] { services.scenes.closeOverlay(*this); });
}

// Its picture is not kept once it has gone: where the board keeps it packed,
// the next announcement unpacks it again. The sparkles stay with whoever keeps them.
void SceneBonus::destroy() {
    ImageStore& store = services.graphics.images();
    if (store.isPacked(look_.picture))
        store.release(look_.picture);
}

std::vector<std::string> SceneBonus::pictures() {
    using namespace BonusLooks;
    std::vector<std::string> files;
    // A look added to BonusLooks must be listed here too, or its picture is missing from the
    // result.
    for (const BonusLook* look : {&freeSpin, &freeSpinTotalWin, &jackpot, &levelClear, &megaWin})
        files.emplace_back(look->picture);
    return files;
}

}  // namespace kelvarro
