// The window run's log file: every line there at once, and a bounded size.
#include "core/LogFile.h"

#include "FolderTest.h"

namespace kelvarro {
namespace {

using LogFileTest = test::FolderTest;

TEST_F(LogFileTest, EachLineIsInTheFileAsSoonAsItIsWrittenAfterWhatWasThere) {
    write(at("k.log"), "from the last run\n");
    LogFile file(at("k.log"));
    ASSERT_TRUE(file.ok());
    file.write("one");
    EXPECT_EQ(read(at("k.log")), "from the last run\none\n");  // flushed, the file still open
    file.write("two");
    EXPECT_EQ(read(at("k.log")), "from the last run\none\ntwo\n");
}

TEST_F(LogFileTest, PastItsBoundTheFileMovesAsideAndTheTwoStayBounded) {
    const std::string line(99, 'x');  // 100 bytes with its newline
    {
        LogFile file(at("k.log"), 1000);
        for (int i = 0; i < 95; ++i)
            file.write(line.substr(0, 90) + std::to_string(i + 100).substr(0, 3) + line.substr(0, 6));
    }
    const std::string current = read(at("k.log")), previous = read(at("k.log.1"));
    EXPECT_EQ(current.size(), 500u);  // lines 90 to 94
    EXPECT_EQ(previous.size(), 1000u);
    EXPECT_NE(current.find("194"), std::string::npos);
    EXPECT_NE(previous.find("189"), std::string::npos);
    EXPECT_EQ(previous.find("179"), std::string::npos);  // the part before that is gone
    EXPECT_FALSE(std::filesystem::exists(at("k.log.2")));

    // A file already past its bound at the start moves aside before the first line.
    LogFile again(at("k.log"), 400);
    again.write("fresh");
    EXPECT_EQ(read(at("k.log")), "fresh\n");
    EXPECT_EQ(read(at("k.log.1")), current);
}

TEST_F(LogFileTest, AFileThatCannotBeOpenedSaysSoAndTakesLinesQuietly) {
    LogFile file(at("no-such-folder") / "k.log");
    EXPECT_FALSE(file.ok());
    file.write("lost");
    EXPECT_FALSE(std::filesystem::exists(at("no-such-folder")));
}

}  // namespace
}  // namespace kelvarro
