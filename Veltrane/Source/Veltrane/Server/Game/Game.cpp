/*
 * Starts the dedicated server on top of the shared program base: overrides register options and
 * settings, init lets the updater finish, then builds the server and runs it. The steps hold no
 * members of their own and share state through singletons such as the argument manager, the logger
 * and the executable's name. On an exception, handle first withdraws what this process has
 * registered, then passes on to the base.
 */
#include "Veltrane/Server/Game/Game.h"

#include "Nuvra/Core/Logger.h"
#include "Nuvra/Network/FileTransfer.h"
#include "Nuvra/System/ArgumentManager.h"
#include "Nuvra/System/Executable.h"
#include "Nuvra/System/Process.h"
#include "Nuvra/System/QuitSignal.h"
#include "Veltrane/Server/Core/Server.h"
#include "Veltrane/Server/Core/ServerInstancesControl.h"
#include "Veltrane/Server/Core/WorldSettings.h"
#include "Veltrane/Shared/Core/CommandLineOptions.h"
#include "Veltrane/Shared/Core/Paths.h"
#include "Veltrane/Shared/Core/Platform.h"
#include "Veltrane/Shared/Core/ProcessControl.h"
#include "Veltrane/Shared/Core/SettingsSchema.h"
#include "Veltrane/Shared/Core/Updater.h"

namespace veltrane::server::game {

namespace {

using nuvra::core::Singleton;
using nuvra::system::ArgumentManager;

const std::string DISPLAY_NAME = "Veltrane Server";

}  // namespace

Game::Game()
    : shared::game::Game(shared::core::SERVER_LOG_FILE, shared::core::SERVER_SETTINGS_FILE, true, true) {}

// The base handler comes last because both registrations must be given up before the program ends.
void Game::handle(const std::exception& exception) {
    if (shared::core::Updater::removeCache("")) {
        NUVRA_LOG("Updater cache removed. Try restarting.");
    }
    // Only a server started with "no-dedicated" takes its process id out of the registry here; for
    // the others this step is skipped.
    if (Singleton<ArgumentManager>::getInstance().isSet("no-dedicated")) {
        Singleton<shared::core::ProcessControl>::getInstance().removeServer(
            static_cast<unsigned int>(nuvra::system::Process::getCurrentPid()));
    }
    // Never created here: its own failure may be what is being handled.
    if (server::core::ServerInstancesControl::exists()) {
        Singleton<server::core::ServerInstancesControl>::getInstance().releaseSlot();
    }
    shared::game::Game::handle(exception);
}

void Game::init() {
    // From here on SIGINT and SIGTERM end the server through its main loop,
    // so its settings are written and its pool slot is given up.
    nuvra::system::QuitSignal::install();
    // Set before the base init, so that errors logged during it already go to the server's own
    // error file.
    Singleton<nuvra::core::Logger>::getInstance().setErrorLogFile(shared::core::LOGS_DIRECTORY +
                                                                  shared::core::SERVER_ERROR_LOG_FILE);
    // Must precede the user agent below, which reads this name back.
    Singleton<nuvra::system::Executable>::getInstance().setName(DISPLAY_NAME);
    shared::game::Game::init();

    NUVRA_LOG("Initializing updater...");
    {
        // The inner scope destroys the updater before the server is built, so nothing it holds
        // lasts through the server's run.
        shared::core::Updater updater;
        updater.runUnthreaded();
    }

    NUVRA_LOG("Initializing server...");
    // The name set above comes first, then the platform in brackets: "Veltrane Server (" +
    // PLATFORM + ")".
    nuvra::network::FileTransfer::setUserAgent(Singleton<nuvra::system::Executable>::getInstance().getName() +
                                               " (" + shared::core::PLATFORM + ")");
    server::core::Server server;
    server.run();
}

// The updater call already registers the common options too, so calling registerCommonArguments
// here as well would add those a second time.
void Game::registerArguments() {
    shared::core::registerUpdaterArguments();
    ArgumentManager& arguments = Singleton<ArgumentManager>::getInstance();
    arguments.addOption("loopback-only", "", "Listen only on the loopback device (127.0.0.1).", false);
    // The limit of 32 is only told to the user here; this call does not check the number.
    arguments.addOption("max-instances", "MAX_INSTANCES",
                        "Dynamically spawn instances up to given number (highest supported is 32).", false);
    arguments.addOption("no-dedicated", "", "Terminate once the host has left.", false);
    arguments.addOption("official", "", "Enables additional logging.", false);
    arguments.addOption("port", "PORT", "Port to listen on.", false);
    arguments.addOption("ranked", "", "Enables official statistics sending.", false);
    arguments.addOption("run", "", "Safety flag required for execution.", false);
}

void Game::registerSettings() {
    shared::core::registerGeneralSettings();
    server::core::registerWorldSettings();
    shared::game::Game::registerSettings();
}

// The answer comes from the command line, so it holds only once the options have been parsed.
bool Game::readsAccountFile() const {
    return !Singleton<ArgumentManager>::getInstance().isSet("loopback-only");
}

}  // namespace veltrane::server::game
