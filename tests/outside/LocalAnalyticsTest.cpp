/*
 * Runs the analytics logger against real files in temporary folders, with a clock and a log
 * supplied by the test. One case reads the file back line by line after two loggers have appended
 * to it; the other makes each append fail and looks at what stays in memory and in the log.
 */
#include "outside/LocalAnalytics.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "runtime/TestApp.h"

namespace kelvarro {
namespace {

std::vector<std::string> fileLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(LocalAnalytics, AppendsOneJsonLinePerEventAndKeepsOnlyThisRunsInMemory) {
    const auto dir = test::tempFolder("analytics");
    const auto file = dir / LocalAnalytics::kFileName;
    std::int64_t now = 1'700'000'000;
    test::LogLines log;
    {
        // The inner scope destroys this logger before the second one is made on the same file, so
        // its line stands for an earlier run: it must stay in the file yet be absent from
        // runEvents().
        LocalAnalytics earlier(
            file, [&] { return now; }, log.log());
        earlier.logEvent("MenuOpenSceneBoardPirate");
    }
    LocalAnalytics analytics(
        file, [&] { return now; }, log.log());
    // The clock lambdas capture now by reference, so this moves the second logger's time to
    // 1700000007.
    now += 7;
    analytics.logEvent("SceneJaguarSpin");
    analytics.logEvent("Say \"hi\"\n");  // quotes and a newline stay inside the one line

    EXPECT_EQ(analytics.runEvents(), (std::vector<std::string>{"SceneJaguarSpin", "Say \"hi\"\n"}));
    const auto lines = fileLines(file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], R"({"time":1700000000,"name":"MenuOpenSceneBoardPirate"})");
    EXPECT_EQ(lines[1], R"({"time":1700000007,"name":"SceneJaguarSpin"})");
    EXPECT_EQ(nlohmann::json::parse(lines[2])["name"], "Say \"hi\"\n");
    EXPECT_EQ(log.count("analytics"), 0);
}

TEST(LocalAnalytics, AFailedWriteIsLoggedOnceAndTheEventsAreStillKept) {
    const auto dir = test::tempFolder("analytics-fail");
    test::LogLines log;
    // A folder stands where the file should be: every append fails.
    std::filesystem::create_directories(dir / LocalAnalytics::kFileName);
    LocalAnalytics analytics(
        dir / LocalAnalytics::kFileName, [] { return std::int64_t{1}; }, log.log());
    analytics.logEvent("A");
    analytics.logEvent("B");
    EXPECT_EQ(analytics.runEvents(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(log.count("analytics: cannot write"), 1);
}

}  // namespace
}  // namespace kelvarro
