/*
 * Records each event twice, first in the list for this run and then as a line in the file. The
 * file is opened anew for every line, so a write that failed once is tried afresh at the next
 * event.
 */
#include "outside/LocalAnalytics.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace kelvarro {

LocalAnalytics::LocalAnalytics(std::filesystem::path file, WallClock wallSeconds, const Log& log)
    : file_(std::move(file)), wallSeconds_(std::move(wallSeconds)), log_(log) {}

void LocalAnalytics::logEvent(const std::string& name) {
    events_.push_back(name);
    nlohmann::ordered_json line;
    line["time"] = wallSeconds_ ? wallSeconds_() : 0;
    line["name"] = name;
    // An event name that is not valid UTF-8 is written with replacement characters.
    if (!append(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)) && !failureLogged_) {
        failureLogged_ = true;
        log_.line("analytics: cannot write " + file_.string() + "; events are kept for this run only");
    }
}

bool LocalAnalytics::append(const std::string& line) {
    std::ofstream out(file_, std::ios::out | std::ios::app | std::ios::binary);
    if (!out)
        return false;
    out << line << '\n';
    // The flush pushes buffered bytes out now, so good() can see a write error.
    out.flush();
    return out.good();
}

}  // namespace kelvarro
