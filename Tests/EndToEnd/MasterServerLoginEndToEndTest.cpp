#include <gtest/gtest.h>
#include <sys/stat.h>

#include <boost/regex.hpp>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AccountClient.h"
#include "LobbyClient.h"
#include "MasterStandIn.h"
#include "Nuvra/Core/Packet.h"
#include "Support/ChildProcess.h"
#include "Support/FrameClient.h"
#include "Support/InstallationTree.h"
#include "Support/TestLock.h"
#include "Veltrane/Shared/Core/GameListing.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/Core/PlayerAccount.h"

namespace veltrane::test {
namespace {

using namespace std::chrono_literals;
using shared::core::MessageType;

constexpr std::uint16_t DEFAULT_GAME_PORT = 5121;
const std::string LOG_FILE = "Logs/VeltraneServer.log";
const std::string ERROR_LOG_FILE = "Logs/VeltraneServer.error.log";

// The language texts the server writes to its log.
const std::string AUTH_ERROR = "Log-in Error";
const std::string INVALID_CREDENTIALS = "The account name or the password is not correct.";
const std::string ACCOUNT_IN_USE = "This account is already playing on this server.";
const std::string OUTDATED_VERSION = "Your version of the game is outdated. Please update.";

std::string wholeFrame(const Frame& frame) { return frameOf(frame.type, frame.payload); }

// The account records of a PlayerAccounts payload by player id.
std::vector<std::pair<int, shared::core::PlayerAccount>> readAccounts(const std::string& payload) {
    std::vector<std::pair<int, shared::core::PlayerAccount>> accounts;
    nuvra::core::Packet packet(payload);
    while (packet.getPosition() < packet.getData().size() && packet.isValid()) {
        unsigned char id = 0;
        shared::core::PlayerAccount account;
        packet >> id >> account;
        accounts.emplace_back(id, account);
    }
    return accounts;
}

// The record of the player of that name in a Players payload.
std::optional<PlayerRecord> findPlayer(const std::string& playersPayload, const std::string& name) {
    for (const PlayerRecord& player : readPlayers(playersPayload)) {
        if (player.name == name) {
            return player;
        }
    }
    return std::nullopt;
}

// A dedicated VeltraneServer whose tree holds the account file (owner only)
// and its settings.
class AccountServer {
public:
    AccountServer(const std::string& accountName, const std::string& passwordHash,
                  const std::string& settings = "", const std::vector<std::string>& options = {},
                  std::uint16_t listeningPort = findFreePort())
        : port(listeningPort) {
        tree.writeFile("Config/Account.cfg",
                       "pAccountName = " + accountName + "\npAccountPassword = " + passwordHash + "\n");
        chmod(tree.path("Config/Account.cfg").c_str(), S_IRUSR | S_IWUSR);
        if (!settings.empty()) {
            tree.writeFile("Config/VeltraneServer.cfg", settings);
        }
        std::vector<std::string> arguments = {"--run", "--no-update"};
        if (port != DEFAULT_GAME_PORT) {
            arguments.push_back("--port=" + std::to_string(port));
        }
        arguments.insert(arguments.end(), options.begin(), options.end());
        process = tree.start("VeltraneServer", arguments);
    }

    bool waitForLog(const std::string& text, std::chrono::milliseconds timeout = RECONNECTION) const {
        return waitForFileText(tree.path(LOG_FILE), text, timeout);
    }
    std::string readLog() const { return tree.readFile(LOG_FILE); }
    std::string readLogs() const {
        return readLog() + (tree.exists(ERROR_LOG_FILE) ? tree.readFile(ERROR_LOG_FILE) : "");
    }
    std::optional<int> wait() { return process->wait(30s); }

    std::uint16_t port;

private:
    InstallationTree tree;
    std::unique_ptr<ChildProcess> process;
};

// The stand-in with the accounts of the tests and a dedicated server logged in to it.
class MasterServerLoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        hostHash = standIn.addAccount("Host", "harbour light");
        ravenHash = standIn.addAccount("Raven", "night wing");
        heronHash = standIn.addAccount("Heron", "still water");
        standIn.start();
    }

    // A server listed by the stand-in (its first listing recorded).
    std::unique_ptr<AccountServer> startServer(const std::string& settings = "",
                                               const std::vector<std::string>& options = {}) {
        auto server = std::make_unique<AccountServer>("Host", hostHash, settings, options);
        EXPECT_TRUE(standIn.waitForRecords("GameListingReport", 1)) << server->readLog();
        return server;
    }

    // A logged-in client joined under the name and verified through its
    // address; the accounts it was then sent go to accounts.
    std::unique_ptr<AccountClient> joinVerified(AccountServer& server, const std::string& account,
                                                const std::string& hash, const std::string& name,
                                                std::string* accounts = nullptr) {
        auto client = std::make_unique<AccountClient>(account, hash);
        for (const Frame& frame : client->joinVerified(server.port, name)) {
            if (frame.type == PLAYER_ACCOUNTS && accounts != nullptr) {
                *accounts = frame.payload;
            }
        }
        return client;
    }

    // Everybody is ready, and the countdown ends in the new world.
    static void startGame(const std::vector<LobbyClient*>& clients) {
        for (LobbyClient* client : clients) {
            client->send(READY);
        }
        for (LobbyClient* client : clients) {
            EXPECT_TRUE(client->receiveType(GAME_STARTING, 15s));
        }
    }

    // The turn after the end of the game takes everybody back to the lobby.
    static void returnToLobby(const std::vector<LobbyClient*>& clients) {
        for (LobbyClient* client : clients) {
            client->send(READY);
        }
        for (LobbyClient* client : clients) {
            EXPECT_TRUE(client->receiveType(MessageType::BackToLobby));
        }
    }

    TestLock lock{"master-port"};
    MasterStandIn standIn;
    std::string hostHash;
    std::string ravenHash;
    std::string heronHash;
};

TEST_F(MasterServerLoginTest, TheQuickStartServerLogsInAndIsListedOnce) {
    TestLock gamePort("game-port-5121");
    AccountServer server("Host", hostHash, "", {}, DEFAULT_GAME_PORT);
    ASSERT_TRUE(standIn.waitForRecords("GameListingReport", 1)) << server.readLog();

    FrameClient browser("127.0.0.1", MASTER_SERVER_PORT);
    ASSERT_TRUE(browser.receiveType(MessageType::Challenge));
    browser.sendRaw(bytesOf({0x02, 0x00, 0x1F, 0x00}));
    std::optional<Frame> list = browser.receiveType(MessageType::GameList);
    ASSERT_TRUE(list);
    nuvra::core::Packet packet(list->payload);
    std::vector<shared::core::GameListing> listings;
    while (packet.getPosition() < packet.getData().size() && packet.isValid()) {
        listings.emplace_back();
        packet >> listings.back();
    }
    EXPECT_TRUE(packet.isValid());
    EXPECT_EQ(packet.getPosition(), packet.getData().size());
    ASSERT_EQ(listings.size(), 1u);
    EXPECT_EQ(listings[0].port, DEFAULT_GAME_PORT);
    EXPECT_EQ(listings[0].name, "Veltrane Game");
    EXPECT_FALSE(listings[0].passwordProtected);
}

TEST_F(MasterServerLoginTest, APasswordProtectedGameIsListedWithoutItsPassword) {
    std::unique_ptr<AccountServer> server = startServer("gServerPassword = secret\n");
    // The listing at once and the one of the next interval.
    ASSERT_TRUE(standIn.waitForRecords("GameListingReport", 2)) << server->readLog();
    for (const std::string& record : standIn.getRecords("GameListingReport")) {
        EXPECT_NE(record.find(" passwordProtected=1 "), std::string::npos) << record;
        EXPECT_EQ(record.find("secret"), std::string::npos) << record;
    }
}

TEST_F(MasterServerLoginTest, JoiningAccountsAreVerifiedAndPlayOnlyOnce) {
    std::unique_ptr<AccountServer> server = startServer();

    // Raven joins with his own spelling; the lobby waits for his account.
    AccountClient raven("Raven", ravenHash);
    std::vector<Frame> lobbyState = raven.join(server->port, "raven");
    ASSERT_FALSE(lobbyState.empty());
    EXPECT_EQ(toHex(wholeFrame(lobbyState.back())), "02 00 3F 00");
    raven.reportAddress(server->port);
    std::vector<Frame> verified = raven.lobby().receiveThrough(AUTHENTICATED);
    ASSERT_EQ(typesOf(verified),
              (std::vector<std::uint16_t>{PLAYERS, PLAYER_ACCOUNTS, REFRESH, AUTHENTICATED}));
    EXPECT_EQ(toHex(wholeFrame(verified.back())), "02 00 40 00");
    ASSERT_TRUE(findPlayer(verified[0].payload, "Raven"));
    std::vector<std::pair<int, shared::core::PlayerAccount>> accounts = readAccounts(verified[1].payload);
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_NE(accounts[0].second.accountID, 0u);
    // Unranked, nothing is at stake.
    EXPECT_EQ(accounts[0].second.ratingChange.loss, 0);
    EXPECT_EQ(accounts[0].second.ratingChange.gain, 0);
    std::optional<Frame> joined = raven.lobby().receive();
    ASSERT_TRUE(joined);
    EXPECT_EQ(wholeFrame(*joined), frameOf(INFO_TEXT, text("lPlayerJoined") + text("Raven")));
    EXPECT_EQ(server->readLog().find("is an administrator."), std::string::npos);

    // The client of the server's own account gets the lobby rights.
    AccountClient host("Host", hostHash);
    ASSERT_FALSE(host.join(server->port, "Host").empty());
    host.reportAddress(server->port);
    std::optional<Frame> players = host.lobby().receiveType(PLAYERS);
    ASSERT_TRUE(players);
    std::optional<PlayerRecord> hostRecord = findPlayer(players->payload, "Host");
    ASSERT_TRUE(hostRecord);
    EXPECT_EQ(hostRecord->type, 0);
    EXPECT_TRUE(server->waitForLog("Host is an administrator.\n")) << server->readLog();
    std::optional<Frame> settings = std::nullopt;
    for (const Frame& frame : lobbyState) {
        if (frame.type == SETTINGS) {
            settings = frame;
        }
    }
    ASSERT_TRUE(settings);
    std::string changed = settings->payload;
    // The sixth setting is the most turns a game lasts, 0 to 5.
    changed[5] = static_cast<char>((changed[5] + 1) % 6);
    host.lobby().send(SETTINGS, changed);
    EXPECT_TRUE(host.lobby().receiveType(RULE_SET));

    // Raven's second log-in joins from another connection.
    AccountClient second("Raven", ravenHash);
    ASSERT_FALSE(second.join(server->port, "Second").empty());
    second.reportAddress(server->port);
    std::optional<Frame> refusal = second.lobby().receiveType(DISCONNECT);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(wholeFrame(*refusal), frameOf(DISCONNECT, text("lServerInfo") + text("lAccountInUse")));
    EXPECT_EQ(toHex(wholeFrame(*refusal).substr(0, 4)), "1C 00 13 00");
    EXPECT_TRUE(second.lobby().waitForEnd());
    for (LobbyClient* other : {&raven.lobby(), &host.lobby()}) {
        std::optional<Frame> terminated = other->receiveType(INFO_TEXT);
        while (terminated && terminated->payload.rfind(text("lPlayerTerminated"), 0) != 0) {
            terminated = other->receiveType(INFO_TEXT);
        }
        ASSERT_TRUE(terminated);
        EXPECT_EQ(terminated->payload, text("lPlayerTerminated") + text("Second"));
        std::optional<Frame> remaining = other->receiveType(PLAYERS);
        ASSERT_TRUE(remaining);
        EXPECT_TRUE(findPlayer(remaining->payload, "Raven"));
        EXPECT_FALSE(findPlayer(remaining->payload, "Second"));
    }
    EXPECT_TRUE(server->waitForLog(ACCOUNT_IN_USE));
}

TEST_F(MasterServerLoginTest, ARefusedLogInEndsTheServer) {
    std::string wrongHash = standIn.addAccount("Other", "not the host's");
    AccountServer server("Host", wrongHash);
    ASSERT_EQ(server.wait(), 0) << server.readLog();
    std::string log = server.readLog();
    std::size_t refused = log.find(AUTH_ERROR + "\n");
    ASSERT_NE(refused, std::string::npos) << log;
    std::size_t reason = log.find(INVALID_CREDENTIALS + "\n", refused);
    ASSERT_NE(reason, std::string::npos) << log;
    EXPECT_NE(log.find("Quit.\n", reason), std::string::npos) << log;
    EXPECT_EQ(server.readLogs().find(wrongHash), std::string::npos);
}

TEST_F(MasterServerLoginTest, TheMasterServerCorrectsTheSpellingOfTheAccountName) {
    AccountServer server("host", hostHash);
    EXPECT_TRUE(server.waitForLog(": Warning: pAccountName \"host\" is invalid, changed to \"Host\".\n"))
        << server.readLog();
    EXPECT_TRUE(standIn.waitForRecords("GameListingReport", 1));
}

TEST_F(MasterServerLoginTest, AfterARestartOfTheMasterServerOnlyUnverifiedPlayersAreAskedAgain) {
    std::unique_ptr<AccountServer> server = startServer();
    LobbyClient falcon(server->port);
    ASSERT_FALSE(falcon.join("Falcon", "", AUTHENTICATING).empty());
    std::unique_ptr<AccountClient> raven = joinVerified(*server, "Raven", ravenHash, "Raven");

    standIn.stop();
    standIn.start();
    std::optional<Frame> request = falcon.receiveType(MessageType::AddressRequest, RECONNECTION);
    ASSERT_TRUE(request) << server->readLog();
    EXPECT_EQ(toHex(wholeFrame(*request)), "02 00 36 00");
    for (std::optional<Frame> frame = raven->lobby().receive(1s); frame; frame = raven->lobby().receive(1s)) {
        EXPECT_NE(frame->type, MessageType::AddressRequest);
    }

    // A master server that turns the version down ends the lobby.
    standIn.stop();
    standIn.start({"--outdated"});
    for (LobbyClient* client : {&falcon, &raven->lobby()}) {
        std::optional<Frame> outdated = client->receiveType(MessageType::OutdatedVersion, RECONNECTION);
        ASSERT_TRUE(outdated) << server->readLog();
        EXPECT_EQ(toHex(wholeFrame(*outdated)), "02 00 11 00");
        std::optional<Frame> shutDown = client->receive();
        ASSERT_TRUE(shutDown);
        EXPECT_EQ(wholeFrame(*shutDown), frameOf(DISCONNECT, text("lServerInfo") + text("lServerShutDown")));
        EXPECT_EQ(toHex(wholeFrame(*shutDown).substr(0, 4)), "1E 00 13 00");
        EXPECT_TRUE(client->waitForEnd());
    }
    ASSERT_EQ(server->wait(), 0);
    std::string log = server->readLog();
    EXPECT_NE(log.find(OUTDATED_VERSION + "\n"), std::string::npos) << log;
    EXPECT_EQ(log.substr(log.size() - 6), "Quit.\n") << log;
}

TEST_F(MasterServerLoginTest, AnOutdatedVersionDuringAGameEndsTheServerOnlyBackInTheLobby) {
    std::unique_ptr<AccountServer> server = startServer("wSlot1Type = 0\n");
    std::unique_ptr<AccountClient> raven = joinVerified(*server, "Raven", ravenHash, "Raven");
    std::unique_ptr<AccountClient> heron = joinVerified(*server, "Heron", heronHash, "Heron");
    std::vector<LobbyClient*> clients = {&raven->lobby(), &heron->lobby()};
    startGame(clients);

    standIn.stop();
    standIn.start({"--outdated"});
    for (LobbyClient* client : clients) {
        std::optional<Frame> notice = client->receiveType(INFO_TEXT, RECONNECTION);
        ASSERT_TRUE(notice) << server->readLog();
        EXPECT_EQ(wholeFrame(*notice), frameOf(INFO_TEXT, text("lOutdatedVersion")));
        EXPECT_EQ(toHex(wholeFrame(*notice).substr(0, 4)), "13 00 0A 00");
    }
    // The game goes on: a turn still ends when both are ready.
    for (LobbyClient* client : clients) {
        client->send(READY);
    }
    for (LobbyClient* client : clients) {
        EXPECT_TRUE(client->receiveType(WORLD_UPDATE_BEGIN));
    }
    EXPECT_TRUE(server->waitForLog(OUTDATED_VERSION + "\n"));

    heron->lobby().send(MessageType::Surrender);
    ASSERT_TRUE(raven->lobby().receiveType(MessageType::GameOver));
    ASSERT_TRUE(heron->lobby().receiveType(MessageType::GameOver));
    returnToLobby(clients);
    for (LobbyClient* client : clients) {
        std::optional<Frame> outdated = client->receiveType(MessageType::OutdatedVersion);
        ASSERT_TRUE(outdated);
        std::optional<Frame> shutDown = client->receive();
        ASSERT_TRUE(shutDown);
        EXPECT_EQ(wholeFrame(*shutDown), frameOf(DISCONNECT, text("lServerInfo") + text("lServerShutDown")));
        EXPECT_TRUE(client->waitForEnd());
    }
    ASSERT_EQ(server->wait(), 0);
    std::string log = server->readLog();
    EXPECT_EQ(log.substr(log.size() - 6), "Quit.\n") << log;
}

TEST_F(MasterServerLoginTest, ARankedGameReportsItsResultAndItsAccounts) {
    struct Case {
        const char* name;
        bool masterServerAwayAtTheEnd;
    };
    const boost::regex statisticsPattern(
        "GameStatisticsReport duration=([0-9]+) serverName=\"Veltrane Game\" "
        "accountIDs=\\[([0-9]+),([0-9]+)\\] "
        "ratingChanges=\\[(-?[0-9]+),(-?[0-9]+)\\] victories=\\[1,0\\] "
        "startTime=\"[0-9]{4}-[A-Z][a-z]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\" turns=1");
    for (const Case& c : {Case{"listed throughout", false}, Case{"away at the end", true}}) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<AccountServer> server = startServer("wSlot1Type = 0\n", {"--ranked"});
        std::string accounts;
        std::unique_ptr<AccountClient> raven = joinVerified(*server, "Raven", ravenHash, "Raven");
        std::unique_ptr<AccountClient> heron = joinVerified(*server, "Heron", heronHash, "Heron", &accounts);
        std::vector<std::pair<int, shared::core::PlayerAccount>> records = readAccounts(accounts);
        ASSERT_EQ(records.size(), 2u);
        ASSERT_EQ(records[0].first, 0);
        ASSERT_EQ(records[1].first, 1);
        const shared::core::PlayerAccount& ravenAccount = records[0].second;
        const shared::core::PlayerAccount& heronAccount = records[1].second;
        EXPECT_NE(ravenAccount.ratingChange.gain, 0);
        std::vector<LobbyClient*> clients = {&raven->lobby(), &heron->lobby()};
        // Taken before the server can start the game and after it has ended
        // it, so the reported length lies within, however slow either side is.
        auto gameStarted = std::chrono::steady_clock::now();
        startGame(clients);

        if (c.masterServerAwayAtTheEnd) {
            standIn.stop();
        }
        heron->lobby().send(MessageType::Surrender);
        ASSERT_TRUE(raven->lobby().receiveType(MessageType::GameOver));
        auto gameOver = std::chrono::steady_clock::now();
        if (c.masterServerAwayAtTheEnd) {
            standIn.start();
        }
        ASSERT_TRUE(standIn.waitForRecords("GameStatisticsReport", 1)) << server->readLog();
        std::vector<std::string> statistics = standIn.getRecords("GameStatisticsReport");
        ASSERT_EQ(statistics.size(), 1u);
        boost::smatch fields;
        ASSERT_TRUE(boost::regex_match(statistics[0], fields, statisticsPattern)) << statistics[0];
        auto gameSeconds = std::chrono::duration_cast<std::chrono::seconds>(gameOver - gameStarted).count();
        EXPECT_LE(std::stoll(fields[1]), gameSeconds + 1);
        EXPECT_EQ(std::stoul(fields[2]), ravenAccount.accountID);
        EXPECT_EQ(std::stoul(fields[3]), heronAccount.accountID);
        EXPECT_EQ(std::stoi(fields[4]), ravenAccount.ratingChange.gain);
        EXPECT_EQ(std::stoi(fields[5]), heronAccount.ratingChange.loss);

        returnToLobby(clients);
        ASSERT_TRUE(standIn.waitForRecords("RankedGameReport", 1));
        EXPECT_EQ(standIn.getRecords("RankedGameReport"),
                  std::vector<std::string>{"RankedGameReport playerIDs=[0,1] accountIDs=[" +
                                           std::to_string(ravenAccount.accountID) + "," +
                                           std::to_string(heronAccount.accountID) + "]"});
        EXPECT_EQ(standIn.getRecords("GameStatisticsReport").size(), 1u);
        // The next case starts with a fresh record of reports.
        server.reset();
        standIn.stop();
        standIn.start();
    }
}

}  // namespace
}  // namespace veltrane::test
