/*
 * Drives the VeltraneMaster program from outside and judges it by the frames it answers, its log,
 * its exit status and its accounts file. Each test runs processes of its own, mostly through
 * StandInMaster, on fresh accounts, so the first one registered has ID 1. Requests come from the
 * shared message classes or are put together from bytes by the helpers here, which allows a wrong
 * version or another connection's proof. Frames are read in order, so an answer too many shows up
 * as a wrong type at the next expect().
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <thread>

#include "Nuvra/Core/DigestConversion.h"
#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/System/Base64.h"
#include "StandInMaster.h"
#include "Support/BuildPaths.h"
#include "Support/InstallationTree.h"
#include "Support/TestLock.h"
#include "Veltrane/Shared/Core/AccountRegistration.h"
#include "Veltrane/Shared/Core/AccountUpdate.h"
#include "Veltrane/Shared/Core/GameListing.h"
#include "Veltrane/Shared/Core/GameServerAddress.h"
#include "Veltrane/Shared/Core/LoginRequest.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/Core/PasswordHashing.h"
#include "Veltrane/Shared/Core/PlayerProfile.h"
#include "Veltrane/Shared/Core/RankedGameReport.h"
#include "Veltrane/Shared/Core/StatisticsReport.h"

namespace veltrane::master::test {
namespace {

using nuvra::core::Packet;
using veltrane::shared::core::MessageType;
using veltrane::test::bytesOf;
using veltrane::test::text;
using veltrane::test::toHex;
using veltrane::test::u32;

// Unknown names, wrong proofs and a wrong old password in an update all get this same text, so the
// answer does not tell them apart.
const std::string REFUSAL = text("lInvalidCredentials");

std::string raw(const nuvra::system::SHA256& digest) { return nuvra::core::toRawString(digest.getData()); }

// What a client proves at log-in: SHA-256 of the stored digest and the challenge text.
std::string proofFor(const std::string& name, const std::string& password,
                     const boost::uuids::uuid& challenge) {
    // The stored digest goes in as its raw bytes, not as Base64, and the challenge as text. As
    // each connection has its own challenge, a proof fits one connection only.
    return raw(nuvra::system::SHA256(raw(veltrane::shared::core::createPasswordHash(name, password, "")) +
                                     nuvra::core::toString(challenge)));
}

std::string loginPayload(const std::string& version, const std::string& name, const std::string& proof) {
    // The proof stands as bare bytes between two texts. A ServerLogin has the same beginning but
    // ends after the proof.
    return version + text(name) + proof + text("Linux-x86_64");
}

template <class Record>
Packet packetWith(const Record& record) {
    Packet packet;
    packet << record;
    return packet;
}

// One player, described by four parallel lists that need the same length. The host is left unset,
// because the master is expected to supply it.
veltrane::shared::core::GameListing makeListing(unsigned short port, const std::string& name) {
    veltrane::shared::core::GameListing listing;
    listing.port = port;
    listing.name = name;
    listing.playerNames = {"Host"};
    listing.empires = {2};
    listing.playerStates = {0};
    listing.accountIDs = {1};
    return listing;
}

std::vector<veltrane::shared::core::GameListing> requestGameList(StandInMaster& master) {
    // A new connection without a log-in is enough to ask for the games, so this works in any test
    // and leaves the other peers' frames alone.
    Peer browser = master.connect();
    browser.send(MessageType::GameList);
    Packet payload = packetOf(browser.expect(MessageType::GameList).payload);
    std::vector<veltrane::shared::core::GameListing> listings;
    // The payload holds listings back to back without a count, so reading goes on until nothing is
    // left. An empty payload gives an empty list.
    while (payload) {
        listings.emplace_back();
        payload >> listings.back();
    }
    EXPECT_TRUE(payload.isValid());
    return listings;
}

// The peer must be logged in, as a client or as a game server; the master drops this request from
// others.
veltrane::shared::core::PlayerAccount requestProfile(Peer& peer, const std::string& name) {
    peer.send(MessageType::ProfileRequest, packetOf(text(name)));
    Packet payload = packetOf(peer.expect(MessageType::Profile).payload);
    veltrane::shared::core::PlayerAccount account;
    payload >> account;
    EXPECT_TRUE(payload.isValid());
    // Together with the check before, this shows that the account was read whole and that no bytes
    // follow it.
    EXPECT_FALSE(payload);
    return account;
}

TEST(VeltraneMasterTest, GreetsEveryConnectionWithAChallengeOfItsOwnOnLoopbackOnly) {
    StandInMaster master;
    Peer first = master.connect();
    Peer second = master.connect();
    // A nil challenge is also what connect() leaves behind when the greeting has the wrong size.
    EXPECT_FALSE(first.challenge.is_nil());
    EXPECT_NE(first.challenge, second.challenge);
    EXPECT_FALSE(FrameClient::canConnect("127.0.0.2", master.getPort()));
}

TEST(VeltraneMasterTest, RefusesUnknownNamesAndOtherVersions) {
    StandInMaster master;
    master.registerAccount("Ann Lee", "pw");
    Peer unknown = master.connect();
    // Version and proof are right for the name given, which leaves the missing account as the one
    // reason to refuse.
    unknown.send(MessageType::Login, packetOf(loginPayload(bytesOf({1, 2, 2}), "Nobody",
                                                           proofFor("Nobody", "pw", unknown.challenge))));
    EXPECT_EQ(unknown.expect(MessageType::LoginRefused).payload, REFUSAL);

    // One step below the 1.2.2 that the other tests send. The proofs below are correct, so the
    // version alone decides the answer.
    const std::string oldVersion = bytesOf({1, 2, 1});
    const std::string digest = raw(veltrane::shared::core::createPasswordHash("Bob", "pw", ""));
    Peer peer = master.connect();
    const std::pair<std::uint16_t, std::string> cases[] = {
        {MessageType::Login, loginPayload(oldVersion, "Ann Lee", proofFor("Ann Lee", "pw", peer.challenge))},
        {MessageType::ServerLogin, oldVersion + text("Ann Lee") + proofFor("Ann Lee", "pw", peer.challenge)},
        {MessageType::RegisterAccount, oldVersion + text("Bob") + digest + text("")},
    };
    // All three go over one connection, so being outdated must not close it.
    for (const auto& [type, payload] : cases) {
        peer.send(type, packetOf(payload));
        EXPECT_EQ(peer.expect(MessageType::OutdatedVersion).payload, "") << type;
    }
    peer.send(MessageType::NameCheck, packetOf(text("Bob")));
    // The byte 0 means that the name is free: the outdated registration stored nothing.
    EXPECT_EQ(peer.expect(MessageType::NameCheck).payload, bytesOf({0}));
}

TEST(VeltraneMasterTest, RegistersFreeValidNamesOnly) {
    StandInMaster master;
    Peer peer = master.connect();
    peer.send(MessageType::NameCheck, packetOf(text("Ann Lee")));
    EXPECT_EQ(peer.expect(MessageType::NameCheck).payload, bytesOf({0}));
    peer.send(
        MessageType::RegisterAccount,
        packetOf(bytesOf({1, 2, 2}) + text("Ann Lee") +
                 raw(veltrane::shared::core::createPasswordHash("Ann Lee", "pw", "")) + text("ann@b.c")));
    peer.expect(MessageType::RegisterAccepted);
    // The answer turns to 1 once the name is taken, in whatever letter case it is asked for.
    for (const char* name : {"Ann Lee", "ANN LEE"}) {
        peer.send(MessageType::NameCheck, packetOf(text(name)));
        EXPECT_EQ(peer.expect(MessageType::NameCheck).payload, bytesOf({1})) << name;
    }
    // In order: the name itself, the name in another case, a leading digit, an empty name, 17
    // characters, and an email with a line break, which would split the account's line in the
    // file.
    const std::pair<const char*, const char*> refused[] = {{"Ann Lee", "ann@b.c"},    {"ann lee", ""},
                                                           {"9 Lives", ""},           {"", ""},
                                                           {"Seventeen Letters", ""}, {"Bob", "a\nb"}};
    for (const auto& [name, email] : refused) {
        peer.send(MessageType::RegisterAccount,
                  packetWith(veltrane::shared::core::AccountRegistration::create(name, "pw", email)));
        peer.expect(MessageType::RegisterRefused);
    }
    // Bob is accepted with a plain email, so it was the line break that had him refused above, and
    // the six refusals left the connection usable.
    peer.send(MessageType::RegisterAccount,
              packetWith(veltrane::shared::core::AccountRegistration::create("Bob", "pw", "bob@b.c")));
    peer.expect(MessageType::RegisterAccepted);
}

TEST(VeltraneMasterTest, LogInNeedsTheProofOfThisConnectionsChallenge) {
    StandInMaster master;
    master.registerAccount("Ann Lee", "pw");
    Peer client = master.connect();
    client.send(MessageType::Login, packetOf(loginPayload(bytesOf({1, 2, 2}), "Ann Lee",
                                                          proofFor("Ann Lee", "pw", client.challenge))));
    Frame accepted = client.expect(MessageType::LoginAccepted);
    // The account ID 1 in four bytes, lowest first, then the name with its closing zero byte.
    EXPECT_EQ(toHex(accepted.payload), "01 00 00 00 41 6E 6E 20 4C 65 65 00");

    Peer other = master.connect();
    // This proof was made from the first connection's challenge and has just been accepted there;
    // on another connection it must fail.
    other.send(MessageType::Login, packetOf(loginPayload(bytesOf({1, 2, 2}), "Ann Lee",
                                                         proofFor("Ann Lee", "pw", client.challenge))));
    EXPECT_EQ(other.expect(MessageType::LoginRefused).payload, REFUSAL);

    Peer server = master.connect();
    server.send(MessageType::ServerLogin,
                packetOf(bytesOf({1, 2, 2}) + text("Ann Lee") + proofFor("Ann Lee", "pw", server.challenge)));
    // A game server gets the ID alone, without the name that a client's answer carries.
    EXPECT_EQ(toHex(server.expect(MessageType::LoginAccepted).payload), "01 00 00 00");
    EXPECT_EQ(server.expect(MessageType::AddressQuery).payload, "");

    // The account is logged in twice now, each time under its own challenge.
    Peer again = master.logIn("Ann Lee", "pw");
    EXPECT_EQ(again.loginAnswer, accepted.payload);
}

// Stopped by a service manager (SIGTERM) or at the terminal (SIGINT) alike.
TEST(VeltraneMasterTest, AccountsOutliveTheProgramInAFileOnlyItsOwnerReads) {
    for (int stop : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(stop);
        // Each signal gets a new directory, so the second round starts without accounts again.
        veltrane::test::TemporaryDirectory directory;
        std::string file = directory / "accounts";
        std::string log;
        {
            // The inner block ends this master before another one opens the same file.
            StandInMaster master({}, file);
            master.registerAccount("Ann Lee", "Secret42", "ann@b.c");
            master.registerAccount("Bob", "Other77");
            log = master.getLog();
            master.getProcess().signal(stop);
            EXPECT_EQ(master.getProcess().wait(), 0);
        }
        struct stat status {};
        ASSERT_EQ(stat(file.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600);
        std::string contents = directory.readFile("accounts");
        // These passwords are longer than the "pw" of other tests, which could turn up by chance
        // inside the Base64 digests.
        for (const char* password : {"Secret42", "Other77"}) {
            EXPECT_EQ(contents.find(password), std::string::npos);
        }
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.getPath()), {}), 1);

        StandInMaster restarted({}, file);
        Peer ann = restarted.logIn("Ann Lee", "Secret42");
        Peer bob = restarted.logIn("Bob", "Other77");
        // IDs survive the restart: 1 and 2, in the order of registration.
        EXPECT_EQ(ann.loginAnswer, u32(1) + text("Ann Lee"));
        EXPECT_EQ(bob.loginAnswer, u32(2) + text("Bob"));
        log += restarted.getLog();
        // Neither the stored digests nor the proofs ever reach the log.
        const std::string secrets[] = {
            raw(veltrane::shared::core::createPasswordHash("Ann Lee", "Secret42", "")),
            raw(veltrane::shared::core::createPasswordHash("Bob", "Other77", "")),
            proofFor("Ann Lee", "Secret42", ann.challenge),
            proofFor("Bob", "Other77", bob.challenge),
        };
        // Each secret is searched for as Base64 and as raw bytes, in the logs of both runs.
        for (const std::string& secret : secrets) {
            EXPECT_EQ(log.find(nuvra::system::Base64::encode(secret)), std::string::npos);
            EXPECT_EQ(log.find(secret), std::string::npos);
        }
    }
}

TEST(VeltraneMasterTest, LoggedInClientsManageTheirAccounts) {
    StandInMaster master;
    master.registerAccount("Ann Lee", "pw", "ann@b.c");
    Peer client = master.logIn("Ann Lee", "pw");
    client.send(MessageType::AccountInfoRequest);
    EXPECT_EQ(client.expect(MessageType::AccountInfo).payload, text("ann@b.c"));

    // Being logged in is not enough: an update must prove the current password again, with this
    // connection's challenge. The refusal leaves the log-in intact, as the next update goes over
    // the same connection.
    client.send(MessageType::UpdateAccount, packetWith(veltrane::shared::core::AccountUpdate::create(
                                                "Ann Lee", "wrong", "new", "x@y.z", client.challenge)));
    EXPECT_EQ(client.expect(MessageType::AccountUpdateRefused).payload, REFUSAL);
    client.send(MessageType::UpdateAccount, packetWith(veltrane::shared::core::AccountUpdate::create(
                                                "Ann Lee", "pw", "new", "a@b.c", client.challenge)));
    client.expect(MessageType::AccountUpdated);

    // The old password stops working as soon as the update is confirmed; a new connection is used
    // because the first one is already logged in.
    Peer old = master.connect();
    old.send(MessageType::Login,
             veltrane::shared::core::writeLogin(veltrane::shared::core::LoginRequest::create(
                 "Ann Lee", passwordHashText("Ann Lee", "pw"), old.challenge)));
    EXPECT_EQ(old.expect(MessageType::LoginRefused).payload, REFUSAL);
    Peer renewed = master.logIn("Ann Lee", "new");
    renewed.send(MessageType::AccountInfoRequest);
    EXPECT_EQ(renewed.expect(MessageType::AccountInfo).payload, text("a@b.c"));
    // An update without a new password keeps the password.
    renewed.send(MessageType::UpdateAccount, packetWith(veltrane::shared::core::AccountUpdate::create(
                                                 "Ann Lee", "new", "", "c@d.e", renewed.challenge)));
    renewed.expect(MessageType::AccountUpdated);
    // Nothing needs to be done with the returned peer: logIn() itself fails the test if the
    // password is no longer accepted.
    master.logIn("Ann Lee", "new");

    // The profile is asked for in another letter case. As the sole account, it ranks first even
    // without a game.
    veltrane::shared::core::PlayerAccount profile = requestProfile(renewed, "ann lee");
    EXPECT_EQ(profile.accountID, 1u);
    EXPECT_EQ(profile.ranking, 1u);
}

TEST(VeltraneMasterTest, MessagesFromTheWrongSideAreDropped) {
    StandInMaster master;
    master.registerAccount("Ann Lee", "pw");
    // The two wrong sides: a connection that never logged in, and one logged in as a client but
    // not as a game server.
    Peer stranger = master.connect();
    Peer client = master.logIn("Ann Lee", "pw");
    const std::pair<Peer*, std::uint16_t> cases[] = {
        {&stranger, MessageType::AccountInfoRequest}, {&stranger, MessageType::UpdateAccount},
        {&stranger, MessageType::ProfileRequest},     {&stranger, MessageType::ClientAddress},
        {&stranger, MessageType::GameListingReport},  {&client, MessageType::GameListingReport},
        {&client, MessageType::GameStatisticsReport}, {&client, MessageType::RankedGameReport},
        {&client, MessageType::PlayerAccounts},
    };
    for (const auto& [peer, type] : cases) {
        // For ProfileRequest this payload is well formed and names an existing account, so only
        // the missing log-in holds back an answer.
        peer->send(type, packetOf(text("Ann Lee")));
    }
    // Each connection is still served, and nothing came before the answer.
    for (Peer* peer : {&stranger, &client}) {
        peer->send(MessageType::NameCheck, packetOf(text("Ann Lee")));
        EXPECT_EQ(peer->expect(MessageType::NameCheck).payload, bytesOf({1}));
    }
    // The log comes through the child's output and not with the frames, so the test has to wait
    // for the line.
    EXPECT_TRUE(master.getProcess().waitForOutput("Message type 51 of connection"));
    // Both GameListingReports were dropped, so no game may be listed.
    EXPECT_TRUE(requestGameList(master).empty());
}

TEST(VeltraneMasterTest, ListsTheGamesOfLoggedInServersAndIntroducesTheirPlayers) {
    StandInMaster master;
    master.registerAccount("Host", "pw");
    master.registerAccount("Ann Lee", "pw");
    Peer server = master.logInAsGameServer("Host", "pw");
    server.send(MessageType::GameListingReport, packetWith(makeListing(5301, "Lan Party")));
    // The report and the later list request use different connections, which nothing keeps in
    // order. The log line shows that the report has arrived before the list is asked for.
    ASSERT_TRUE(master.getProcess().waitForOutput(
        "GameListingReport host=\"127.0.0.1\" port=5301 name=\"Lan Party\""));
    // Looked for separately, since the line has further fields between the name and the player
    // lists.
    EXPECT_TRUE(master.getProcess().waitForOutput(
        "playerNames=[\"Host\"] empires=[2] playerStates=[0] accountIDs=[1]"));

    std::vector<veltrane::shared::core::GameListing> listings = requestGameList(master);
    ASSERT_EQ(listings.size(), 1u);
    // makeListing() set no host, so this address was filled in by the master.
    EXPECT_EQ(listings[0].host, "127.0.0.1");
    EXPECT_EQ(listings[0].port, 5301);
    EXPECT_EQ(listings[0].name, "Lan Party");
    EXPECT_EQ(listings[0].playerNames, std::vector<std::string>{"Host"});

    Peer client = master.logIn("Ann Lee", "pw");
    client.send(MessageType::ClientAddress,
                packetWith(veltrane::shared::core::GameServerAddress{"127.0.0.2", 5301}));
    Packet payload = packetOf(server.expect(MessageType::Profile).payload);
    veltrane::shared::core::PlayerProfile profile;
    payload >> profile;
    EXPECT_TRUE(payload.isValid());
    EXPECT_FALSE(payload);
    // The session key is the challenge of the client's own connection, so client and game server
    // now share a value that neither sent to the other.
    EXPECT_EQ(profile.sessionKey, client.challenge);
    EXPECT_EQ(profile.account.accountID, 2u);
    EXPECT_EQ(profile.accountName, "Ann Lee");

    server.client->close();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The master notices the closed connection in its own time, so the list is asked for every 20
    // ms, for at most 10 seconds. The check after the loop decides.
    while (!requestGameList(master).empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(requestGameList(master).empty());
}

TEST(VeltraneMasterTest, ListingsThatNameAPlayerWithoutAnAccountAreAnsweredWithAnAddressQuery) {
    StandInMaster master;
    master.registerAccount("Host", "pw");
    Peer server = master.logInAsGameServer("Host", "pw");
    // An account ID of 0 stands for a player without an account, and one is enough to be asked.
    // The last case repeats the second, so the query must come again on a connection that has
    // already had it. An empty list asks for nothing.
    const struct {
        std::vector<unsigned int> accountIDs;
        bool asked;
    } cases[] = {{{1}, false}, {{1, 0}, true}, {{0}, true}, {{}, false}, {{1, 0}, true}};
    for (const auto& current : cases) {
        veltrane::shared::core::GameListing listing = makeListing(5301, "Lan Party");
        listing.accountIDs = current.accountIDs;
        // The other lists follow the length of the account IDs, so that the listing stays
        // consistent.
        listing.playerNames.assign(current.accountIDs.size(), "Someone");
        listing.empires.assign(current.accountIDs.size(), 0);
        listing.playerStates.assign(current.accountIDs.size(), 0);
        server.send(MessageType::GameListingReport, packetWith(listing));
        // The profile's answer marks where the answers to the report end.
        server.send(MessageType::ProfileRequest, packetOf(text("Host")));
        if (current.asked) {
            EXPECT_EQ(server.expect(MessageType::AddressQuery).payload, "");
        }
        // If the master asked without need, its AddressQuery would be read here in place of the
        // Profile and fail the test.
        server.expect(MessageType::Profile);
    }
}

TEST(VeltraneMasterTest, GameReportsOfLoggedInServersCountVictoriesAndDefeats) {
    StandInMaster master;
    master.registerAccount("Ann Lee", "pw");
    master.registerAccount("Bob", "pw");
    master.registerAccount("Host", "pw");
    Peer client = master.logIn("Ann Lee", "pw");
    Peer server = master.logInAsGameServer("Host", "pw");
    // The quotes and the line break in the name, and the negative rating change, are there for the
    // log line checked at the end.
    veltrane::shared::core::StatisticsReport report{
        61, "Veltrane \"Game\"\n", {1, 2}, {9, -12}, {true, false}, "2025-Jan-05 14:03:09", 1};
    // The client sends the very same report first; coming from the wrong side, it must be neither
    // counted nor logged.
    client.send(MessageType::GameStatisticsReport, packetWith(report));
    server.send(MessageType::GameStatisticsReport, packetWith(report));
    server.send(MessageType::RankedGameReport,
                packetWith(veltrane::shared::core::RankedGameReport{{0, 1}, {1, 2}}));
    // Frames of one connection are handled in order, so this line means that the statistics report
    // before it has been handled too. The profiles are then asked for over the client's
    // connection.
    ASSERT_TRUE(master.getProcess().waitForOutput("RankedGameReport playerIDs=[0,1] accountIDs=[1,2]\n"));

    veltrane::shared::core::PlayerAccount ann = requestProfile(client, "Ann Lee");
    veltrane::shared::core::PlayerAccount bob = requestProfile(client, "Bob");
    // Two reports arrived for accounts 1 and 2, yet Ann has one victory and Bob one defeat:
    // together they count as one game.
    EXPECT_EQ(ann.victories, 1);
    EXPECT_EQ(ann.defeats, 0);
    EXPECT_EQ(bob.victories, 0);
    EXPECT_EQ(bob.defeats, 1);
    EXPECT_EQ(ann.ranking, 1u);
    EXPECT_EQ(bob.ranking, 2u);
    EXPECT_EQ(ann.getRatingText(), "1");

    std::string output = master.getProcess().getStandardOutput();
    // In the log, a quote in the name gets a backslash, the line break becomes \x0A, and true and
    // false are written as 1 and 0, so the report stays on one line.
    const std::string line =
        "GameStatisticsReport duration=61 serverName=\"Veltrane \\\"Game\\\"\\x0A\" accountIDs=[1,2] "
        "ratingChanges=[9,-12] victories=[1,0] startTime=\"2025-Jan-05 14:03:09\" turns=1\n";
    EXPECT_NE(output.find(line), std::string::npos) << output;
    // The first and the last occurrence are the same one, so a single report was logged, although
    // two were sent.
    EXPECT_EQ(output.find("GameStatisticsReport"), output.rfind("GameStatisticsReport"));
}

TEST(VeltraneMasterTest, GameServerLoggingInWithAnotherSpellingLearnsTheStoredOne) {
    StandInMaster master;
    master.registerAccount("Ann Lee", "pw");
    Peer server = master.connect();
    // Only the name sent is spelled differently; the password hash is still made with the stored
    // spelling.
    server.send(MessageType::ServerLogin,
                veltrane::shared::core::writeServerLogin(veltrane::shared::core::LoginRequest::create(
                    "ann lee", passwordHashText("Ann Lee", "pw"), server.challenge)));
    EXPECT_EQ(server.expect(MessageType::LoginAccepted).payload, u32(1));
    EXPECT_EQ(server.expect(MessageType::AddressQuery).payload, "");
    // The message carries the name of a setting and its new value, here the spelling given at
    // registration.
    EXPECT_EQ(server.expect(MessageType::NameChanged).payload, text("pAccountName") + text("Ann Lee"));
}

TEST(VeltraneMasterTest, OutdatedOptionAnswersEveryLogInAndRegistration) {
    // No account is registered here, so a log-in that got as far as the account check would be
    // answered with LoginRefused instead.
    StandInMaster master({"--outdated"});
    Peer peer = master.connect();
    const std::pair<std::uint16_t, Packet> cases[] = {
        {MessageType::Login, veltrane::shared::core::writeLogin(veltrane::shared::core::LoginRequest::create(
                                 "Ann Lee", passwordHashText("Ann Lee", "pw"), peer.challenge))},
        {MessageType::ServerLogin,
         veltrane::shared::core::writeServerLogin(veltrane::shared::core::LoginRequest::create(
             "Ann Lee", passwordHashText("Ann Lee", "pw"), peer.challenge))},
        {MessageType::RegisterAccount,
         packetWith(veltrane::shared::core::AccountRegistration::create("Ann Lee", "pw", ""))},
    };
    for (const auto& [type, payload] : cases) {
        peer.send(type, payload);
        EXPECT_EQ(peer.expect(MessageType::OutdatedVersion).payload, "") << type;
    }
}

TEST(VeltraneMasterTest, AddedAccountLogsInWithThePrintedHashText) {
    veltrane::test::TemporaryDirectory directory;
    std::string file = directory / "accounts";
    veltrane::test::ChildProcess::Options options;
    options.standardInput = "pw\n";
    veltrane::test::ChildProcess adding(veltrane::test::programPath("VeltraneMaster"),
                                        {"--accounts-file=" + file, "--add-account=Ann Lee"}, options);
    // The program ends by itself after adding the account, and the master below then finds it in
    // the same file.
    EXPECT_EQ(adding.wait(), 0);
    std::string printed = adding.getStandardOutput();
    EXPECT_EQ(printed, passwordHashText("Ann Lee", "pw") + "\n");

    StandInMaster master({}, file);
    Peer client = master.connect();
    client.send(MessageType::Login,
                veltrane::shared::core::writeLogin(veltrane::shared::core::LoginRequest::create(
                    "Ann Lee", printed.substr(0, printed.size() - 1), client.challenge)));
    EXPECT_EQ(client.expect(MessageType::LoginAccepted).payload, u32(1) + text("Ann Lee"));

    // The name is already taken in another letter case, so the program must give up with status 1.
    veltrane::test::ChildProcess taken(veltrane::test::programPath("VeltraneMaster"),
                                       {"--accounts-file=" + file, "--add-account=ann lee"}, options);
    EXPECT_EQ(taken.wait(), 1);
}

TEST(VeltraneMasterTest, ListensOnTheMasterPortByDefaultAndEndsOnTerminate) {
    // The default port is fixed, and one process at a time can listen on it, so tests that take
    // this lock run one after the other. Declared first, it is released last, after the child
    // process is gone.
    veltrane::test::TestLock lock("master-port");
    veltrane::test::TemporaryDirectory directory;
    // Started directly, because StandInMaster would add --port=0 and hide the default.
    veltrane::test::ChildProcess master(veltrane::test::programPath("VeltraneMaster"),
                                        {"--accounts-file=" + (directory / "accounts")});
    ASSERT_TRUE(master.waitForOutput("Listening on 127.0.0.1:5120.\n")) << master.getStandardError();
    FrameClient client("127.0.0.1", 5120);
    std::optional<Frame> challenge = client.receive();
    ASSERT_TRUE(challenge);
    EXPECT_EQ(challenge->type, MessageType::Challenge);
    master.signal(SIGTERM);
    EXPECT_EQ(master.wait(), 0);
    // The end of the program must also end the connections that are still open.
    EXPECT_TRUE(client.waitForEnd());
}

TEST(VeltraneMasterTest, ListsItsOptionsAndRefusesUnknownOnesAndBadPortsBeforeServing) {
    veltrane::test::TemporaryDirectory directory;
    const std::string accounts = "--accounts-file=" + (directory / "accounts");
    veltrane::test::ChildProcess help(veltrane::test::programPath("VeltraneMaster"), {"--help"});
    EXPECT_EQ(help.wait(), 0);
    // The space after each option makes sure that the whole word is matched and not just the
    // beginning of a longer one.
    for (const char* option :
         {"Options:\n", "  --accounts-file=PATH ", "  --port=PORT ", "  --add-account=NAME ", "  --help "}) {
        EXPECT_NE(help.getStandardOutput().find(option), std::string::npos)
            << option << help.getStandardOutput();
    }

    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string line;
    };
    // A free port keeps these runs off the default one, even if a master wrongly started to serve.
    const std::string port = "--port=" + std::to_string(veltrane::test::findFreePort());
    // An argument the program does not know ends it with status 2, a known option with a bad value
    // with 1. "abc" is no number, and 99999 is one but lies above 65535.
    const std::vector<Case> cases = {
        {{accounts, port, "--bogus"}, 2, "Unknown option \"--bogus\"; --help lists the options.\n"},
        {{"stray", accounts, port}, 2, "Unknown option \"stray\"; --help lists the options.\n"},
        {{accounts, "--port=abc"},
         1,
         "Invalid value \"abc\" for --port: expected a port number from 0 to 65535.\n"},
        {{accounts, "--port=99999"},
         1,
         "Invalid value \"99999\" for --port: expected a port number from 0 to 65535.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        veltrane::test::ChildProcess master(veltrane::test::programPath("VeltraneMaster"), c.arguments);
        EXPECT_EQ(master.wait(), c.status);
        EXPECT_EQ(master.getStandardError(), c.line);
        // Nothing on standard output also means that no "Listening on" line was printed.
        EXPECT_EQ(master.getStandardOutput(), "");
    }
    // The file was named in every refused run, but none of them may have created it.
    EXPECT_FALSE(std::filesystem::exists(directory / "accounts"));
}

}  // namespace
}  // namespace veltrane::master::test
