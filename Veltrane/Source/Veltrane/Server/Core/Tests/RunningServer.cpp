#include "RunningServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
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
constexpr unsigned int COUNTDOWN_TICK = 1000;

}  // namespace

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
        argv.push_back(option.data());
    }
    arguments.setArguments(static_cast<int>(argv.size()), argv.data());
    arguments.set();

    server = std::make_unique<Server>();
    server->init();
    auto deadline = std::chrono::steady_clock::now() + PATIENCE;
    while (server->getState() == Server::STARTING && std::chrono::steady_clock::now() < deadline) {
        pass();
    }
    EXPECT_EQ(server->getState(), Server::RUNNING);
}

RunningServer::~RunningServer() {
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
    std::vector<std::uint16_t> types = typesOf(receiveAll(*client));
    EXPECT_NE(std::find(types.begin(), types.end(), MessageType::PlayerID), types.end()) << name;
    return client;
}

bool RunningServer::passUntil(FrameClient& client, std::uint16_t type) {
    auto deadline = std::chrono::steady_clock::now() + PATIENCE;
    while (std::chrono::steady_clock::now() < deadline) {
        pass();
        std::optional<Frame> frame = client.receive(std::chrono::milliseconds(5));
        if (frame && frame->type == type) {
            return true;
        }
    }
    return false;
}

std::vector<Frame> RunningServer::receiveAll(FrameClient& client) {
    std::vector<Frame> frames;
    auto quietSince = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - quietSince < QUIET) {
        pass();
        Singleton<nuvra::network::TCPServer>::getInstance().flush();
        if (std::optional<Frame> frame = client.receive(std::chrono::milliseconds(5))) {
            frames.push_back(*frame);
            quietSince = std::chrono::steady_clock::now();
        }
    }
    return frames;
}

void RunningServer::startGame(const std::vector<FrameClient*>& players) {
    for (FrameClient* player : players) {
        player->send(MessageType::Ready);
        receiveAll(*player);
    }
    shared::world::World& world = Singleton<shared::world::World>::getInstance();
    // With more than one human, the countdown runs first.
    for (int tick = 0; tick < 6 && world.getTurn() == 0; ++tick) {
        pass(COUNTDOWN_TICK);
    }
    ASSERT_EQ(world.getTurn(), 1u);
    for (FrameClient* player : players) {
        receiveAll(*player);
    }
}

std::size_t RunningServer::countLogLines(const std::string& text) const {
    std::list<std::string> lines = Singleton<nuvra::core::Logger>::getInstance().copyOutputList();
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(text) != std::string::npos;
    }));
}

}  // namespace veltrane::server::core::test
