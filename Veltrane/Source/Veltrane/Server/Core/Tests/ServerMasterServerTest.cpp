/*
 * Plays the master server against a real Server in the same process and checks log-in, listings,
 * name corrections, reconnection and game reports. One loop moves both sides:
 * ScriptedMasterServer::receive() runs the server pass it is given and then reads what has
 * arrived. A conversation goes Connected, Challenge, ServerLogin, LoginAccepted, then the first
 * listing. Listings and new connection attempts follow the elapsed time the tests hand over, while
 * real time only limits the waiting. The server's state lives in process-wide singletons, so tests
 * with a table call restart() between cases that need a fresh start.
 */
#include <gtest/gtest.h>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/regex.hpp>
#include <boost/uuid/random_generator.hpp>
#include <chrono>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Nuvra/Core/DigestConversion.h"
#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/RatingChange.h"
#include "Nuvra/Core/SingletonManager.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Network/TCPClient.h"
#include "Nuvra/Network/TCPServer.h"
#include "Nuvra/System/ArgumentManager.h"
#include "Nuvra/System/Base64.h"
#include "Support/BuildPaths.h"
#include "Support/InstallationTree.h"
#include "Support/TestLock.h"
#include "Veltrane/Server/Core/MasterServerReports.h"
#include "Veltrane/Server/Core/Server.h"
#include "Veltrane/Server/Core/WorldSettings.h"
#include "Veltrane/Shared/Core/Account.h"
#include "Veltrane/Shared/Core/CommunicationEndpoint.h"
#include "Veltrane/Shared/Core/GameListing.h"
#include "Veltrane/Shared/Core/LoginRequest.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/Core/PasswordHashing.h"
#include "Veltrane/Shared/Core/PlayerAccountManager.h"
#include "Veltrane/Shared/Core/SettingsSchema.h"
#include "Veltrane/Shared/Core/StatisticsReport.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::server::core {
namespace {

using nuvra::core::Packet;
using nuvra::core::Singleton;
using nuvra::network::NetworkMessage;
using nuvra::network::TCPCommunicator;
using shared::core::MessageType;
using shared::world::World;

// PATIENCE limits the wait for something that must come, and reaching it means failure. QUIET is
// how long a test watches for something that must not come; it is spent in full when all is well,
// hence much shorter.
constexpr std::chrono::seconds PATIENCE{10};
constexpr std::chrono::milliseconds QUIET{300};
// In the milliseconds given to update(). The same interval governs repeated listings and new
// attempts to reach the master server.
constexpr unsigned int LISTING_INTERVAL = 5000;
const std::string ACCOUNT_NAME = "Host";

// The form in which the password is stored in the settings: a hash of account name and password
// together, its raw bytes in Base64. The expected log-in proof is built from this text, not from
// the password.
std::string passwordHashText() {
    return nuvra::system::Base64::encode(
        nuvra::core::toRawString(shared::core::hashPassword(ACCOUNT_NAME, "quick brown").getData()));
}

// A master server scripted by the test on the master-server port: it takes
// the server's one connection and answers what the test tells it to.
class ScriptedMasterServer {
public:
    ScriptedMasterServer() {
        transport.init(shared::core::CommunicationEndpoint::PORT, 1, true);
        auto deadline = std::chrono::steady_clock::now() + PATIENCE;
        // Listening begins some time after init() and is announced by a message. Without this
        // wait, a server started next could try to connect too early and fail. A constructor
        // cannot return a failure, so it throws.
        while (!(transport.receiveMessage(TCPCommunicator::ANY_CONNECTION) == MessageType::ServerStarted)) {
            if (std::chrono::steady_clock::now() > deadline) {
                throw std::runtime_error("The scripted master server does not listen.");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    void send(unsigned short type, const Packet& packet = Packet()) {
        // Connection 0 is the single one this transport takes, so nothing can be sent usefully
        // before the server has connected.
        transport.sendMessage(type, packet, 0);
    }

    // Every message from the server until one of the type; each pass of the
    // server gets the elapsed time given.
    std::optional<NetworkMessage> receive(const std::function<void()>& pass, unsigned short type,
                                          std::chrono::milliseconds patience = PATIENCE) {
        auto deadline = std::chrono::steady_clock::now() + patience;
        while (std::chrono::steady_clock::now() < deadline) {
            pass();
            // Reads all that has arrived before the next pass but stops at the first match,
            // leaving later messages for the next call. Messages passed over are kept in received,
            // where tests can still count or search them.
            while (NetworkMessage message = transport.receiveMessage(TCPCommunicator::ANY_CONNECTION)) {
                received.push_back(message);
                if (message == type) {
                    return message;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return std::nullopt;
    }

    // The challenge and the server's log-in, not yet answered.
    NetworkMessage beginLogIn(const std::function<void()>& pass) {
        // The connection must be there before the challenge can be sent, and the server's log-in
        // answers that challenge, so these steps cannot change places.
        EXPECT_TRUE(receive(pass, MessageType::Connected));
        // A new challenge for each log-in, kept so that the test can work out the proof expected
        // for exactly this connection.
        challenge = generator();
        Packet challengePacket;
        challengePacket << challenge;
        send(MessageType::Challenge, challengePacket);
        std::optional<NetworkMessage> login = receive(pass, MessageType::ServerLogin);
        EXPECT_TRUE(login);
        // A missing log-in has already been recorded as a failure; the empty message lets the
        // caller run on without reading an empty optional.
        return login ? *login : NetworkMessage(0, Packet(), 0, 0);
    }

    void acceptAccount(unsigned int accountID) {
        Packet accepted;
        accepted << accountID;
        send(MessageType::LoginAccepted, accepted);
    }

    // The challenge, the server's log-in and the acceptance of its account.
    NetworkMessage acceptLogIn(const std::function<void()>& pass, unsigned int accountID) {
        NetworkMessage login = beginLogIn(pass);
        acceptAccount(accountID);
        return login;
    }

    const std::vector<NetworkMessage>& getReceived() const { return received; }
    const boost::uuids::uuid& getChallenge() const { return challenge; }

private:
    nuvra::network::TCPServer transport;
    boost::uuids::random_generator generator;
    boost::uuids::uuid challenge{};
    std::vector<NetworkMessage> received;
};

class ServerMasterServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Singleton<nuvra::core::Logger>::getInstance().setOutputList(&log);
        strings().setFromFile(test::sourcePath("Data/Languages/English.lng"), nullptr);
        shared::core::registerGeneralSettings();
        shared::core::registerAccountSettings();
        registerWorldSettings();
        // Set after the registrations, so that the test's account stands in place of what they
        // register.
        strings().set("pAccountName", ACCOUNT_NAME);
        strings().set("pAccountPassword", passwordHashText());
    }

    void TearDown() override {
        Singleton<nuvra::core::Logger>::getInstance().setOutputList(nullptr);
        nuvra::core::SingletonManager::getInstance().destroyAll();
    }

    // A fresh process state for the next case of a table.
    void restart() {
        // The server ends while the singletons still exist, since TearDown() destroys them. Some
        // tests use a local Server instead, which leaves this one empty.
        if (server) {
            server->quit();
            server.reset();
        }
        TearDown();
        log.clear();
        SetUp();
    }

    // Looked up at each call because restart() destroys the singletons, and a kept reference would
    // then dangle.
    static nuvra::core::StringManager& strings() {
        return Singleton<nuvra::core::StringManager>::getInstance();
    }

    void parseOptions(std::vector<std::string> options) {
        auto& arguments = Singleton<nuvra::system::ArgumentManager>::getInstance();
        for (const char* name :
             {"loopback-only", "max-instances", "no-dedicated", "official", "port", "ranked"}) {
            arguments.addOption(name, "", "", false);
        }
        // Added before the pointers are taken: growing the vector afterwards could move the
        // strings they lead into. The parameter is a copy, so the caller's list stays as it was.
        options.push_back("--port=" + std::to_string(port));
        std::vector<char*> argv = {const_cast<char*>("VeltraneServer")};
        for (std::string& option : options) {
            argv.push_back(option.data());
        }
        arguments.setArguments(static_cast<int>(argv.size()), argv.data());
        arguments.set();
    }

    // A running server with the options; its first pass has started the
    // connection to the master server.
    Server& startServer(const std::vector<std::string>& options = {}) {
        parseOptions(options);
        server.emplace();
        server->init();
        auto deadline = std::chrono::steady_clock::now() + PATIENCE;
        while (server->getState() != Server::RUNNING && std::chrono::steady_clock::now() < deadline) {
            pass();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(server->getState(), Server::RUNNING);
        return *server;
    }

    void pass(unsigned int elapsed = 0) {
        server->communicate();
        server->update(elapsed);
    }

    // With the default of 0, a wait in receive() may run hundreds of passes without moving the
    // listing interval. Tests can therefore wait freely between two exact steps of time.
    std::function<void()> passes(unsigned int elapsed = 0) {
        return [this, elapsed] { pass(elapsed); };
    }

    // Passes until the master-server connection is down and its loss handled.
    bool passUntilMasterServerIsGone() {
        auto& client = Singleton<nuvra::network::TCPClient>::getInstance();
        auto deadline = std::chrono::steady_clock::now() + PATIENCE;
        // The pass comes before the check, so the server gets at least one even if the connection
        // is down already.
        do {
            pass();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while ((client.isConnected(Server::MASTER_SERVER) || client.isConnecting(Server::MASTER_SERVER)) &&
                 std::chrono::steady_clock::now() < deadline);
        return !client.isConnected(Server::MASTER_SERVER) && !client.isConnecting(Server::MASTER_SERVER);
    }

    bool logHas(const std::string& text) const {
        for (const std::string& line : Singleton<nuvra::core::Logger>::getInstance().copyOutputList()) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // Two players of a finished game; only the winner has an account, 11.
    void finishGameOfTwo() {
        World& world = Singleton<World>::getInstance();
        server->createWorld();
        world.setTurn(4);
        // State 3 comes out as a victory in the report and state 1 as a defeat. Both are set at
        // turn 4, the world's current turn.
        world.createPlayer(0, "Raven", -1)->setState(3, 4);
        world.createPlayer(1, "Heron", -1)->setState(1, 4);
        auto& accounts = Singleton<shared::core::PlayerAccountManager>::getInstance();
        accounts.getPlayerAccount(0).accountID = 11;
        accounts.getPlayerAccount(0).ratingChange = {-7, 9};
        accounts.getPlayerAccount(1).ratingChange = {-5, 6};
    }

    std::uint16_t port = test::findFreePort();
    std::list<std::string> log;
    std::optional<Server> server;
};

TEST_F(ServerMasterServerTest, LogsInWithItsProofAndListsItsGameWithoutThePassword) {
    struct Case {
        const char* password;
        bool protectedGame;
    };
    test::TestLock lock("master-port");
    for (const Case& c : {Case{"", false}, Case{"secret", true}}) {
        SCOPED_TRACE(c.password);
        strings().set("gServerPassword", c.password);
        ScriptedMasterServer master;
        // The master server is listening already, so the attempt made at start-up succeeds and no
        // interval has to pass.
        startServer();
        NetworkMessage login = master.acceptLogIn(passes(), 7);
        shared::core::LoginRequest request;
        login >> request;
        EXPECT_TRUE(login.isValid());
        // Reading has to end exactly at the end of the data; a field missing from or added to the
        // record would leave the two apart.
        EXPECT_EQ(login.getPosition(), login.getData().size());
        EXPECT_TRUE(request.version.isCurrent());
        EXPECT_EQ(request.accountName, ACCOUNT_NAME);
        // The proof depends on the stored hash and on this connection's challenge, so it differs
        // from one log-in to the next.
        EXPECT_EQ(request.proof.getData(),
                  shared::core::createLoginProof(passwordHashText(), master.getChallenge()).getData());

        std::optional<NetworkMessage> listing = master.receive(passes(), MessageType::GameListingReport);
        ASSERT_TRUE(listing);
        // The id sent with LoginAccepted has been taken over by the time the first listing
        // arrives.
        EXPECT_EQ(Singleton<shared::core::Account>::getInstance().getID(), 7u);
        shared::core::GameListing record;
        *listing >> record;
        EXPECT_TRUE(listing->isValid());
        EXPECT_EQ(listing->getPosition(), listing->getData().size());
        EXPECT_EQ(record.host, "");
        EXPECT_EQ(record.port, port);
        EXPECT_EQ(record.name, "Veltrane Game");
        EXPECT_EQ(record.passwordProtected, c.protectedGame);
        EXPECT_FALSE(record.ranked);
        // The lobby's computer player, who has no account.
        EXPECT_EQ(record.playerNames.size(), 1u);
        EXPECT_EQ(record.accountIDs, std::vector<unsigned int>{0});

        // Then one listing at every interval.
        pass(LISTING_INTERVAL - 1);
        // 4999 ms have gone by and the passes made while waiting add 0, so the next listing is
        // still one millisecond away; pass(1) completes the 5000.
        EXPECT_FALSE(master.receive(passes(), MessageType::GameListingReport, QUIET));
        pass(1);
        EXPECT_TRUE(master.receive(passes(), MessageType::GameListingReport));

        for (const NetworkMessage& message : master.getReceived()) {
            if (c.protectedGame) {
                EXPECT_EQ(message.getData().find(c.password), std::string::npos) << message.getType();
            }
        }
        // Neither the stored hash nor the proof is written anywhere.
        EXPECT_FALSE(logHas(passwordHashText()));
        EXPECT_FALSE(
            logHas(nuvra::system::Base64::encode(nuvra::core::toRawString(request.proof.getData()))));
        restart();
    }
}

TEST_F(ServerMasterServerTest, AcceptsCorrectionsOnlyOfTheValuesItGivesTheMasterServer) {
    struct Case {
        const char* key;
        const char* value;
        bool accepted;
    };
    // Both the key and the value must pass. The account name and the game's name may be corrected,
    // but "1badname" and " leadingblank" are refused as values; gServerPassword and lAuthError are
    // refused as keys, whatever the value.
    const Case cases[] = {
        {"pAccountName", "Hoster", true},          {"gServerName", "Other Game 2", true},
        {"gServerPassword", "sneakyvalue", false}, {"pAccountName", "1badname", false},
        {"gServerName", " leadingblank", false},   {"lAuthError", "forged text", false},
    };
    test::TestLock lock("master-port");
    ScriptedMasterServer master;
    startServer();
    master.acceptLogIn(passes(), 7);
    // The listing shows that the log-in is complete, so the corrections below come from an
    // accepted master server.
    ASSERT_TRUE(master.receive(passes(), MessageType::GameListingReport));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.value);
        // Read anew for each case because accepted changes last: when "1badname" is refused, the
        // name that must remain is "Hoster" from the first case, not "Host".
        std::string before = strings().get(c.key);
        Packet changed;
        changed << std::string(c.key) << std::string(c.value);
        master.send(MessageType::NameChanged, changed);
        // Passes long enough for the server to take the change.
        master.receive(passes(), MessageType::Ping, QUIET);
        EXPECT_EQ(strings().get(c.key), c.accepted ? c.value : before);
        // A refused value must not reach the log either, so text sent with a forbidden key or in a
        // bad form leaves no trace there.
        EXPECT_EQ(logHas(c.value), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(logHas(": Warning: " + std::string(c.key) + " \"" + before +
                               "\" is invalid, changed to \"" + c.value + "\"."));
        }
    }
    server->quit();
}

TEST_F(ServerMasterServerTest, AMasterServerThatIsNotThereIsTriedAgainAtEveryInterval) {
    test::TestLock lock("master-port");
    startServer({"--official"});
    // First the attempt at start-up fails; then a master server goes away
    // after the log-in.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // In round 0 nothing has listened yet. In round 1 the master server of round 0 has been
        // destroyed at the end of its scope, so an accepted connection is lost.
        SCOPED_TRACE(attempt);
        ASSERT_TRUE(passUntilMasterServerIsGone());
        // Opened only after the client has given up; a connection can then come only from a new
        // attempt. 4999 ms bring none, and one more brings it.
        ScriptedMasterServer master;
        pass(LISTING_INTERVAL - 1);
        EXPECT_FALSE(master.receive(passes(), MessageType::Connected, QUIET));
        pass(1);
        master.acceptLogIn(passes(), 7);
        EXPECT_TRUE(master.receive(passes(), MessageType::GameListingReport));
    }
    // An official server says so whenever it loses the master server.
    EXPECT_TRUE(logHas(": Warning: " + strings().get("lMSUnreachable")));
    server->quit();
}

TEST_F(ServerMasterServerTest, AGameReportsItsStatisticsOnceEvenWhenTheMasterServerIsAway) {
    // Where the master server stands when the game ends: logged in, not listening at all, or
    // connected with the log-in still unanswered.
    enum MasterServer { LOGGED_IN, AWAY, BACK_BUT_NOT_LOGGED_IN };
    struct Case {
        const char* name;
        bool ranked;
        MasterServer atTheEnd;
    };
    test::TestLock lock("master-port");
    for (const Case& c : {Case{"listed", true, LOGGED_IN}, Case{"away at the end", true, AWAY},
                          Case{"back but not yet logged in", true, BACK_BUT_NOT_LOGGED_IN},
                          Case{"unranked", false, LOGGED_IN}}) {
        SCOPED_TRACE(c.name);
        startServer(c.ranked ? std::vector<std::string>{"--ranked"} : std::vector<std::string>{});
        // Optional, because in the AWAY case nothing may listen until the game has ended.
        std::optional<ScriptedMasterServer> master;
        // The attempt at start-up finds no master server; only once it has
        // failed does the next interval try again.
        ASSERT_TRUE(passUntilMasterServerIsGone());
        if (c.atTheEnd != AWAY) {
            master.emplace();
            pass(LISTING_INTERVAL);
            // Stops short of the acceptance, which leaves the server connected but not logged in
            // unless the next step accepts it.
            master->beginLogIn(passes());
        }
        if (c.atTheEnd == LOGGED_IN) {
            master->acceptAccount(7);
            ASSERT_TRUE(master->receive(passes(), MessageType::GameListingReport));
        }
        // One account is no ranked result; two are.
        finishGameOfTwo();
        // Only account 11 takes part, so this call must send nothing, and it must not mark the
        // game as reported either, or the next call, with account 12 added, would be lost.
        server->reportStatistics();
        Singleton<shared::core::PlayerAccountManager>::getInstance().getPlayerAccount(1).accountID = 12;
        server->reportStatistics();
        // The report has been made by now; this repeated call must not produce a second one.
        server->reportStatistics();
        if (c.atTheEnd == AWAY) {
            master.emplace();
            pass(LISTING_INTERVAL);
            master->beginLogIn(passes());
        }
        // The report made while logged out has to wait on the server's side. Nothing may arrive
        // during QUIET, and acceptAccount() then lets it out.
        if (c.atTheEnd != LOGGED_IN) {
            // The master server takes no report from a connection it has not accepted.
            EXPECT_FALSE(master->receive(passes(), MessageType::GameStatisticsReport, QUIET));
            master->acceptAccount(7);
        }

        // An unranked game should send no report, so its wait is the short one.
        std::optional<NetworkMessage> statistics =
            master->receive(passes(), MessageType::GameStatisticsReport, c.ranked ? PATIENCE : QUIET);
        ASSERT_EQ(statistics.has_value(), c.ranked);
        if (c.ranked) {
            shared::core::StatisticsReport report;
            *statistics >> report;
            EXPECT_EQ(statistics->getPosition(), statistics->getData().size());
            EXPECT_EQ(report.accountIDs, (std::vector<unsigned int>{11, 12}));
            // The winner's pair {-7, 9} gives its gain of 9 and the loser's pair {-5, 6} its loss
            // of -5.
            EXPECT_EQ(report.ratingChanges, (std::vector<signed char>{9, -5}));
            EXPECT_EQ(report.victories, (std::vector<bool>{true, false}));
            EXPECT_EQ(report.turns, 4u);
            EXPECT_EQ(report.serverName, "Veltrane Game");
            EXPECT_TRUE(boost::regex_match(
                report.startTime, boost::regex("[0-9]{4}-[A-Z][a-z]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}")))
                << report.startTime;
        }

        // The game's later reasons to report find it done; its accounts go
        // out when it is back in the lobby.
        server->reportStatistics();
        server->sendRankedReport();
        // A full interval makes another listing due. Waiting for a listing also collects what the
        // server sent ahead of it on the same connection, before the counts below are taken.
        pass(LISTING_INTERVAL);
        ASSERT_TRUE(master->receive(passes(), MessageType::GameListingReport));
        unsigned int statisticsReports = 0;
        unsigned int rankedReports = 0;
        // Goes through the whole conversation, including messages that earlier calls of receive()
        // passed over, so an extra report sent at an unexpected moment is counted too.
        for (const NetworkMessage& message : master->getReceived()) {
            statisticsReports += message == MessageType::GameStatisticsReport ? 1 : 0;
            rankedReports += message == MessageType::RankedGameReport ? 1 : 0;
        }
        EXPECT_EQ(statisticsReports, c.ranked ? 1u : 0u);
        EXPECT_EQ(rankedReports, c.ranked ? 1u : 0u);
        restart();
    }
}

// Player 0, rated 1500, is the one examined. Team 0 means no team, so with teams 0, 0, 0 both
// others are opponents although the numbers are equal. With 1, 1, 2 the player rated 1600 is a
// team mate, and only 1300 counts.
TEST_F(ServerMasterServerTest, RatingChangesWeighTheOpponentsOfOtherTeams) {
    struct Case {
        const char* name;
        bool ranked;
        std::vector<unsigned int> teams;
        // The ratings expected to count against player 0, in the order of the player ids.
        std::vector<unsigned int> opponentRatings;
    };
    // Ratings 1500, 1600, 1300 and a spectator of 2000, who never counts.
    const Case cases[] = {
        {"no teams", true, {0, 0, 0}, {1600, 1300}},
        {"a team mate", true, {1, 1, 2}, {1300}},
        {"no team of his own", true, {0, 1, 1}, {1600, 1300}},
        {"unranked", false, {0, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parseOptions(c.ranked ? std::vector<std::string>{"--ranked"} : std::vector<std::string>{});
        // Neither initialised nor run: the rating changes are worked out from the world and the
        // accounts, so no connection is needed.
        Server rated;
        World& world = Singleton<World>::getInstance();
        world.clear(false);
        auto& accounts = Singleton<shared::core::PlayerAccountManager>::getInstance();
        const unsigned int ratings[] = {1500, 1600, 1300, 2000};
        for (unsigned int id = 0; id < 4; ++id) {
            shared::world::Player* player =
                world.createPlayer(id, std::string("Player") + char('A' + id), -1);
            ASSERT_NE(player, nullptr);
            player->setTeam(id < 3 ? c.teams[id] : 0);
            accounts.getPlayerAccount(id).accountID = 20 + id;
            accounts.getPlayerAccount(id).rating = static_cast<unsigned short>(ratings[id]);
            // A mark to recognise untouched records by: whoever the update passes over still has a
            // gain of 1 afterwards.
            accounts.getPlayerAccount(id).ratingChange = {-1, 1};
        }
        // State 2 makes player 3 a spectator, and his 2000 is in none of the expected lists.
        world.getPlayer(3)->setState(2, 0);
        rated.updateRatingChanges();

        // The formula is left to computeRatingChange(); what is checked is which opponents go into
        // it. An unranked game must end with a default RatingChange in place of the mark.
        nuvra::core::RatingChange expected = c.ranked
                                                 ? nuvra::core::computeRatingChange(1500, c.opponentRatings)
                                                 : nuvra::core::RatingChange();
        EXPECT_EQ(accounts.getPlayerAccount(0).ratingChange.loss, expected.loss);
        EXPECT_EQ(accounts.getPlayerAccount(0).ratingChange.gain, expected.gain);
        // The spectator's record is left as it was.
        EXPECT_EQ(accounts.getPlayerAccount(3).ratingChange.gain, 1);
        restart();
    }
}

TEST_F(ServerMasterServerTest, ReportsNameThePlayersAccountsThenTheDeparted) {
    // Needs no Server: the report functions take their data from the world, the accounts and the
    // options, so a change to any of these singletons shows directly in the results.
    parseOptions({"--ranked"});
    World& world = Singleton<World>::getInstance();
    world.clear(false);
    world.setTurn(9);
    auto& accounts = Singleton<shared::core::PlayerAccountManager>::getInstance();
    struct Seat {
        const char* name;
        unsigned int accountID;
        unsigned int state;
    };
    // A spectator and a player without an account take no part.
    const Seat seats[] = {{"Raven", 11, 3}, {"Kite", 0, 1}, {"Heron", 12, 1}, {"Osprey", 13, 2}};
    for (unsigned int id = 0; id < 4; ++id) {
        world.createPlayer(id, seats[id].name, -1)->setState(seats[id].state, 9);
        accounts.getPlayerAccount(id).accountID = seats[id].accountID;
        // Each seat gets its own pair, so a value tells both the player and the half it came from:
        // seat 0 has {-1, 1} and seat 2 has {-3, 3}. The report's 1 and -3 are thus Raven's gain
        // and Heron's loss.
        accounts.getPlayerAccount(id).ratingChange = {static_cast<signed char>(-1 - id),
                                                      static_cast<signed char>(1 + id)};
    }
    shared::core::PlayerAccount departed;
    departed.accountID = 14;
    // The departed player counts as a loser: the report takes -9, not 8, and puts the account
    // after those of the players still present.
    departed.ratingChange = {-9, 8};

    using boost::posix_time::ptime;
    using boost::posix_time::time_from_string;
    // The fraction of a second is there to show that the reported start time drops it.
    ptime start = time_from_string("2025-01-05 14:03:09.654321");
    shared::core::StatisticsReport report =
        makeStatisticsReport({departed}, start, start + boost::posix_time::seconds(65536 + 70));
    EXPECT_EQ(report.accountIDs, (std::vector<unsigned int>{11, 12, 14}));
    EXPECT_EQ(report.ratingChanges, (std::vector<signed char>{1, -3, -9}));
    EXPECT_EQ(report.victories, (std::vector<bool>{true, false, false}));
    // The game lasts 65536 + 70 = 65606 seconds, and 70 is what remains after a wrap at 16 bits.
    EXPECT_EQ(report.duration, 70u);
    EXPECT_EQ(report.startTime, "2025-Jan-05 14:03:09");
    EXPECT_EQ(report.turns, 9u);
    // A clock put back gives no day-long game.
    EXPECT_EQ(makeStatisticsReport({}, start, start - boost::posix_time::seconds(600)).duration, 0u);

    shared::core::RankedGameReport ranked = makeRankedGameReport();
    // Only Kite, who has no account, is left out here. Osprey in state 2 is included, unlike in
    // the statistics, and the ids 0, 2, 3 keep the gap.
    EXPECT_EQ(ranked.playerIDs, (std::vector<unsigned char>{0, 2, 3}));
    EXPECT_EQ(ranked.accountIDs, (std::vector<unsigned int>{11, 12, 13}));

    shared::core::GameListing listing = makeGameListing("Named", 6000);
    // The listing leaves nobody out. Its lists run in parallel, one entry for each player, so Kite
    // keeps a place with account 0 and the later entries still line up.
    EXPECT_EQ(listing.playerNames, (std::vector<std::string>{"Raven", "Kite", "Heron", "Osprey"}));
    EXPECT_EQ(listing.playerStates, (std::vector<unsigned char>{3, 1, 1, 2}));
    EXPECT_EQ(listing.accountIDs, (std::vector<unsigned int>{11, 0, 12, 13}));
    EXPECT_EQ(listing.turn, 9u);
    EXPECT_TRUE(listing.ranked);
}

}  // namespace
}  // namespace veltrane::server::core
