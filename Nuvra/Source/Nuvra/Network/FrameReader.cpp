/*
 * Keeps a connection's bytes in one block and cuts them into frames, each a two-byte little-endian
 * length followed by that many body bytes. A read goes through prepare, then commit with the count
 * received, then nextFrame or takeFrames: commit moves end forward, handing out frames moves
 * start. When the space behind end runs short, the unread tail moves to the front of this block,
 * or to another while handed-out frames still share this one.
 */
#include "Nuvra/Network/FrameReader.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Nuvra/Network/MessageType.h"

namespace nuvra::network {

boost::asio::mutable_buffer FrameReader::prepare() {
    // Rewinding needs a free block, or the next read would overwrite bodies already handed out.
    if (start == end && block.isFree()) {
        start = 0;
        end = 0;
    }
    std::size_t unread = end - start;
    std::size_t pending = getPendingFrameSize();
    // With 1000 bytes unread of a 5002-byte frame, 4002 are missing, so MINIMUM_READ decides and
    // the bytes move unless 4096 are free.
    std::size_t missing = pending > unread ? pending - unread : 0;
    if (block.capacity - end < std::max(missing, MINIMUM_READ)) {
        moveToFront(std::max({block.capacity, INITIAL_CAPACITY, pending}));
    }
    return boost::asio::buffer(block.bytes.get() + end, block.capacity - end);
}

// The clamp keeps end inside the block.
void FrameReader::commit(std::size_t count) { end += std::min(count, block.capacity - end); }

bool FrameReader::nextFrame(const char*& first, const char*& last) {
    if (end - start < LENGTH_SIZE) {
        return false;
    }
    std::size_t size = getPendingFrameSize();
    if (end - start < size) {
        return false;
    }
    first = block.bytes.get() + start + LENGTH_SIZE;
    last = block.bytes.get() + start + size;
    start += size;
    return true;
}

FrameReader::Frames FrameReader::takeFrames() {
    Frames frames;
    const char* base = block.bytes.get();
    const char* first = nullptr;
    const char* last = nullptr;
    const char* low = nullptr;
    const char* high = nullptr;
    while (nextFrame(first, last)) {
        if (first == last) {
            continue;
        }
        // A longer body of either type is kept as a frame.
        if (last - first == 2 && first[1] == 0 &&
            (first[0] == MessageType::Ping || first[0] == MessageType::Pong)) {
            ++(first[0] == MessageType::Ping ? frames.pings : frames.pongs);
            continue;
        }
        // The bodies lie one after the other, within [low, high).
        low = low == nullptr ? first : low;
        high = last;
        frames.bodies.emplace_back(first - base, last - first);
    }
    if (low == nullptr) {
        return frames;
    }
    if (static_cast<std::size_t>(high - low) < COPIED_FRAMES) {
        auto copy = std::make_shared<const std::string>(low, high);
        frames.bytes = std::shared_ptr<const char>(copy, copy->data());
        // Offsets counted from the block's front become offsets from low: the first body, at 102,
        // goes to 0.
        for (auto& body : frames.bodies) {
            body.first -= static_cast<std::size_t>(low - base);
        }
    } else {
        // Sharing ownership of the block keeps isFree false until the last holder lets go.
        frames.bytes = std::shared_ptr<const char>(block.bytes, base);
    }
    return frames;
}

std::size_t FrameReader::getPendingFrameSize() const {
    if (end - start < LENGTH_SIZE) {
        return LENGTH_SIZE;
    }
    const auto* length = reinterpret_cast<const unsigned char*>(block.bytes.get() + start);
    // Length bytes 0x2C 0x01 mean 300, so the frame takes 302 in all.
    return LENGTH_SIZE + (length[0] | static_cast<std::size_t>(length[1]) << 8);
}

void FrameReader::moveToFront(std::size_t capacity) {
    std::size_t unread = end - start;
    if (block.isFree() && block.capacity >= capacity) {
        std::memmove(block.bytes.get(), block.bytes.get() + start, unread);
    } else {
        // Frames handed out may still read the old block: the unread bytes
        // go to another, and the old one waits as the spare.
        if (!spare.isFree() || spare.capacity < capacity) {
            spare = Block{std::shared_ptr<char[]>(new char[capacity]), capacity};
        }
        std::swap(block, spare);
        if (unread > 0) {
            // After the swap the old block is the spare, and start still counts from its front.
            std::memcpy(block.bytes.get(), spare.bytes.get() + start, unread);
        }
    }
    start = 0;
    end = unread;
}

}  // namespace nuvra::network
