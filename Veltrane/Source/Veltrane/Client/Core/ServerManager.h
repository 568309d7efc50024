#pragma once

#include <string>
#include <vector>

#include "Nuvra/Core/Singleton.h"
#include "Nuvra/System/Process.h"

namespace veltrane::client::core {

// The one owner of the game server this client starts for a game of its own,
// a VeltraneServer from the client's working directory kept in the process
// manager as "Server". It launches the server and tells whether it is ready;
// connecting to it and giving up in time are the caller's. Neither this
// object's end nor the client's end stops the server: it ends itself when its
// host has left.
class ServerManager : public nuvra::core::Singleton<ServerManager> {
public:
    ServerManager();
    ~ServerManager() override;

    // Ends a server started earlier, then starts one. The password (the
    // account's stored hash) reaches the server only through its environment.
    // Throws the process's start error, leaving no server.
    void start(const std::string& accountName, const std::string& accountPassword, bool loopbackOnly);
    // The server runs and the process registry names it the server.
    bool isReady();
    // Ends the server, if one runs, and forgets it.
    void terminate();

    // The server's command line, program first.
    static std::vector<std::string> makeCommandLine(const std::string& accountName,
                                                    const std::string& accountPassword, bool loopbackOnly);
    // Ours without the password variable, which carries the password when there is one.
    static nuvra::system::Process::Environment makeEnvironment(const std::string& accountPassword);
};

}  // namespace veltrane::client::core
