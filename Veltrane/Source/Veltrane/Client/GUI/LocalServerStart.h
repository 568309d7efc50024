#pragma once

#include <string>

#include "Nuvra/Core/CountdownTimer.h"

namespace veltrane::client::gui {

// The road to a game on the client's own server, up to the connection: the
// local server manager starts the server, then each pass asks whether the
// process registry names it ready, for at most five seconds of frame time,
// and connects to it as the game server once it is. A server not ready in
// time is ended.
class LocalServerStart {
public:
    static constexpr unsigned int SERVER_TIME = 5000;

    enum Outcome : unsigned int { WAITING = 0, CONNECTING = 1, FAILED = 2 };

    LocalServerStart();

    // The password, the account's stored hash, reaches the server only
    // through its environment. Starts the wait afresh.
    void start(const std::string& accountName, const std::string& accountPassword, bool loopbackOnly);
    // One pass of the wait. Readiness is asked before the time runs on, so a
    // server that becomes ready in the pass that ends the wait is connected to.
    Outcome wait(unsigned int elapsedMilliseconds);

private:
    nuvra::core::CountdownTimer serverTimer;
};

}  // namespace veltrane::client::gui
