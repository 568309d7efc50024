/*
 * Checks the table of player accounts through its public calls: accounts are written into the
 * reference that getPlayerAccount returns, then searched, counted, serialized and read back.
 * Expected bytes are built from the same record operator that the manager's packets are compared
 * with, so these tests pin down framing and order, not the layout of a record. The failure cases
 * differ in kind: a bad player ID inside a packet gives a warning, while one passed by a caller
 * throws.
 */
#include <gtest/gtest.h>

#include <boost/uuid/string_generator.hpp>

#include "Nuvra/Core/Exception.h"
#include "Veltrane/Shared/Core/PlayerAccountManager.h"
#include "Veltrane/Shared/Core/Tests/ByteText.h"
#include "Veltrane/Shared/Core/Tests/LogCapture.h"

namespace veltrane::shared::core {
namespace {

using test::LogCapture;
using test::toByteText;

// Derives the other fields from the ID so that records can be told apart: 11 gives rating 1011 and
// achievement "A11".
PlayerAccount makeRecord(unsigned int accountID) {
    PlayerAccount account;
    account.accountID = accountID;
    account.rating = static_cast<unsigned short>(1000 + accountID);
    account.achievements = {"A" + std::to_string(accountID)};
    return account;
}

// Frames a record as one byte of player ID followed by the account. Results can be joined to form
// a packet of several records.
std::string bytesOf(unsigned char playerID, const PlayerAccount& account) {
    nuvra::core::Packet packet;
    packet << playerID << account;
    return packet.getData();
}

TEST(PlayerAccountManagerTest, SerializesUsedRecordsWithTheirPlayerIDs) {
    PlayerAccountManager manager;
    manager.getPlayerAccount(1) = makeRecord(11);
    manager.getPlayerAccount(4) = makeRecord(44);
    EXPECT_EQ(manager.countPlayerAccounts(), 2u);
    // -1 selects the used records, in order of player ID.
    EXPECT_EQ(toByteText(manager.serializePlayerAccounts(-1).getData()),
              toByteText(bytesOf(1, makeRecord(11)) + bytesOf(4, makeRecord(44))));
    EXPECT_EQ(toByteText(manager.serializePlayerAccounts(4).getData()),
              toByteText(bytesOf(4, makeRecord(44))));
    // An unused ID (2) and one outside the table (9) both give an empty packet, without an
    // exception.
    EXPECT_TRUE(manager.serializePlayerAccounts(2).getData().empty());
    EXPECT_TRUE(manager.serializePlayerAccounts(9).getData().empty());
}

TEST(PlayerAccountManagerTest, FindsTheFirstRecordOfAnAccountOrKey) {
    PlayerAccountManager manager;
    boost::uuids::uuid key = boost::uuids::string_generator()("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");
    manager.getPlayerAccount(5) = makeRecord(50);
    manager.getPlayerAccount(5).sessionKey = key;
    // Record 3 gets the key after record 5 but is found first, since the search goes by player ID
    // and not by time of writing.
    manager.getPlayerAccount(3).sessionKey = key;
    manager.getPlayerAccount(6) = makeRecord(50);
    EXPECT_EQ(manager.findBySessionKey(key), 3);
    EXPECT_EQ(manager.findByAccountID(50), 5);
    EXPECT_EQ(manager.findByAccountID(51), -1);
    manager.clear();
    EXPECT_EQ(manager.countPlayerAccounts(), 0u);
    EXPECT_EQ(manager.findBySessionKey(key), -1);
}

TEST(PlayerAccountManagerTest, ReadingStopsAtAnInvalidPlayerIDAndKeepsWhatCameBefore) {
    PlayerAccountManager manager;
    manager.getPlayerAccount(2).sessionKey =
        boost::uuids::string_generator()("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");
    // The ID 9 in the middle ends the reading, so the well-formed record for player 3 behind it
    // stays unread.
    nuvra::core::Packet packet(bytesOf(2, makeRecord(22)) + bytesOf(9, makeRecord(99)) +
                               bytesOf(3, makeRecord(33)));
    LogCapture log;
    manager.deserializePlayerAccounts(packet);
    EXPECT_EQ(log.count("Warning: Invalid player ID.", "deserializePlayerAccounts"), 1);
    EXPECT_EQ(manager.getPlayerAccount(2).accountID, 22u);
    EXPECT_FALSE(manager.getPlayerAccount(2).sessionKey.is_nil());
    EXPECT_EQ(manager.getPlayerAccount(3).accountID, 0u);
}

TEST(PlayerAccountManagerTest, PlayerIDOutsideTheTableIsAnError) {
    PlayerAccountManager manager;
    LogCapture log;
    try {
        // PLAYER_COUNT is the first value past the end of the table.
        manager.getPlayerAccount(PlayerAccountManager::PLAYER_COUNT);
        FAIL() << "no exception";
    } catch (const nuvra::core::Exception& exception) {
        EXPECT_TRUE(exception.isLogged());
        EXPECT_NE(std::string(exception.what()).find("Error: Invalid player ID."), std::string::npos);
    }
    EXPECT_EQ(log.count("Error: Invalid player ID.", "getPlayerAccount"), 1);
    EXPECT_EQ(manager.getPlayerAccounts().size(), PlayerAccountManager::PLAYER_COUNT);
}

}  // namespace
}  // namespace veltrane::shared::core
