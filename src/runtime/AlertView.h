#pragma once
// The look of an open alert: a dimmed screen, a panel with the title, the
// message and up to three buttons. Built whenever the open alert changes.
#include "runtime/Alerts.h"
#include "runtime/DisplayObject.h"

namespace kelvarro {

class Fonts;
struct ScreenMetrics;

void buildAlertView(Group& layer, Alerts& alerts, Fonts& fonts, const ScreenMetrics& metrics);

}  // namespace kelvarro
