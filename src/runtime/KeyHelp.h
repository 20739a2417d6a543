#pragma once
// The keys' help: a dimmed screen with a panel listing what each key does.
// A touch anywhere on it closes it.
#include <functional>
#include <string>
#include <vector>

#include "runtime/DisplayObject.h"

namespace kelvarro {

class Fonts;
struct ScreenMetrics;

struct KeyHelpLine {
    std::string keys;    // "Space, Enter"
    std::string action;  // "spin; held, autospin"
};

void buildKeyHelp(Group& layer, const std::vector<KeyHelpLine>& lines, Fonts& fonts,
                  const ScreenMetrics& metrics, std::function<void()> close);

}  // namespace kelvarro
