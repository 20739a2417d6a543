#pragma once
// The keys' help: a dimmed screen with a panel listing what each key does.
// A touch anywhere on it closes it.
#include <functional>
#include <string>
#include <vector>

#include "runtime/DisplayObject.h"

namespace kelvarro {

class Graphics;
struct ScreenMetrics;

struct KeyHelpLine {
    std::string keys;    // "Space, Enter"
    std::string action;  // "spin; held, autospin"
};

// In the game's own box, the keys in gold beside what they do.
void buildKeyHelp(Group& layer, const std::vector<KeyHelpLine>& lines, Graphics& graphics,
                  const ScreenMetrics& metrics, std::function<void()> close);

}  // namespace kelvarro
