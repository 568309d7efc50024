/*
 * Writes and reads a disconnect notice as title key, then reason; both operators must keep this
 * order or the texts are swapped.
 */
#include "Veltrane/Shared/Core/DisconnectNotice.h"

namespace veltrane::shared::core {

nuvra::core::Packet& operator<<(nuvra::core::Packet& packet, const DisconnectNotice& notice) {
    return packet << notice.titleKey << notice.reason;
}

nuvra::core::Packet& operator>>(nuvra::core::Packet& packet, DisconnectNotice& notice) {
    return packet >> notice.titleKey >> notice.reason;
}

}  // namespace veltrane::shared::core
