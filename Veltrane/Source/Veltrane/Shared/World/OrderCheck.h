#pragma once

#include "Nuvra/Core/Packet.h"

namespace veltrane::shared::world {

class World;

// Decides on the server whether a client's order packet may be relayed and
// applied: it must be of the current turn, and every record must order one
// of the sender's own actors onto a territory that actor may go to. A packet
// that fails is dropped whole; the check reads a copy, so the packet itself
// stays unread for the relay and the reader.
class OrderCheck {
public:
    explicit OrderCheck(const World& world);

    bool acceptsUnitTargets(nuvra::core::Packet packet, unsigned int senderID) const;
    // A territory of -1 withdraws the operation and is always a valid target.
    bool acceptsOperationTargets(nuvra::core::Packet packet, unsigned int senderID) const;

private:
    const World& world;
};

}  // namespace veltrane::shared::world
