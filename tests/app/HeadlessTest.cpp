// The game binary driven by scripts, as `make test` and the other issues use it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "runtime/TestApp.h"

namespace kelvarro {
namespace {

class Headless : public ::testing::Test {
  protected:
    void SetUp() override { dir = test::tempFolder("headless"); }
    int run(const std::string& script, const std::string& args = "") {
        std::ofstream(dir / "script.txt") << script;
        const std::string command = std::string(KELVARRO_BINARY) + " --headless --data-dir " + dir.string() +
                                    " --wall-clock 1700000000 " + args + " --script " +
                                    (dir / "script.txt").string() + " 2>" + (dir / "err.txt").string();
        return WEXITSTATUS(std::system(command.c_str()));
    }
    std::string err() const {
        std::ifstream in(dir / "err.txt");
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::filesystem::path dir;
};

TEST_F(Headless, LoadingPageHandsOverToTheLobbyAndTheDumpShowsIt) {
    const std::string dump = (dir / "d.json").string(), shot = (dir / "lobby.png").string();
    // wait moves in whole frames of 1/30 s: 2950 ms is 89 frames, 2966.7 ms.
    ASSERT_EQ(run("expect-scene SceneLoadingPage\nwait 2950\nexpect-scene SceneLoadingPage\nwait 34\n"
                  "expect-scene SceneMenu\nshot " +
                      shot + "\ndump " + dump + "\n",
                  "--country US --seed 3"),
              0)
        << err();
    std::ifstream in(dump);
    const auto j = nlohmann::json::parse(in);
    EXPECT_EQ(j["current"], "SceneMenu");
    EXPECT_EQ(j["scenes"].size(), 1u);
    EXPECT_EQ(j["settings"]["totalAmount"], 300000);
    EXPECT_EQ(j["state"]["coins"], "300,000");
    EXPECT_TRUE(std::filesystem::exists(dir / "gamesettings.json"));
    EXPECT_GT(std::filesystem::file_size(shot), 1000u);
    EXPECT_NE(err().find("my country is US"), std::string::npos);
}

TEST_F(Headless, ExitCodesTellPassFailAndBadScript) {
    EXPECT_EQ(run("wait 100\nexpect-scene SceneMenu\n"), 1);
    EXPECT_NE(err().find("script line 2: expected scene SceneMenu"), std::string::npos) << err();
    EXPECT_EQ(run("wait 100\nfly away\n"), 2);
    EXPECT_EQ(run("expect-scene SceneMenu\n", "--scene SceneMenu"), 0) << err();
    EXPECT_EQ(run("quit\n", "--scene NoSuchScene"), 2);
    EXPECT_EQ(run("quit\n", "--seed notanumber"), 2);
    EXPECT_EQ(run("quit\n", "--size 12by7"), 2);
    EXPECT_EQ(run("wait 300\nexpect-scene SceneMenu\n", "--simulator"), 0) << err();
}

TEST_F(Headless, TraceStartsAnEmptyFileAndAnUnwritableOneIsABadArgument) {
    const auto trace = dir / "spins.jsonl";
    std::ofstream(trace) << "an older run\n";
    EXPECT_EQ(run("quit\n", "--trace " + trace.string()), 0) << err();
    EXPECT_TRUE(std::filesystem::exists(trace));
    EXPECT_EQ(std::filesystem::file_size(trace), 0u);
    EXPECT_EQ(run("quit\n", "--trace " + (dir / "no" / "such" / "folder.jsonl").string()), 2);
    EXPECT_NE(err().find("--trace: cannot write"), std::string::npos) << err();
}

TEST_F(Headless, WithoutAScriptCommandsComeFromStdin) {
    const std::string command =
        std::string("printf 'wait 3000\\nexpect-scene SceneMenu\\nquit\\nbogus\\n' | ") + KELVARRO_BINARY +
        " --headless --data-dir " + dir.string() + " 2>/dev/null";
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 0);
}

}  // namespace
}  // namespace kelvarro
