/*
 * Runs the file-backed settings store on a real folder and checks three things after each step:
 * what load returned, which files are left, and what was logged. A save turns the file it replaces
 * into the .bak copy, and a load that finds a damaged file moves it aside under a name ending in
 * the time it was given, then falls back on the backup. Disk errors come from a scripted file
 * layer that returns an errno for chosen calls. Later tests post saves to a writer thread and
 * check the in-memory store.
 */
#include "core/SettingsStore.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include "FolderTest.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/DocumentWriter.h"
#include "core/ScriptedFileOps.h"
#include "core/SettingsJson.h"

namespace kelvarro {
namespace {

namespace fs = std::filesystem;

class SettingsStoreTest : public test::FolderTest {
  protected:
    // Each call builds a new store that knows nothing but what is on disk, much like a new start
    // of the game. The ops object is passed by pointer, so a test declares it before the store to
    // have it outlive the store.
    FileSettingsStore makeStore(FileOps* ops = nullptr) { return FileSettingsStore(folder, log(), ops); }
    // Comparing the full set of names also catches files that should be gone, such as a leftover
    // .tmp.
    std::set<std::string> names() const {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder))
            found.insert(entry.path().filename().string());
        return found;
    }
    // These records differ only in their coins, so the coin count tells which save a file came
    // from.
    static GameSettings record(std::int64_t coins) {
        GameSettings s = createDefaultSettings(1000);
        s.totalAmount = coins;
        return s;
    }
    // Gives -1 for text that does not decode, a count no test here saves, so damage cannot pass
    // for a good record.
    static std::int64_t coinsIn(const fs::path& path) {
        const auto s = decodeSettings(read(path));
        return s ? s->totalAmount.get() : -1;
    }
};

TEST_F(SettingsStoreTest, SavedRecordLoadsBackTheSame) {
    GameSettings s = createDefaultSettings(1'700'000'000);
    // Seventeen significant digits, as many as a double can need; writing fewer could bring back a
    // neighbouring value and fail sameRecord.
    s.totalScore = 1234.5678901234567;
    EXPECT_TRUE(makeStore().save(s));
    // A first save has nothing to replace, so there is no backup, and its temporary file must be
    // gone too.
    EXPECT_EQ(names(), (std::set<std::string>{"gamesettings.json"}));
    const auto back = makeStore().load(1'700'000'100);
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(sameRecord(*back, s));
    EXPECT_TRUE(lines.empty());
}

// A record that decodes but looks wrong is read as it is, and the log says why it looks wrong.
TEST_F(SettingsStoreTest, ADuplicateKeyOrANegativeBalanceIsReadAndLogged) {
    // The odd values are kept, not repaired: 5 followed by 7 under the same key loads as 7, and
    // -40 stays -40 instead of becoming 0.
    struct Case {
        const char* text;
        std::int64_t coins;
        const char* logged;
    };
    for (const Case& c :
         {Case{R"({"totalAmount": 5, "totalGem": 1, "totalAmount": 7})", 7,
               R"(gamesettings.json: the key "totalAmount" comes more than once; the last one counts)"},
          Case{R"({"totalAmount": -40, "totalGem": 1})", -40,
               "gamesettings.json: totalAmount is negative: -40"},
          Case{R"({"totalAmount": 1, "totalGem": -3})", 1, "gamesettings.json: totalGem is negative: -3"}}) {
        SCOPED_TRACE(c.text);
        lines.clear();
        write(folder / "gamesettings.json", c.text);
        const auto loaded = makeStore().load(5);
        ASSERT_TRUE(loaded.has_value());
        EXPECT_EQ(loaded->totalAmount.get(), c.coins);
        // The whole list is compared, so a second log line would fail the case as surely as a
        // missing one.
        EXPECT_EQ(lines, std::vector<std::string>{c.logged});
    }
}

// Silence is right only because there is no backup either; a missing file beside a backup is
// logged, as a later test shows.
TEST_F(SettingsStoreTest, MissingFileLoadsNothingQuietly) {
    EXPECT_FALSE(makeStore().load(5).has_value());
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(names().empty());
}

// After the saves of 1, 2 and 3 the live file holds 3 and the backup 2. Only one step back is
// kept, so record 1 is gone.
TEST_F(SettingsStoreTest, EachSaveKeepsTheFileItReplacesAsBackup) {
    FileSettingsStore store = makeStore();
    ASSERT_TRUE(store.load(1) == std::nullopt);
    ASSERT_TRUE(store.save(record(1)));
    ASSERT_TRUE(store.save(record(2)));
    ASSERT_TRUE(store.save(record(3)));
    EXPECT_EQ(coinsIn(at("gamesettings.json")), 3);
    EXPECT_EQ(coinsIn(at("gamesettings.json.bak")), 2);
    EXPECT_EQ(names(), (std::set<std::string>{"gamesettings.json", "gamesettings.json.bak"}));
}

TEST_F(SettingsStoreTest, LeftoverTemporaryFilesAreIgnoredAndRemoved) {
    ASSERT_TRUE(makeStore().save(record(7)));
    // A save cut off before its rename. The text is incomplete, so the 99 must not win over the 7
    // in the live file.
    write(at("gamesettings.json.tmp"), R"({"totalAmount": 99)");
    write(at("gamesettings.json.bak.tmp"), "");
    FileSettingsStore store = makeStore();
    const auto back = store.load(10);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->totalAmount.get(), 7);
    // The load alone clears both leftovers, before any save has run.
    EXPECT_EQ(names(), (std::set<std::string>{"gamesettings.json"}));
    EXPECT_TRUE(store.save(record(8)));
    EXPECT_EQ(coinsIn(at("gamesettings.json.bak")), 7);
}

TEST_F(SettingsStoreTest, ALeftoverThatCannotBeRemovedIsKeptAsideSoSavesGoOn) {
    // What a recovery stopped halfway through swapping a folder out leaves.
    ASSERT_TRUE(makeStore().save(record(7)));
    // A folder with something in it cannot be deleted by a plain remove. Left under this name it
    // would block the temporary file of every later save, so load moves it aside with its time,
    // 10, in the name.
    fs::create_directories(at("gamesettings.json.tmp") / "inside");
    FileSettingsStore store = makeStore();
    ASSERT_TRUE(store.load(10).has_value());
    EXPECT_TRUE(fs::is_directory(at("gamesettings.json.tmp.corrupt-10") / "inside"));
    EXPECT_TRUE(store.save(record(8)));
    EXPECT_EQ(coinsIn(at("gamesettings.json")), 8);
}

struct Damage {
    const char* name;
    // A std::string rather than a C string, because some cases contain zero bytes.
    std::string text;
};
// GoogleTest finds this by argument type and prints the case name instead of the raw bytes of the
// text.
void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.name;
}

class DamagedFile : public SettingsStoreTest, public testing::WithParamInterface<Damage> {
  protected:
    // A good history (backup 1, live 2), then the live file is damaged.
    void damage(const std::string& backupText) {
        FileSettingsStore store = makeStore();
        ASSERT_TRUE(store.save(record(1)));
        ASSERT_TRUE(store.save(record(2)));
        // Written straight to disk, past the store, as damage from outside would be.
        write(at("gamesettings.json"), GetParam().text);
        // An empty backupText means the good backup holding record 1 stays in place, so this
        // helper cannot set up an empty backup file.
        if (!backupText.empty())
            write(at("gamesettings.json.bak"), backupText);
    }
};

TEST_P(DamagedFile, IsKeptAsideAndTheBackupIsUsed) {
    damage("");
    FileSettingsStore store = makeStore();
    const auto back = store.load(1'700'000'000);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->totalAmount.get(), 1);
    // The damaged bytes must survive unchanged under the new name, zero bytes included.
    EXPECT_EQ(read(at("gamesettings.json.corrupt-1700000000")), GetParam().text);
    EXPECT_EQ(coinsIn(at("gamesettings.json")), 1);  // the good record is back in place at once
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("gamesettings.json"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("kept as gamesettings.json.corrupt-1700000000"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], "settings taken from gamesettings.json.bak");

    // The next save makes the recovered record the live file; the backup stays good.
    ASSERT_TRUE(store.save(*back));
    // The record restored by the load is what this save replaces, so the live file and the backup
    // both hold 1. Had the damaged text still been in place, it could have become the backup.
    EXPECT_EQ(coinsIn(at("gamesettings.json")), 1);
    EXPECT_EQ(coinsIn(at("gamesettings.json.bak")), 1);
    EXPECT_EQ(read(at("gamesettings.json.corrupt-1700000000")), GetParam().text);
}

TEST_P(DamagedFile, WithABadBackupTooLoadsNothingAndKeepsBoth) {
    damage("{\"totalAmount\": ");
    FileSettingsStore store = makeStore();
    const auto back = store.load(42);
    EXPECT_FALSE(back.has_value());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("gamesettings.json.bak cannot be used either"), std::string::npos) << lines[1];
    // The start-up's two saves of a new record must not overwrite either of them.
    ASSERT_TRUE(store.save(record(7)));
    // The second save matters most: it is the first one that finds a live file to turn into the
    // backup, and so could overwrite the old one.
    ASSERT_TRUE(store.save(record(8)));
    EXPECT_EQ(read(at("gamesettings.json.corrupt-42")), GetParam().text);
    EXPECT_EQ(read(at("gamesettings.json.bak.corrupt-42")), "{\"totalAmount\": ");
    EXPECT_EQ(coinsIn(at("gamesettings.json")), 8);
}

// The length 16 in NulInside counts the zero byte and the closing brace; without it the string
// would end after the 3. The case names become part of the test names, so they hold letters only.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedFile,
                         testing::Values(Damage{"ZeroLength", ""}, Damage{"NulBytes", std::string(64, '\0')},
                                         Damage{"NulInside", std::string("{\"totalGem\": 3\0}", 16)},
                                         Damage{"Truncated", R"({"totalAmount": 300000, "totalG)"},
                                         Damage{"NotAnObject", "[1, 2, 3]"},
                                         Damage{"WrongType", R"({"totalAmount": "lots"})"},
                                         Damage{"TrailingGarbage", R"({"totalAmount": 5}}garbage)"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Both corrupt-9 and corrupt-9-1 are taken, so the broken file must become corrupt-9-2. Renaming
// over an existing file would silently destroy what was kept earlier.
TEST_F(SettingsStoreTest, KeptAsideNameIsMadeUnique) {
    write(at("gamesettings.json.corrupt-9"), "earlier");
    write(at("gamesettings.json.corrupt-9-1"), "earlier too");
    write(at("gamesettings.json"), "broken");
    EXPECT_FALSE(makeStore().load(9).has_value());
    EXPECT_EQ(read(at("gamesettings.json.corrupt-9")), "earlier");
    EXPECT_EQ(read(at("gamesettings.json.corrupt-9-1")), "earlier too");
    EXPECT_EQ(read(at("gamesettings.json.corrupt-9-2")), "broken");
}

// Removing the file is how a player starts over; the backup doesn't bring the
// old game back, but it is kept rather than overwritten by the new game's saves.
TEST_F(SettingsStoreTest, MissingFileStartsOverAndKeepsTheOldBackupAside) {
    // The logged text is only the start of the first line; the part about a new game is the same
    // for each case and is added in the check.
    struct Case {
        const char* name;
        bool danglingLink;
        std::string backup;
        const char* logged;
    };
    const Case cases[] = {
        {"removed", false, encodeSettings(record(5)), "gamesettings.json is missing"},
        {"dangling link", true, encodeSettings(record(5)), "gamesettings.json is a symbolic link to nothing"},
        {"damaged backup", false, "{broken", "gamesettings.json is missing"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case loads at time 1, so a backup kept by the case before would already hold the
        // name ending in old-1 and push this one to another.
        fs::remove_all(folder);
        fs::create_directory(folder);
        lines.clear();
        write(at("gamesettings.json.bak"), c.backup);
        // A check that follows links sees no file here, though the name itself is taken. The log
        // has to tell the two situations apart.
        if (c.danglingLink)
            fs::create_symlink(at("nowhere.json"), at("gamesettings.json"));
        FileSettingsStore store = makeStore();
        // Nothing is loaded even where the backup would decode.
        EXPECT_FALSE(store.load(1).has_value());
        ASSERT_TRUE(store.save(record(300)));
        // One save would not be enough: the second turns the first into a backup and would
        // overwrite the old one if it were still there.
        ASSERT_TRUE(store.save(record(301)));
        EXPECT_EQ(read(at("gamesettings.json.bak.old-1")), c.backup);
        EXPECT_EQ(coinsIn(at("gamesettings.json")), 301);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], std::string(c.logged) + ": a new game starts");
        EXPECT_NE(lines[1].find("kept as gamesettings.json.bak.old-1"), std::string::npos) << lines[1];
    }
}

TEST_F(SettingsStoreTest, SaveWithoutLoadNeverDropsAFileItCannotDecode) {
    write(at("gamesettings.json"), "hand-edited and broken");
    // With no load before it, the save itself has to find out that the file it replaces does not
    // decode. The name kept aside ends in 0, as no load has given a time.
    ASSERT_TRUE(makeStore().save(record(3)));
    EXPECT_EQ(coinsIn(at("gamesettings.json")), 3);
    EXPECT_FALSE(fs::exists(at("gamesettings.json.bak")));  // a backup must always decode
    EXPECT_EQ(read(at("gamesettings.json.corrupt-0")), "hand-edited and broken");
}

TEST_F(SettingsStoreTest, FailedSaveReturnsFalseAndLeavesThePreviousFile) {
    FileSettingsStore store = makeStore();
    ASSERT_TRUE(store.save(record(1)));
    const std::string before = read(at("gamesettings.json"));
    // Something that is not ours sits where the new file must be written.
    fs::create_directory(at("gamesettings.json.tmp"));
    // The file inside keeps the folder from being removed as an empty one, so the save cannot get
    // its temporary file in place.
    write(at("gamesettings.json.tmp") / "x", "");

    EXPECT_FALSE(store.save(record(2)));
    EXPECT_EQ(read(at("gamesettings.json")), before);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("could not save gamesettings.json"), std::string::npos) << lines[0];

    fs::remove_all(at("gamesettings.json.tmp"));
    // A failed save must not leave the store refusing later ones: once the obstacle is gone, the
    // same store saves again.
    EXPECT_TRUE(store.save(record(3)));  // the next save writes the record whole
    EXPECT_EQ(coinsIn(at("gamesettings.json")), 3);
}

// A folder that vanished is reported as a failed save with one log line. Creating it again would
// leave a new folder where somebody had removed the old one.
TEST_F(SettingsStoreTest, SaveIntoARemovedFolderFailsWithoutRecreatingIt) {
    FileSettingsStore store = makeStore();
    ASSERT_TRUE(store.save(record(1)));
    fs::remove_all(folder);
    EXPECT_FALSE(store.save(record(2)));
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(lines.size(), 1u);
}

// Trouble reading a file is not damage: nothing is moved, nothing is written
// over, and the run goes on with what could be read.
TEST_F(SettingsStoreTest, AFileThatCannotBeReadNowIsLeftAloneAndSavingIsHeld) {
    struct Case {
        const char* call;
        const char* file;
        int error;
        // Also picks the branch below: 1 means the live file cannot be read and the backup's
        // record 1 is loaded; 2 means the backup is the unreadable one, and then nothing is
        // loaded.
        std::int64_t loaded;  // -1: nothing
    };
    const Case cases[] = {
        {"open", "gamesettings.json", EMFILE, 1},  {"open", "gamesettings.json", ENOMEM, 1},
        {"read", "gamesettings.json", EIO, 1},     {"stat", "gamesettings.json", EACCES, 1},
        {"open", "gamesettings.json.bak", EIO, 2}, {"read", "gamesettings.json.bak", EIO, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call) + " " + c.file + " " + std::to_string(c.error));
        fs::remove_all(folder);
        fs::create_directory(folder);
        lines.clear();
        write(at("gamesettings.json.bak"), encodeSettings(record(1)));
        write(at("gamesettings.json"), encodeSettings(record(2)));
        const std::string file = (folder / c.file).string();
        test::ScriptedFileOps ops;
        // A non-zero result makes the call fail with that errno, and 0 lets it through. Both the
        // call and the path must match, so the other file stays readable.
        ops.before = [&](std::string_view call, const std::string& path) {
            return call == c.call && path == file ? c.error : 0;
        };
        // The backup is only needed when the live file is damaged, so these cases damage it first
        // to make the load reach the failing call.
        if (c.loaded == 2)
            write(at("gamesettings.json"), "{damaged");
        FileSettingsStore store = makeStore(&ops);
        int notices = 0;
        store.setFailureNotice([&](const std::string&) { ++notices; });
        const auto loaded = store.load(9);
        if (c.loaded == 2) {
            EXPECT_FALSE(loaded.has_value());  // the backup could not be read
        } else {
            ASSERT_TRUE(loaded.has_value());
            EXPECT_EQ(loaded->totalAmount.get(), 1);  // the run goes on with what it could read
        }
        const auto before = names();
        EXPECT_TRUE(store.savingHeld());
        EXPECT_FALSE(store.save(record(300000)));
        EXPECT_FALSE(store.save(record(300000)));
        // Both saves are refused, but the player is told once, not at every save.
        EXPECT_EQ(notices, 1);
        EXPECT_EQ(names(), (std::set<std::string>{"gamesettings.json", "gamesettings.json.bak"}));
        EXPECT_EQ(coinsIn(at("gamesettings.json.bak")), 1);
        if (c.loaded == 1) {
            // The test reads the file directly, past the scripted errors: the newer record 2 is
            // still there although the run went on with 1.
            EXPECT_EQ(coinsIn(at("gamesettings.json")), 2);
        }
        // When the backup was loaded there is one line more than when nothing was.
        ASSERT_EQ(lines.size(), c.loaded == 1 ? 2u : 1u);
        EXPECT_NE(lines[0].find("saving is held off"), std::string::npos) << lines[0];
    }
}

// A FIFO, a folder or a device in the file's place is damage, refused without waiting on it.
TEST_F(SettingsStoreTest, ANonRegularFileIsKeptAsideWithoutBlocking) {
    ::alarm(20);  // a blocked open would hang here for ever
    for (const char* kind : {"fifo", "folder"}) {
        SCOPED_TRACE(kind);
        fs::remove_all(folder);
        fs::create_directory(folder);
        lines.clear();
        write(at("gamesettings.json.bak"), encodeSettings(record(4)));
        // Opening a FIFO for reading normally waits until some process opens it for writing, and
        // none does here. A store that waited would be ended by the alarm instead of hanging the
        // whole run.
        if (std::string(kind) == "fifo")
            ASSERT_EQ(::mkfifo(at("gamesettings.json").c_str(), 0644), 0);
        else
            fs::create_directory(at("gamesettings.json"));
        FileSettingsStore store = makeStore();
        const auto back = store.load(3);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->totalAmount.get(), 4);
        EXPECT_EQ(coinsIn(at("gamesettings.json")), 4);
        // What was moved aside is still the FIFO or folder itself, not an ordinary file made from
        // it.
        EXPECT_FALSE(fs::is_regular_file(at("gamesettings.json.corrupt-3")));
        EXPECT_TRUE(fs::exists(at("gamesettings.json.corrupt-3")));
        EXPECT_NE(lines[0].find("is not a regular file"), std::string::npos) << lines[0];
    }
    ::alarm(0);
}

TEST_F(SettingsStoreTest, SavesThatAllFailAreLoggedAndNoticedOnceAndKeepTheLastFile) {
    // This store has no scripted errors, so it can leave the live file at 2 and the backup at 1
    // for the failing stores to preserve.
    FileSettingsStore plain = makeStore();
    ASSERT_TRUE(plain.save(record(1)));
    ASSERT_TRUE(plain.save(record(2)));
    lines.clear();
    for (int error : {ENOSPC, EROFS, EDQUOT}) {
        SCOPED_TRACE(error);
        lines.clear();
        test::ScriptedFileOps ops;
        ops.before = [&](std::string_view call, const std::string& path) {
            // On a read-only file system creating the temporary file already fails, whereas a full
            // disk or quota shows up at the write. Opens of other files go through, so the load
            // below still works.
            const bool creates = call == "open" && path.size() > 4 && path.ends_with(".tmp");
            // The conditional operator binds more loosely than ||, so the whole test before the
            // question mark decides between error and 0.
            return call == "write" || (error == EROFS && creates) ? error : 0;
        };
        FileSettingsStore store = makeStore(&ops);
        std::vector<std::string> notices;
        store.setFailureNotice([&](const std::string& text) { notices.push_back(text); });
        ASSERT_TRUE(store.load(5).has_value());
        for (int i = 0; i < 5; ++i)
            EXPECT_FALSE(store.save(record(10 + i)));
        // Five saves fail in a row, yet there is one log line and one notice: only the first
        // failure is reported.
        EXPECT_EQ(lines.size(), 1u);
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_NE(notices[0].find("could not be saved"), std::string::npos);
        EXPECT_EQ(coinsIn(at("gamesettings.json")), 2);
        EXPECT_EQ(coinsIn(at("gamesettings.json.bak")), 1);
        // The temporary file must be cleaned up after a failed write as well, or it would show
        // among the names.
        EXPECT_EQ(names(), (std::set<std::string>{"gamesettings.json", "gamesettings.json.bak"}));
    }
}

// On a writer thread: the last record posted is the one on disk once settled; a
// write that fails is logged and noticed on the thread that waits, once, and the
// last good file stays.
TEST_F(SettingsStoreTest, OnAWriterThreadTheLastPostLandsAndAFailureIsHandedBack) {
    {
        // Declared before the store so that it is destroyed after it; the store holds a pointer to
        // the writer.
        DocumentWriter writer;
        FileSettingsStore store(folder, log(), nullptr, &writer);
        for (int coins = 1; coins <= 20; ++coins)
            EXPECT_TRUE(store.post(record(coins)));
        // Only after settle() has waited is it certain that the last post is on disk, so the file
        // is not read before it.
        EXPECT_TRUE(store.settle());
        EXPECT_EQ(coinsIn(at("gamesettings.json")), 20);
    }
    lines.clear();
    test::ScriptedFileOps ops;
    std::thread::id caller = std::this_thread::get_id(), writing;
    // Remembers the thread of the latest file call. The variable has no lock, so the test looks at
    // it only after settle() has waited for the writer.
    ops.before = [&](std::string_view call, const std::string&) {
        writing = std::this_thread::get_id();
        return call == "write" ? ENOSPC : 0;
    };
    DocumentWriter writer;
    FileSettingsStore store(folder, log(), &ops, &writer);
    std::vector<std::thread::id> noticedOn;
    store.setFailureNotice([&](const std::string&) { noticedOn.push_back(std::this_thread::get_id()); });
    ASSERT_TRUE(store.load(5).has_value());
    EXPECT_TRUE(store.post(record(30)));  // taken; the disk is the writer's business
    EXPECT_TRUE(store.post(record(31)));
    // The failure of the posts, which both returned true, comes out here.
    EXPECT_FALSE(store.settle());
    EXPECT_NE(writing, caller);
    // Comparing the whole list checks two things at once: the notice ran on the waiting thread,
    // and it ran once for the two posts.
    EXPECT_EQ(noticedOn, std::vector<std::thread::id>{caller});
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(coinsIn(at("gamesettings.json")), 20);
    EXPECT_FALSE(store.save(record(32)));  // a save that waits gets the failure itself
}

TEST(MemorySettingsStore, KeepsTheLastTextOrOnlyCounts) {
    MemorySettingsStore store;
    EXPECT_FALSE(store.load(0).has_value());
    GameSettings s = createDefaultSettings(50);
    store.save(s);
    // Changed between the saves, so the sameRecord check below fails if the store hands back the
    // first text instead of the last.
    s.totalGem = 99;
    EXPECT_TRUE(store.save(s));
    EXPECT_EQ(store.saveCount(), 2u);
    const auto back = store.load(0);
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(sameRecord(*back, s));

    // In this mode a save still succeeds and is counted, but no text is kept, so a later load
    // finds nothing.
    MemorySettingsStore counter(MemorySettingsStore::Mode::CountOnly);
    EXPECT_TRUE(saveSettings(counter, s));
    EXPECT_EQ(counter.saveCount(), 1u);
    EXPECT_FALSE(counter.text().has_value());
    EXPECT_FALSE(loadSettings(counter, 0).has_value());
}

}  // namespace
}  // namespace kelvarro
