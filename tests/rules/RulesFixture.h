#pragma once
// A machine on a fresh record, with the log captured and saves counted.
#include <functional>
#include <string>
#include <vector>

#include "core/Scheduler.h"
#include "core/Settings.h"
#include "rules/SlotMachine.h"

namespace kelvarro::testing {

// Visible rows top to bottom; the hidden row is left as it is.
inline void setVisible(SlotRule& rule, const std::vector<std::vector<int>>& rows) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            rule.endingFrameIndex.at(static_cast<int>(c) + 1, static_cast<int>(r) + 2) = rows[r][c];
        }
    }
}

struct RulesWorld {
    explicit RulesWorld(std::uint64_t seed = 1) : rng(seed) {}

    GameSettings settings = createDefaultSettings(1000000);
    Rng rng;
    Scheduler scheduler;
    std::vector<std::string> lines;
    Log log{[this](std::string_view text) { lines.emplace_back(text); }};
    int saves = 0;
    std::function<void(const GameSettings&)> onSave;  // sees every saved state
    RuleContext rules{settings, rng, scheduler, log, [this](const GameSettings& saved) {
                          ++saves;
                          if (onSave)
                              onSave(saved);
                          return true;
                      }};
    const RuleContext& context() const { return rules; }
    void drain() {
        while (auto due = scheduler.nextDue())
            scheduler.advanceTo(*due);
    }
    bool logged(std::string_view text) const {
        for (const auto& line : lines) {
            if (line == text)
                return true;
        }
        return false;
    }
};

}  // namespace kelvarro::testing
