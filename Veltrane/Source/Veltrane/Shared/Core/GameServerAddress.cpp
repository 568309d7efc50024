/*
 * Carries a game server's address through a packet as host, then port; both operators must keep
 * that same order.
 */
#include "Veltrane/Shared/Core/GameServerAddress.h"

namespace veltrane::shared::core {

nuvra::core::Packet& operator<<(nuvra::core::Packet& packet, const GameServerAddress& address) {
    return packet << address.host << address.port;
}

nuvra::core::Packet& operator>>(nuvra::core::Packet& packet, GameServerAddress& address) {
    return packet >> address.host >> address.port;
}

}  // namespace veltrane::shared::core
