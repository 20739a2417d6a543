#pragma once
// The look of an open alert: a dimmed screen, a panel with the title, the
// message and up to three buttons. Built whenever the open alert changes.
#include "runtime/Alerts.h"
#include "runtime/DisplayObject.h"

namespace kelvarro {

class Graphics;
struct ScreenMetrics;

// In the game's own box: the title in the game's font, the default button (Enter's) in green.
void buildAlertView(Group& layer, Alerts& alerts, Graphics& graphics, const ScreenMetrics& metrics);

}  // namespace kelvarro
