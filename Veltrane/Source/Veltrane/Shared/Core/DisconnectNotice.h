#pragma once

#include <string>

#include "Nuvra/Core/Packet.h"
#include "Veltrane/Shared/Core/LanguageText.h"

namespace veltrane::shared::core {

// Why a game server closes a client's connection (Disconnect): the key of the
// message panel's title, then the reason as a language text. A client shows
// it with readText followed by readFormattedText.
struct DisconnectNotice {
    std::string titleKey;
    LanguageText reason;
};

nuvra::core::Packet& operator<<(nuvra::core::Packet& packet, const DisconnectNotice& notice);
nuvra::core::Packet& operator>>(nuvra::core::Packet& packet, DisconnectNotice& notice);

}  // namespace veltrane::shared::core
