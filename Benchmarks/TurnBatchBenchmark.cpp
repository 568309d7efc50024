// links: VeltraneServerCore
// The end of one turn on the largest world with eight players (six playing,
// two watching), each with a loopback client: the server's turn and its
// batches until all eight clients have read WorldUpdateEnd, beside the same
// bytes written to eight plain loopback sockets and read back, and beside the
// world's turn alone. Every turn starts from the same seeded world.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <list>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/Random.h"
#include "Nuvra/Core/SingletonManager.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/System/ArgumentManager.h"
#include "Veltrane/Server/Core/Server.h"
#include "Veltrane/Server/Core/WorldSettings.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/Core/SettingsSchema.h"
#include "Veltrane/Shared/World/World.h"
#include "Veltrane/Shared/World/WorldGenerator.h"

namespace {

using nuvra::core::Singleton;
using veltrane::server::core::Server;
using veltrane::shared::core::MessageType;
using veltrane::shared::world::World;

constexpr unsigned int CLIENTS = 8;
constexpr unsigned int PLAYING = 6;
constexpr unsigned int COMPUTER = 1;
constexpr unsigned int SEED = 4242;
constexpr unsigned int PING = 5;
constexpr unsigned int PONG = 6;
// Turns played before the measured one, so that units are on the map.
constexpr unsigned int OPENING_TURNS = 3;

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
            throw std::runtime_error("cannot send");
        }
        sent += static_cast<std::size_t>(written);
    }
}

void receiveExactly(int descriptor, std::string& bytes, std::size_t count) {
    std::size_t start = bytes.size();
    bytes.resize(start + count);
    std::size_t received = 0;
    while (received < count) {
        ssize_t read = recv(descriptor, &bytes[start + received], count - received, 0);
        if (read <= 0) {
            throw std::runtime_error("stream ended");
        }
        received += static_cast<std::size_t>(read);
    }
}

// Every frame up to and including the first of the type; pings are answered
// (or the server would drop the client) and kept among the frames.
std::string receiveThrough(int descriptor, unsigned short type) {
    std::string bytes;
    while (true) {
        std::size_t start = bytes.size();
        receiveExactly(descriptor, bytes, 4);
        auto byteAt = [&bytes, start](std::size_t index) {
            return static_cast<unsigned int>(static_cast<unsigned char>(bytes[start + index]));
        };
        unsigned int length = byteAt(0) | (byteAt(1) << 8);
        unsigned int received = byteAt(2) | (byteAt(3) << 8);
        receiveExactly(descriptor, bytes, length - 2);
        if (received == PING) {
            sendAll(descriptor, std::string{2, 0, static_cast<char>(PONG), 0});
        }
        if (received == type) {
            return bytes;
        }
    }
}

std::string frame(unsigned short type, const std::string& payload) {
    std::size_t length = payload.size() + 2;
    return std::string{static_cast<char>(length & 0xFF), static_cast<char>(length >> 8),
                       static_cast<char>(type & 0xFF), static_cast<char>(type >> 8)} +
           payload;
}

// What the server's own creation of a world does, with a fixed seed instead
// of one drawn from the clock.
void createSeededWorld(World& world) {
    world.clear(true);
    world.setTurn(1);
    world.setSeed(SEED);
    world.resolveSettings();
    world.applySpectatorSlots();
    world.assignRandomEmpires();
    world.createTeamAlliances();
    world.createGrid();
    world.linkNeighbours();
    veltrane::shared::world::WorldGenerator(world).generate();
    world.createStartingOperations();
    world.runComputerPlayers();
    for (unsigned int turn = 0; turn < OPENING_TURNS; ++turn) {
        world.processTurn();
    }
}

// A running server in this process with eight joined clients; the six in
// playing seats are played by the computer, so that the world moves.
class EightPlayerGame {
public:
    EightPlayerGame() {
        Singleton<nuvra::core::Logger>::getInstance().setOutputList(&log);
        Singleton<nuvra::core::Logger>::getInstance().setPrintDebug(false);
        auto& strings = Singleton<nuvra::core::StringManager>::getInstance();
        veltrane::shared::core::registerGeneralSettings();
        veltrane::server::core::registerWorldSettings();
        for (const auto& [key, value] :
             std::vector<std::pair<std::string, std::string>>{{"wRuleSet", "3"},
                                                              {"wSize", "4"},
                                                              {"wMaxTurns", "5"},
                                                              {"wTurnTimeLimit", "5"},
                                                              {"wCivilization", "2"},
                                                              {"wSlot1Type", "0"}}) {
            strings.set(key, value);
        }
        auto& arguments = Singleton<nuvra::system::ArgumentManager>::getInstance();
        arguments.addOption("loopback-only", "", "", false);
        arguments.addOption("port", "", "", false);
        std::vector<std::string> line = {"VeltraneServer", "--loopback-only", "--port=0"};
        std::vector<char*> argv;
        for (std::string& option : line) {
            argv.push_back(option.data());
        }
        arguments.setArguments(static_cast<int>(argv.size()), argv.data());
        arguments.set();

        server = std::make_unique<Server>();
        server->init();
        while (server->getState() == Server::STARTING) {
            pass();
        }
        for (unsigned int index = 0; index < CLIENTS; ++index) {
            clients.push_back(connectTo(server->getPort()));
            std::string name = "Player " + std::string(1, static_cast<char>('A' + index));
            sendAll(clients.back(),
                    frame(MessageType::Join, std::string(1, '\0') + name + std::string(1, '\0') +
                                                 std::string{6, 0} + std::string(16, '\0')));
            std::thread reader([this] { receiveThrough(clients.back(), MessageType::Authenticated); });
            while (Singleton<World>::getInstance().getPlayer(index) == nullptr) {
                pass();
            }
            reader.join();
        }
        World& world = Singleton<World>::getInstance();
        for (unsigned int id = 0; id < PLAYING; ++id) {
            world.getPlayer(id)->setType(COMPUTER);
        }
    }

    ~EightPlayerGame() {
        server->quit();
        for (int descriptor : clients) {
            close(descriptor);
        }
        server.reset();
        Singleton<nuvra::core::Logger>::getInstance().setOutputList(nullptr);
        nuvra::core::SingletonManager::getInstance().destroyAll();
    }

    void pass() {
        server->communicate();
        server->update(0);
        std::this_thread::yield();
    }

    // The batch of one turn as every client reads it.
    std::vector<std::string> endTurn() {
        server->processTurn();
        std::vector<std::string> received;
        for (int descriptor : clients) {
            received.push_back(receiveThrough(descriptor, MessageType::WorldUpdateEnd));
        }
        return received;
    }

    std::list<std::string> log;
    std::unique_ptr<Server> server;
    std::vector<int> clients;
};

EightPlayerGame& getGame() {
    static EightPlayerGame game;
    return game;
}

void setBytes(benchmark::State& state, const std::vector<std::string>& batches) {
    std::size_t bytes = 0;
    for (const std::string& batch : batches) {
        bytes += batch.size();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
    state.counters["batchBytes"] = static_cast<double>(bytes);
}

void BM_ServerTurnAndBatches(benchmark::State& state) {
    EightPlayerGame& game = getGame();
    World& world = Singleton<World>::getInstance();
    std::vector<std::string> batches;
    for (auto _ : state) {
        state.PauseTiming();
        createSeededWorld(world);
        state.ResumeTiming();
        batches = game.endTurn();
    }
    setBytes(state, batches);
}
BENCHMARK(BM_ServerTurnAndBatches)->Unit(benchmark::kMillisecond);

void BM_SameBytesOverPlainSockets(benchmark::State& state) {
    EightPlayerGame& game = getGame();
    createSeededWorld(Singleton<World>::getInstance());
    std::vector<std::string> batches = game.endTurn();

    int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(0);
    socklen_t size = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(listener, CLIENTS) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        throw std::runtime_error("cannot listen");
    }
    std::vector<int> near;
    std::vector<int> far;
    for (unsigned int index = 0; index < CLIENTS; ++index) {
        far.push_back(connectTo(ntohs(address.sin_port)));
        near.push_back(accept(listener, nullptr, nullptr));
        int on = 1;
        setsockopt(near.back(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    for (auto _ : state) {
        // A writer thread, as the server has its network thread.
        std::thread writer([&] {
            for (unsigned int index = 0; index < CLIENTS; ++index) {
                sendAll(near[index], batches[index]);
            }
        });
        for (unsigned int index = 0; index < CLIENTS; ++index) {
            std::string bytes;
            receiveExactly(far[index], bytes, batches[index].size());
            benchmark::DoNotOptimize(bytes.data());
        }
        writer.join();
    }
    setBytes(state, batches);
    for (int descriptor : near) {
        close(descriptor);
    }
    for (int descriptor : far) {
        close(descriptor);
    }
    close(listener);
}
BENCHMARK(BM_SameBytesOverPlainSockets)->Unit(benchmark::kMillisecond);

void BM_WorldTurnAlone(benchmark::State& state) {
    getGame();
    World& world = Singleton<World>::getInstance();
    for (auto _ : state) {
        state.PauseTiming();
        createSeededWorld(world);
        state.ResumeTiming();
        world.processTurn();
    }
}
BENCHMARK(BM_WorldTurnAlone)->Unit(benchmark::kMillisecond);

}  // namespace
