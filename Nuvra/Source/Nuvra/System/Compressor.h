#pragma once

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace nuvra::system {

// Turns files into gzip files and back, streaming through two fixed buffers,
// so files of any size take the same memory. The buffers are large enough
// that a block costs less than the system call that moves it. One compressor
// serves any number of operations in turn; each opens and closes its own two
// files.
class Compressor {
public:
    // Handed to zlib unchanged as the level.
    enum COMPRESSION {
        DEFAULT_COMPRESSION = Z_DEFAULT_COMPRESSION,
        NO_COMPRESSION = Z_NO_COMPRESSION,
        BEST_SPEED = Z_BEST_SPEED,
        BEST_COMPRESSION = Z_BEST_COMPRESSION
    };

    Compressor();
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    // Failures are logged as warnings; nothing is thrown.
    void compressFile(const std::string& source, const std::string& destination, COMPRESSION level);
    // Stops at the end of the first gzip member; bytes after it are not read as data.
    void uncompressFile(const std::string& source, const std::string& destination);

    // Percent of the current or last operation's source consumed.
    unsigned int getProgress() const;

private:
    static constexpr std::size_t BUFFER_SIZE = 256 * 1024;

    using Step = int (*)(z_streamp, int);
    using End = int (*)(z_streamp);

    // The frame both operations share; true on success.
    bool process(const std::string& sourcePath, const std::string& destinationPath, int initialisation,
                 Step step, End end);
    void runSteps(Step step);
    std::size_t fillInput();
    std::size_t flushOutput();

    std::ifstream source;
    // On the heap: a compressor is often a local variable.
    std::vector<unsigned char> inputBuffer;
    std::ofstream destination;
    std::vector<unsigned char> outputBuffer;
    uint64_t sourceSize = 0;
    int32_t status = 0;
    z_stream stream;
};

}  // namespace nuvra::system
