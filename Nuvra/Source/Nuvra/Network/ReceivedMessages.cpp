#include "Nuvra/Network/ReceivedMessages.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace nuvra::network {

void ReceivedMessages::add(NetworkMessage message) {
    unsigned int senderID = message.getSenderID();
    push(Entry{senderID, false, std::move(message), nullptr, 0, 0});
}

void ReceivedMessages::addFrames(const Frames& frames, unsigned int senderID) {
    for (const auto& [offset, length] : frames.bodies) {
        push(Entry{senderID, false, std::nullopt, frames.bytes, offset, length});
    }
}

std::optional<ReceivedMessages::Entry> ReceivedMessages::take(unsigned int senderID) {
    if (entries.empty()) {
        return std::nullopt;
    }
    auto own = bySender.find(senderID == ANY_SENDER ? entries.front().senderID : senderID);
    if (own == bySender.end()) {
        return std::nullopt;
    }
    // The oldest message of anybody is the oldest of its own sender as well.
    unsigned long long sequence = own->second.sequences.front();
    own->second.sequences.pop_front();
    own->second.heldBytes -= getHeldBytes(at(sequence));
    if (own->second.sequences.empty()) {
        bySender.erase(own);
    }
    return takeAt(sequence);
}

std::size_t ReceivedMessages::count(unsigned int senderID) const {
    auto own = bySender.find(senderID);
    return own == bySender.end() ? 0 : own->second.sequences.size();
}

std::size_t ReceivedMessages::getHeldBytes(unsigned int senderID) const {
    auto own = bySender.find(senderID);
    return own == bySender.end() ? 0 : own->second.heldBytes;
}

std::size_t ReceivedMessages::getHeldBytes(const Entry& entry) {
    std::size_t bytes = entry.message ? entry.message->getData().size() : entry.length;
    return bytes + sizeof(Entry) + sizeof(unsigned long long);
}

void ReceivedMessages::remove(unsigned int senderID) {
    auto own = bySender.find(senderID);
    if (own == bySender.end()) {
        return;
    }
    for (unsigned long long sequence : own->second.sequences) {
        Entry& entry = at(sequence);
        entry = Entry{entry.senderID, true, std::nullopt, nullptr, 0, 0};
    }
    size -= own->second.sequences.size();
    bySender.erase(own);
    dropTakenFront();
}

void ReceivedMessages::changeSender(unsigned int oldID, unsigned int newID) {
    auto old = bySender.find(oldID);
    if (oldID == newID || old == bySender.end()) {
        return;
    }
    Sender moved = std::move(old->second);
    bySender.erase(old);
    for (unsigned long long sequence : moved.sequences) {
        Entry& entry = at(sequence);
        entry.senderID = newID;
        if (entry.message) {
            entry.message->setSenderID(newID);
        }
    }
    Sender& own = bySender[newID];
    // Both may have messages: the new sender's are all of them, in order of arrival.
    std::deque<unsigned long long> merged;
    std::merge(own.sequences.begin(), own.sequences.end(), moved.sequences.begin(), moved.sequences.end(),
               std::back_inserter(merged));
    own.sequences = std::move(merged);
    own.heldBytes += moved.heldBytes;
}

void ReceivedMessages::clear() {
    entries.clear();
    firstSequence = 0;
    bySender.clear();
    size = 0;
}

std::vector<unsigned short> ReceivedMessages::getTypes() const {
    std::vector<unsigned short> types;
    for (const Entry& entry : entries) {
        if (!entry.taken) {
            types.push_back(entry.getType());
        }
    }
    return types;
}

void ReceivedMessages::push(Entry entry) {
    Sender& own = bySender[entry.senderID];
    own.heldBytes += getHeldBytes(entry);
    entries.push_back(std::move(entry));
    own.sequences.push_back(firstSequence + entries.size() - 1);
    ++size;
}

ReceivedMessages::Entry ReceivedMessages::takeAt(unsigned long long sequence) {
    Entry& entry = at(sequence);
    Entry taken = std::move(entry);
    entry = Entry{taken.senderID, true, std::nullopt, nullptr, 0, 0};
    --size;
    dropTakenFront();
    return taken;
}

void ReceivedMessages::dropTakenFront() {
    while (!entries.empty() && entries.front().taken) {
        entries.pop_front();
        ++firstSequence;
    }
}

NetworkMessage ReceivedMessages::Entry::makeMessage() {
    if (message) {
        return std::move(*message);
    }
    const char* first = bytes.get() + offset;
    return NetworkMessage(first, first + length, ANY_SENDER, senderID);
}

unsigned short ReceivedMessages::Entry::getType() const {
    if (message) {
        return message->getType();
    }
    const char* first = bytes.get() + offset;
    return NetworkMessage::readType(first, first + length);
}

}  // namespace nuvra::network
