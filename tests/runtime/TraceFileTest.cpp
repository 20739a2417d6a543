/*
 * Checks a line-by-line trace writer against the real file system: opening empties an existing
 * file, each write can be read through a second stream while the trace stays open, and after a
 * failed open the object reports itself closed and refuses writes.
 */
#include "runtime/TraceFile.h"

#include <gtest/gtest.h>

#include <fstream>

#include "runtime/TestApp.h"

namespace kelvarro {
namespace {

std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(TraceFile, EmptiesTheFileAndEachLineIsOnDiskAsSoonAsItIsWritten) {
    const auto file = test::tempFolder("trace") / "spins.jsonl";
    // The temporary stream is closed at the end of this statement, so the old text is on disk
    // before the trace opens the file.
    std::ofstream(file) << "an older run\n";
    TraceFile trace;
    std::string error;
    ASSERT_TRUE(trace.open(file, error)) << error;
    EXPECT_EQ(contents(file), "");
    EXPECT_TRUE(trace.write(R"({"spin":1})"));
    EXPECT_EQ(contents(file), "{\"spin\":1}\n");  // read while the trace is still open
    EXPECT_TRUE(trace.write(R"({"spin":2})"));
    EXPECT_EQ(contents(file), "{\"spin\":1}\n{\"spin\":2}\n");
}

TEST(TraceFile, AnUnwritablePathIsRefusedWithAReasonAndAClosedTraceWritesNothing) {
    const auto dir = test::tempFolder("trace-bad");
    // The first path fails because its parent folder is never created, the second because it is
    // itself a folder.
    for (const auto& bad : {dir / "missing" / "spins.jsonl", dir}) {
        TraceFile trace;
        std::string error;
        EXPECT_FALSE(trace.open(bad, error)) << bad;
        EXPECT_NE(error.find(bad.string()), std::string::npos) << error;
        EXPECT_FALSE(trace.isOpen());
        EXPECT_FALSE(trace.write("lost"));
    }
}

}  // namespace
}  // namespace kelvarro
