/*
 * Reads a WAVE file whole into memory and walks its chunks until the first sample data that
 * follows a format chunk. A cursor over the bytes does the reading and checks each step against
 * the end, so a cut file ends in an exception that names it. The format must be known before
 * samples are accepted, and chunks of other kinds are skipped.
 */
#include "ToneEncoder/WaveFile.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace veltrane::tone {

namespace {

constexpr std::uint16_t PCM_FORMAT = 1;
constexpr std::uint16_t SAMPLE_BITS = 16;
// Dividing by 32768 maps the lowest sample, -32768, to exactly -1, while the highest, 32767, stays
// just below 1.
constexpr float FULL_SCALE = 32768.0f;

// Little-endian fields of the file's bytes, each read checked against its end.
class Fields {
public:
    // Both strings are kept by reference, so they must outlive this object.
    Fields(const std::string& bytes, const std::string& path) : bytes(bytes), path(path) {}

    bool atEnd() const { return position >= bytes.size(); }
    std::string text(std::size_t length) { return std::string(take(length), length); }
    // Starts from the last byte, which is the highest: the bytes 22 56 give 0x5622 = 22050. Only
    // the last four bytes taken in this way fit the result, so a longer length serves just to
    // skip.
    std::uint32_t number(std::size_t length) {
        const char* data = take(length);
        std::uint32_t value = 0;
        for (std::size_t byte = length; byte-- > 0;) {
            value = value << 8 | static_cast<unsigned char>(data[byte]);
        }
        return value;
    }
    // The length is compared with what is left instead of being added to the position, so a huge
    // length from the file cannot overflow. The position never passes the size, so the subtraction
    // cannot wrap either.
    const char* take(std::size_t length) {
        if (bytes.size() - position < length) {
            fail("ends early");
        }
        const char* data = bytes.data() + position;
        position += length;
        return data;
    }
    [[noreturn]] void fail(const std::string& reason) const {
        throw std::runtime_error("\"" + path + "\" " + reason + ".");
    }

private:
    const std::string& bytes;
    const std::string& path;
    std::size_t position = 0;
};

}  // namespace

Signal WaveFile::read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("Could not read \"" + path + "\".");
    }
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Fields fields(bytes, path);
    // The comma reads the file's stated length and discards it. The header name is tested first,
    // and a file too short for these fields fails with "ends early" instead.
    if (fields.text(4) != "RIFF" || (fields.number(4), fields.text(4) != "WAVE")) {
        fields.fail("is no RIFF WAVE file");
    }
    Signal signal;
    bool formatRead = false;
    while (!fields.atEnd()) {
        const std::string chunk = fields.text(4);
        const std::uint32_t length = fields.number(4);
        if (chunk == "fmt ") {
            // The chunk gets a cursor of its own, so a format chunk that is too short fails
            // instead of reading on into the next one. Extra bytes in a longer one are passed
            // over, since the outer cursor is already behind it.
            const std::string formatBytes(fields.take(length), length);
            Fields format(formatBytes, path);
            const std::uint32_t kind = format.number(2);
            signal.channels = format.number(2);
            signal.rate = static_cast<long>(format.number(4));
            format.number(6);  // bytes a second and a frame follow from the rest
            // The sample size is read within this condition, as the field right after the six
            // bytes skipped above.
            if (kind != PCM_FORMAT || format.number(2) != SAMPLE_BITS || signal.channels == 0) {
                fields.fail("holds no 16-bit PCM");
            }
            formatRead = true;
        } else if (chunk == "data" && formatRead) {
            const char* data = fields.take(length);
            signal.samples.reserve(length / 2);
            // An odd last byte is left out: a length of 5 gives the samples at 0 and 2.
            for (std::uint32_t sample = 0; sample + 1 < length; sample += 2) {
                // The bytes go through unsigned char so that a low byte of 0x80 or more does not
                // spread its sign into the high one. The cast to 16 bits then restores the
                // sample's sign.
                const auto value =
                    static_cast<std::int16_t>(static_cast<unsigned char>(data[sample]) |
                                              static_cast<unsigned char>(data[sample + 1]) << 8);
                signal.samples.push_back(static_cast<float>(value) / FULL_SCALE);
            }
            return signal;
        } else {
            // A chunk of even padding follows one of odd length.
            fields.take(length + length % 2);
        }
    }
    // Reached when the chunks run out without usable samples. A data chunk before the format chunk
    // was skipped like an unknown one.
    fields.fail("holds no samples");
}

}  // namespace veltrane::tone
