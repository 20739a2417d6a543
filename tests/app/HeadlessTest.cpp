// The game binary driven by scripts, as `make test` and the other issues use it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/FolderLock.h"
#include "runtime/TestApp.h"

namespace kelvarro {
namespace {

// Fixture for tests that start the real binary in a shell. One folder serves each test as the
// game's data folder and also holds script.txt and err.txt, which run() overwrites, so err()
// speaks only of the latest run.
class Headless : public ::testing::Test {
  protected:
    void SetUp() override { dir = test::tempFolder("headless"); }
    // env: variable assignments the game starts with, e.g. "LC_ALL=de_AT.UTF-8".
    int run(const std::string& script, const std::string& args = "", const std::string& env = "") {
        // The temporary stream is closed at the end of this statement, so the script is complete
        // on disk before the game reads it.
        std::ofstream(dir / "script.txt") << script;
        // The assignments stand before the binary, so they hold for that one process. args goes to
        // the shell as it is, so a test must quote a value with spaces itself. The fixed clock is
        // added only when args brings none of its own.
        const std::string command =
            env + " " + std::string(KELVARRO_BINARY) + " --headless --data-dir " + dir.string() +
            (args.find("--wall-clock") == std::string::npos ? " --wall-clock 1700000000 " : " ") + args +
            " --script " + (dir / "script.txt").string() + " 2>" + (dir / "err.txt").string();
        // std::system returns a wait status, not the exit code: an exit with 2 has to be unpacked
        // before it compares equal to 2.
        return WEXITSTATUS(std::system(command.c_str()));
    }
    // Reads what the last command sent to stderr. Tests that build their own command redirect to
    // the same err.txt so that this works for them too.
    std::string err() const {
        std::ifstream in(dir / "err.txt");
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static std::string readText(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::filesystem::path dir;
};

TEST_F(Headless, LoadingPageHandsOverToTheLobbyAndTheDumpShowsIt) {
    // The second wait adds at least one more frame: 89 + 1 = 90 frames are 3000 ms, where the
    // lobby must have taken over.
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
    // A single entry shows that the loading page is no longer listed beside the lobby.
    EXPECT_EQ(j["scenes"].size(), 1u);
    // The same amount is checked twice: as a number in the settings and as the grouped text in the
    // state.
    EXPECT_EQ(j["settings"]["totalAmount"], 300000);
    EXPECT_EQ(j["state"]["coins"], "300,000");
    EXPECT_TRUE(std::filesystem::exists(dir / "gamesettings.json"));
    EXPECT_GT(std::filesystem::file_size(shot), 1000u);
    EXPECT_NE(err().find("my country is US"), std::string::npos);
}

TEST_F(Headless, ExitCodesTellPassFailAndBadScript) {
    // After 100 ms the loading page is still up, so the expectation fails: exit 1 is a script that
    // ran and failed, exit 2 one that cannot be understood, or a bad argument.
    EXPECT_EQ(run("wait 100\nexpect-scene SceneMenu\n"), 1);
    EXPECT_NE(err().find("script line 2: expected scene SceneMenu"), std::string::npos) << err();
    EXPECT_EQ(run("wait 100\nfly away\n"), 2);
    // With --scene the game opens on that scene, so the check holds without any wait.
    EXPECT_EQ(run("expect-scene SceneMenu\n", "--scene SceneMenu"), 0) << err();
    EXPECT_EQ(run("quit\n", "--scene NoSuchScene"), 2);
    EXPECT_EQ(run("quit\n", "--seed notanumber"), 2);
    EXPECT_EQ(run("quit\n", "--size 12by7"), 2);
    // 300 ms would be too short for the usual loading page, which stays for about 3000 ms;
    // --simulator gets to the lobby sooner.
    EXPECT_EQ(run("wait 300\nexpect-scene SceneMenu\n", "--simulator"), 0) << err();
}

TEST_F(Headless, ABadScriptIsRefusedBeforeTheStartUpTouchesTheRecord) {
    const std::string longLine = "tap " + std::string(10'000'000, 'x') + "\n";
    for (const std::string& script :
         {std::string("wait 10\nwait 1e300\n"), std::string("wait 86400001\n"),
          std::string("wait 50000000\nhold Spin 50000000\n"), std::string("tapAt 1e9 0\n"),
          std::string("drag 0 0 1 1 1e12\n"), std::string("alert 4\n"), longLine}) {
        // Cut to 40 characters, or the ten-million-character line would flood the test's output.
        SCOPED_TRACE(script.substr(0, 40));
        EXPECT_EQ(run(script), 2);
        // All the scripts share one folder, so a record left by any of them would show up here.
        EXPECT_FALSE(std::filesystem::exists(dir / "gamesettings.json"));
        EXPECT_LT(err().size(), 400u) << err().substr(0, 400);  // a short piece of the line at most
    }
    // A folder is no script.
    const std::string command = std::string(KELVARRO_BINARY) + " --headless --data-dir " + dir.string() +
                                " --script " + dir.string() + " 2>" + (dir / "err.txt").string();
    // The data folder itself is passed as the script, so the path exists but cannot be read as a
    // file.
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 2);
    EXPECT_NE(err().find("it is a folder"), std::string::npos) << err();
    EXPECT_FALSE(std::filesystem::exists(dir / "gamesettings.json"));
}

TEST_F(Headless, AMissingOrIncompleteAssetTreeStopsTheStartWithTheReason) {
    namespace fs = std::filesystem;
    // One tree has no manifest at all; the other lists two files and holds only here.png, which
    // gives the "1 of 2" in the expected reason.
    const fs::path empty = dir / "empty", partial = dir / "partial";
    fs::create_directories(empty);
    fs::create_directories(partial / "assets");
    std::ofstream(partial / "assets" / "manifest.list") << "assets/here.png\nassets/gone.png\n";
    std::ofstream(partial / "assets" / "here.png") << "x";
    const struct {
        fs::path root;
        std::string reason;
    } cases[] = {
        {empty, "assets/manifest.list is missing"},
        {partial, "incomplete: 1 of 2 files missing, assets/gone.png the first"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root.string());
        // A broken asset tree ends with 1, not with the 2 of a bad argument.
        EXPECT_EQ(run("quit\n", "--assets " + c.root.string()), 1);
        EXPECT_NE(err().find(c.reason), std::string::npos) << err();
        EXPECT_FALSE(fs::exists(dir / "gamesettings.json"));
    }
}

TEST_F(Headless, StartedFromAFolderWithAnAssetsFolderTheGameStillUsesItsOwn) {
    namespace fs = std::filesystem;
    // A decoy: its manifest names a picture that does not exist, so a game that looked for assets
    // in its working folder would stop or complain of it.
    const fs::path elsewhere = dir / "elsewhere";
    fs::create_directories(elsewhere / "assets");
    std::ofstream(elsewhere / "assets" / "manifest.list") << "assets/none.png\n";
    std::ofstream(dir / "script.txt") << "wait 3500\nexpect-scene SceneMenu\nquit\n";
    // Spelled out because run() cannot change the folder first. The cd happens in the child shell,
    // so the test's own working folder stays as it was.
    const std::string command = "cd " + elsewhere.string() + " && " + std::string(KELVARRO_BINARY) +
                                " --headless --country US --wall-clock 1700000000 --data-dir " +
                                dir.string() + " --script " + (dir / "script.txt").string() + " 2>" +
                                (dir / "err.txt").string();
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 0) << err();
    EXPECT_EQ(err().find("missing picture"), std::string::npos) << err();
}

TEST_F(Headless, ADumpOrShotThatCannotBeWrittenFailsTheScript) {
    // /dev/full can be opened but refuses every write as a full disk does, so the failure appears
    // only if the game checks the writing and not just the opening.
    for (const char* line : {"dump /dev/full\n", "shot /dev/full\n"}) {
        EXPECT_EQ(run(line), 1) << line;
        EXPECT_NE(err().find("script line 1: cannot write /dev/full"), std::string::npos) << err();
    }
}

TEST_F(Headless, WallClockPastTheYear9999IsRefused) {
    // The lowest 64-bit value, then one too large for 64 bits, then the first second of the year
    // 10000 in UTC; the last second of 9999 is still taken.
    EXPECT_EQ(run("quit\n", "--wall-clock -9223372036854775808"), 2);
    EXPECT_EQ(run("quit\n", "--wall-clock 99999999999999999999"), 2);
    EXPECT_EQ(run("quit\n", "--wall-clock 253402300800"), 2);
    EXPECT_EQ(run("quit\n", "--wall-clock 253402300799"), 0) << err();
}

// --country takes a country's two letters; without it the locale variables speak, LC_ALL first.
TEST_F(Headless, TheCountryComesFromTwoLettersOrTheLocaleInThePosixOrder) {
    struct Case {
        std::string args, env;
        int code;
        std::string logged;
    };
    // Lower case is accepted and logged as US. In the fifth case three variables disagree and
    // LC_ALL wins with AT; in the last LC_ALL is set but empty, which counts as not set, so
    // LC_MESSAGES gives CA ahead of LANG.
    const std::vector<Case> cases = {
        {"--country us", "", 0, "my country is US"},
        {"--country \"United States\"", "", 2, "expected a country's two letters"},
        {"--country U", "", 2, "expected a country's two letters"},
        {"--country U5", "", 2, "expected a country's two letters"},
        {"", "LC_ALL=de_AT.UTF-8 LC_MESSAGES=fr_FR.UTF-8 LANG=en_US.UTF-8", 0, "my country is AT"},
        {"", "LC_ALL= LC_MESSAGES=fr_CA.UTF-8 LANG=en_US.UTF-8", 0, "my country is CA"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run("quit\n", c.args, c.env), c.code) << c.args << c.env << err();
        EXPECT_NE(err().find(c.logged), std::string::npos) << c.args << c.env << err();
    }
}

// A run in a window (the dummy video driver here) keeps its log in kelvarro.log beside the
// record; --verbose prints it on stderr as well. A headless run prints it, as every test here reads.
TEST_F(Headless, AWindowRunWritesItsLogBesideTheRecordAndPrintsItOnlyWhenVerbose) {
    for (const bool verbose : {false, true}) {
        // The second pass must not find the first one's log and pass on its text.
        std::filesystem::remove(dir / "kelvarro.log");
        const std::string command = std::string(KELVARRO_BINARY) + " --software --exit-after-first-frame" +
                                    (verbose ? " --verbose" : "") + " --country US --data-dir " +
                                    dir.string() + " 2>" + (dir / "err.txt").string();
        ASSERT_EQ(WEXITSTATUS(std::system(command.c_str())), 0) << err();
        const std::string logged = readText(dir / "kelvarro.log");
        EXPECT_NE(logged.find("my country is US"), std::string::npos) << logged;
        // Comparing with verbose checks both ways: the line must be on stderr with the flag and
        // must be absent without it.
        EXPECT_EQ(err().find("my country is US") != std::string::npos, verbose) << err();
        EXPECT_EQ(logged.find("not of its form"), std::string::npos);  // no credentials: nothing to say
    }
}

TEST_F(Headless, ASeedPastItsTypeIsRefusedAndAnUnwritableVersionFails) {
    // A minus sign must be refused, not wrapped round: as an unsigned 64-bit number -1 would
    // become the largest seed, which is itself valid below.
    EXPECT_EQ(run("quit\n", "--seed -1"), 2);
    EXPECT_EQ(run("quit\n", "--seed 99999999999999999999999"), 2);
    EXPECT_NE(err().find("is not a whole number from 0 to 18446744073709551615"), std::string::npos) << err();
    EXPECT_EQ(run("quit\n", "--seed 18446744073709551615"), 0) << err();
    for (const char* flag : {"--version", "--help"}) {
        SCOPED_TRACE(flag);
        // The text goes to a device that refuses it, so exit 1 shows that the game notices when
        // its standard output fails.
        const std::string command = std::string(KELVARRO_BINARY) + " " + flag + " >/dev/full 2>/dev/null";
        EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 1);
    }
}

// Without --seed every installation plays its own reels, and each launch goes
// on with the gameplay stream where the last one left it; --seed replays.
TEST_F(Headless, WithoutASeedTheReelsAreTheFoldersOwnAndGoOnFromRunToRun) {
    // Stands for a second installation. The fixture knows only dir, so this folder is removed by
    // hand at the end.
    const auto other = test::tempFolder("headless-other");
    // Plays a script on the given folder and returns the record it leaves. A record that is
    // missing or empty makes the parse throw, which fails the test.
    auto play = [&](const std::filesystem::path& folder, const std::string& script, const std::string& args) {
        std::ofstream(folder / "script.txt") << script;
        const std::string command = std::string(KELVARRO_BINARY) + " --headless --scene SceneBoardJaguar " +
                                    args + " --data-dir " + folder.string() + " --script " +
                                    (folder / "script.txt").string() + " 2>" + (folder / "err.txt").string();
        EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 0) << readText(folder / "err.txt");
        return nlohmann::json::parse(readText(folder / "gamesettings.json"));
    };
    const std::string spin = "tap Spin\nwait 6000\nquit\n";
    const auto first = play(dir, spin, "");
    const auto elsewhere = play(other, spin, "");
    ASSERT_TRUE(first.contains("gameplayStream"));
    EXPECT_NE(first["gameplayStream"], elsewhere["gameplayStream"]);
    // This run draws no spin, so the stream it saves must equal the one it loaded; the next run
    // spins and must move it on.
    const auto again = play(dir, "quit\n", "");
    EXPECT_NE(readText(dir / "err.txt").find("the gameplay stream goes on from where the last run left it"),
              std::string::npos);
    EXPECT_EQ(again["gameplayStream"], first["gameplayStream"]);
    const auto onward = play(dir, spin, "");
    EXPECT_NE(onward["gameplayStream"], first["gameplayStream"]);

    // The earlier run left a stream in this folder's record. Only from an empty folder does its
    // absence show that a seeded run stores none.
    std::filesystem::remove_all(other);
    std::filesystem::create_directories(other);
    EXPECT_FALSE(play(other, spin, "--seed 5").contains("gameplayStream"));  // a seeded run carries nothing
    std::filesystem::remove_all(other);
}

TEST_F(Headless, AWindowWithoutADisplayIsRefused) {
    // SDL_VIDEODRIVER is taken out as well, since a driver set there, such as the dummy one, could
    // open a window with no display.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                                std::string(KELVARRO_BINARY) + " --data-dir " + dir.string() + " 2>" +
                                (dir / "err.txt").string();
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 1);
    // Compares the whole of stderr, so any further line fails the test.
    EXPECT_EQ(err(), "kelvarro: no display (set DISPLAY or WAYLAND_DISPLAY, or use --headless)\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "gamesettings.json"));
}

TEST_F(Headless, ASecondRunOnTheSameFolderLeavesTheRecordAlone) {
    // A first complete run makes the record and its backup, so there is something to compare after
    // the refused run.
    ASSERT_EQ(run("quit\n"), 0) << err();
    const auto before = readText(dir / "gamesettings.json");
    const auto backupBefore = readText(dir / "gamesettings.json.bak");
    FolderLock lock;  // as a first run holds it
    std::string error;
    ASSERT_EQ(lock.acquire(dir, &error), FolderLock::Result::Locked) << error;
    EXPECT_EQ(run("quit\n"), 1);
    EXPECT_NE(err().find("already running"), std::string::npos) << err();
    EXPECT_EQ(readText(dir / "gamesettings.json"), before);
    EXPECT_EQ(readText(dir / "gamesettings.json.bak"), backupBefore);
    // With the lock gone the same command succeeds, which shows that the lock alone caused the
    // refusal.
    lock.release();
    EXPECT_EQ(run("quit\n"), 0) << err();
}

// A data folder the game cannot use is a bad argument: one line, exit 2, nothing played.
TEST_F(Headless, ADataDirThatCannotBeUsedIsRefused) {
    // A plain file stands where a folder is expected; a path below it cannot be created, because
    // its parent is no folder.
    std::ofstream(dir / "a-file") << "not a folder";
    struct Case {
        std::filesystem::path dataDir;
        std::string says;
    };
    for (const Case& c :
         {Case{dir / "a-file", "is not a folder"}, Case{dir / "a-file" / "below", "cannot be created"}}) {
        SCOPED_TRACE(c.dataDir.string());
        std::ofstream(dir / "script.txt") << "quit\n";
        const std::string command = std::string(KELVARRO_BINARY) + " --headless --data-dir " +
                                    c.dataDir.string() + " --script " + (dir / "script.txt").string() +
                                    " 2>" + (dir / "err.txt").string();
        EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 2);
        EXPECT_EQ(err(), "kelvarro: --data-dir " + c.dataDir.string() + ": " + c.says + "\n");
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "gamesettings.json"));
}

// Without its lock a second game could play on the same folder: the game does not start.
TEST_F(Headless, AFolderThatCannotBeLockedIsRefused) {
    // Write and search rights without read: files could be made inside by name, but opening the
    // folder itself fails.
    std::filesystem::permissions(dir, std::filesystem::perms(0333));  // written to, never opened
    // Kept outside dir, which must be empty at the end; the process id keeps test runs side by
    // side from sharing the file.
    const auto script = dir.parent_path() / ("kelvarro-lock-script-" + std::to_string(::getpid()) + ".txt");
    std::ofstream(script) << "quit\n";
    // Root opens any folder; the game then runs as nobody.
    const std::string asPlayer =
        ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    // stderr goes into the pipe and not to err.txt, again so that the test puts nothing in the
    // folder.
    const std::string command = "cd / && " + asPlayer + KELVARRO_BINARY + " --headless --data-dir " +
                                dir.string() + " --script " + script.string() + " 2>&1";
    FILE* out = ::popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string said;
    // ch is an int so that EOF differs from every byte, 0xFF included.
    for (int ch; (ch = std::fgetc(out)) != EOF;)
        said.push_back(static_cast<char>(ch));
    EXPECT_EQ(WEXITSTATUS(::pclose(out)), 2);
    EXPECT_EQ(said, "kelvarro: --data-dir: " + dir.string() + " cannot be opened: Permission denied\n");
    // The rights must come back before the next check, because is_empty has to list the folder.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}

TEST_F(Headless, SavesThatFailAreToldToThePlayerOnceAndTheFileIsKept) {
    ASSERT_EQ(run("quit\n"), 0) << err();
    // Taken after a normal run, as the content that the failing saves must leave whole.
    const auto before = readText(dir / "gamesettings.json");
    // No file may grow at all in this run (as on a full disk): every save fails.
    std::ofstream(dir / "script.txt")
        << "expect-alert \"Notice\"\nalert 1\nwait 4000\nexpect-scene SceneMenu\n"
           "alert 1\n";
    // The limit holds inside the inner shell only; the messages go out through a pipe.
    const std::string command = "(sh -c \"trap '' XFSZ; ulimit -f 0; exec " + std::string(KELVARRO_BINARY) +
                                " --headless --data-dir " + dir.string() + " --script " +
                                (dir / "script.txt").string() + "\" 2>&1; echo \"exit $?\") | cat >" +
                                (dir / "err.txt").string();
    // A pipeline returns the status of its last command, so 0 here speaks only for cat. The game's
    // own code is echoed into the text and looked up there.
    ASSERT_EQ(std::system(command.c_str()), 0);
    // The size limit would normally end the process with SIGXFSZ. The signal is ignored, and stays
    // so across exec, so the game gets a failed write instead and lives to report it.
    EXPECT_NE(err().find("exit 1"), std::string::npos) << err();
    // Told once: the second answer finds no alert open.
    EXPECT_NE(err().find("script line 5: no alert is open"), std::string::npos) << err();
    EXPECT_EQ(readText(dir / "gamesettings.json"), before);
    // Counts the message by searching again from one past each hit; a report for every failed save
    // would give more than 1.
    std::size_t failures = 0;
    for (std::size_t at = err().find("could not save"); at != std::string::npos;
         at = err().find("could not save", at + 1))
        ++failures;
    EXPECT_EQ(failures, 1u) << err();
}

TEST_F(Headless, TraceStartsAnEmptyFileAndAnUnwritableOneIsABadArgument) {
    const auto trace = dir / "spins.jsonl";
    // Old content makes the size check tell: quit plays no spin, so the file is 0 bytes only if
    // the start emptied it.
    std::ofstream(trace) << "an older run\n";
    EXPECT_EQ(run("quit\n", "--trace " + trace.string()), 0) << err();
    EXPECT_TRUE(std::filesystem::exists(trace));
    EXPECT_EQ(std::filesystem::file_size(trace), 0u);
    // The parent folders do not exist, so the file cannot be opened, and that is treated as a bad
    // argument with exit 2.
    EXPECT_EQ(run("quit\n", "--trace " + (dir / "no" / "such" / "folder.jsonl").string()), 2);
    EXPECT_NE(err().find("--trace: cannot write"), std::string::npos) << err();
}

TEST_F(Headless, WithoutAScriptCommandsComeFromStdin) {
    // The doubled backslashes leave \n for printf to turn into line ends. The unknown command
    // after quit must do no harm: commands from stdin are not refused as a whole beforehand, as a
    // script file with a bad line is.
    const std::string command =
        std::string("printf 'wait 3000\\nexpect-scene SceneMenu\\nquit\\nbogus\\n' | ") + KELVARRO_BINARY +
        " --headless --data-dir " + dir.string() + " 2>/dev/null";
    // The game is the last command of the pipeline, so this is its own exit code.
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 0);
}

}  // namespace
}  // namespace kelvarro
