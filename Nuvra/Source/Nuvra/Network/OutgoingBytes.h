#pragma once

#include <boost/asio/buffer.hpp>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace nuvra::network {

// The frames waiting for one socket, one after the other, copied into blocks
// of a fixed size. What a connection holds is then what it counts, within
// one block: a queue of small frames costs no allocation of its own per
// frame, and a block never moves, so that more frames can be added behind
// the bytes a write is sending.
class OutgoingBytes {
public:
    static constexpr std::size_t BLOCK_SIZE = 64 * 1024;
    // The blocks one write takes at most.
    static constexpr std::size_t WRITTEN_BLOCKS = 16;

    void append(const std::string& bytes);
    // The bytes held, those being written among them.
    std::size_t size() const { return count; }
    bool isEmpty() const { return count == 0; }
    // The first bytes from the front, at most WRITTEN_BLOCKS blocks of them.
    // They stay valid until consumed or cleared.
    std::vector<boost::asio::const_buffer> getFront() const;
    // The first written bytes are gone; blocks emptied are freed, but one,
    // which the next frames fill.
    void consume(std::size_t written);
    // Frees every block.
    void clear();

private:
    using Block = std::unique_ptr<char[]>;

    std::deque<Block> blocks;
    Block spare;
    // Where the bytes begin in the first block.
    std::size_t start = 0;
    std::size_t count = 0;
};

}  // namespace nuvra::network
