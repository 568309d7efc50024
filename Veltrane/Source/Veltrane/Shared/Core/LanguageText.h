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

// The one tolerant lookup of the language texts, for keys made from a peer's
// numbers or words: null for a key that is no language key ("l...") or that
// the table lacks, which is warned about the first time only, so that a peer
// repeating it cannot fill the log.
const std::string* findLanguageText(const std::string& key);
// The language text of the key, looked up as above; a key without one is
// shown as itself.
std::string lookUpText(const std::string& key);
// The language text of one key read from the packet, looked up as above.
std::string readText(nuvra::core::Packet& packet);
// The language text of a key read from the packet, its gaps filled with the
// strings after it, looked up as above: a key without a text is shown as the
// key and its arguments. Gaps and arguments need not match: missing ones stay empty,
// extra ones are dropped.
std::string readFormattedText(nuvra::core::Packet& packet);

}  // namespace veltrane::shared::core
