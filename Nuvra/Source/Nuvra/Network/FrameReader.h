#pragma once

#include <atomic>
#include <boost/asio/buffer.hpp>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace nuvra::network {

// The bytes read from one connection, taken apart into frames: each read
// takes whatever the socket holds into the free space at the end, and every
// whole frame among the bytes is then handed out in order; the start of a
// frame whose rest has not come yet stays for the next read.
//
// The frames handed out by takeFrames share the reader's block of bytes
// when there are many of them, so they are never copied on the way; a few
// small ones get a copy of their own, so that they hold no large block.
class FrameReader {
public:
    // Frame bodies (type and payload) in one block of bytes.
    struct Frames {
        std::shared_ptr<const char> bytes;
        // Where each body starts after bytes, and its size.
        std::vector<std::pair<std::size_t, std::size_t>> bodies;
        // The keep-alive's frames, bare types, are counted instead: a flood
        // of them makes no body each.
        std::size_t pings = 0;
        std::size_t pongs = 0;
    };

    // Room for many frames per read; grown for a frame larger than this
    // only once such a frame comes.
    static constexpr std::size_t INITIAL_CAPACITY = 256 * 1024;
    // Whole frames of fewer bytes than this are copied out of the block.
    static constexpr std::size_t COPIED_FRAMES = 16 * 1024;

    // The free space for the next read, made large enough for the rest of
    // the frame begun and at least a few thousand bytes.
    boost::asio::mutable_buffer prepare();
    // The read put that many bytes into the space last prepared.
    void commit(std::size_t count);
    // The body (type and payload) of the next whole frame; false when the
    // next frame has not all come. A frame of length 0 gives an empty body.
    // The bytes stay valid until the next prepare.
    bool nextFrame(const char*& first, const char*& last);
    // Every whole frame not handed out yet, frames of length 0 left out and
    // bare pings and pongs counted.
    Frames takeFrames();

private:
    static constexpr std::size_t LENGTH_SIZE = 2;
    static constexpr std::size_t MINIMUM_READ = 4096;

    // Not initialised: only what reads have filled is ever touched, so an
    // idle connection keeps one page of it resident.
    struct Block {
        std::shared_ptr<char[]> bytes;
        std::size_t capacity = 0;

        // No frame handed out refers to it any more. The fence orders the
        // reads of the thread that let go of the last frame before whatever
        // this thread now writes into the block.
        bool isFree() const {
            if (bytes.use_count() > 1) {
                return false;
            }
            std::atomic_thread_fence(std::memory_order_acquire);
            return true;
        }
    };

    // The bytes the frame begun at the start needs in all (length field and
    // body); just the length field while that has not all come.
    std::size_t getPendingFrameSize() const;
    // Moves the unread bytes to the front of a block of at least that size:
    // this one, unless frames handed out still refer to it.
    void moveToFront(std::size_t capacity);

    Block block;
    // The block used before, taken again once nothing refers to it.
    Block spare;
    // The unread bytes are [start, end).
    std::size_t start = 0;
    std::size_t end = 0;
};

}  // namespace nuvra::network
