/*
 * Drives the shared start-up for the tests, steered by environment variables. The constructor and
 * init set up the names and files of the probe, Game::init calls back for options and settings,
 * and init then fails, updates or reports values as asked. finish saves the account file before
 * the general one.
 */
#include "GameProbe.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/System/ArgumentManager.h"
#include "Nuvra/System/Executable.h"
#include "Veltrane/Shared/Core/AccountSettings.h"
#include "Veltrane/Shared/Core/CommandLineOptions.h"
#include "Veltrane/Shared/Core/Paths.h"
#include "Veltrane/Shared/Core/SettingsSchema.h"
#include "Veltrane/Shared/Core/Updater.h"

namespace veltrane::shared::game::test {

namespace {

using nuvra::core::Singleton;

// A variable set to an empty text counts as set.
bool isSet(const char* variable) { return std::getenv(variable) != nullptr; }

// A std::string must not be built from a null pointer, so an unset variable reads as empty.
std::string getVariable(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr ? value : "";
}

}  // namespace

GameProbe::GameProbe()
    : Game("VeltraneGameProbe.log", "VeltraneGameProbe.cfg", true, isSet("VELTRANE_PROBE_REQUIRE_RUN")) {}

void GameProbe::init() {
    Singleton<nuvra::core::Logger>::getInstance().setErrorLogFile(core::LOGS_DIRECTORY +
                                                                  "VeltraneGameProbe.error.log");
    Singleton<nuvra::system::Executable>::getInstance().setName("Veltrane Game Probe");
    // Done before Game::init, which may end the program, so that runs with "version" or "help" are
    // recorded too.
    recordArguments();
    Game::init();
    if (isSet("VELTRANE_PROBE_FAIL")) {
        NUVRA_ERROR("Probe start-up failed.");
    }
    if (isSet("VELTRANE_PROBE_UPDATE")) {
        core::Updater updater;
        updater.runUnthreaded();
    }
    writeValues();
}

void GameProbe::registerArguments() {
    core::registerUpdaterArguments();
    if (isSet("VELTRANE_PROBE_REQUIRE_RUN")) {
        Singleton<nuvra::system::ArgumentManager>::getInstance().addOption(
            "run", "", "Safety flag required for execution.", false);
    }
}

void GameProbe::registerSettings() {
    core::registerGeneralSettings();
    Game::registerSettings();
}

void GameProbe::finish() {
    // Game::finish covers only the general file; without this call Account.cfg would not be
    // written.
    Singleton<core::AccountSettings>::getInstance().save();
    Game::finish();
}

void GameProbe::writeValues() const {
    if (!isSet("VELTRANE_PROBE_VALUES_FILE")) {
        return;
    }
    std::ofstream values(getVariable("VELTRANE_PROBE_VALUES_FILE"));
    std::istringstream keys(getVariable("VELTRANE_PROBE_KEYS"));
    std::string key;
    // Splits at any white space; an empty list leaves an empty file. Keys that are not found are
    // skipped.
    while (keys >> key) {
        if (auto* value = static_cast<const std::string*>(
                Singleton<nuvra::core::StringManager>::getInstance().find(key))) {
            values << key << " = " << *value << '\n';
        }
    }
}

void GameProbe::recordArguments() const {
    if (!isSet("VELTRANE_PROBE_ARGUMENTS_FILE")) {
        return;
    }
    std::ofstream record(getVariable("VELTRANE_PROBE_ARGUMENTS_FILE"), std::ios::app);
    // Empty before the first argument, so the line has no blank at either end.
    std::string separator;
    for (const std::string& argument :
         Singleton<nuvra::system::ArgumentManager>::getInstance().getArguments()) {
        record << separator << argument;
        separator = " ";
    }
    record << '\n';
}

}  // namespace veltrane::shared::game::test
