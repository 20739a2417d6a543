#pragma once
// The settings record as one JSON object, the text of "gamesettings.json".
//
// Members carry the record's names; flags are JSON booleans, everything else
// JSON numbers. An absent member is not written. A nested object is written
// when the record holds it or any of its members. Members we don't know are
// written back at their own level, after the known ones, as the JSON text
// the decoder kept for them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Settings.h"

namespace kelvarro {

// Never throws. A non-finite totalScore or ratio (which no decoded record can
// hold) is left out rather than written as something that would not load.
std::string encodeSettings(const GameSettings& settings);

// The record in `text`, or nothing with a one-line reason in *error (when
// error is not null). Fails unless the text is exactly one JSON object whose
// known members have the right types: whole numbers must be integral and fit
// in 64 bits, judged exactly from the text, never through a double (3.0 and
// 1e2 are fine, 3.5 and -9223372036854775809 are not), totalScore and ratio any finite
// number, flags booleans, the nested members objects; every member of showAd
// must be a boolean, ids the catalogue doesn't know included. Unknown
// members are kept, in file order, as compact JSON text. Nesting deeper than
// kMaxSettingsDepth is refused. A record that decodes but looks wrong (a key
// that comes twice, a negative balance) is still read; one line for each such
// oddity goes to *oddities when it is not null.
std::optional<GameSettings> decodeSettings(std::string_view text, std::string* error = nullptr,
                                           std::vector<std::string>* oddities = nullptr);

inline constexpr int kMaxSettingsDepth = 256;

// The member "spinInProgress" alone. The text the file holds there, or nothing
// when the record holds no spin under way: a spin as one compact object with
// its members in the order of their names (as the rules always wrote it), an
// unreadable one as it was found. Never throws.
std::optional<std::string> encodeSpinUnderWay(const SpinUnderWay& member);
// The member read from its JSON text: a spin when its shape and types are
// those of one, otherwise the text as it stands with the reason.
SpinUnderWay decodeSpinUnderWay(std::string_view text);

}  // namespace kelvarro
