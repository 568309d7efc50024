// links: NuvraNetwork
// Packet encoding and message framing beside plain memcpy of the same bytes:
// mixed records beside the same fields laid down one by one, vectors of bytes
// and of numbers beside one memcpy each way.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "Nuvra/Core/Packet.h"
#include "Nuvra/Network/WriteBuffer.h"
#include "Support/Comparisons.h"

namespace {

using veltrane::benchmarks::Ratio;

constexpr int RECORD_COUNT = 1000;

// Two fields of fixed size and two of varying length. Both record benchmarks write and read them
// in this order, and the baseline's bytes carry no field marks, so its two loops must change
// together.
struct Record {
    int number;
    float weight;
    std::string name;
    std::vector<unsigned char> flags;
};

// Numbers run from -3000 to 3993, so both signs occur, and every eighth record has no flags.
// Record 10 holds -2930, 2.5, "unit10" and two flags.
std::vector<Record> makeRecords() {
    std::vector<Record> records;
    for (int index = 0; index < RECORD_COUNT; ++index) {
        records.push_back({index * 7 - 3000, index * 0.25f, "unit" + std::to_string(index % 50),
                           std::vector<unsigned char>(static_cast<std::size_t>(index % 8), 1)});
    }
    return records;
}

void PacketWriteAndReadRecords(benchmark::State& state) {
    const std::vector<Record> records = makeRecords();
    std::size_t bytes = 0;
    for (auto _ : state) {
        nuvra::core::Packet packet;
        for (const Record& record : records) {
            packet << record.number << record.weight << record.name << record.flags;
        }
        // Kept across the inner loop, so its string and vector can reuse their memory from record
        // to record.
        Record read{};
        // No record count is kept: the packet's own truth value ends the loop, so the reads must
        // take exactly the fields that were written.
        while (packet) {
            packet >> read.number >> read.weight >> read.name >> read.flags;
            benchmark::DoNotOptimize(read.number);
        }
        bytes = packet.getData().size();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(PacketWriteAndReadRecords);

// The same bytes laid down and taken back with memcpy, no checks.
void MemcpyWriteAndReadRecords(benchmark::State& state) {
    const std::vector<Record> records = makeRecords();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string data;
        // The longest record takes 4 + 4 + 7 + 2 + 7 = 24 bytes, so 64 for each is ample and the
        // appends never reallocate.
        data.reserve(64 * RECORD_COUNT);
        for (const Record& record : records) {
            // The length travels as two bytes, enough for the at most seven flags here.
            unsigned short count = static_cast<unsigned short>(record.flags.size());
            data.append(reinterpret_cast<const char*>(&record.number), sizeof record.number);
            data.append(reinterpret_cast<const char*>(&record.weight), sizeof record.weight);
            // The extra byte is the terminating zero. The reading loop finds the name's end by it,
            // so a name with a zero inside would be cut short and shift every later field.
            data.append(record.name.c_str(), record.name.size() + 1);
            data.append(reinterpret_cast<const char*>(&count), sizeof count);
            data.append(reinterpret_cast<const char*>(record.flags.data()), count);
        }
        Record read{};
        std::size_t position = 0;
        while (position < data.size()) {
            // Fields follow one another without padding, so they may start at any address, and
            // memcpy, unlike a cast pointer, does not need alignment. In record 10 the flag count
            // starts 4 + 4 + 7 = 15 bytes in.
            std::memcpy(&read.number, data.data() + position, sizeof read.number);
            position += sizeof read.number;
            std::memcpy(&read.weight, data.data() + position, sizeof read.weight);
            position += sizeof read.weight;
            // Assigning from a bare pointer copies up to the terminating zero; the step after it
            // skips that zero as well.
            read.name.assign(data.data() + position);
            position += read.name.size() + 1;
            unsigned short count = 0;
            std::memcpy(&count, data.data() + position, sizeof count);
            position += sizeof count;
            read.flags.assign(data.data() + position, data.data() + position + count);
            position += count;
            benchmark::DoNotOptimize(read.number);
        }
        bytes = data.size();
    }
    // A pass both writes and reads these bytes but counts them once, as the packet benchmark does,
    // so the two rates stay comparable.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(MemcpyWriteAndReadRecords);

// The largest vectors a packet holds, written into a packet and read back.
template <class T>
void writeAndReadVector(benchmark::State& state) {
    // The cast keeps the low byte for unsigned char, 0x5A, and the whole value for unsigned int,
    // so both vectors consist of the same repeated byte.
    const std::vector<T> values(nuvra::core::Packet::MAXIMUM_VECTOR_SIZE, static_cast<T>(0x5A5A5A5A));
    std::vector<T> read;
    for (auto _ : state) {
        nuvra::core::Packet packet;
        packet << values;
        packet >> read;
        benchmark::DoNotOptimize(read.data());
    }
    // Only the elements' bytes count here, written and read back but counted once. memcpyVector
    // uses the same formula.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * values.size() * sizeof(T)));
}

// The same bytes copied in and out with memcpy.
template <class T>
void memcpyVector(benchmark::State& state) {
    const std::vector<T> values(nuvra::core::Packet::MAXIMUM_VECTOR_SIZE, static_cast<T>(0x5A5A5A5A));
    std::vector<T> read;
    for (auto _ : state) {
        std::string data;
        // The count survives this cast only while MAXIMUM_VECTOR_SIZE is at most 65535. A larger
        // one would wrap, and fewer elements would be read back than were written.
        unsigned short count = static_cast<unsigned short>(values.size());
        data.append(reinterpret_cast<const char*>(&count), sizeof count);
        data.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
        // Only the first pass allocates and zero-fills. Later the size already matches and nothing
        // happens, so the copy below dominates the reading half.
        read.resize(count);
        std::memcpy(read.data(), data.data() + sizeof count, count * sizeof(T));
        benchmark::DoNotOptimize(read.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * values.size() * sizeof(T)));
}

// Plain functions around the templates give the benchmarks simple names without template
// arguments, which the ratios below can quote.
void PacketByteVector(benchmark::State& state) { writeAndReadVector<unsigned char>(state); }
BENCHMARK(PacketByteVector);
void MemcpyByteVector(benchmark::State& state) { memcpyVector<unsigned char>(state); }
BENCHMARK(MemcpyByteVector);
void PacketNumberVector(benchmark::State& state) { writeAndReadVector<unsigned int>(state); }
BENCHMARK(PacketNumberVector);
void MemcpyNumberVector(benchmark::State& state) { memcpyVector<unsigned int>(state); }
BENCHMARK(MemcpyNumberVector);

// The strings repeat the function names, under which BENCHMARK registers them, so renaming a
// benchmark means changing its ratio too.
const Ratio records("Mixed records / the same fields one by one", "PacketWriteAndReadRecords",
                    "MemcpyWriteAndReadRecords", 0.8);
const Ratio byteVector("Byte vector / memcpy", "PacketByteVector", "MemcpyByteVector", 0.2);
const Ratio numberVector("Number vector / memcpy", "PacketNumberVector", "MemcpyNumberVector", 0.2);

// The largest payload a frame holds, just under 64 KiB.
const nuvra::core::Packet& largestPayload() {
    // Built at the first call and then shared, so after that neither benchmark's loop pays for
    // making the 65533 bytes.
    static const nuvra::core::Packet payload(std::string(65533, 'p'));
    return payload;
}

void WriteBufferFrameLargestPayload(benchmark::State& state) {
    for (auto _ : state) {
        nuvra::network::WriteBuffer buffer(7, largestPayload());
        benchmark::DoNotOptimize(buffer.getData().data());
    }
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * largestPayload().getData().size()));
}
BENCHMARK(WriteBufferFrameLargestPayload);

void MemcpyLargestPayload(benchmark::State& state) {
    // The reference outlives the loop because the packet is static.
    const std::string& payload = largestPayload().getData();
    for (auto _ : state) {
        std::string frame;
        // Room for the four header bytes and the payload at once, so the second append does not
        // reallocate and copy.
        frame.reserve(payload.size() + 4);
        // The explicit length is needed because the header contains a zero byte: without it,
        // append would stop after three bytes.
        frame.append("\xFF\xFF\x07\x00", 4);
        frame.append(payload);
        benchmark::DoNotOptimize(frame.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * payload.size()));
}
BENCHMARK(MemcpyLargestPayload);

}  // namespace
