/*
 * Stores the settings record as JSON text and reads it back, in memory or in a file. Both stores
 * encode on saving and decode on loading, so neither holds on to the record itself. The file store
 * leaves the disk work to a DurableDocument, which is given isRecord to judge whether a text is a
 * record. On loading, the text that the document returns is decoded here, and its oddities go to
 * the log.
 */
#include "core/SettingsStore.h"

#include <utility>

#include "core/SettingsJson.h"

namespace kelvarro {

// --- MemorySettingsStore ----------------------------------------------------------

bool MemorySettingsStore::save(const GameSettings& settings) {
    // Counted in both modes. CountOnly leaves text_ alone, so a later load still finds whatever
    // setText put there.
    ++saves_;
    if (mode_ == Mode::Encode)
        text_ = encodeSettings(settings);
    return true;
}

std::optional<GameSettings> MemorySettingsStore::load(std::int64_t /*nowSeconds*/) {
    if (!text_)
        return std::nullopt;
    return decodeSettings(*text_);
}

// --- FileSettingsStore ----------------------------------------------------------------

namespace {

const char* const kSaveFailedNotice =
    "Your progress could not be saved. The game goes on and keeps trying; your last saved progress is "
    "safe.";
const char* const kSavingHeldNotice =
    "Your saved game could not be read just now, so this session will not be saved. Your saved game is "
    "left as it was: restart the game to play on with it.";

bool isRecord(const std::string& text, std::string* error) {
    // Decodes the whole text and drops the result. Oddities are not asked for, so a record that is
    // odd but readable passes.
    return decodeSettings(text, error).has_value();
}

}  // namespace

FileSettingsStore::FileSettingsStore(std::filesystem::path folder, const Log& log, FileOps* ops,
                                     DocumentWriter* writer)
    : document_(std::move(folder), {kFileName, "settings", "a new game starts"}, isRecord, log, ops, writer),
      log_(log) {}

void FileSettingsStore::setFailureNotice(std::function<void(const std::string&)> notice) {
    // The lambda owns the notice, so the caller's copy may go away. An empty notice is accepted
    // and does nothing. Any trouble other than SavingHeld gets the save-failed text.
    document_.setNotice([notice = std::move(notice)](DurableDocument::Trouble trouble) {
        if (notice)
            notice(trouble == DurableDocument::Trouble::SavingHeld ? kSavingHeldNotice : kSaveFailedNotice);
    });
}

bool FileSettingsStore::save(const GameSettings& settings) {
    return document_.save(encodeSettings(settings));
}

bool FileSettingsStore::post(const GameSettings& settings) {
    return document_.post(encodeSettings(settings));
}

std::optional<GameSettings> FileSettingsStore::load(std::int64_t nowSeconds) {
    const auto text = document_.load(nowSeconds);
    if (!text)
        return std::nullopt;
    std::vector<std::string> oddities;
    // No reason is asked for, so if decoding fails the caller just gets nothing.
    auto settings = decodeSettings(*text, nullptr, &oddities);
    for (const std::string& oddity : oddities)
        log_.line(std::string(kFileName) + ": " + oddity);
    return settings;
}

// --- The game's operations ------------------------------------------------------------

bool saveSettings(SettingsStore& store, const GameSettings& settings) {
    return store.save(settings);
}

std::optional<GameSettings> loadSettings(SettingsStore& store, std::int64_t nowSeconds) {
    return store.load(nowSeconds);
}

}  // namespace kelvarro
