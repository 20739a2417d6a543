// The desktop services' configuration file, the analytics key's check at
// start-up and the build's advertiser links.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/WindowMemory.h"

#include "monetization/AdLinks.h"
#include "monetization/ShopFixture.h"
#include "monetization/UtilityAds.h"

namespace kelvarro::test {
namespace {

// Feeds missing, broken, oversized and well-formed input to the desktop's readers and checks both
// what they return and how many problems or log lines they leave. The parsing tests pass in a
// vector that gathers the problems, while the credential tests start a whole ShopWorld and count
// lines in its log. Tests that touch the disk work in folders from freshFolder, which empties them
// first, so no case reads what an earlier run left.
TEST(DesktopConfigFile, AMissingFileIsTheDefaultsAndGoodValuesAreTaken) {
    std::vector<std::string> problems;
    const DesktopConfig none = loadDesktopConfig(freshFolder("a") / "services.json", problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(none.store.interface, "apple");
    EXPECT_TRUE(none.video.available);

    // The same vector is passed again, still empty, so the next check speaks of this text alone. A
    // delay of 0 has to be taken as a given value, not as unset.
    const DesktopConfig set = parseDesktopConfig(
        R"({"store": {"interface": "android", "canMakePurchases": false, "outcome": "failed"},
            "video": {"available": false, "durationMs": 1500}, "mediation": {"loadDelayMs": 0},
            "pictures": ["a.png"]})",
        problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(set.store.interface, "android");
    EXPECT_FALSE(set.store.canMakePurchases);
    EXPECT_EQ(set.store.outcome, "failed");
    EXPECT_FALSE(set.video.available);
    EXPECT_EQ(set.video.durationMs, 1500);
    EXPECT_EQ(set.mediation.loadDelayMs, 0);
    EXPECT_EQ(set.pictures, std::vector<std::string>{"a.png"});
}

// Whatever stands in place of one of the desktop's files (a FIFO nobody
// writes, a link to an endless device, a file far too large) is read as no
// file, at once and within a bounded memory.
TEST(DesktopFiles, WhatIsNoRegularFileOfABoundedSizeIsReadAsNoneWithoutWaiting) {
    enum Kind { Fifo, EndlessDevice, Huge };
    for (const Kind kind : {Fifo, EndlessDevice, Huge}) {
        for (const char* name : {DesktopConfig::kFileName, WindowMemory::kFileName, TestStore::kFileName}) {
            SCOPED_TRACE(std::string(name) + " as " + std::to_string(kind));
            // Name and kind together give each of the nine combinations its own folder.
            const auto folder = freshFolder(std::string(name) + std::to_string(kind));
            const auto path = folder / name;
            // Opening a FIFO for reading normally blocks until a writer comes, so a reader that
            // just opened the path would hang the test here.
            if (kind == Fifo)
                ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            else if (kind == EndlessDevice)
                std::filesystem::create_symlink("/dev/zero", path);
            else {
                // resize_file needs an existing file. The temporary stream closes at the end of
                // this statement, so the byte is written before the size changes.
                std::ofstream(path) << "{";
                std::filesystem::resize_file(path, 600LL * 1024 * 1024);  // sparse: no disk used
            }
            // Both sides may be plain character pointers, so one is made a string to compare the
            // text and not the addresses.
            if (name == std::string(DesktopConfig::kFileName)) {
                std::vector<std::string> problems;
                const DesktopConfig config = loadDesktopConfig(path, problems);
                // Unlike a missing file, which is silent, something unusable in its place is
                // reported once.
                EXPECT_EQ(problems.size(), 1U);
                EXPECT_EQ(config.store.interface, "apple");
            } else if (name == std::string(WindowMemory::kFileName)) {
                std::vector<std::string> lines;
                EXPECT_FALSE(
                    loadWindowMemory(folder, Log([&](std::string_view l) { lines.emplace_back(l); })));
                EXPECT_EQ(lines.size(), 1U);
            } else {
                // The odd file is in place before the world is built, so the start-up itself has
                // to get past it. The coins staying at 300000 show that nothing was credited from
                // it.
                ShopWorld w(folder);
                w.wait(1000);
                EXPECT_TRUE(w.testStore().pending().empty());
                EXPECT_EQ(gameSettings.totalAmount.get(), 300000);
            }
        }
    }
}

TEST(DesktopConfigFile, EachBrokenPartIsNamedAndKeepsItsDefault) {
    struct Case {
        const char* text;
        const char* named;
    };
    // The first two cases break the whole text, the others a single value. 1e300 is valid JSON but
    // beyond any integer type, and one wrong entry in "pictures" drops the list, "a.png" included.
    for (const Case& c :
         {Case{"{not json", "not valid JSON"}, Case{"[1, 2]", "not a JSON object"},
          Case{R"({"store": 3})", "\"store\" should be an object"},
          Case{R"({"store": {"interface": "paypal"}})", "\"store.interface\" should be one of"},
          Case{R"({"video": {"available": "yes"}})", "\"video.available\" should be true or false"},
          Case{R"({"interstitial": {"cacheDelayMs": -5}})", "\"interstitial.cacheDelayMs\""},
          Case{R"({"mediation": {"loadDelayMs": 1e300}})", "\"mediation.loadDelayMs\""},
          Case{R"({"pictures": ["a.png", 3]})", "\"pictures\" should be a list"}}) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> problems;
        const DesktopConfig config = parseDesktopConfig(c.text, problems);
        // An assert, because problems[0] is read next and must exist.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find(c.named), std::string::npos) << problems[0];
        // Comparing with a fresh object keeps the test right when a default changes.
        const DesktopConfig defaults;
        EXPECT_EQ(config.store.interface, defaults.store.interface);
        EXPECT_EQ(config.video.available, defaults.video.available);
        EXPECT_EQ(config.interstitial.cacheDelayMs, defaults.interstitial.cacheDelayMs);
        EXPECT_EQ(config.mediation.loadDelayMs, defaults.mediation.loadDelayMs);
        EXPECT_EQ(config.pictures, defaults.pictures);
    }
}

TEST(DesktopConfigFile, ABrokenFileBesideTheSettingsIsReportedAndTheGameRuns) {
    const auto folder = freshFolder("a");
    // The text ends where the value of "video" should begin, so the whole file fails to parse and
    // "video" keeps its default.
    std::ofstream(folder / "services.json") << "{\"video\": ";
    LogLines log;
    auto app = makeApp(log);
    const DesktopConfig config = readDesktopConfig(*app, folder);
    EXPECT_EQ(log.count("services.json: not valid JSON; every default is used"), 1);
    EXPECT_TRUE(config.video.available);
}

TEST(AnalyticsKey, AKeyOfTheWrongFormSwitchesAnalyticsOffWithoutShowingIt) {
    struct Case {
        const char* key;
        bool on;
    };
    // The accepted form here is 20 capitals or digits: lower case, 19 and 21 characters are all
    // refused. An empty key is no error and leaves events flowing.
    for (const Case& c :
         {Case{"", true}, Case{"ABCDEFGHIJ0123456789", true}, Case{"abcdefghij0123456789", false},
          Case{"ABCDEFGHIJ012345678", false}, Case{"ABCDEFGHIJ0123456789X", false}}) {
        SCOPED_TRACE(c.key);
        ShopWorld w(freshFolder("k"), {}, Credentials{"", "", c.key});
        logEvent(w.services(), "Probe");
        const auto events = w.outside.analytics->runEvents();
        EXPECT_EQ(events.size(), c.on ? 1u : 0u);
        EXPECT_EQ(w.log.count("analytics is off"), c.on ? 0 : 1);
        // Every text contains the empty one, so looking for the key in the log makes sense only
        // when there is a key.
        if (*c.key) {
            EXPECT_EQ(w.log.count(c.key), 0);
        }
    }
}

// A build without the interstitial network's credentials says nothing of them; only a
// value of the wrong form is worth a line (once per start of the network).
TEST(InterstitialCredentials, OnlyAWrongFormIsLoggedNeverAnEmptyOne) {
    // Parentheses matter: braces would build a string of two characters instead of 24 or 40 equal
    // ones.
    const std::string id(24, 'a'), signature(40, '0');
    struct Case {
        std::string id, signature;
        int lines;
    };
    // A signature without an id counts as a wrong form too; only an entirely empty pair is silent.
    // The last case is one character too long, 41 instead of 40.
    for (const Case& c : {Case{"", "", 0}, Case{id, signature, 0}, Case{"xyz", "", 1}, Case{"", signature, 1},
                          Case{id, signature + "0", 1}}) {
        SCOPED_TRACE(c.id + "/" + c.signature);
        ShopWorld w(freshFolder("i"), {}, Credentials{c.id, c.signature, ""});
        EXPECT_EQ(w.log.count("not of its form"), c.lines);
    }
}

TEST(AdLinks, OnlyWebLinksOfTheBuildsListAreHandedOut) {
    // Entries are parted by spaces and split at their first "=", so the "=" inside the first link
    // stays in its value. The last entry has none at all.
    const std::string list =
        "a=https://x.example/?s=1 b=javascript:alert(1) c=http://y.example/p d=https://z x";
    EXPECT_EQ(AdLinks::linkIn(list, "a"), "https://x.example/?s=1");
    // A listed link of another scheme gives the same empty string as the unlisted key "e" below.
    EXPECT_EQ(AdLinks::linkIn(list, "b"), "");
    EXPECT_EQ(AdLinks::linkIn(list, "c"), "http://y.example/p");
    EXPECT_EQ(AdLinks::linkIn(list, "d"), "https://z");
    EXPECT_EQ(AdLinks::linkIn(list, "e"), "");
    // This goes through the build's own list: an advertisement added without a web link for its
    // key fails here, with its id in the message.
    for (const auto& ad : GlobalVariable::advertising)
        EXPECT_TRUE(AdLinks::isWebLink(AdLinks::linkFor(ad.fullPage.linkKey))) << ad.id;
}

}  // namespace
}  // namespace kelvarro::test
