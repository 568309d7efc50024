/*
 * Tests the lobby's countdown against a real server and two socket clients, with the test itself
 * deciding how much time goes by. pass runs one round of the server with a chosen elapsed time,
 * and the waiting helpers pass zero, so that real waiting does not move the countdown.
 * framesOfFalcon then collects what the server has sent up to that moment. SetUp and TearDown
 * build and destroy the singletons around each test, since the server reads its settings and
 * options from them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/SingletonManager.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/System/ArgumentManager.h"
#include "Support/BuildPaths.h"
#include "Support/FrameClient.h"
#include "Support/InstallationTree.h"
#include "Veltrane/Server/Core/Server.h"
#include "Veltrane/Server/Core/WorldSettings.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/Core/SettingsSchema.h"

namespace veltrane::server::core {
namespace {

using nuvra::core::Singleton;
using shared::core::MessageType;
using test::FrameClient;
using test::text;

constexpr std::chrono::seconds PATIENCE{10};

// A lobby of two joined players on a server whose passes the test drives,
// each with the elapsed time the test chooses.
class LobbyCountdownTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lines land in the fixture's own list, which hasLogged searches later.
        Singleton<nuvra::core::Logger>::getInstance().setOutputList(&log);
        auto& strings = Singleton<nuvra::core::StringManager>::getInstance();
        strings.setFromFile(test::sourcePath("Data/Languages/English.lng"), nullptr);
        shared::core::registerGeneralSettings();
        registerWorldSettings();
        // A small world of the custom rule set is quick to make.
        strings.set("wRuleSet", "3");
        strings.set("wSize", "0");

        auto& arguments = Singleton<nuvra::system::ArgumentManager>::getInstance();
        // The options are declared before the arguments are set and evaluated, since the server
        // asks for them by name.
        for (const char* name : {"loopback-only", "max-instances", "no-dedicated", "official", "port"}) {
            arguments.addOption(name, "", "", false);
        }
        std::vector<std::string> options = {"VeltraneServer", "--loopback-only",
                                            "--port=" + std::to_string(port)};
        std::vector<char*> argv;
        for (std::string& option : options) {
            // The pointers refer to the strings in options, so that vector must not change or go
            // away before the arguments are evaluated.
            argv.push_back(option.data());
        }
        arguments.setArguments(static_cast<int>(argv.size()), argv.data());
        arguments.set();

        server = std::make_unique<Server>();
        server->init();
        auto deadline = std::chrono::steady_clock::now() + PATIENCE;
        // The server gets to RUNNING through its passes, not within init alone, so the test has to
        // drive it. The deadline keeps a failed start from hanging.
        while (server->getState() != Server::RUNNING && std::chrono::steady_clock::now() < deadline) {
            pass(0);
        }
        ASSERT_EQ(server->getState(), Server::RUNNING);
        for (const char* name : {"Falcon", "Raven"}) {
            clients.push_back(std::make_unique<FrameClient>("127.0.0.1", port));
            clients.back()->send(MessageType::Join, text("") + text(name) + std::string(18, '\0'));
            // With loopback-only, Authenticated is the last message of the lobby state, so the
            // newcomer has received the rest by then. Finishing one join before the next also
            // fixes the order: Falcon first, Raven second.
            ASSERT_TRUE(passUntil(*clients.back(), MessageType::Authenticated)) << name;
        }
        // What Falcon was told of Raven's join.
        framesOfFalcon();
    }

    void TearDown() override {
        // TearDown also runs after a SetUp that failed, possibly before the server was made.
        if (server != nullptr) {
            server->quit();
        }
        clients.clear();
        // The server goes before the singletons it uses, and the logger lets go of the list before
        // the fixture destroys it.
        server.reset();
        Singleton<nuvra::core::Logger>::getInstance().setOutputList(nullptr);
        nuvra::core::SingletonManager::getInstance().destroyAll();
    }

    // Input is taken in before the update, so a message read in this pass can take effect in it.
    // The short sleep leaves time to the network thread.
    void pass(unsigned int elapsed) {
        server->communicate();
        server->update(elapsed);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // Passes without time going by until the client has received a frame of the type.
    std::optional<test::Frame> passUntil(FrameClient& client, unsigned short type) {
        auto deadline = std::chrono::steady_clock::now() + PATIENCE;
        while (std::chrono::steady_clock::now() < deadline) {
            pass(0);
            std::optional<test::Frame> frame = client.receive(std::chrono::milliseconds(5));
            // Frames of other types received on the way are dropped. A test that needs them must
            // use framesOfFalcon instead.
            if (frame && frame->type == type) {
                return frame;
            }
        }
        return std::nullopt;
    }

    // What Falcon receives of everything the server has sent so far: a chat
    // of his own, sent now, comes back behind it.
    std::vector<test::Frame> framesOfFalcon() {
        FrameClient& falcon = *clients.front();
        std::string chat = test::bytesOf({0xFF}) + text("x");
        falcon.send(MessageType::Chat, chat);
        std::vector<test::Frame> frames;
        auto deadline = std::chrono::steady_clock::now() + PATIENCE;
        while (std::chrono::steady_clock::now() < deadline) {
            // Zero elapsed time, so collecting frames never brings the next announcement nearer.
            pass(0);
            std::optional<test::Frame> frame = falcon.receive(std::chrono::milliseconds(5));
            // The server puts a byte 0 in front of the chat it sends back. Comparing the whole
            // payload tells this echo from any other chat, and the echo itself is not part of the
            // result.
            if (frame && frame->type == MessageType::Chat && frame->payload == test::bytesOf({0}) + chat) {
                return frames;
            }
            if (frame) {
                frames.push_back(*frame);
            }
        }
        // Marks the test as failed but does not end it, so the frames gathered so far are still
        // returned.
        ADD_FAILURE() << "Falcon's chat did not come back.";
        return frames;
    }

    static std::vector<unsigned short> typesOf(const std::vector<test::Frame>& frames) {
        std::vector<unsigned short> types;
        for (const test::Frame& frame : frames) {
            types.push_back(frame.type);
        }
        return types;
    }

    bool hasLogged(const std::string& text) const {
        std::list<std::string> lines = Singleton<nuvra::core::Logger>::getInstance().copyOutputList();
        for (const std::string& line : lines) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::uint16_t port = test::findFreePort();
    std::list<std::string> log;
    std::unique_ptr<Server> server;
    std::vector<std::unique_ptr<FrameClient>> clients;
};

// Probes both sides of each second: 999 must bring nothing, 1 more must bring exactly one
// announcement. The world has to appear at 5000 in all, one second after the number 1.
TEST_F(LobbyCountdownTest, AnnouncesEverySecondAndMakesTheWorldASecondAfterTheLast) {
    for (auto& client : clients) {
        client->send(MessageType::Ready);
    }
    // The first number comes as soon as both are ready, without any time going by.
    std::optional<test::Frame> first = passUntil(*clients.front(), MessageType::InfoText);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->payload, text("lCountdown5"));

    for (int count = 4; count >= 1; --count) {
        SCOPED_TRACE(count);
        pass(999);
        // Looking for frames passes no time, so the count still stands at 999 and the single unit
        // below completes the second.
        EXPECT_TRUE(framesOfFalcon().empty());
        pass(1);
        std::vector<test::Frame> frames = framesOfFalcon();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].payload, text("lCountdown" + std::to_string(count)));
    }
    pass(999);
    EXPECT_TRUE(framesOfFalcon().empty());
    EXPECT_FALSE(hasLogged("Creating new world..."));
    pass(1);
    EXPECT_TRUE(hasLogged("Creating new world..."));
    // The order is that of sendNewWorld for everybody, on which clients rely when they build the
    // world.
    EXPECT_EQ(typesOf(framesOfFalcon()),
              (std::vector<unsigned short>{MessageType::GameStarting, MessageType::Seed, MessageType::Players,
                                           MessageType::Territories, MessageType::Authenticated}));
}

TEST_F(LobbyCountdownTest, APlayerWhoLeavesStopsTheCountdownForGood) {
    for (auto& client : clients) {
        client->send(MessageType::Ready);
    }
    ASSERT_TRUE(passUntil(*clients.front(), MessageType::InfoText));
    clients.back()->send(MessageType::Disconnect);
    // Leaving causes two InfoText messages. This wait ends at the first, about Raven, and the one
    // about the countdown is found among the frames collected next.
    std::optional<test::Frame> left = passUntil(*clients.front(), MessageType::InfoText);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->payload, text("lPlayerTerminated") + text("Raven"));
    std::vector<test::Frame> frames = framesOfFalcon();
    ASSERT_EQ(typesOf(frames),
              (std::vector<unsigned short>{MessageType::PlayerAccounts, MessageType::InfoText,
                                           MessageType::WorldUpdateBegin, MessageType::Players,
                                           MessageType::Refresh, MessageType::WorldUpdateEnd}));
    EXPECT_EQ(frames[1].payload, text("lCountdownStopped"));

    // Six seconds are one more than a full countdown takes, so one that was still running would
    // have made its world by now.
    for (int second = 0; second < 6; ++second) {
        pass(1000);
    }
    EXPECT_TRUE(framesOfFalcon().empty());
    EXPECT_FALSE(hasLogged("Creating new world..."));
}

}  // namespace
}  // namespace veltrane::server::core
