// The generator's own rules: sheet layout, source templates, and clean failures on bad sources.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "PaytablePages.h"
#include "Raster.h"
#include "Sheet.h"
#include "SheetPlan.h"
#include "Template.h"
#include "Titles.h"
#include "core/MachineId.h"
#include "rules/SlotRule.h"

namespace fs = std::filesystem;
using namespace kelvarro::assetgen;

namespace {

// Gives a path in a folder named after the process id, so runs side by side do not overwrite each
// other's files. The folder is made if absent; the file is not.
fs::path scratch(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("kelvarro-assetgen-test-" + std::to_string(getpid()));
    fs::create_directories(dir);
    return dir / name;
}

void write(const fs::path& file, const std::string& text) {
    std::ofstream(file) << text;
}

}  // namespace

TEST(SheetLayout, FillsRowsUpToTheWidthLimit) {
    struct Case {
        int frames, cellWidth, columns, rows;
    };
    // The first two cases sit on either side of the limit: 12 cells of 340 make 4080 and fit,
    // while 12 of 346 make 4152 and do not, so 11 are used. Rows round up: 36 frames in 11 columns
    // need 4. Columns never exceed the frame count, as with 10 frames of 342.
    for (const Case c : {Case{36, 346, 11, 4}, Case{42, 340, 12, 4}, Case{10, 342, 10, 1},
                         Case{30, 192, 21, 2}, Case{1, 1558, 1, 1}, Case{9, 390, 9, 1}}) {
        const SheetLayout layout = sheetLayout(c.frames, c.cellWidth);
        EXPECT_EQ(layout.columns, c.columns) << c.frames << " frames of " << c.cellWidth;
        EXPECT_EQ(layout.rows, c.rows) << c.frames << " frames of " << c.cellWidth;
        EXPECT_LE(layout.columns * c.cellWidth, kMaxSheetWidth);
    }
}

TEST(Template, ExpandsExpressionsRepeatsAndFallbacks) {
    const Vars vars{{"t", 0.5}, {"k", 3}};
    struct Case {
        const char* text;
        const char* expected;
    };
    // With t = 0.5 and k = 3, t*10 - k is 5 - 3 = 2 and the inner repeat runs k-1 = 2 times. cos
    // takes degrees, the part after a bar stands in for an unknown name, and repeat counters start
    // at 0. A null expectation means the value itself is not fixed.
    for (const Case c :
         {Case{"${1 + 2*3}", "7"}, Case{"${t*10 - k}", "2"}, Case{"${-(k % 2)}", "-1"},
          Case{"${mix(10, 20, t)}", "15"}, Case{"${clamp(5, 0, 1)}", "1"}, Case{"${cos(180)}", "-1"},
          Case{"${missing|4}", "4"}, Case{"<!--repeat j 3-->[${j}]<!--end-->", "[0][1][2]"},
          Case{"<!--repeat i 2--><!--repeat j k-1-->${i}${j} <!--end--><!--end-->", "00 01 10 11 "},
          Case{"x=\"${rnd(4)}\"", nullptr}}) {
        const std::string out = expandTemplate(c.text, vars);
        if (c.expected) {
            EXPECT_EQ(out, c.expected) << c.text;
        } else {
            EXPECT_EQ(out, expandTemplate(c.text, vars)) << "rnd must be the same on every run";
        }
    }
    // In turn: an unknown name without a fallback, division by zero, an open parenthesis, a
    // missing operand, a repeat without its end, and an unknown function.
    for (const char* bad :
         {"${missing}", "${1/0}", "${(1}", "${1 +}", "<!--repeat j 2-->no end", "${nope(1)}"}) {
        EXPECT_THROW(expandTemplate(bad, vars), AssetError) << bad;
    }
}

TEST(SheetPlan, NamesTheFileOnBadInput) {
    const fs::path plan = scratch("bad.sheet.json");
    struct Case {
        const char* json;
        const char* mentions;
    };
    // The message must name the nearest culprit: the plan itself, the missing source or the
    // unknown easing. The last plan lists itself as source because that file exists, which leaves
    // the easing as the fault to report.
    for (const Case c :
         {Case{"{ not json", "bad.sheet.json"}, Case{R"({"frames": []})", "bad.sheet.json"},
          Case{R"({"frame": [10, 10], "frames": [{"src": "nowhere.svg"}]})", "nowhere.svg"},
          Case{R"({"frame": [10, 10], "frames": [{"src": "bad.sheet.json", "ease": "wobbly"}]})",
               "wobbly"}}) {
        write(plan, c.json);
        try {
            buildSheetPlan(plan);
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
}

TEST(SheetPlan, AnimationRunsInterpolateFromFirstToLastFrame) {
    const fs::path source = scratch("dot.svg");
    write(source,
          R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10"><circle r="${t*8}"/></svg>)");
    const fs::path plan = scratch("run.sheet.json");
    write(
        plan,
        R"({"frame": [20, 10], "frames": [{"src": "dot.svg", "count": 3, "from": {"opacity": 0}, "to": {"opacity": 1}}]})");
    // Three frames spread t evenly over 0, 0.5 and 1, so a radius of t*8 comes out as 0, 4 and 8.
    const SheetPlan sheet = buildSheetPlan(plan);
    ASSERT_EQ(sheet.frames.size(), 3u);
    EXPECT_NE(sheet.frames[0].text.find("r=\"0\""), std::string::npos);
    EXPECT_NE(sheet.frames[1].text.find("r=\"4\""), std::string::npos);
    EXPECT_NE(sheet.frames[2].text.find("r=\"8\""), std::string::npos);
    EXPECT_NE(sheet.frames[0].text.find("opacity=\"0\""), std::string::npos);
    EXPECT_NE(sheet.frames[2].text.find("width=\"20\" height=\"10\""), std::string::npos);
    // Sources are kept by canonical path, so the test must resolve its own path too; the temporary
    // folder may be reached through a link.
    EXPECT_EQ(sheet.sources.count(fs::weakly_canonical(source)), 1u);
}

TEST(AssetgenTool, FailsWithAMessageAndLeavesNoOutput) {
    const fs::path out = scratch("never.png");
    const fs::path plan = scratch("missing-source.sheet.json");
    write(plan, R"({"frame": [10, 10], "frames": [{"src": "gone.svg"}]})");
    const std::string command = std::string(KELVARRO_ASSETGEN) + " sheet --plan " + plan.string() +
                                " --out " + out.string() + " --work " + scratch("work").string() + " 2>" +
                                scratch("err.txt").string();
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_FALSE(fs::exists(out));
    std::ifstream err(scratch("err.txt"));
    const std::string message((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    EXPECT_NE(message.find("gone.svg"), std::string::npos) << message;
}

namespace {

// Removes the scratch folder once every test has run.
class ScratchCleanup : public ::testing::Environment {
  public:
    void TearDown() override {
        std::error_code ec;
        // Joining an empty name leaves a trailing separator, and parent_path strips it to give the
        // folder itself. The error code overload keeps a failed removal from throwing.
        fs::remove_all(scratch("").parent_path(), ec);
    }
};

// Registration happens during static initialization, before the tests run. GoogleTest owns the
// environment and deletes it, so the pointer must not be deleted here.
const auto* const kCleanup = ::testing::AddGlobalTestEnvironment(new ScratchCleanup);

}  // namespace

// The lobby's cards and the paytable pages name each machine from the one table of names.
TEST(MachineTitles, CardsAndPaytablesReadTheTableOfNames) {
    using kelvarro::MachineId;
    for (const auto& [machine, card] :
         {std::pair{MachineId::Pirate, KELVARRO_ART_DIR "/menupage/scenePirate.svg"},
          std::pair{MachineId::Jaguar, KELVARRO_ART_DIR "/menupage/sceneJaguar.svg"},
          std::pair{MachineId::Deer, KELVARRO_ART_DIR "/menupage/sceneDeer.svg"}}) {
        const std::string title(kelvarro::machineTitle(machine));
        const std::string drawn = expandMachineTitles(readText(card));
        // The angle brackets tie the title to a whole piece of text, so a longer name containing
        // it does not count.
        EXPECT_NE(drawn.find(">" + title + "<"), std::string::npos) << card;
        EXPECT_EQ(drawn.find(kTitleMark), std::string::npos) << card;
        for (const std::string& page : paytablePages(kelvarro::makeSlotRule(machine)))
            EXPECT_NE(page.find(">" + title + " \u00b7 page"), std::string::npos) << title;
    }
    // An unknown machine and a mark without its closing braces must both be refused.
    EXPECT_THROW(expandMachineTitles("<text>{{machineTitle:parrot}}</text>"), AssetError);
    EXPECT_THROW(expandMachineTitles("<text>{{machineTitle:deer</text>"), AssetError);
}
