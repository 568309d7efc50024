/*
 * Starts the local game server and waits for it by being called once per frame. After start, the
 * caller repeats wait until it returns something other than WAITING, and must then stop, since
 * another call on a ready server would connect again.
 */
#include "Veltrane/Client/GUI/LocalServerStart.h"

#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Network/TCPClient.h"
#include "Veltrane/Client/Core/ServerManager.h"
#include "Veltrane/Client/GUI/Connections.h"

namespace veltrane::client::gui {

namespace {

using nuvra::core::Singleton;

// The local server listens where only this machine reaches it.
const std::string LOCAL_HOST = "127.0.0.1";

core::ServerManager& servers() { return Singleton<core::ServerManager>::getInstance(); }

}  // namespace

LocalServerStart::LocalServerStart() : serverTimer(SERVER_TIME) {}

void LocalServerStart::start(const std::string& accountName, const std::string& accountPassword,
                             bool loopbackOnly) {
    servers().start(accountName, accountPassword, loopbackOnly);
    serverTimer.reset();
    serverTimer.start();
}

// CONNECTING means the connection has been asked for, not that it is up. With passes of 16
// milliseconds, the 313th reaches 5008 and ends the wait.
LocalServerStart::Outcome LocalServerStart::wait(unsigned int elapsedMilliseconds) {
    if (servers().isReady()) {
        // Its low 16 bits, as a port.
        const auto port = static_cast<unsigned short>(
            Singleton<nuvra::core::StringManager>::getInstance().getUnsignedInt("gServerPort"));
        Singleton<nuvra::network::TCPClient>::getInstance().connect(LOCAL_HOST, port, GAME_SERVER_CONNECTION);
        return CONNECTING;
    }
    serverTimer.update(elapsedMilliseconds);
    if (serverTimer.isExpired()) {
        servers().terminate();
        return FAILED;
    }
    return WAITING;
}

}  // namespace veltrane::client::gui
