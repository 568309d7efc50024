#include "IdleRival.h"

#include <chrono>
#include <optional>

namespace veltrane::test {

IdleRival::IdleRival(std::uint16_t port, const std::string& name) : client(port) { client.join(name); }

void IdleRival::getReady() { client.send(READY); }

void IdleRival::keepUp() {
    // Long enough to read the socket: a shorter time-out rounds down to none
    // and only splits what was read before.
    while (const std::optional<Frame> frame = client.receive(std::chrono::milliseconds(5))) {
        // Authenticated once more: the game has started, in its first turn.
        if (frame->type == AUTHENTICATED || frame->type == WORLD_UPDATE_END) {
            client.send(READY);
        }
    }
}

}  // namespace veltrane::test
