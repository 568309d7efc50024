// links: NuvraNetwork
// The listening side of the transport with ten loopback clients, beside ten
// plain blocking loopback sockets carrying the same frames: frames from the
// ten clients taken off the queue on the main thread, and one message sent to
// every connection beside a send per socket.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/SingletonManager.h"
#include "Nuvra/Network/MessageType.h"
#include "Nuvra/Network/TCPServer.h"
#include "Support/FrameTraffic.h"
#include "Support/LoopbackSockets.h"
#include "Support/SocketPairs.h"

namespace {

using nuvra::network::TCPServer;
using veltrane::benchmarks::connectTo;
using veltrane::benchmarks::receiveFrame;
using veltrane::benchmarks::sendAll;
using veltrane::benchmarks::setRates;
using veltrane::benchmarks::SocketPairs;

constexpr unsigned int CLIENTS = 10;
constexpr unsigned short FRAME_TYPE = 7;
constexpr unsigned int EVERY_CONNECTION = nuvra::network::TCPCommunicator::ANY_CONNECTION;
// One blasting client sends 32 frames at a time and runs at most 1024 ahead
// of its share of the reader.
constexpr veltrane::benchmarks::Pace PACE{32, 1024, CLIENTS};

std::string frameOf(std::size_t payloadSize) {
    return veltrane::benchmarks::frame(FRAME_TYPE, std::string(payloadSize, 'p'));
}

// Ten clients of a listening server, every one of them taken in.
struct ServerWithClients {
    ServerWithClients() : server(nuvra::core::Singleton<TCPServer>::getInstance()) {
        nuvra::core::Singleton<nuvra::core::Logger>::getInstance().setPrintDebug(false);
        server.init(0, CLIENTS, true);
        while (server.receiveMessage(EVERY_CONNECTION) != nuvra::network::MessageType::ServerStarted) {
            std::this_thread::yield();
        }
        for (unsigned int index = 0; index < CLIENTS; ++index) {
            clients.push_back(connectTo(server.getLocalPort()));
            while (!server.receiveMessage(EVERY_CONNECTION)) {
                std::this_thread::yield();
            }
        }
    }
    ~ServerWithClients() {
        nuvra::core::SingletonManager::getInstance().destroyAll();
        for (int descriptor : clients) {
            close(descriptor);
        }
    }

    TCPServer& server;
    std::vector<int> clients;
};

// One sender per socket.
std::vector<std::thread> blast(const std::vector<int>& senders, std::size_t payloadSize,
                               const std::atomic<long>& taken, const std::atomic<bool>& stop) {
    std::vector<std::thread> threads;
    for (int descriptor : senders) {
        threads.push_back(veltrane::benchmarks::blast(descriptor, frameOf(payloadSize), PACE, taken, stop));
    }
    return threads;
}

// Reads and discards until each stream ends.
std::vector<std::thread> drain(const std::vector<int>& receivers) {
    std::vector<std::thread> threads;
    for (int descriptor : receivers) {
        threads.push_back(veltrane::benchmarks::drain(descriptor));
    }
    return threads;
}

void join(std::vector<std::thread>& threads) {
    for (std::thread& thread : threads) {
        thread.join();
    }
}

void BM_ServerReceive(benchmark::State& state) {
    auto payloadSize = static_cast<std::size_t>(state.range(0));
    std::atomic<long> taken{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> senders;
    {
        ServerWithClients setup;
        senders = blast(setup.clients, payloadSize, taken, stop);
        for (auto _ : state) {
            while (!setup.server.receiveMessage(EVERY_CONNECTION)) {
            }
            ++taken;
        }
        stop = true;
        setup.server.quit();
        join(senders);
    }
    setRates(state, payloadSize + 4);
}
BENCHMARK(BM_ServerReceive)->Arg(64)->Arg(4096)->UseRealTime();

void BM_RawReceive(benchmark::State& state) {
    auto payloadSize = static_cast<std::size_t>(state.range(0));
    SocketPairs pairs(CLIENTS);
    std::atomic<long> taken{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> senders = blast(pairs.far, payloadSize, taken, stop);
    std::string body(payloadSize + 2, '\0');
    unsigned int next = 0;
    for (auto _ : state) {
        // One frame from each socket in turn, as the queue hands them out.
        int receiver = pairs.near[next];
        next = (next + 1) % CLIENTS;
        receiveFrame(receiver, body);
        benchmark::DoNotOptimize(body.data());
        ++taken;
    }
    stop = true;
    pairs.shutDown();
    join(senders);
    setRates(state, payloadSize + 4);
}
BENCHMARK(BM_RawReceive)->Arg(64)->Arg(4096)->UseRealTime();

void BM_ServerBroadcast(benchmark::State& state) {
    auto payloadSize = static_cast<std::size_t>(state.range(0));
    std::vector<std::thread> readers;
    {
        ServerWithClients setup;
        readers = drain(setup.clients);
        nuvra::core::Packet payload(std::string(payloadSize, 'p'));
        long sent = 0;
        for (auto _ : state) {
            setup.server.sendMessage(FRAME_TYPE, payload, EVERY_CONNECTION);
            // Bounds the queue; the raw sockets block the same way when full.
            if (++sent % 256 == 0) {
                setup.server.flush();
            }
        }
        setup.server.flush();
        setup.server.quit();
        join(readers);
    }
    setRates(state, CLIENTS * (payloadSize + 4));
}
BENCHMARK(BM_ServerBroadcast)->Arg(64)->Arg(4096)->UseRealTime();

void BM_RawBroadcast(benchmark::State& state) {
    auto payloadSize = static_cast<std::size_t>(state.range(0));
    SocketPairs pairs(CLIENTS);
    std::vector<std::thread> readers = drain(pairs.far);
    std::string frame = frameOf(payloadSize);
    for (auto _ : state) {
        for (int sender : pairs.near) {
            sendAll(sender, frame);
        }
    }
    pairs.shutDown();
    join(readers);
    setRates(state, CLIENTS * frame.size());
}
BENCHMARK(BM_RawBroadcast)->Arg(64)->Arg(4096)->UseRealTime();

}  // namespace
