// links: NuvraNetwork
// The framed transport beside plain blocking loopback sockets carrying the
// same frames: sending (messages and bytes per second for small and large
// frames) and taking received frames off the queue, against a plain reader
// that reads each frame's length and then its body, and against the best a
// hand-written reader does: whatever the socket holds into one buffer, the
// frames taken apart where they lie.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/SingletonManager.h"
#include "Nuvra/Network/TCPClient.h"
#include "Support/Comparisons.h"
#include "Support/FrameTraffic.h"
#include "Support/LoopbackSockets.h"

namespace {

using nuvra::network::TCPClient;
using veltrane::benchmarks::blast;
using veltrane::benchmarks::connectTo;
using veltrane::benchmarks::drain;
using veltrane::benchmarks::LoopbackListener;
using veltrane::benchmarks::receiveFrame;
using veltrane::benchmarks::sendAll;
using veltrane::benchmarks::setRates;

constexpr unsigned short FRAME_TYPE = 7;
// A blasting sender sends 64 frames at a time and runs at most 4096 ahead of the reader.
constexpr veltrane::benchmarks::Pace PACE{64, 4096, 1};
// About what the system lets a loopback socket's send buffer grow to.
constexpr std::size_t SEND_BUFFER_BYTES = 4 << 20;

std::string frameOf(std::size_t payloadSize) {
    return veltrane::benchmarks::frame(FRAME_TYPE, std::string(payloadSize, 'p'));
}

TCPClient& connectedClient(const LoopbackListener& listener, int& peer) {
    nuvra::core::Singleton<nuvra::core::Logger>::getInstance().setPrintDebug(false);
    TCPClient& client = nuvra::core::Singleton<TCPClient>::getInstance();
    client.connect("127.0.0.1", listener.port, 0);
    peer = listener.accept();
    while (!client.receiveMessage(0)) {
        std::this_thread::yield();
    }
    return client;
}

void BM_CommunicatorSend(benchmark::State& state) {
    auto payloadSize = static_cast<std::size_t>(state.range(0));
    LoopbackListener listener;
    int peer = -1;
    TCPClient& client = connectedClient(listener, peer);
    std::thread reader = drain(peer);
    nuvra::core::Packet payload(std::string(payloadSize, 'p'));
    // Bounds the queue by what a socket's send buffer holds, at which the
    // raw socket blocks the same way.
    const long framesPerFlush = static_cast<long>(SEND_BUFFER_BYTES / (payloadSize + 4));
    long sent = 0;
    for (auto _ : state) {
        client.sendMessage(FRAME_TYPE, payload, 0);
        if (++sent % framesPerFlush == 0) {
            client.flush();
        }
    }
    client.flush();
    setRates(state, payloadSize + 4);
    nuvra::core::SingletonManager::getInstance().destroyAll();
    reader.join();
    close(peer);
}
BENCHMARK(BM_CommunicatorSend)->Arg(64)->Arg(4096)->UseRealTime();

void BM_RawSend(benchmark::State& state) {
    auto payloadSize = static_cast<std::size_t>(state.range(0));
    LoopbackListener listener;
    int sender = connectTo(listener.port);
    int peer = listener.accept();
    std::thread reader = drain(peer);
    std::string frame = frameOf(payloadSize);
    for (auto _ : state) {
        sendAll(sender, frame);
    }
    setRates(state, frame.size());
    close(sender);
    reader.join();
    close(peer);
}
BENCHMARK(BM_RawSend)->Arg(64)->Arg(4096)->UseRealTime();

void BM_CommunicatorReceive(benchmark::State& state) {
    auto payloadSize = static_cast<std::size_t>(state.range(0));
    LoopbackListener listener;
    int peer = -1;
    TCPClient& client = connectedClient(listener, peer);
    std::atomic<long> taken{0};
    std::atomic<bool> stop{false};
    std::thread sender = blast(peer, frameOf(payloadSize), PACE, taken, stop);
    for (auto _ : state) {
        while (!client.receiveMessage(0)) {
        }
        ++taken;
    }
    setRates(state, payloadSize + 4);
    stop = true;
    sender.join();
    nuvra::core::SingletonManager::getInstance().destroyAll();
    close(peer);
}
BENCHMARK(BM_CommunicatorReceive)->Arg(64)->Arg(4096)->UseRealTime();

// A plain reader taking frames off a loopback socket that a sender blasts;
// takeFrame(socket) takes one.
template <class TakeFrame>
void receivePlainly(benchmark::State& state, TakeFrame takeFrame) {
    auto payloadSize = static_cast<std::size_t>(state.range(0));
    LoopbackListener listener;
    int receiver = connectTo(listener.port);
    int peer = listener.accept();
    std::atomic<long> taken{0};
    std::atomic<bool> stop{false};
    std::thread sender = blast(peer, frameOf(payloadSize), PACE, taken, stop);
    for (auto _ : state) {
        takeFrame(receiver);
        ++taken;
    }
    setRates(state, payloadSize + 4);
    stop = true;
    close(receiver);
    sender.join();
    close(peer);
}

void BM_RawReceive(benchmark::State& state) {
    std::string body(static_cast<std::size_t>(state.range(0)) + 2, '\0');
    receivePlainly(state, [&body](int receiver) {
        receiveFrame(receiver, body);
        benchmark::DoNotOptimize(body.data());
    });
}
BENCHMARK(BM_RawReceive)->Arg(64)->Arg(4096)->UseRealTime();

// Reads what the socket holds into a buffer of 64 KiB and hands out each
// whole frame's body where it lies; the start of a frame stays for the next read.
class BufferedFrameReader {
public:
    explicit BufferedFrameReader(int descriptor) : descriptor(descriptor), buffer(64 * 1024) {}

    // The next frame's body; false when the stream ended.
    bool next(const char*& body, std::size_t& size) {
        while (true) {
            if (end - start >= 2) {
                size = static_cast<unsigned char>(buffer[start]) |
                       static_cast<std::size_t>(static_cast<unsigned char>(buffer[start + 1])) << 8;
                if (end - start >= 2 + size) {
                    body = buffer.data() + start + 2;
                    start += 2 + size;
                    return true;
                }
            }
            std::memmove(buffer.data(), buffer.data() + start, end - start);
            end -= start;
            start = 0;
            ssize_t count = recv(descriptor, buffer.data() + end, buffer.size() - end, 0);
            if (count <= 0) {
                return false;
            }
            end += static_cast<std::size_t>(count);
        }
    }

private:
    int descriptor;
    std::vector<char> buffer;
    std::size_t start = 0;
    std::size_t end = 0;
};

void BM_BufferedReceive(benchmark::State& state) {
    std::optional<BufferedFrameReader> reader;
    receivePlainly(state, [&reader](int receiver) {
        if (!reader) {
            reader.emplace(receiver);
        }
        const char* body = nullptr;
        std::size_t size = 0;
        reader->next(body, size);
        benchmark::DoNotOptimize(body);
    });
}
BENCHMARK(BM_BufferedReceive)->Arg(64)->Arg(4096)->UseRealTime();

const veltrane::benchmarks::Ratio receiveSmall("Framed receive, 64 B / plain blocking reader",
                                               "BM_CommunicatorReceive/64/real_time",
                                               "BM_RawReceive/64/real_time", 0.8);
const veltrane::benchmarks::Ratio receiveLarge("Framed receive, 4 KiB / plain blocking reader",
                                               "BM_CommunicatorReceive/4096/real_time",
                                               "BM_RawReceive/4096/real_time", 0.8);
const veltrane::benchmarks::Ratio bufferedSmall("Framed receive, 64 B / plain buffered reader",
                                                "BM_CommunicatorReceive/64/real_time",
                                                "BM_BufferedReceive/64/real_time", 0.8);
const veltrane::benchmarks::Ratio bufferedLarge("Framed receive, 4 KiB / plain buffered reader",
                                                "BM_CommunicatorReceive/4096/real_time",
                                                "BM_BufferedReceive/4096/real_time", 0.8);
const veltrane::benchmarks::Ratio sendSmall("Framed send, 64 B / plain blocking writer",
                                            "BM_CommunicatorSend/64/real_time", "BM_RawSend/64/real_time", 0);
const veltrane::benchmarks::Ratio sendLarge("Framed send, 4 KiB / plain blocking writer",
                                            "BM_CommunicatorSend/4096/real_time", "BM_RawSend/4096/real_time",
                                            0.8);

}  // namespace
