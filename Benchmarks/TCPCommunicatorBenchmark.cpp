// links: NuvraNetwork
// The framed transport beside plain blocking loopback sockets carrying the
// same frames: sending (messages and bytes per second for small and large
// frames) and taking received frames off the queue.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/SingletonManager.h"
#include "Nuvra/Network/TCPClient.h"

namespace {

using nuvra::network::TCPClient;

constexpr unsigned short FRAME_TYPE = 7;
// How far a blasting sender may run ahead of the reader, in frames.
constexpr long AHEAD = 4096;

std::string frameOf(std::size_t payloadSize) {
    std::size_t length = payloadSize + 2;
    std::string frame{static_cast<char>(length & 0xFF), static_cast<char>(length >> 8),
                      static_cast<char>(FRAME_TYPE), 0};
    return frame + std::string(payloadSize, 'p');
}

sockaddr_in loopback(unsigned short port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A listening loopback socket and the one connection accepted on it.
class Listener {
public:
    Listener() : descriptor(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address = loopback(0);
        socklen_t size = sizeof address;
        if (bind(descriptor, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            listen(descriptor, 4) != 0 ||
            getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            throw std::runtime_error("cannot listen");
        }
        port = ntohs(address.sin_port);
    }
    ~Listener() { close(descriptor); }

    int accept() const { return ::accept(descriptor, nullptr, nullptr); }

    int descriptor;
    unsigned short port = 0;
};

int connectTo(unsigned short port) {
    int descriptor = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(port);
    if (connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error("cannot connect");
    }
    int on = 1;
    setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return descriptor;
}

void sendAll(int descriptor, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t written = send(descriptor, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (written <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(written);
    }
}

bool receiveAll(int descriptor, char* destination, std::size_t count) {
    std::size_t received = 0;
    while (received < count) {
        ssize_t read = recv(descriptor, destination + received, count - received, 0);
        if (read <= 0) {
            return false;
        }
        received += static_cast<std::size_t>(read);
    }
    return true;
}

// Reads and discards until the stream ends.
std::thread drain(int descriptor) {
    return std::thread([descriptor] {
        char chunk[65536];
        while (recv(descriptor, chunk, sizeof chunk, 0) > 0) {
        }
    });
}

// Sends frames until told to stop, never more than AHEAD beyond those taken.
std::thread blast(int descriptor, std::size_t payloadSize, const std::atomic<long>& taken,
                  const std::atomic<bool>& stop) {
    return std::thread([=, &taken, &stop] {
        std::string batch;
        for (int index = 0; index < 64; ++index) {
            batch += frameOf(payloadSize);
        }
        long sent = 0;
        while (!stop) {
            if (sent - taken.load() > AHEAD) {
                std::this_thread::yield();
                continue;
            }
            sendAll(descriptor, batch);
            sent += 64;
        }
    });
}

TCPClient& connectedClient(Listener& listener, int& peer) {
    nuvra::core::Singleton<nuvra::core::Logger>::getInstance().setPrintDebug(false);
    TCPClient& client = nuvra::core::Singleton<TCPClient>::getInstance();
    client.connect("127.0.0.1", listener.port, 0);
    peer = listener.accept();
    while (!client.receiveMessage(0)) {
        std::this_thread::yield();
    }
    return client;
}

void setRates(benchmark::State& state, std::size_t frameSize) {
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(frameSize));
}

void BM_CommunicatorSend(benchmark::State& state) {
    auto payloadSize = static_cast<std::size_t>(state.range(0));
    Listener listener;
    int peer = -1;
    TCPClient& client = connectedClient(listener, peer);
    std::thread reader = drain(peer);
    nuvra::core::Packet payload(std::string(payloadSize, 'p'));
    long sent = 0;
    for (auto _ : state) {
        client.sendMessage(FRAME_TYPE, payload, 0);
        // Bounds the queue; the raw socket blocks the same way when full.
        if (++sent % 256 == 0) {
            client.flush();
        }
    }
    client.flush();
    setRates(state, payloadSize + 4);
    nuvra::core::SingletonManager::getInstance().destroyAll();
    reader.join();
    close(peer);
}
BENCHMARK(BM_CommunicatorSend)->Arg(64)->Arg(16384)->UseRealTime();

void BM_RawSend(benchmark::State& state) {
    auto payloadSize = static_cast<std::size_t>(state.range(0));
    Listener listener;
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
BENCHMARK(BM_RawSend)->Arg(64)->Arg(16384)->UseRealTime();

void BM_CommunicatorReceive(benchmark::State& state) {
    auto payloadSize = static_cast<std::size_t>(state.range(0));
    Listener listener;
    int peer = -1;
    TCPClient& client = connectedClient(listener, peer);
    std::atomic<long> taken{0};
    std::atomic<bool> stop{false};
    std::thread sender = blast(peer, payloadSize, taken, stop);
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
BENCHMARK(BM_CommunicatorReceive)->Arg(64)->Arg(16384)->UseRealTime();

void BM_RawReceive(benchmark::State& state) {
    auto payloadSize = static_cast<std::size_t>(state.range(0));
    Listener listener;
    int receiver = connectTo(listener.port);
    int peer = listener.accept();
    std::atomic<long> taken{0};
    std::atomic<bool> stop{false};
    std::thread sender = blast(peer, payloadSize, taken, stop);
    std::string body(payloadSize + 2, '\0');
    for (auto _ : state) {
        unsigned char length[2];
        receiveAll(receiver, reinterpret_cast<char*>(length), 2);
        receiveAll(receiver, body.data(), static_cast<std::size_t>(length[0] | length[1] << 8));
        benchmark::DoNotOptimize(body.data());
        ++taken;
    }
    setRates(state, payloadSize + 4);
    stop = true;
    close(receiver);
    sender.join();
    close(peer);
}
BENCHMARK(BM_RawReceive)->Arg(64)->Arg(16384)->UseRealTime();

}  // namespace
