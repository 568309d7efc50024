// links: VeltraneServerCore
// The end of one turn on the largest world with eight players (six playing,
// two watching), each with a loopback client: the server's turn and its
// batches until all eight clients have read WorldUpdateEnd, beside the same
// bytes written to eight plain loopback sockets and read back, and beside the
// world's turn alone. Every turn starts from the same seeded world.
#include <benchmark/benchmark.h>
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
#include "Support/LoopbackSockets.h"
#include "Support/SocketPairs.h"
#include "Veltrane/Server/Core/Server.h"
#include "Veltrane/Server/Core/WorldSettings.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/Core/SettingsSchema.h"
#include "Veltrane/Shared/World/World.h"

namespace {

using nuvra::core::Singleton;
using veltrane::benchmarks::connectTo;
using veltrane::benchmarks::frame;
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

// Here a stream that ends early is a fault: it ends the benchmark.
void sendAll(int descriptor, const std::string& bytes) {
    if (!veltrane::benchmarks::sendAll(descriptor, bytes)) {
        throw std::runtime_error("cannot send");
    }
}

void receiveExactly(int descriptor, std::string& bytes, std::size_t count) {
    std::size_t start = bytes.size();
    bytes.resize(start + count);
    if (!veltrane::benchmarks::receiveAll(descriptor, &bytes[start], count)) {
        throw std::runtime_error("stream ended");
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

// What the server's own creation of a world does, with a fixed seed instead
// of one drawn from the clock.
void createSeededWorld(World& world) {
    world.clear(true);
    world.createWorldFromSeed(SEED);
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

    veltrane::benchmarks::SocketPairs pairs(CLIENTS);
    for (auto _ : state) {
        // A writer thread, as the server has its network thread.
        std::thread writer([&] {
            for (unsigned int index = 0; index < CLIENTS; ++index) {
                sendAll(pairs.near[index], batches[index]);
            }
        });
        for (unsigned int index = 0; index < CLIENTS; ++index) {
            std::string bytes;
            receiveExactly(pairs.far[index], bytes, batches[index].size());
            benchmark::DoNotOptimize(bytes.data());
        }
        writer.join();
    }
    setBytes(state, batches);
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
