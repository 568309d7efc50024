#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Nuvra/Network/FrameReader.h"
#include "Nuvra/Network/MomentaryMutex.h"
#include "Nuvra/Network/NetworkMessage.h"

namespace nuvra::network {

// The received messages of a communicator in order of arrival, with each
// sender's own in order beside them, so that taking the oldest message of
// anybody or of one sender, and counting or dropping a sender's messages,
// never walks through the messages of others.
//
// It has a lock of its own, which every member takes for a moment: the
// thread that takes the messages never waits for the communicator's lock,
// which the network thread holds while it handles a read. The frames of one
// read come in as one block of bytes and are queued as one run, in one step
// however many they are; a message is made from its frame only when it is
// taken, by the thread that takes it. So the network thread allocates once
// per read, and every message is freed where it was made.
class ReceivedMessages {
public:
    static constexpr unsigned int ANY_SENDER = 0xFFFFFFFF;

    using Frames = FrameReader::Frames;

    // A message taken out. One made from a frame body is made as it is
    // taken, under the lock: copying the shared block's owner out instead
    // would cost two atomic operations on it per message.
    struct Entry {
        unsigned int senderID;
        NetworkMessage message;
        // The last message of a sender added by addLast.
        bool last;
        // The sender was paused, and its messages now hold half the bound or less.
        bool resumable;

        NetworkMessage makeMessage();
    };

    void add(NetworkMessage message);
    // Adds the last message that counts of its sender: taking it tells.
    void addLast(NetworkMessage message);
    // The bodies of the frames, from the sender given, in their order.
    void addFrames(Frames frames, unsigned int senderID);
    // True, and the sender marked paused, when its messages hold more than
    // the bound; its messages taken then tell once they hold half of it or
    // less, until resume.
    bool pauseBeyond(unsigned int senderID, std::size_t bound);
    void resume(unsigned int senderID);
    // The oldest message of the sender (ANY_SENDER: of anybody), taken out.
    std::optional<Entry> take(unsigned int senderID);
    std::size_t count(unsigned int senderID) const;
    // What the sender's queued messages hold: their bytes and their places in
    // the queue.
    std::size_t getHeldBytes(unsigned int senderID) const;
    void remove(unsigned int senderID);
    // The messages of the old sender are now the new sender's.
    void changeSender(unsigned int oldID, unsigned int newID);
    void clear();
    // The types of the queued messages, oldest first.
    std::vector<unsigned short> getTypes() const;
    // Asked without the lock: a message being added as it is asked may be
    // missed, to be found by the next question.
    bool isEmpty() const { return size.load(std::memory_order_acquire) == 0; }

private:
    // Messages of one sender that came one after the other: one message made
    // here, or the frame bodies of one read, taken from the front.
    struct Run {
        unsigned int senderID;
        std::optional<NetworkMessage> message;
        std::shared_ptr<const char> bytes;
        std::vector<std::pair<std::size_t, std::size_t>> bodies;
        // The first body not taken yet.
        std::size_t next = 0;

        bool isTaken() const { return !message && next == bodies.size(); }
        std::size_t count() const { return message ? 1 : bodies.size() - next; }
        // Takes the next message out, with the length its bytes were counted by.
        Entry takeNext(std::size_t& length);
        // Lets go of the messages not taken and of their bytes.
        void release();
    };

    // A sender's runs, by sequence number, its messages and what they hold.
    struct Sender {
        std::deque<unsigned long long> sequences;
        std::size_t count = 0;
        std::size_t heldBytes = 0;
        // Messages up to its last, 0 when none was added.
        std::size_t untilLast = 0;
        // What its messages must hold at most before its paused reading goes
        // on; 0 when it is not paused.
        std::size_t resumeAt = 0;
    };

    // What a run holds beside its messages: itself and its place in the queue.
    static constexpr std::size_t RUN_HELD_BYTES = sizeof(Run) + sizeof(unsigned long long);

    // What a message holds: its bytes and its place in the run.
    static std::size_t getMessageHeldBytes(std::size_t length);
    // Queues a run that holds so many bytes; the caller holds the lock.
    void push(Run run, std::size_t heldBytes);
    // Changes the count of messages; the caller holds the lock, so that no
    // other thread changes it meanwhile.
    void storeSize(std::size_t count) { size.store(count, std::memory_order_release); }
    Run& at(unsigned long long sequence) { return runs[sequence - firstSequence]; }
    // Runs taken out of the middle stay as gaps until they reach the front.
    void dropTakenFront();

    std::deque<Run> runs;
    // The sequence number of the front run; they count up by arrival.
    unsigned long long firstSequence = 0;
    std::unordered_map<unsigned int, Sender> bySender;
    std::atomic<std::size_t> size{0};
    mutable MomentaryMutex guard;
};

}  // namespace nuvra::network
