/*
 * Runs a real server inside the test process and drives it pass by pass, while FrameClient objects
 * talk to it over sockets. The constructor prepares logger, strings and arguments before it makes
 * the server; the destructor undoes this in reverse. The receiving methods keep the server passing
 * while they wait, because it would otherwise neither read nor answer. startGame builds on them to
 * bring a lobby into its first turn and returns what each player was sent.
 */
#include "RunningServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/SingletonManager.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Network/TCPServer.h"
#include "Nuvra/System/ArgumentManager.h"
#include "Support/BuildPaths.h"
#include "Support/InstallationTree.h"
#include "Veltrane/Server/Core/WorldSettings.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/Core/SettingsSchema.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::server::core::test {

namespace {

using nuvra::core::Singleton;
using shared::core::MessageType;
using veltrane::test::Frame;
using veltrane::test::FrameClient;

constexpr std::chrono::seconds PATIENCE{10};
// So long without a frame, the server has nothing more to say.
constexpr std::chrono::milliseconds QUIET{150};
// One pass with this much time moves the countdown by one number.
constexpr unsigned int COUNTDOWN_TICK = 1000;

}  // namespace

// The layout is an empty text, the name, the bytes 6 and 0, then the key. The key is copied by its
// range, so bytes of zero in it do not end the string early.
std::string joinPayload(const std::string& name, const SessionKey& key) {
    return veltrane::test::text("") + veltrane::test::text(name) + veltrane::test::bytesOf({6, 0}) +
           std::string(key.begin(), key.end());
}

std::vector<std::uint16_t> typesOf(const std::vector<Frame>& frames) {
    std::vector<std::uint16_t> types;
    for (const Frame& frame : frames) {
        types.push_back(frame.type);
    }
    return types;
}

RunningServer::RunningServer(const std::vector<std::pair<std::string, std::string>>& settings,
                             const std::vector<std::string>& options)
    : port(veltrane::test::findFreePort()) {
    Singleton<nuvra::core::Logger>::getInstance().setOutputList(&log);
    auto& strings = Singleton<nuvra::core::StringManager>::getInstance();
    strings.setFromFile(veltrane::test::sourcePath("Data/Languages/English.lng"), nullptr);
    shared::core::registerGeneralSettings();
    registerWorldSettings();
    for (const auto& [key, value] : settings) {
        // Written after the registration, so the values chosen by the test are the last ones set
        // before the server starts.
        strings.set(key, value);
    }

    auto& arguments = Singleton<nuvra::system::ArgumentManager>::getInstance();
    for (const char* name :
         {"loopback-only", "max-instances", "no-dedicated", "official", "port", "ranked"}) {
        arguments.addOption(name, "", "", false);
    }
    std::vector<std::string> line = {"VeltraneServer", "--port=" + std::to_string(port)};
    line.insert(line.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& option : line) {
        // Points into the strings of line, which is complete by now: adding to it later could move
        // them and leave argv dangling.
        argv.push_back(option.data());
    }
    arguments.setArguments(static_cast<int>(argv.size()), argv.data());
    arguments.set();

    server = std::make_unique<Server>();
    server->init();
    auto deadline = std::chrono::steady_clock::now() + PATIENCE;
    // Waits just while the server is starting, so a start that fails in another state ends the
    // loop at once and is reported by the check below.
    while (server->getState() == Server::STARTING && std::chrono::steady_clock::now() < deadline) {
        pass();
    }
    // EXPECT and not ASSERT, because ASSERT returns from the function, which a constructor does
    // not allow.
    EXPECT_EQ(server->getState(), Server::RUNNING);
}

RunningServer::~RunningServer() {
    // The server must be gone before the singletons it uses, and the logger must drop its pointer
    // to log before that list is destroyed.
    server->quit();
    server.reset();
    Singleton<nuvra::core::Logger>::getInstance().setOutputList(nullptr);
    nuvra::core::SingletonManager::getInstance().destroyAll();
}

void RunningServer::pass(unsigned int elapsed) {
    server->communicate();
    server->update(elapsed);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::unique_ptr<FrameClient> RunningServer::connect() {
    return std::make_unique<FrameClient>("127.0.0.1", port);
}

std::unique_ptr<FrameClient> RunningServer::join(const std::string& name, const SessionKey& key) {
    std::unique_ptr<FrameClient> client = connect();
    client->send(MessageType::Join, joinPayload(name, key));
    // The server answers the Join within one pass; when it reads it is up to its network thread.
    std::vector<Frame> frames = receiveThrough(*client, MessageType::PlayerID);
    // receiveThrough also returns when its time is up, so the last frame has to be checked to know
    // whether the answer came.
    EXPECT_TRUE(!frames.empty() && frames.back().type == MessageType::PlayerID) << name;
    // Empties the client of the rest of the join, so that a test's next receive starts with later
    // events.
    receiveAll(*client);
    return client;
}

bool RunningServer::passUntil(FrameClient& client, std::uint16_t type) {
    std::vector<Frame> frames = receiveThrough(client, type);
    return !frames.empty() && frames.back().type == type;
}

// Returns the frames in order of arrival, with the awaited one last. On timeout the list holds
// whatever came, possibly nothing, so callers must look at the last frame's type.
std::vector<Frame> RunningServer::receiveThrough(FrameClient& client, std::uint16_t type) {
    std::vector<Frame> frames;
    auto deadline = std::chrono::steady_clock::now() + PATIENCE;
    while (std::chrono::steady_clock::now() < deadline) {
        pass();
        std::optional<Frame> frame = client.receive(std::chrono::milliseconds(5));
        if (frame) {
            frames.push_back(*frame);
            if (frame->type == type) {
                break;
            }
        }
    }
    return frames;
}

// For answers that continue behind a known frame: waiting for the type first makes sure the answer
// has begun before silence is taken as its end.
std::vector<Frame> RunningServer::receiveAllFrom(FrameClient& client, std::uint16_t type) {
    std::vector<Frame> frames = receiveThrough(client, type);
    std::vector<Frame> rest = receiveAll(client);
    frames.insert(frames.end(), rest.begin(), rest.end());
    return frames;
}

std::vector<Frame> RunningServer::receiveAll(FrameClient& client) {
    // Once the pong is back, the server has taken what the client sent before
    // it, however long its network thread took; what it answers is then
    // written within the next passes.
    std::size_t pongs = client.getPongCount();
    // A closed connection will bring no pong, so from here the quiet period alone decides when to
    // stop.
    bool caughtUp = client.isClosed();
    if (!caughtUp) {
        try {
            client.send(MessageType::Ping);
        } catch (const std::runtime_error&) {
            caughtUp = true;  // the server has closed the connection
        }
    }
    std::vector<Frame> frames;
    auto deadline = std::chrono::steady_clock::now() + PATIENCE;
    auto quietSince = std::chrono::steady_clock::now();
    // Goes on until it has been quiet for QUIET and the pong is back, or the deadline has passed.
    // If the pong comes after 400 ms and nothing follows, the loop ends at about 550 ms; a frame
    // in between starts the quiet period again.
    while (std::chrono::steady_clock::now() - quietSince < QUIET ||
           (!caughtUp && std::chrono::steady_clock::now() < deadline)) {
        pass();
        Singleton<nuvra::network::TCPServer>::getInstance().flush();
        if (std::optional<Frame> frame = client.receive(std::chrono::milliseconds(5))) {
            frames.push_back(*frame);
            quietSince = std::chrono::steady_clock::now();
        }
        if (!caughtUp && (client.getPongCount() > pongs || client.isClosed())) {
            caughtUp = true;
            // The silence before the pong proves nothing, as the server may not have read the
            // messages yet, so the quiet period starts anew.
            quietSince = std::chrono::steady_clock::now();
        }
    }
    return frames;
}

// Expects clients that have already joined. The result has one list per client, in the order
// given.
std::vector<std::vector<Frame>> RunningServer::startGame(const std::vector<FrameClient*>& players) {
    for (FrameClient* player : players) {
        player->send(MessageType::Ready);
    }
    shared::world::World& world = Singleton<shared::world::World>::getInstance();
    auto everyHumanIsReady = [&world] {
        return std::all_of(world.getPlayers().begin(), world.getPlayers().end(), [](const auto* player) {
            // Empty slots and computer players send no Ready, so they must not hold up the wait.
            return player == nullptr || player->isComputer() || player->isReady();
        });
    };
    // The server reads the Ready messages on its network thread, in its own time.
    auto deadline = std::chrono::steady_clock::now() + PATIENCE;
    // The turn is checked too, because a game without a countdown may begin during these passes.
    while (world.getTurn() == 0 && !everyHumanIsReady() && std::chrono::steady_clock::now() < deadline) {
        pass();
    }
    for (FrameClient* player : players) {
        // Frames received up to here are dropped, so the announcement made when the last player
        // became ready is not in the result.
        receiveAll(*player);
    }
    // With more than one human, the countdown runs first.
    for (int tick = 0; tick < 6 && world.getTurn() == 0; ++tick) {
        // The countdown has announced 5 already. Four ticks bring 4 to 1 and the fifth makes the
        // world, so the loop normally ends one short of its six.
        pass(COUNTDOWN_TICK);
    }
    EXPECT_EQ(world.getTurn(), 1u);
    std::vector<std::vector<Frame>> received;
    for (FrameClient* player : players) {
        // Each client is read until quiet before the next one's turn. Frames for the others wait
        // in their connections meanwhile.
        received.push_back(receiveAll(*player));
    }
    return received;
}

std::size_t RunningServer::countLogLines(const std::string& text) const {
    // Works on a copy of the logger's list and counts lines, not occurrences: a line that contains
    // the text twice counts once.
    std::list<std::string> lines = Singleton<nuvra::core::Logger>::getInstance().copyOutputList();
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(text) != std::string::npos;
    }));
}

}  // namespace veltrane::server::core::test
