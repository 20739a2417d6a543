#pragma once
// A test in a fresh folder of its own, removed afterwards, with a log whose
// lines it keeps and whole-file reads and writes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/Log.h"

namespace kelvarro::test {

class FolderTest : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "kelvarro-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    Log log() {
        return Log([this](std::string_view text) { lines.emplace_back(text); });
    }
    std::filesystem::path at(const std::string& name) const { return folder / name; }
    static std::string read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void write(const std::filesystem::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    std::filesystem::path folder;
    std::vector<std::string> lines;
};

}  // namespace kelvarro::test
