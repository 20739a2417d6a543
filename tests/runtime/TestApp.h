#pragma once
// Helpers for tests that need a running app: a headless app at 1280 x 720,
// a temp folder of the test's own, a captured log and a scene built from lambdas.
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "outside/OutsideServices.h"
#include "runtime/App.h"

namespace kelvarro::test {

// A fresh folder for this test alone (ctest runs tests in parallel).
inline std::filesystem::path tempFolder(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() /
               ("kelvarro-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// An analytics logger that keeps the run's events, for tests to read.
class RecordingAnalytics : public AnalyticsLogger {
  public:
    void logEvent(const std::string& name) override { events.push_back(name); }
    std::vector<std::string> runEvents() const override { return events; }
    std::vector<std::string> events;
};

struct LogLines {
    std::shared_ptr<std::vector<std::string>> lines = std::make_shared<std::vector<std::string>>();
    Log log() const {
        auto l = lines;
        return Log([l](std::string_view text) { l->emplace_back(text); });
    }
    int count(const std::string& part) const {
        int n = 0;
        for (const auto& line : *lines)
            n += line.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
};

inline std::unique_ptr<App> makeApp(const LogLines& log, std::filesystem::path root = ".", int w = 1280,
                                    int h = 720) {
    AppOptions o;
    o.headless = true;
    o.width = w;
    o.height = h;
    o.assetRoot = std::move(root);
    o.device.wallClockStart = 1'700'000'000;
    return std::make_unique<App>(o, log.log());
}

// A scene whose handlers are lambdas; each handler call is written to `calls`.
class LambdaScene : public Scene {
  public:
    LambdaScene(Services& s, std::string name, std::vector<std::string>* calls)
        : Scene(s, name), calls_(calls) {}
    std::function<void(LambdaScene&, const SceneParams&)> onCreate;
    std::function<void(LambdaScene&)> onEnter, onExit;
    nlohmann::json stateValue;
    SceneParams params;

    void create(const SceneParams& p) override {
        params = p;
        note("create");
        if (onCreate)
            onCreate(*this, p);
    }
    void enter() override {
        note("enter");
        if (onEnter)
            onEnter(*this);
    }
    void exit() override {
        note("exit");
        if (onExit)
            onExit(*this);
    }
    void destroy() override { note("destroy"); }
    nlohmann::json state() const override { return stateValue; }
    using Scene::timer;

  private:
    void note(const char* what) {
        if (calls_)
            calls_->push_back(name() + "." + what);
    }
    std::vector<std::string>* calls_;
};

// Writes a w x h PNG filled with one colour (RGBA).
inline void writePng(const std::filesystem::path& file, int w, int h, SDL_Color c) {
    std::filesystem::create_directories(file.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    IMG_SavePNG(s, file.string().c_str());
    SDL_FreeSurface(s);
}

}  // namespace kelvarro::test
