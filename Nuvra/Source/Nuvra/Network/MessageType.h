#pragma once

namespace nuvra::network {

// The message types of the transport itself; the game's own start at 7.
// Type 0 is no message: the empty result of a receive. Types 1 to 4 are
// notices a communicator queues for itself, 5 and 6 the keep-alive.
struct MessageType {
    enum Type : unsigned short {
        Connected = 1,
        ConnectionLost = 2,
        ServerFailed = 3,
        ServerStarted = 4,
        Ping = 5,
        Pong = 6,
    };
};

}  // namespace nuvra::network
