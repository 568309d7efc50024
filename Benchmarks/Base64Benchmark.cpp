// links: NuvraSystem
#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <string>

#include "Nuvra/System/Base64.h"

namespace {

// With 1,048,576 bytes there are 349,525 full triples and one byte over, so the encoders also run
// their tail, which pads with two equals signs.
constexpr std::size_t INPUT_SIZE = 1 << 20;

// Built on the first call and then shared. The seed is fixed, so the benchmarks and repeated runs
// work on the same bytes.
const std::string& sampleBytes() {
    static const std::string bytes = [] {
        std::mt19937 random(3);
        std::string result(INPUT_SIZE, '\0');
        for (char& byte : result) {
            byte = static_cast<char>(random());
        }
        return result;
    }();
    return bytes;
}

const char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The baseline: a plain table-driven loop over three bytes at a time.
std::string tableEncode(const std::string& bytes) {
    std::string text;
    // Rounds up to whole groups, four characters for each started triple: 1 byte gives (1 + 2) / 3
    // * 4 = 4.
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t index = 0;
    // The sum stands on the left because size() - 2 would wrap around for inputs shorter than two
    // bytes.
    for (; index + 2 < bytes.size(); index += 3) {
        // The casts keep bytes above 127 from being sign-extended over their neighbours. The bytes
        // 77, 97, 110 make 0x4D616E, whose six-bit groups 19, 22, 5 and 46 give "TWFu".
        unsigned value = static_cast<unsigned char>(bytes[index]) << 16 |
                         static_cast<unsigned char>(bytes[index + 1]) << 8 |
                         static_cast<unsigned char>(bytes[index + 2]);
        text += ALPHABET[value >> 18];
        text += ALPHABET[value >> 12 & 63];
        text += ALPHABET[value >> 6 & 63];
        text += ALPHABET[value & 63];
    }
    // The absent bytes count as zero bits: "M" becomes "TQ==" and "Ma" becomes "TWE=".
    if (index < bytes.size()) {
        unsigned value = static_cast<unsigned char>(bytes[index]) << 16;
        if (index + 1 < bytes.size()) {
            value |= static_cast<unsigned char>(bytes[index + 1]) << 8;
        }
        text += ALPHABET[value >> 18];
        text += ALPHABET[value >> 12 & 63];
        text += index + 1 < bytes.size() ? ALPHABET[value >> 6 & 63] : '=';
        text += '=';
    }
    return text;
}

// Collects six bits a character and emits a byte whenever eight are there. It ends at the first
// character outside the alphabet, padding included, and reports no error for it.
std::string tableDecode(const std::string& text) {
    static const std::array<int, 256> values = [] {
        std::array<int, 256> table;
        table.fill(-1);
        // Stopping at 64 leaves out the array's terminating null, so a null character in the text
        // stays -1.
        for (int index = 0; index < 64; ++index) {
            table[static_cast<unsigned char>(ALPHABET[index])] = index;
        }
        return table;
    }();
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    unsigned value = 0;
    int bits = 0;
    for (char character : text) {
        int digit = values[static_cast<unsigned char>(character)];
        if (digit < 0) {
            break;
        }
        // Bits already emitted are left in place and fall off the top; unsigned overflow is well
        // defined and only the low bits are read.
        value = value << 6 | static_cast<unsigned>(digit);
        bits += 6;
        // Over four characters the bits kept run 6, 4, 2, 0, which makes three bytes. Bits left at
        // the end are dropped, as the last four of "TQ==" are.
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>(value >> bits & 0xFF);
        }
    }
    return bytes;
}

void setBytes(benchmark::State& state) {
    // Counts the raw bytes for decoding too, not the longer text, so that all four rates compare.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(INPUT_SIZE));
}

void Base64Encode(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(nuvra::system::Base64::encode(sampleBytes()));
    }
    setBytes(state);
}
BENCHMARK(Base64Encode);

void TableLoopEncode(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(tableEncode(sampleBytes()));
    }
    setBytes(state);
}
BENCHMARK(TableLoopEncode);

void Base64Decode(benchmark::State& state) {
    const std::string text = nuvra::system::Base64::encode(sampleBytes());
    for (auto _ : state) {
        benchmark::DoNotOptimize(nuvra::system::Base64::decode(text));
    }
    setBytes(state);
}
BENCHMARK(Base64Decode);

void TableLoopDecode(benchmark::State& state) {
    const std::string text = tableEncode(sampleBytes());
    // Both decoding benchmarks must read the same text, and the baseline must restore the input,
    // or the comparison would mean nothing. SkipWithError only marks the run, hence the return.
    if (tableDecode(text) != sampleBytes() || text != nuvra::system::Base64::encode(sampleBytes())) {
        state.SkipWithError("The baseline does not agree with the encoder.");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(tableDecode(text));
    }
    setBytes(state);
}
BENCHMARK(TableLoopDecode);

}  // namespace
