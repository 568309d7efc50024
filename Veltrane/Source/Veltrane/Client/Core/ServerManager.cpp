/*
 * Starts, watches and ends the one server process that the client runs for itself. The process is
 * kept in the shared process manager under a fixed name, and each method looks it up there anew.
 * Starting first ends an earlier server, then builds the command line and the environment, which
 * between them carry the account's name and password. Starting does not wait for readiness, so
 * callers ask for that afterwards.
 */
#include "Veltrane/Client/Core/ServerManager.h"

#include <memory>

#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/System/ArgumentManager.h"
#include "Nuvra/System/ProcessManager.h"
#include "Veltrane/Shared/Core/AccountSettings.h"
#include "Veltrane/Shared/Core/Paths.h"
#include "Veltrane/Shared/Core/ProcessControl.h"

namespace veltrane::client::core {

namespace {

using nuvra::core::Singleton;
using nuvra::system::Process;
using nuvra::system::ProcessManager;

const std::string SERVER_PROCESS = "Server";

ProcessManager& processes() { return Singleton<ProcessManager>::getInstance(); }

// The cast is unchecked, so nothing but a Process may be added under this name. A null result
// passes through, and the callers test for it.
Process* findServer() { return static_cast<Process*>(processes().find(SERVER_PROCESS)); }

}  // namespace

ServerManager::ServerManager() = default;

ServerManager::~ServerManager() = default;

// An earlier server is ended and its entry removed first, so the fixed name is free for the new
// process.
void ServerManager::start(const std::string& accountName, const std::string& accountPassword,
                          bool loopbackOnly) {
    terminate();
    // An empty directory: the program's own, which is ours.
    auto server = std::make_unique<Process>(makeCommandLine(accountName, accountPassword, loopbackOnly), "",
                                            false, makeEnvironment(accountPassword));
    // release gives up ownership here, and the entry stays with the process manager until
    // terminate removes it.
    processes().add(SERVER_PROCESS, server.release());
}

// A running process alone is not enough: the process control must also know its process id as that
// of a server. Until then the answer is false, as it is when no server was started or it has
// ended.
bool ServerManager::isReady() {
    Process* server = findServer();
    if (server == nullptr || !server->isRunning()) {
        return false;
    }
    return Singleton<shared::core::ProcessControl>::getInstance().isServer(
        static_cast<unsigned int>(server->getPid()));
}

void ServerManager::terminate() {
    Process* server = findServer();
    if (server == nullptr) {
        return;
    }
    if (server->isRunning()) {
        NUVRA_WARNING("Forcing termination of server process...");
        // The id is read before the process is ended, as it is still needed afterwards to remove
        // the server's entry from the process control.
        const auto pid = static_cast<unsigned int>(server->getPid());
        server->terminate(true);
        Singleton<shared::core::ProcessControl>::getInstance().removeServer(pid);
    }
    // This also runs for a server that ended by itself, so no stale entry keeps the name.
    processes().remove(SERVER_PROCESS);
}

std::vector<std::string> ServerManager::makeCommandLine(const std::string& accountName,
                                                        const std::string& accountPassword,
                                                        bool loopbackOnly) {
    // By its path in our directory: no search along PATH.
    std::vector<std::string> commandLine = {shared::core::SERVER_EXECUTABLE_FILE,
                                            "--account-name=" + accountName};
    // Every user of the machine can read a command line; and the option
    // would win over the environment.
    if (accountPassword.empty()) {
        // Only an empty password is stated here. Any other is left to makeEnvironment, so both
        // methods must be given the same password.
        commandLine.push_back("--account-password=");
    }
    // The server is started in development mode exactly when the client was.
    if (Singleton<nuvra::system::ArgumentManager>::getInstance().isSet("development")) {
        commandLine.push_back("--development");
    }
    // The port is looked up at each start, so a changed setting takes effect with the next server.
    commandLine.push_back("--port=" +
                          Singleton<nuvra::core::StringManager>::getInstance().get("gServerPort"));
    if (loopbackOnly) {
        commandLine.push_back("--loopback-only");
    }
    for (const char* option : {"--no-update", "--no-dedicated", "--run"}) {
        commandLine.push_back(option);
    }
    return commandLine;
}

Process::Environment ServerManager::makeEnvironment(const std::string& accountPassword) {
    // The equals sign belongs to the prefix, so a variable whose name merely begins with the same
    // text is kept.
    const std::string prefix = shared::core::ACCOUNT_PASSWORD_VARIABLE + "=";
    Process::Environment environment;
    // An inherited password entry is dropped, so the server gets at most the one added below and
    // not a second, older value.
    for (std::string& entry : Process::getEnvironment()) {
        if (entry.compare(0, prefix.size(), prefix) != 0) {
            environment.push_back(std::move(entry));
        }
    }
    // With an empty password the variable is absent altogether, and the command line says that the
    // password is empty.
    if (!accountPassword.empty()) {
        environment.push_back(prefix + accountPassword);
    }
    return environment;
}

}  // namespace veltrane::client::core
