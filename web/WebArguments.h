#pragma once
// The page's address as the game's command line: ?seed=7&scene=SceneMenu
// becomes --seed 7 --scene SceneMenu. Only the keys a page may set are taken;
// script=NAME (the page fetched NAME into kDriverScript) also makes the run
// headless, on the virtual clock, with its trace in kDriverTrace.
#include <optional>
#include <string>
#include <vector>

namespace kelvarro::web {

inline constexpr const char* kDriverScript = "/driver/script.txt";
inline constexpr const char* kDriverTrace = "/driver/trace.jsonl";
inline constexpr const char* kRecordFolder = "/kelvarro";
inline constexpr const char* kPackageMarks = "/packages";  // one empty file per world's package

// The arguments for a query ("?a=1&b=2" or "a=1&b=2"), the program's name first;
// nothing, with the reason in error, for a key no page may set or a broken escape.
std::optional<std::vector<std::string>> argumentsForQuery(const std::string& query, std::string& error);

}  // namespace kelvarro::web
