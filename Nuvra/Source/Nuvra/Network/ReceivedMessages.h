#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "Nuvra/Network/FrameReader.h"
#include "Nuvra/Network/NetworkMessage.h"

namespace nuvra::network {

// The received messages of a communicator in order of arrival, with each
// sender's own in order beside them, so that taking the oldest message of
// anybody or of one sender, and counting or dropping a sender's messages,
// never walks through the messages of others.
//
// The frames of one read come in as one block of bytes; a message is made
// from its frame only when it is taken, by the thread that takes it. So the
// network thread allocates once per read, and every message is freed where
// it was made.
class ReceivedMessages {
public:
    static constexpr unsigned int ANY_SENDER = 0xFFFFFFFF;

    using Frames = FrameReader::Frames;

    // A message made here, or a frame body in a shared block. Taken out, it
    // is made into a message by whoever took it, without the lock.
    struct Entry {
        unsigned int senderID;
        bool taken;
        std::optional<NetworkMessage> message;
        std::shared_ptr<const char> bytes;
        std::size_t offset;
        std::size_t length;

        NetworkMessage makeMessage();
        unsigned short getType() const;
    };

    void add(NetworkMessage message);
    // The bodies of the frames, from the sender given, in their order.
    void addFrames(const Frames& frames, unsigned int senderID);
    // The oldest message of the sender (ANY_SENDER: of anybody), taken out.
    std::optional<Entry> take(unsigned int senderID);
    std::size_t count(unsigned int senderID) const;
    // What the sender's queued messages hold: their bytes and, for each, its
    // entry in the queue.
    std::size_t getHeldBytes(unsigned int senderID) const;
    void remove(unsigned int senderID);
    // The messages of the old sender are now the new sender's.
    void changeSender(unsigned int oldID, unsigned int newID);
    void clear();
    // The types of the queued messages, oldest first.
    std::vector<unsigned short> getTypes() const;
    // May be asked without the lock that guards the rest: a message being
    // added as it is asked may be missed, to be found by the next question.
    bool isEmpty() const { return size.load(std::memory_order_acquire) == 0; }

private:
    // A sender's messages, by sequence number, and what they hold.
    struct Sender {
        std::deque<unsigned long long> sequences;
        std::size_t heldBytes = 0;
    };

    static std::size_t getHeldBytes(const Entry& entry);
    void push(Entry entry);
    Entry& at(unsigned long long sequence) { return entries[sequence - firstSequence]; }
    Entry takeAt(unsigned long long sequence);
    // Entries taken out of the middle stay as gaps until they reach the front.
    void dropTakenFront();

    std::deque<Entry> entries;
    // The sequence number of the front entry; they count up by arrival.
    unsigned long long firstSequence = 0;
    std::unordered_map<unsigned int, Sender> bySender;
    std::atomic<std::size_t> size{0};
};

}  // namespace nuvra::network
