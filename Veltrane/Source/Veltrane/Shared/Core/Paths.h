#pragma once

#include <string>

namespace veltrane::shared::core {

// Directories and fixed file names of an installation, relative to the
// binaries directory, which is the programs' working directory. Paths are
// joined without a separator (directory, sub-directory, file name), so every
// directory ends with "/". Defined inline: every file that includes this one
// sees them built before its own static objects.

// Siblings of the binaries directory.
inline const std::string BINARIES_DIRECTORY = "../Binaries/";
inline const std::string CONFIG_DIRECTORY = "../Config/";
inline const std::string DATA_DIRECTORY = "../Data/";
inline const std::string DOCS_DIRECTORY = "../Docs/";
inline const std::string LOGS_DIRECTORY = "../Logs/";
inline const std::string MOD_DATA_DIRECTORY = "../ModData/";
inline const std::string SCREENSHOTS_DIRECTORY = "../ScreenShots/";
inline const std::string TEMP_DIRECTORY = "../Temp/";

// Sub-directories of the data and mod data directories.
inline const std::string ANIMATIONS_DIRECTORY = "Animations/";
inline const std::string FONTS_DIRECTORY = "Fonts/";
inline const std::string HEIGHTFIELDS_DIRECTORY = "Heightfields/";
inline const std::string LANGUAGES_DIRECTORY = "Languages/";
inline const std::string MODELS_DIRECTORY = "Models/";
inline const std::string MUSIC_DIRECTORY = "Music/";
inline const std::string SHADERS_DIRECTORY = "Shaders/";
inline const std::string SOUNDS_DIRECTORY = "Sounds/";
inline const std::string TEXTURES_DIRECTORY = "Textures/";

inline const std::string ACCOUNT_SETTINGS_FILE = "Account.cfg";
inline const std::string APPLY_UPDATE_LOG_FILE = "ApplyUpdate.log";
inline const std::string CHANGE_LOG_FILE = "ChangeLog.txt";
inline const std::string CHECKSUMS_CACHE_FILE = "Checksums.cache";
inline const std::string CLIENT_ERROR_LOG_FILE = "Veltrane.error.log";
inline const std::string CLIENT_EXECUTABLE_FILE = "Veltrane";
inline const std::string CLIENT_LOG_FILE = "Veltrane.log";
inline const std::string CLIENT_NAME = "Veltrane";
inline const std::string CLIENT_SETTINGS_FILE = "Veltrane.cfg";
inline const std::string DOWNLOAD_UPDATE_LOG_FILE = "DownloadUpdate.log";
inline const std::string MAKER_LOGO_FILE = "NuvraStudiosLogo.png";
inline const std::string SERVER_ERROR_LOG_FILE = "VeltraneServer.error.log";
inline const std::string SERVER_EXECUTABLE_FILE = "VeltraneServer";
inline const std::string SERVER_LOG_FILE = "VeltraneServer.log";
inline const std::string SERVER_SETTINGS_FILE = "VeltraneServer.cfg";

}  // namespace veltrane::shared::core
