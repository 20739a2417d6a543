/*
 * Turns recall text into a list of records and back. The document's validity check and load share
 * one parser, so text that passes the check also yields its spins. An add changes the list in
 * memory first, then posts the whole list.
 */
#include "core/RecallStore.h"

#include <utility>

namespace kelvarro {

namespace {

// The spins of a recall document: {"spins": [...]}; nothing when the text is not one.
std::optional<nlohmann::json> spinsOf(const std::string& text, std::string* error) {
    // With exceptions off, bad text gives a discarded value instead of a throw.
    auto document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        *error = "not JSON";
        return std::nullopt;
    }
    const auto spins = document.is_object() ? document.find("spins") : document.end();
    if (spins == document.end() || !spins->is_array()) {
        *error = "no list of spins";
        return std::nullopt;
    }
    return std::move(*spins);
}

bool isRecallDocument(const std::string& text, std::string* error) {
    return spinsOf(text, error).has_value();
}

}  // namespace

FileRecallStore::FileRecallStore(std::filesystem::path folder, const Log& log, FileOps* ops,
                                 DocumentWriter* writer)
    : document_(std::move(folder), {kFileName, "recall", "the recall starts empty"}, isRecallDocument, log,
                ops, writer) {}

void FileRecallStore::load(std::int64_t nowSeconds) {
    records_.clear();
    const auto text = document_.load(nowSeconds);
    std::string error;
    const auto spins = text ? spinsOf(*text, &error) : std::nullopt;
    if (!spins)
        return;
    // insert skips repeats and drops from the front: 12 distinct records leave the last 10.
    for (const auto& record : *spins)
        insert(records_, record);
}

bool FileRecallStore::add(const nlohmann::json& record) {
    if (!isRecord(record))
        return false;
    if (insert(records_, record)) {
        // A repeated n posts nothing, yet add still returns true.
        nlohmann::json document{{"spins", records_}};
        // Invalid UTF-8 is replaced, where the default handler would throw.
        document_.post(document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
    return true;
}

}  // namespace kelvarro
