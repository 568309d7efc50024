#include "Veltrane/Shared/Core/LanguageText.h"

#include <boost/format.hpp>
#include <mutex>
#include <unordered_set>

#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/StringManager.h"

namespace veltrane::shared::core {

namespace {

// Whether the key is warned about for the first time.
bool isFirstMissing(const std::string& key) {
    static std::mutex mutex;
    static std::unordered_set<std::string> missing;
    std::lock_guard<std::mutex> lock(mutex);
    return missing.insert(key).second;
}

}  // namespace

const std::string* findLanguageText(const std::string& key) {
    // The table also holds the settings, so a key from a peer must never reach them.
    const std::string* stored = nullptr;
    if (!key.empty() && key[0] == 'l') {
        stored = static_cast<const std::string*>(
            nuvra::core::Singleton<nuvra::core::StringManager>::getInstance().find(key));
    }
    if (stored == nullptr && isFirstMissing(key)) {
        NUVRA_WARNING("\"" + key + "\" does not exist.");
    }
    return stored;
}

nuvra::core::Packet& operator<<(nuvra::core::Packet& packet, const LanguageText& text) {
    packet << text.key;
    for (const std::string& argument : text.arguments) {
        packet << argument;
    }
    return packet;
}

nuvra::core::Packet& operator>>(nuvra::core::Packet& packet, LanguageText& text) {
    packet >> text.key;
    text.arguments.clear();
    while (packet) {
        std::string argument;
        packet >> argument;
        if (!packet.isValid()) {
            break;
        }
        text.arguments.push_back(argument);
    }
    return packet;
}

LanguageText makeCountdownText(unsigned int secondsLeft) {
    return LanguageText{"lCountdown" + nuvra::core::toString(secondsLeft), {}};
}

std::string lookUpText(const std::string& key) {
    const std::string* stored = findLanguageText(key);
    return stored != nullptr ? *stored : key;
}

std::string readText(nuvra::core::Packet& packet) {
    std::string key;
    packet >> key;
    return lookUpText(key);
}

std::string readFormattedText(nuvra::core::Packet& packet) {
    LanguageText text;
    packet >> text;
    const std::string* stored = findLanguageText(text.key);
    if (stored == nullptr) {
        std::string shown = text.key;
        for (const std::string& argument : text.arguments) {
            shown += " " + argument;
        }
        return shown;
    }
    // A text that does not fit its arguments is still shown: one message of a
    // peer must never end the program.
    boost::format format;
    format.exceptions(boost::io::no_error_bits);
    format.parse(*stored);
    for (const std::string& argument : text.arguments) {
        format % argument;
    }
    return format.str();
}

}  // namespace veltrane::shared::core
