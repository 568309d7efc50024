/*
 * Checks that the path constants fit together by plain concatenation. Directories bring their own
 * trailing slash and file names contain none, so a path is a base directory, an optional
 * subdirectory and a file name in that order.
 */
#include <gtest/gtest.h>

#include "Veltrane/Shared/Core/Paths.h"

namespace veltrane::shared::core {
namespace {

TEST(PathsTest, PathsAreJoinedWithoutSeparators) {
    EXPECT_EQ(CONFIG_DIRECTORY + ACCOUNT_SETTINGS_FILE, "../Config/Account.cfg");
    // The language file's ending is not part of any constant and has to be added by the caller.
    EXPECT_EQ(DATA_DIRECTORY + LANGUAGES_DIRECTORY + "English" + ".lng", "../Data/Languages/English.lng");
    EXPECT_EQ(MOD_DATA_DIRECTORY + TEXTURES_DIRECTORY + MAKER_LOGO_FILE,
              "../ModData/Textures/NuvraStudiosLogo.png");
    EXPECT_EQ(LOGS_DIRECTORY + CHECKSUMS_CACHE_FILE, "../Logs/Checksums.cache");
}

// A constant that is not listed here is not checked.
TEST(PathsTest, DirectoriesEndWithASlashAndFileNamesHoldNone) {
    for (const std::string& directory :
         {BINARIES_DIRECTORY, CONFIG_DIRECTORY, DATA_DIRECTORY, DOCS_DIRECTORY, LOGS_DIRECTORY,
          MOD_DATA_DIRECTORY, SCREENSHOTS_DIRECTORY, TEMP_DIRECTORY, ANIMATIONS_DIRECTORY, FONTS_DIRECTORY,
          HEIGHTFIELDS_DIRECTORY, LANGUAGES_DIRECTORY, MODELS_DIRECTORY, MUSIC_DIRECTORY, SHADERS_DIRECTORY,
          SOUNDS_DIRECTORY, TEXTURES_DIRECTORY}) {
        // Must stop the test on failure, because back() on an empty string is undefined.
        ASSERT_FALSE(directory.empty());
        EXPECT_EQ(directory.back(), '/') << directory;
    }
    for (const std::string& file :
         {ACCOUNT_SETTINGS_FILE, APPLY_UPDATE_LOG_FILE, CHANGE_LOG_FILE, CHECKSUMS_CACHE_FILE,
          CLIENT_ERROR_LOG_FILE, CLIENT_EXECUTABLE_FILE, CLIENT_LOG_FILE, CLIENT_NAME, CLIENT_SETTINGS_FILE,
          DOWNLOAD_UPDATE_LOG_FILE, MAKER_LOGO_FILE, SERVER_ERROR_LOG_FILE, SERVER_EXECUTABLE_FILE,
          SERVER_LOG_FILE, SERVER_SETTINGS_FILE}) {
        EXPECT_FALSE(file.empty());
        EXPECT_EQ(file.find('/'), std::string::npos) << file;
    }
}

// The paths start with "../", so they depend on the working directory being one level below the
// installation.
TEST(PathsTest, ProgramsAreNamedAsBuilt) {
    EXPECT_EQ(CLIENT_EXECUTABLE_FILE, "Veltrane");
    EXPECT_EQ(SERVER_EXECUTABLE_FILE, "VeltraneServer");
    EXPECT_EQ(LOGS_DIRECTORY + CLIENT_ERROR_LOG_FILE, "../Logs/Veltrane.error.log");
    EXPECT_EQ(CONFIG_DIRECTORY + SERVER_SETTINGS_FILE, "../Config/VeltraneServer.cfg");
}

}  // namespace
}  // namespace veltrane::shared::core
