#pragma once

#include <string>
#include <vector>

#include "Nuvra/Core/Packet.h"

namespace veltrane::shared::core {

// A text as servers send it: the key of a language text and the strings that
// fill its gaps, up to the end of the payload; each client shows it in its
// own language.
struct LanguageText {
    std::string key;
    std::vector<std::string> arguments;
};

nuvra::core::Packet& operator<<(nuvra::core::Packet& packet, const LanguageText& text);
// Reads the key and then every string left in the packet.
nuvra::core::Packet& operator>>(nuvra::core::Packet& packet, LanguageText& text);

// The lobby's start countdown: the seconds left are part of the key
// ("lCountdown5" down to "lCountdown1"), which takes no argument.
LanguageText makeCountdownText(unsigned int secondsLeft);

// The language text of the key, for keys made from a peer's numbers or
// words: one that is no language key, or that the table lacks, is warned
// about and shown as itself.
std::string lookUpText(const std::string& key);
// The language text of one key read from the packet, looked up as above.
std::string readText(nuvra::core::Packet& packet);
// The language text of a key read from the packet, its gaps filled with the
// strings after it. Only language keys ("l...") are looked up: any other key,
// or one the table lacks, is warned about and shown as the key and its
// arguments. Gaps and arguments need not match: missing ones stay empty,
// extra ones are dropped.
std::string readFormattedText(nuvra::core::Packet& packet);

}  // namespace veltrane::shared::core
