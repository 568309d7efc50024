/*
 * Registers the options both programs share with the one argument manager. The updater's
 * registration calls the common one first, so a single call covers both groups. Other code looks
 * options up by the same text, so a name changed here must also change there.
 */
#include "Veltrane/Shared/Core/CommandLineOptions.h"

#include "Nuvra/System/ArgumentManager.h"

namespace veltrane::shared::core {

namespace {

// Spares the lists below the singleton access; the last argument keeps an option out of the help
// list.
void addOption(const char* name, const char* argument, const char* description, bool hidden) {
    nuvra::core::Singleton<nuvra::system::ArgumentManager>::getInstance().addOption(name, argument,
                                                                                    description, hidden);
}

}  // namespace

void registerCommonArguments() {
    addOption("account-name", "ACCOUNT_NAME", "Overrides account name in settings file.", false);
    addOption("account-password", "ACCOUNT_PASSWORD", "Overrides account password in settings file.", false);
    // CommunicationEndpoint asks for this one to choose the development host, although the help
    // list does not show it.
    addOption("development", "", "Development mode.", true);
    addOption("help", "", "Display help and exit.", false);
    addOption("log-file", "LOG_FILE", "Write to custom log file (relative path from Logs/).", false);
    addOption("settings-file", "SETTINGS_FILE",
              "Use custom settings configuration file (relative path from Config/).", false);
    addOption("version", "", "Display version information and exit.", false);
}

// Adds six options to the seven common ones, thirteen in all, of which four are hidden:
// "development", "apply-update", "generate-update" and "signing-key".
void registerUpdaterArguments() {
    registerCommonArguments();
    addOption("apply-update", "", "Apply downloaded update.", true);
    addOption("force-update", "", "Update even if executables are still being used.", false);
    addOption("generate-update", "PLATFORM", "Generate update for the specified platform.", true);
    addOption("no-update", "", "Do not check for updates.", false);
    addOption("signing-key", "PRIVATE_KEY_PEM", "Sign the generated update list with this Ed25519 key.",
              true);
    addOption("update", "", "Exit after updating.", false);
}

}  // namespace veltrane::shared::core
