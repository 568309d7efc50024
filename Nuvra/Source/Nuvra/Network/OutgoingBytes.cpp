/*
 * Queues bytes for sending in a chain of fixed-size blocks. append fills the last block and adds
 * another at its end, getFront describes the oldest bytes without removing them, and consume moves
 * past what was written and keeps some emptied blocks for append. start and count place the bytes,
 * so the next free one is at start + count, counted from the first block.
 */
#include "Nuvra/Network/OutgoingBytes.h"

#include <algorithm>
#include <cstring>

namespace nuvra::network {

void OutgoingBytes::append(const std::string& bytes) {
    std::size_t copied = 0;
    while (copied < bytes.size()) {
        std::size_t end = (start + count) % BLOCK_SIZE;
        // The next byte lies in no block held: with start 0 and count 65536 in one block, 65536 /
        // 65536 is 1, the number of blocks.
        if (end == 0 && (start + count) / BLOCK_SIZE == blocks.size()) {
            if (spares.empty()) {
                // Not cleared first: only what frames fill is ever read.
                blocks.emplace_back(new char[BLOCK_SIZE]);
            } else {
                blocks.push_back(std::move(spares.back()));
                spares.pop_back();
            }
        }
        std::size_t piece = std::min(bytes.size() - copied, BLOCK_SIZE - end);
        std::memcpy(blocks.back().get() + end, bytes.data() + copied, piece);
        copied += piece;
        count += piece;
    }
}

std::vector<boost::asio::const_buffer> OutgoingBytes::getFront() const {
    std::vector<boost::asio::const_buffer> front;
    std::size_t offset = start;
    std::size_t left = count;
    for (std::size_t index = 0; index < blocks.size() && index < WRITTEN_BLOCKS && left > 0; ++index) {
        std::size_t piece = std::min(left, BLOCK_SIZE - offset);
        front.emplace_back(blocks[index].get() + offset, piece);
        left -= piece;
        offset = 0;
    }
    return front;
}

void OutgoingBytes::consume(std::size_t written) {
    written = std::min(written, count);
    count -= written;
    start += written;
    // An emptied queue gives up its partly filled block too, which sets start back to 0.
    while (!blocks.empty() && (start >= BLOCK_SIZE || (count == 0 && start > 0))) {
        if (spares.size() < SPARE_BLOCKS) {
            spares.push_back(std::move(blocks.front()));
        }
        blocks.pop_front();
        start = start >= BLOCK_SIZE ? start - BLOCK_SIZE : 0;
    }
}

void OutgoingBytes::clear() {
    blocks.clear();
    spares.clear();
    start = 0;
    count = 0;
}

}  // namespace nuvra::network
