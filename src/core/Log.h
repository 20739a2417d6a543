#pragma once
// The diagnostic log. Lines go to stderr by default; tests capture them with
// a sink of their own, and the simulator runs with a silent log.
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace kelvarro {

class Log {
  public:
    using Sink = std::function<void(std::string_view)>;

    Log();  // writes to stderr
    explicit Log(Sink sink) : sink_(std::move(sink)) {}
    static Log silent() { return Log(Sink{}); }

    // Cheap test before building a line that costs something to format.
    bool enabled() const { return static_cast<bool>(sink_); }
    void line(std::string_view text) const {
        if (sink_)
            sink_(text);
    }

  private:
    Sink sink_;
};

}  // namespace kelvarro
