/*
 * Holds received messages in one deque of runs, with an index by sender beside it. push enters a
 * run in both under the next sequence number, which at() turns back into a place in the deque;
 * take, remove and changeSender go from a sender's numbers to its runs. Frame bodies stay in their
 * shared block until takeNext makes a message of one. The deque, each sender's totals and size
 * must change together under the lock, and apart from clear, runs leave the deque only at its
 * front, since at() relies on unbroken numbering.
 */
#include "Nuvra/Network/ReceivedMessages.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace nuvra::network {

namespace {

constexpr std::size_t RECEIVED_BYTES_FETCHED_AHEAD = 4;

}  // namespace

void ReceivedMessages::add(NetworkMessage message) {
    unsigned int senderID = message.getSenderID();
    // Read before the message is moved into the run. takeNext reports the same length later, so
    // that take subtracts exactly what was added here.
    std::size_t held = RUN_HELD_BYTES + getMessageHeldBytes(message.getData().size());
    std::lock_guard<MomentaryMutex> locked(guard);
    push(Run{senderID, std::move(message), nullptr, {}, 0}, held);
}

void ReceivedMessages::addLast(NetworkMessage message) {
    unsigned int senderID = message.getSenderID();
    std::size_t held = RUN_HELD_BYTES + getMessageHeldBytes(message.getData().size());
    std::lock_guard<MomentaryMutex> locked(guard);
    push(Run{senderID, std::move(message), nullptr, {}, 0}, held);
    Sender& own = bySender[senderID];
    // The count after the push is this message's position among its sender's: with three queued
    // before it, untilLast is 4 and the fourth take brings it to 0. Frames added later do not
    // change that.
    own.untilLast = own.count;
}

void ReceivedMessages::addFrames(Frames frames, unsigned int senderID) {
    if (frames.bodies.empty()) {
        return;
    }
    // Counted before the lock: the taking thread may be waiting for it.
    std::size_t held = RUN_HELD_BYTES;
    for (const auto& body : frames.bodies) {
        held += getMessageHeldBytes(body.second);
    }
    std::lock_guard<MomentaryMutex> locked(guard);
    push(Run{senderID, std::nullopt, std::move(frames.bytes), std::move(frames.bodies), 0}, held);
}

bool ReceivedMessages::pauseBeyond(unsigned int senderID, std::size_t bound) {
    std::lock_guard<MomentaryMutex> locked(guard);
    auto own = bySender.find(senderID);
    if (own == bySender.end() || own->second.heldBytes <= bound) {
        return false;
    }
    // At least 1, since 0 stands for a sender that is not paused: a bound of 1 would otherwise
    // halve to 0.
    own->second.resumeAt = std::max<std::size_t>(bound / 2, 1);
    return true;
}

void ReceivedMessages::resume(unsigned int senderID) {
    std::lock_guard<MomentaryMutex> locked(guard);
    auto own = bySender.find(senderID);
    if (own != bySender.end()) {
        own->second.resumeAt = 0;
    }
}

std::optional<ReceivedMessages::Entry> ReceivedMessages::take(unsigned int senderID) {
    std::lock_guard<MomentaryMutex> locked(guard);
    if (runs.empty()) {
        return std::nullopt;
    }
    // The front run still has a message to give, because take and remove both end with
    // dropTakenFront; its sender is therefore in bySender.
    auto own = bySender.find(senderID == ANY_SENDER ? runs.front().senderID : senderID);
    if (own == bySender.end()) {
        return std::nullopt;
    }
    // The oldest message of anybody is the oldest of its own sender as well.
    Sender& sender = own->second;
    Run& run = at(sender.sequences.front());
    std::size_t length = 0;
    Entry taken = run.takeNext(length);
    --sender.count;
    storeSize(size.load(std::memory_order_relaxed) - 1);
    sender.heldBytes -= getMessageHeldBytes(length);
    if (run.isTaken()) {
        sender.heldBytes -= RUN_HELD_BYTES;
        run.release();
        sender.sequences.pop_front();
    }
    taken.last = sender.untilLast > 0 && --sender.untilLast == 0;
    taken.resumable = sender.resumeAt > 0 && sender.heldBytes <= sender.resumeAt;
    if (sender.sequences.empty()) {
        // This destroys what sender refers to, so both marks are worked out before it.
        bySender.erase(own);
    }
    dropTakenFront();
    return taken;
}

std::size_t ReceivedMessages::count(unsigned int senderID) const {
    std::lock_guard<MomentaryMutex> locked(guard);
    auto own = bySender.find(senderID);
    return own == bySender.end() ? 0 : own->second.count;
}

std::size_t ReceivedMessages::getHeldBytes(unsigned int senderID) const {
    std::lock_guard<MomentaryMutex> locked(guard);
    auto own = bySender.find(senderID);
    return own == bySender.end() ? 0 : own->second.heldBytes;
}

std::size_t ReceivedMessages::getMessageHeldBytes(std::size_t length) {
    // With an 8-byte size_t, a body of 100 bytes counts as 116. An empty one still counts 16, so
    // that many empty messages reach a bound as well.
    return length + sizeof(std::pair<std::size_t, std::size_t>);
}

void ReceivedMessages::remove(unsigned int senderID) {
    std::lock_guard<MomentaryMutex> locked(guard);
    auto own = bySender.find(senderID);
    if (own == bySender.end()) {
        return;
    }
    // Released in place: erasing a run from the middle would shift the later ones and break at().
    for (unsigned long long sequence : own->second.sequences) {
        at(sequence).release();
    }
    storeSize(size.load(std::memory_order_relaxed) - own->second.count);
    bySender.erase(own);
    dropTakenFront();
}

void ReceivedMessages::changeSender(unsigned int oldID, unsigned int newID) {
    std::lock_guard<MomentaryMutex> locked(guard);
    auto old = bySender.find(oldID);
    if (oldID == newID || old == bySender.end()) {
        return;
    }
    Sender moved = std::move(old->second);
    bySender.erase(old);
    for (unsigned long long sequence : moved.sequences) {
        Run& run = at(sequence);
        run.senderID = newID;
        // A message already made carries its sender itself; one made from a frame gets
        // run.senderID when it is taken.
        if (run.message) {
            run.message->setSenderID(newID);
        }
    }
    Sender& own = bySender[newID];
    // Both may have messages: the new sender's are all of them, in order of arrival.
    std::deque<unsigned long long> merged;
    // Both lists ascend, so the merged one does too: 3, 7 and 5 become 3, 5, 7.
    std::merge(own.sequences.begin(), own.sequences.end(), moved.sequences.begin(), moved.sequences.end(),
               std::back_inserter(merged));
    own.sequences = std::move(merged);
    own.count += moved.count;
    own.heldBytes += moved.heldBytes;
    // The old sender's wait for its last message and its reading goes on.
    if (moved.untilLast > 0) {
        own.untilLast = moved.untilLast;
    }
    own.resumeAt = std::max(own.resumeAt, moved.resumeAt);
}

void ReceivedMessages::clear() {
    std::lock_guard<MomentaryMutex> locked(guard);
    runs.clear();
    // The numbering may restart because bySender, which holds the old numbers, is emptied under
    // the same lock.
    firstSequence = 0;
    bySender.clear();
    storeSize(0);
}

std::vector<unsigned short> ReceivedMessages::getTypes() const {
    std::lock_guard<MomentaryMutex> locked(guard);
    std::vector<unsigned short> types;
    for (const Run& run : runs) {
        if (run.message) {
            types.push_back(run.message->getType());
            continue;
        }
        for (std::size_t index = run.next; index < run.bodies.size(); ++index) {
            const char* first = run.bytes.get() + run.bodies[index].first;
            types.push_back(NetworkMessage::readType(first, first + run.bodies[index].second));
        }
    }
    return types;
}

void ReceivedMessages::push(Run run, std::size_t heldBytes) {
    Sender& own = bySender[run.senderID];
    std::size_t count = run.count();
    own.count += count;
    own.heldBytes += heldBytes;
    runs.push_back(std::move(run));
    // The run is already in the deque, so its index is runs.size() - 1: with firstSequence 10 and
    // three runs now held, it gets number 12, and at(12) finds index 2.
    own.sequences.push_back(firstSequence + runs.size() - 1);
    storeSize(size.load(std::memory_order_relaxed) + count);
}

void ReceivedMessages::dropTakenFront() {
    while (!runs.empty() && runs.front().isTaken()) {
        runs.pop_front();
        ++firstSequence;
    }
}

ReceivedMessages::Entry ReceivedMessages::Run::takeNext(std::size_t& length) {
    if (message) {
        length = message->getData().size();
        Entry taken{senderID, std::move(*message), false, false};
        message.reset();
        return taken;
    }
    const auto& [offset, bodyLength] = bodies[next++];
    length = bodyLength;
    const char* first = bytes.get() + offset;
    // The bytes were written on the network thread's processor: fetching
    // those of a later message now overlaps the wait for them with this one.
    if (next + RECEIVED_BYTES_FETCHED_AHEAD < bodies.size()) {
        // next is already past the body being taken: taking body 0 fetches body 5, if the run has
        // at least six.
        __builtin_prefetch(bytes.get() + bodies[next + RECEIVED_BYTES_FETCHED_AHEAD].first);
    }
    return Entry{senderID, NetworkMessage(first, first + bodyLength, ANY_SENDER, senderID), false, false};
}

void ReceivedMessages::Run::release() {
    message.reset();
    bytes.reset();
    bodies = {};
    // Back to 0 along with the emptied bodies, so that isTaken holds and dropTakenFront can remove
    // the run.
    next = 0;
}

NetworkMessage ReceivedMessages::Entry::makeMessage() { return std::move(message); }

}  // namespace nuvra::network
