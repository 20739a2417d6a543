/*
 * Runs argumentsForQuery on sample address queries and compares what comes back. Accepted queries
 * are checked as whole argument lists, so an extra, lost or reordered argument fails the test.
 * Refused ones must give no list and must name the reason in the error string.
 */
#include <gtest/gtest.h>

#include "WebArguments.h"

namespace kelvarro::web {
namespace {

using Args = std::vector<std::string>;

TEST(WebArguments, ThePagesAddressBecomesTheCommandLineOnTheBrowsersRecordFolder) {
    struct Case {
        const char* query;
        Args expected;  // after the program's name, before --data-dir
    };
    // The leading "?" is optional, the empty piece in "&&" adds nothing, and a key without "="
    // becomes a bare flag. The script row expects kDriverScript rather than the path in the query,
    // plus headless mode and a trace.
    for (const Case& c : {
             Case{"", {}},
             Case{"?", {}},
             Case{"?seed=7&scene=SceneMenu", {"--seed", "7", "--scene", "SceneMenu"}},
             Case{"country=US&&wall-clock=1700000000", {"--country", "US", "--wall-clock", "1700000000"}},
             Case{"?script=scripts%2Flobby.txt",
                  {"--headless", "--script", kDriverScript, "--trace", kDriverTrace}},
             Case{"?simulator&scene=Scene+Menu", {"--simulator", "--scene", "Scene Menu"}},
         }) {
        SCOPED_TRACE(c.query);
        std::string error;
        const auto args = argumentsForQuery(c.query, error);
        // Stops the test here on a refusal, because *args is read below.
        ASSERT_TRUE(args) << error;
        Args expected{"kelvarro"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        expected.insert(expected.end(), {"--data-dir", kRecordFolder});
        EXPECT_EQ(*args, expected);
    }
}

TEST(WebArguments, KeysNoPageMaySetAndBrokenEscapesAreRefusedWithTheReason) {
    struct Case {
        const char* query;
        const char* reason;
    };
    for (const Case& c : {
             Case{"?data-dir=/tmp", "may not set \"data-dir\""},
             Case{"?seed=1&trace=/x", "may not set \"trace\""},
             Case{"?seed=%4", "broken %-escape"},
             Case{"?seed=%zz", "broken %-escape"},
             Case{"?%2", "broken %-escape"},
         }) {
        SCOPED_TRACE(c.query);
        std::string error;
        EXPECT_FALSE(argumentsForQuery(c.query, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    std::string error;
    // The key is echoed in the error text, so a 5000-character key must not make it 5000
    // characters long.
    EXPECT_FALSE(argumentsForQuery("?" + std::string(5000, 'k') + "=1", error));
    EXPECT_LT(error.size(), 100u);  // a short piece of the key at most
}

}  // namespace
}  // namespace kelvarro::web
