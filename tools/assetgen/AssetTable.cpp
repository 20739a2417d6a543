/*
 * Turns the text table of assets into a list of entries in the order of its lines. Each line loses
 * its comment, is split at white space and is checked field by field, with the kind deciding which
 * fields must follow. The first bad line throws with file and line number, so a caller gets the
 * full list or none.
 */
#include "AssetTable.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kelvarro::assetgen {

namespace {

// Gives 0 for "*". The exceptions of std::stoi, for text such as "abc" or a number too big for
// int, are replaced by one that tells where the field stands.
int sizeField(const std::string& field, const std::string& where) {
    if (field == "*") {
        return 0;
    }
    try {
        return std::stoi(field);
    } catch (const std::exception&) {
        throw std::runtime_error(where + ": \"" + field + "\" is not a size");
    }
}

}  // namespace

std::vector<AssetEntry> readAssetTable(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        throw std::runtime_error("cannot read " + file.string());
    }
    std::vector<AssetEntry> entries;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        const std::string where = file.string() + ":" + std::to_string(lineNumber);
        // Cutting at the hash comes before splitting, so a line holding just a comment has no
        // fields and is skipped like a blank one.
        if (const size_t hash = line.find('#'); hash != std::string::npos) {
            line.resize(hash);
        }
        std::istringstream fields(line);
        AssetEntry e;
        if (!(fields >> e.path)) {
            continue;
        }
        if (!(fields >> e.kind)) {
            throw std::runtime_error(where + ": missing kind");
        }
        // Sounds end here and keep the default frame count and sizes.
        if (e.kind == "sound") {
            entries.push_back(e);
            continue;
        }
        if (e.kind != "sheet" && e.kind != "picture" && e.kind != "stored") {
            throw std::runtime_error(where + ": unknown kind " + e.kind);
        }
        std::string frames, width, height;
        if (!(fields >> frames >> width >> height)) {
            throw std::runtime_error(where + ": needs frames, width and height");
        }
        e.frames = sizeField(frames, where);
        e.width = sizeField(width, where);
        e.height = sizeField(height, where);
        std::string extra;
        while (fields >> extra) {
            if (extra.rfind("blank=", 0) != 0) {
                throw std::runtime_error(where + ": unknown option " + extra);
            }
            // Skips the 6 characters of "blank=", so "blank=3,7" appends 3 and 7.
            std::istringstream list(extra.substr(6));
            std::string n;
            while (std::getline(list, n, ',')) {
                e.blankFrames.push_back(sizeField(n, where));
            }
        }
        entries.push_back(e);
    }
    return entries;
}

}  // namespace kelvarro::assetgen
