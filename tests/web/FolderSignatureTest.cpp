// The browser writes the record's folder to its storage whenever the folder's
// signature changed: every save must change it, and nothing else may.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "FolderSignature.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "core/SettingsStore.h"

namespace kelvarro::web {
namespace {

std::filesystem::path freshFolder() {
    const auto dir =
        std::filesystem::temp_directory_path() / ("kelvarro-signature-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(FolderSignature, EverySaveOfTheRecordChangesItAndAQuietFolderDoesNot) {
    const auto dir = freshFolder();
    FolderSignature signature(dir);
    EXPECT_TRUE(signature.changed());  // the first look
    EXPECT_FALSE(signature.changed());
    const Log log;
    FileSettingsStore store(dir, log);
    GameSettings settings;
    settings.totalAmount = 300000;
    for (int save = 0; save < 3; ++save) {
        SCOPED_TRACE(save);
        // The same record again, of the same size, within the same instant: still a save.
        ASSERT_TRUE(store.save(settings));
        EXPECT_TRUE(signature.changed());
        EXPECT_FALSE(signature.changed());
    }
    std::filesystem::remove(dir / "gamesettings.json.bak");
    EXPECT_TRUE(signature.changed());  // a file gone
    std::filesystem::remove_all(dir);
    EXPECT_TRUE(signature.changed());  // the folder gone
    EXPECT_FALSE(signature.changed());
}

}  // namespace
}  // namespace kelvarro::web
