/*
 * Carries a profile through a packet. The session key travels separately in front, because the
 * PlayerAccount operators leave out the record's own.
 */
#include "Veltrane/Shared/Core/PlayerProfile.h"

namespace veltrane::shared::core {

nuvra::core::Packet& operator<<(nuvra::core::Packet& packet, const PlayerProfile& profile) {
    return packet << profile.sessionKey << profile.account << profile.accountName;
}

nuvra::core::Packet& operator>>(nuvra::core::Packet& packet, PlayerProfile& profile) {
    return packet >> profile.sessionKey >> profile.account >> profile.accountName;
}

}  // namespace veltrane::shared::core
