#pragma once
// The analytics logger of the desktop: each event is appended to a local file
// as one JSON line, {"time": <wall clock seconds>, "name": "<event>"}, and the
// events of this run are kept in memory for dumps. A failed write is logged
// once and the game goes on; the events stay in memory all the same.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/Log.h"
#include "outside/OutsideServices.h"

namespace kelvarro {

class LocalAnalytics : public AnalyticsLogger {
  public:
    static constexpr const char* kFileName = "analytics.jsonl";
    using WallClock = std::function<std::int64_t()>;  // whole seconds

    LocalAnalytics(std::filesystem::path file, WallClock wallSeconds, const Log& log);

    void logEvent(const std::string& name) override;
    std::vector<std::string> runEvents() const override { return events_; }

    const std::filesystem::path& file() const { return file_; }

  private:
    bool append(const std::string& line);

    std::filesystem::path file_;
    WallClock wallSeconds_;
    Log log_;
    std::vector<std::string> events_;
    bool failureLogged_ = false;
};

}  // namespace kelvarro
