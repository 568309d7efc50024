#include "Veltrane/Client/GUI/PeerText.h"

#include "Veltrane/Client/GUI/LanguageText.h"

namespace veltrane::client::gui {

using nuvra::video::Text;

Text peerText(const std::string& key) {
    const std::string* stored = shared::core::findLanguageText(key);
    return stored != nullptr ? markedUp(*stored) : Text(key);
}

Text formattedPeerText(const shared::core::LanguageText& text) {
    const std::string* stored = shared::core::findLanguageText(text.key);
    if (stored == nullptr) {
        std::string shown = text.key;
        for (const std::string& argument : text.arguments) {
            shown += " " + argument;
        }
        return Text(shown);
    }
    // One line per gap, each put in as plain characters.
    Text arguments;
    for (const std::string& argument : text.arguments) {
        arguments.addLine();
        arguments += Text(argument);
    }
    // Segment by segment, so that the literal parts and the arguments take
    // the colour the markup gave the place they stand in.
    const Text own = markedUp(*stored);
    Text formatted;
    for (const Text::Line& line : own.getLines()) {
        formatted.addLine();
        for (const Text::Segment& segment : line) {
            Text piece(segment);
            piece.format(arguments);
            piece.setStyle(segment.getColor(), segment.getSize(), segment.getFont(), false);
            formatted += piece;
        }
    }
    return formatted;
}

Text readPeerText(nuvra::core::Packet& packet) {
    std::string key;
    packet >> key;
    return peerText(key);
}

Text readFormattedPeerText(nuvra::core::Packet& packet) {
    shared::core::LanguageText text;
    packet >> text;
    return formattedPeerText(text);
}

}  // namespace veltrane::client::gui
