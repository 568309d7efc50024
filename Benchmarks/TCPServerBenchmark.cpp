// links: NuvraNetwork
// The listening side of the transport with ten loopback clients, beside ten
// plain blocking loopback sockets carrying the same frames: frames from the
// ten clients taken off the queue on the main thread, and one message sent to
// every connection beside a send per socket.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/SingletonManager.h"
#include "Nuvra/Network/MessageType.h"
#include "Nuvra/Network/TCPServer.h"

namespace {

using nuvra::network::TCPServer;

constexpr unsigned int CLIENTS = 10;
constexpr unsigned short FRAME_TYPE = 7;
constexpr unsigned int EVERY_CONNECTION = nuvra::network::TCPCommunicator::ANY_CONNECTION;
// How far one blasting client may run ahead of the reader, in frames.
constexpr long AHEAD = 1024;
constexpr long BATCH = 32;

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

// Ten connected pairs of plain sockets: the far ends and the near ends.
struct SocketPairs {
    SocketPairs() : listener(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address = loopback(0);
        socklen_t size = sizeof address;
        if (bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            listen(listener, CLIENTS) != 0 ||
            getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            throw std::runtime_error("cannot listen");
        }
        for (unsigned int index = 0; index < CLIENTS; ++index) {
            far.push_back(connectTo(ntohs(address.sin_port)));
            near.push_back(accept(listener, nullptr, nullptr));
            // As the server sets it on every connection it accepts.
            int on = 1;
            setsockopt(near.back(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        }
    }
    ~SocketPairs() {
        for (int descriptor : far) {
            close(descriptor);
        }
        shutDown();
        close(listener);
    }
    // Closes the near ends, unread bytes and all, so that blocked senders and
    // readers at the far ends return.
    void shutDown() {
        for (int& descriptor : near) {
            if (descriptor >= 0) {
                close(descriptor);
                descriptor = -1;
            }
        }
    }

    int listener;
    std::vector<int> far;
    std::vector<int> near;
};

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

// One sender per socket, each at most AHEAD frames beyond its share of those taken.
std::vector<std::thread> blast(const std::vector<int>& senders, std::size_t payloadSize,
                               const std::atomic<long>& taken, const std::atomic<bool>& stop) {
    std::vector<std::thread> threads;
    for (int descriptor : senders) {
        threads.emplace_back([=, &taken, &stop] {
            std::string batch;
            for (long index = 0; index < BATCH; ++index) {
                batch += frameOf(payloadSize);
            }
            long sent = 0;
            while (!stop) {
                if (sent - taken.load() / static_cast<long>(CLIENTS) > AHEAD) {
                    std::this_thread::yield();
                    continue;
                }
                sendAll(descriptor, batch);
                sent += BATCH;
            }
        });
    }
    return threads;
}

// Reads and discards until each stream ends.
std::vector<std::thread> drain(const std::vector<int>& receivers) {
    std::vector<std::thread> threads;
    for (int descriptor : receivers) {
        threads.emplace_back([descriptor] {
            char chunk[65536];
            while (recv(descriptor, chunk, sizeof chunk, 0) > 0) {
            }
        });
    }
    return threads;
}

void join(std::vector<std::thread>& threads) {
    for (std::thread& thread : threads) {
        thread.join();
    }
}

void setRates(benchmark::State& state, std::size_t bytesPerIteration) {
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytesPerIteration));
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
    SocketPairs pairs;
    std::atomic<long> taken{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> senders = blast(pairs.far, payloadSize, taken, stop);
    std::string body(payloadSize + 2, '\0');
    unsigned int next = 0;
    for (auto _ : state) {
        // One frame from each socket in turn, as the queue hands them out.
        int receiver = pairs.near[next];
        next = (next + 1) % CLIENTS;
        unsigned char length[2];
        receiveAll(receiver, reinterpret_cast<char*>(length), 2);
        receiveAll(receiver, body.data(), static_cast<std::size_t>(length[0] | length[1] << 8));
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
    SocketPairs pairs;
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
