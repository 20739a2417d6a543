#include "runtime/GameBox.h"

#include <algorithm>

#include "runtime/Graphics.h"
#include "runtime/ImageStore.h"
#include "runtime/Shapes.h"
#include "runtime/Text.h"

namespace kelvarro::GameBox {

namespace {

constexpr double kPanelCorner = 26;   // logical px of boxPanel: the rounded rim's reach
constexpr double kButtonCorner = 15;  // of the buttons: half their height, less the rim's curve
constexpr Color kPressedShade{0, 0, 0, 0.28};
constexpr double kOverlap = 0.5;  // content units

// Nine parts of a picture: the corners keep their shape (scaled by `scale`),
// the edges stretch along, the middle both ways, to make a box w x h at (0, 0).
void addNineParts(Group& group, const TexturePtr& texture, double corner, double scale, double w, double h) {
    const double d = texture->density;
    const double pw = texture->logicalWidth(), ph = texture->logicalHeight();
    // The middle keeps a few pixels of its own, however small the picture (a placeholder).
    const double middle = 3 / d;
    const double c = std::max(0.0, std::min({corner, (pw - middle) / 2, (ph - middle) / 2}));
    const double shown = std::min({c * scale, w / 2, h / 2});  // the corners' size on screen
    const double xs[4] = {0, c, pw - c, pw};
    const double ys[4] = {0, c, ph - c, ph};
    const double outX[4] = {-w / 2, -w / 2 + shown, w / 2 - shown, w / 2};
    const double outY[4] = {-h / 2, -h / 2 + shown, h / 2 - shown, h / 2};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const double sw = xs[column + 1] - xs[column], sh = ys[row + 1] - ys[row];
            const double ow = outX[column + 1] - outX[column], oh = outY[row + 1] - outY[row];
            if (sw <= 0 || sh <= 0 || ow <= 0 || oh <= 0)
                continue;
            // The stretched parts take their pixels from a pixel inside their edges, and every part
            // reaches a little over its neighbours, so no seam shows between them.
            const double inX = column == 1 ? 1 : 0, inY = row == 1 ? 1 : 0;
            auto part = group.add<Image>(texture, PixelRect{xs[column] * d + inX, ys[row] * d + inY,
                                                            sw * d - 2 * inX, sh * d - 2 * inY});
            part->anchorX = part->anchorY = 0;
            const double overX = column == 1 ? kOverlap : 0, overY = row == 1 ? kOverlap : 0;
            part->setScale((ow + 2 * overX) / part->width(), (oh + 2 * overY) / part->height());
            part->setPosition(outX[column] - overX, outY[row] - overY);
        }
    }
}

}  // namespace

GroupPtr addPanel(Group& layer, Graphics& graphics, Point at, double w, double h) {
    auto panel = layer.add<Group>();
    panel->setPosition(at.x, at.y);
    addNineParts(*panel, graphics.images().load(kPanel), kPanelCorner, 1, w, h);
    return panel;
}

std::shared_ptr<Button> addButton(Group& layer, Graphics& graphics, const std::string& id,
                                  const std::string& label, Point at, double w, double h, bool yes,
                                  Button::Handler handler) {
    auto body = layer.add<Group>();
    body->setPosition(at.x, at.y);
    const TexturePtr picture = graphics.images().load(yes ? kButtonYes : kButton);
    addNineParts(*body, picture, kButtonCorner, h / std::max(1.0, picture->logicalHeight()), w, h);
    // The touch area over the picture: clear at rest, a shade while pressed.
    auto button = layer.add<Button>(id, w, h, Color{0, 0, 0, 0}, kPressedShade, std::move(handler));
    button->setPosition(at.x, at.y);
    auto text = layer.add<Text>(graphics.fonts(), label, std::string(kTitleFont), h * 0.5, kTextInk);
    text->setPosition(at.x, at.y);
    // The label keeps inside the button, however long.
    if (text->width() > w - h * 0.6) {
        const double fit = (w - h * 0.6) / std::max(1.0, text->width());
        text->setScale(fit, fit);
    }
    return button;
}

}  // namespace kelvarro::GameBox
