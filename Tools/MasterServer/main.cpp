#include <chrono>
#include <filesystem>
#include <iostream>
#include <thread>

#include "MasterServer/AccountStore.h"
#include "MasterServer/ConnectionAcceptor.h"
#include "MasterServer/MasterServer.h"
#include "Nuvra/Core/DigestConversion.h"
#include "Nuvra/Core/Exception.h"
#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/SingletonManager.h"
#include "Nuvra/Core/StringUtilities.h"
#include "Nuvra/System/ArgumentManager.h"
#include "Nuvra/System/Base64.h"
#include "Nuvra/System/QuitSignal.h"
#include "Veltrane/Shared/Core/CommunicationEndpoint.h"
#include "Veltrane/Shared/Core/InputPatterns.h"
#include "Veltrane/Shared/Core/PasswordHashing.h"

namespace {

using veltrane::master::AccountStore;

// The link names the running program, so the default file lies beside the program whatever the
// working directory is. When the link cannot be read, the error code is set instead of an
// exception thrown, and the working directory is used.
std::string defaultAccountsFile() {
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::path(".") : program.parent_path()) / "VeltraneMaster.accounts";
}

// Stores the account whose password comes on standard input and prints the
// Base64 text of its password hash, the value a program keeps as its
// "pAccountPassword".
int addAccount(AccountStore& accounts, const std::string& name) {
    std::string password;
    std::getline(std::cin, password);
    // getline removes only the line feed. Input with CRLF line ends would leave a carriage return
    // in the password, and the hash would then belong to a different password.
    if (!password.empty() && password.back() == '\r') {
        password.pop_back();
    }
    // Both checks come before add and save, so a refused name leaves the stored accounts as they
    // were.
    if (!nuvra::core::matchRegex(name, veltrane::shared::core::NamePattern) ||
        accounts.findByName(name) != nullptr) {
        NUVRA_LOG("The account name \"" + name + "\" is invalid or taken.");
        return 1;
    }
    accounts.add(name, veltrane::shared::core::createPasswordHash(name, password, ""), "");
    accounts.save();
    // The printed value comes from hashPassword, not from the createPasswordHash result that the
    // store was given.
    nuvra::system::SHA256 hash = veltrane::shared::core::hashPassword(name, password);
    NUVRA_LOG(nuvra::system::Base64::encode(nuvra::core::toRawString(hash.getData())));
    return 0;
}

int serve(AccountStore& accounts, unsigned short port, bool outdated) {
    // SIGINT and SIGTERM end the loop below after the message at hand, so an
    // account being stored is written whole.
    nuvra::system::QuitSignal::install();
    veltrane::master::ConnectionAcceptor acceptor(port);
    // The number is asked of the acceptor because port 0 requests a free port, whose number is
    // known only once the acceptor exists.
    NUVRA_LOG("Listening on 127.0.0.1:" + nuvra::core::toString(acceptor.getPort()) + ".");
    veltrane::master::MasterServer server(acceptor, accounts, outdated);
    while (!nuvra::system::QuitSignal::isRequested()) {
        // The pause comes only when there was nothing to handle, so a backlog is worked off
        // without delay while an idle server does not spin.
        if (!server.handleMessages()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    return 0;
}

int run(int argc, char** argv) {
    nuvra::core::Singleton<nuvra::core::Logger>::getInstance().setPrintTimestamp(false);
    nuvra::system::ArgumentManager& arguments =
        nuvra::core::Singleton<nuvra::system::ArgumentManager>::getInstance();
    arguments.addOption("port", "PORT", "Listens on this port of 127.0.0.1 (0: a free one).", false);
    arguments.addOption("accounts-file", "PATH", "Keeps the accounts in this file.", false);
    arguments.addOption("add-account", "NAME",
                        "Stores an account with the password read from standard input.", false);
    arguments.addOption("outdated", "", "Answers every log-in and registration as outdated.", false);
    arguments.addOption("help", "", "Lists the options and exits.", false);
    arguments.setArguments(argc, argv);
    // A mistyped option would otherwise serve on the default port and keep it
    // from the next start that means it.
    for (const std::string& unknown : arguments.findUnknownArguments()) {
        // The return inside the loop means that only the first unknown option is reported.
        std::cerr << "Unknown option \"" << unknown << "\"; --help lists the options." << std::endl;
        return 2;
    }
    arguments.set();
    if (arguments.isSet("help")) {
        arguments.printOptions(std::cout);
        return 0;
    }
    unsigned short port = veltrane::shared::core::CommunicationEndpoint::PORT;
    // Without --port nothing is parsed and the shared default stays in place.
    if (arguments.isSet("port") && !nuvra::core::parseText(arguments.getValue("port"), port)) {
        std::cerr << "Invalid value \"" << arguments.getValue("port")
                  << "\" for --port: expected a port number from 0 to 65535." << std::endl;
        return 1;
    }
    // The store is built after the help and the port check, so those exits do not touch the
    // accounts file.
    AccountStore accounts(arguments.isSet("accounts-file") ? arguments.getValue("accounts-file")
                                                           : defaultAccountsFile());
    // Adding an account takes precedence over serving: a port or --outdated given with it has no
    // effect.
    if (arguments.isSet("add-account")) {
        return addAccount(accounts, arguments.getValue("add-account"));
    }
    return serve(accounts, port, arguments.isSet("outdated"));
}

}  // namespace

int main(int argc, char** argv) {
    // Failure is assumed until run returns, so an exception caught below ends the program with
    // status 1.
    int status = 1;
    try {
        status = run(argc, argv);
    } catch (const nuvra::core::Exception& failure) {
        // An exception that was logged where it arose is not logged a second time.
        if (!failure.isLogged()) {
            NUVRA_LOG(failure.what());
        }
    } catch (const std::exception& failure) {
        NUVRA_LOG(std::string("Could not serve: ") + failure.what());
    }
    // This stands after the handlers because they still log through a singleton, and it runs
    // whether run returned or threw.
    nuvra::core::SingletonManager::getInstance().destroyAll();
    return status;
}
