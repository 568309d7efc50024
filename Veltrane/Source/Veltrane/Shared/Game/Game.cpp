#include "Veltrane/Shared/Game/Game.h"

#include <boost/filesystem.hpp>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/System/ArgumentManager.h"
#include "Nuvra/System/Executable.h"
#include "Veltrane/Shared/Core/AccountSettings.h"
#include "Veltrane/Shared/Core/Paths.h"
#include "Veltrane/Shared/Core/Platform.h"
#include "Veltrane/Shared/Core/Settings.h"
#include "Veltrane/Shared/Core/SettingsSchema.h"
#include "Veltrane/Shared/Core/Version.h"

namespace veltrane::shared::game {

namespace {

using nuvra::core::Singleton;
using nuvra::core::StringManager;
using nuvra::system::ArgumentManager;
using namespace veltrane::shared::core;

const std::string LANGUAGE_EXTENSION = ".lng";

// The log is emptied once, unless kept, and then only appended to: when
// something outside cuts the file short, the next line goes to its new end
// instead of to the old position behind a run of NUL bytes.
void openLogFile(const std::string& path, bool keep) {
    if (!keep) {
        std::ofstream(path, std::ios_base::out | std::ios_base::trunc);
    }
    Singleton<nuvra::core::Logger>::getInstance().setLogFile(path, std::ios_base::out | std::ios_base::app);
}

// "Servers/Ranked.cfg" gives "Ranked.log".
std::string logFileNameOf(const std::string& settingsFileName) {
    std::string leaf = settingsFileName.substr(settingsFileName.find_last_of('/') + 1);
    return leaf.substr(0, leaf.find_last_of('.')) + ".log";
}

std::string languageFile(const std::string& directory, const std::string& language) {
    return directory + LANGUAGES_DIRECTORY + language + LANGUAGE_EXTENSION;
}

bool isReadableFile(const std::string& path) {
    boost::system::error_code unreadable;
    if (!boost::filesystem::is_regular_file(path, unreadable)) {
        return false;
    }
    std::ifstream file(path);
    file.peek();
    return file.is_open() && !file.bad();
}

}  // namespace

Game::Game(const std::string& logFileName, const std::string& settingsFileName, bool saveSettings,
           bool requireRun)
    : requireRun(requireRun), logFileName(logFileName), saveSettings(saveSettings) {
    Singleton<Settings>::getInstance().setFileName(settingsFileName);
}

Game::~Game() { NUVRA_LOG("Quit."); }

void Game::handle(const std::exception& exception) { Application::handle(exception); }

void Game::run() {
    init();
    finish();
}

void Game::init() {
    initCore();
    initConfig();
    initLanguage();
}

void Game::registerSettings() { registerAccountSettings(); }

bool Game::readsAccountFile() const { return true; }

void Game::finish() {
    if (saveSettings) {
        Singleton<Settings>::getInstance().save();
    }
}

void Game::initCore() {
    try {
        boost::filesystem::create_directory(LOGS_DIRECTORY);
        boost::filesystem::create_directory(CONFIG_DIRECTORY);
    } catch (const boost::filesystem::filesystem_error& failure) {
        NUVRA_WARNING(failure.what());
    }

    registerArguments();
    ArgumentManager& arguments = Singleton<ArgumentManager>::getInstance();
    arguments.set();
    // The log file named by "log-file" wins over the one named after the settings file.
    if (arguments.isSet("settings-file")) {
        Singleton<Settings>::getInstance().setFileName(arguments.getValue("settings-file"));
        logFileName = logFileNameOf(arguments.getValue("settings-file"));
    }
    if (arguments.isSet("log-file")) {
        logFileName = arguments.getValue("log-file");
    }
    // The log may be that of a program running in the same installation:
    // only a run that goes on to do the program's work empties it, one that
    // only prints the version or the options leaves it alone, and every
    // other run adds its lines at the end.
    const bool printsOnly = arguments.isSet("version") || arguments.isSet("help");
    const bool goesOn = (!requireRun || arguments.isSet("run")) && !arguments.isSet("generate-update");
    if (!logFileName.empty() && !printsOnly) {
        openLogFile(LOGS_DIRECTORY + logFileName, !goesOn);
    }

    NUVRA_LOG(Singleton<nuvra::system::Executable>::getInstance().getName() + " " +
              Singleton<Version>::getInstance().getText() + " (" + PLATFORM + ")");
    NUVRA_LOG("Copyright (C) Nuvra Studios.");
    NUVRA_LOG("All rights reserved.");

    // quit ends the process without unwinding: neither finish nor the
    // destructor runs, so a refused start logs its own "Quit.".
    if (arguments.isSet("version")) {
        quit();
    }
    if (arguments.isSet("help")) {
        printOptions();
        quit();
    }
    if (requireRun && !arguments.isSet("run")) {
        NUVRA_LOG("No \"--run\" argument given.");
        NUVRA_LOG("Quit.");
        quit();
    }
}

void Game::printOptions() {
    std::stringstream list;
    Singleton<ArgumentManager>::getInstance().printOptions(list);
    std::string line;
    while (std::getline(list, line)) {
        if (!line.empty()) {
            NUVRA_LOG(line);
        }
    }
}

void Game::initConfig() {
    NUVRA_LOG("Initializing config...");
    registerSettings();
    Settings& settings = Singleton<Settings>::getInstance();
    AccountSettings& account = Singleton<AccountSettings>::getInstance();
    if (!settings.getFileName().empty()) {
        settings.load();
        if (readsAccountFile()) {
            account.load();
        }
    }

    // The hash may come from the parent's environment instead of the command
    // line, where every user could read it; the option wins.
    ArgumentManager& arguments = Singleton<ArgumentManager>::getInstance();
    if (arguments.isSet("account-name")) {
        account.setOverride("pAccountName", arguments.getValue("account-name"));
    }
    if (const char* passwordHash = std::getenv(ACCOUNT_PASSWORD_VARIABLE.c_str())) {
        account.setOverride("pAccountPassword", passwordHash);
    }
    if (arguments.isSet("account-password")) {
        account.setOverride("pAccountPassword", arguments.getValue("account-password"));
    }
}

void Game::initLanguage() {
    NUVRA_LOG("Initializing language...");
    StringManager& strings = Singleton<StringManager>::getInstance();
    // Every text the program logs, sends or shows falls back to this table;
    // without it the first of them would end the program in the middle of a
    // game instead of now.
    // Not so for the copy that applies an update: it runs in ../Temp/Binaries/,
    // whose ../Data/ holds only what the update brings, and it only puts files
    // in place and starts the installed program again.
    const std::string defaultFile = languageFile(DATA_DIRECTORY, DEFAULT_LANGUAGE);
    bool applyingUpdate = Singleton<ArgumentManager>::getInstance().isSet("apply-update");
    if (!applyingUpdate && !isReadableFile(defaultFile)) {
        NUVRA_ERROR("Could not read language file \"" + defaultFile + "\".");
    }
    // Another language is read over English, so a key it lacks keeps its English text.
    strings.setFromFile(defaultFile, nullptr);
    const std::string language = strings.get("gLanguage");
    const std::string modFile = languageFile(MOD_DATA_DIRECTORY, language);
    boost::system::error_code unreadable;
    if (boost::filesystem::exists(modFile, unreadable)) {
        strings.setFromFile(modFile, nullptr);
    } else if (language != DEFAULT_LANGUAGE) {
        strings.setFromFile(languageFile(DATA_DIRECTORY, language), nullptr);
    }
}

}  // namespace veltrane::shared::game
