#pragma once
// The game's own boxes for what the runtime shows over the scenes (alerts, the
// keys' help, notices, the outside services' pages): a gold-rimmed purple
// panel and round-ended buttons, cut from pictures of the art so that they
// keep their rims at any size, with titles in the game's font.
#include <memory>
#include <string>
#include <string_view>

#include "core/GlobalVariable.h"
#include "runtime/DisplayObject.h"
#include "runtime/Widgets.h"

namespace kelvarro {

class Graphics;

namespace GameBox {

inline constexpr const char* kPanel = "assets/graphics/boxPanel.png";
inline constexpr const char* kButton = "assets/graphics/boxButton.png";
inline constexpr const char* kButtonYes = "assets/graphics/boxButtonYes.png";
inline constexpr std::string_view kTitleFont = GlobalVariable::font;
inline constexpr const char* kTextFont = "DejaVu Sans";
inline constexpr const char* kBoldFont = "DejaVu Sans Bold";
inline constexpr Color kTitleInk{1.0, 0.86, 0.3, 1};  // gold
inline constexpr Color kTextInk{0.97, 0.94, 1.0, 1};  // white, a touch of lilac
inline constexpr Color kDimInk{0.81, 0.69, 0.92, 1};
// How far the panel's rim reaches in: the content keeps this much from its edge.
inline constexpr double kRim = 9;

// A panel w x h (content units) centred at `at`; it takes no touches.
GroupPtr addPanel(Group& layer, Graphics& graphics, Point at, double w, double h);

// A button w x h centred at `at` with its label: green for the answer Enter gives
// (`yes`), purple otherwise; darker while pressed. The returned button has the id.
std::shared_ptr<Button> addButton(Group& layer, Graphics& graphics, const std::string& id,
                                  const std::string& label, Point at, double w, double h, bool yes,
                                  Button::Handler handler);

}  // namespace GameBox
}  // namespace kelvarro
