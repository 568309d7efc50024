/*
 * Covers a single account record: the rank and rating text derived from its figures, its byte
 * layout in a packet, and what reading, comparing and resetting leave alone. The session key runs
 * through most of it, because it belongs to the record in memory but is not sent. Writing must
 * omit it, reading must not disturb it, and only a reset clears it.
 */
#include <gtest/gtest.h>

#include <boost/uuid/string_generator.hpp>

#include "Veltrane/Shared/Core/PlayerAccount.h"
#include "Veltrane/Shared/Core/Tests/ByteText.h"

namespace veltrane::shared::core {
namespace {

using test::toByteText;

// Leaves the session key nil; tests that need one set it themselves.
PlayerAccount makeFirstRecord() {
    PlayerAccount account;
    account.accountID = 7;
    account.defeats = 2;
    account.ranking = 15;
    account.rating = 1500;
    account.ratingChange = {-12, 9};
    account.victories = 30;
    account.achievements = {"First"};
    return account;
}

// Numbers are written low byte first: the rating 1500 is 0x05DC and appears as DC 05. The loss of
// -12 takes a single signed byte, F4.
const char* FIRST_RECORD_BYTES = "07 00 00 00 02 00 0F 00 00 00 DC 05 F4 09 1E 00 01 00 46 69 72 73 74 00";

TEST(PlayerAccountTest, RankGrowsWithVictories) {
    // Each pair of neighbours straddles a threshold: 24 victories still give rank 0 and 25 give
    // rank 1, and likewise at 75, 150 and 250.
    const std::pair<unsigned short, unsigned int> cases[] = {{24, 0},  {25, 1},  {74, 1},  {75, 2},
                                                             {149, 2}, {150, 3}, {249, 3}, {250, 4}};
    PlayerAccount account;
    for (const auto& [victories, rank] : cases) {
        account.victories = victories;
        EXPECT_EQ(account.getRank(), rank) << victories << " victories";
    }
}

TEST(PlayerAccountTest, RatingTextIsTheRankingOnceAGameIsFinished) {
    PlayerAccount account;
    account.ranking = 15;
    EXPECT_EQ(account.getRatingText(), "N/A");
    account.victories = 1;
    EXPECT_EQ(account.getRatingText(), "15");
    // Going back to no victories shows that one defeat alone is enough to count as a finished
    // game.
    account.victories = 0;
    account.defeats = 1;
    EXPECT_EQ(account.getRatingText(), "15");
}

TEST(PlayerAccountTest, RecordIsWrittenInWireOrderWithoutTheSessionKey) {
    PlayerAccount account = makeFirstRecord();
    account.sessionKey = boost::uuids::string_generator()("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");
    nuvra::core::Packet packet;
    packet << account;
    EXPECT_EQ(toByteText(packet.getData()), FIRST_RECORD_BYTES);
}

TEST(PlayerAccountTest, ReadingKeepsTheSessionKeyAndDropsExtraAchievements) {
    nuvra::core::Packet packet;
    packet << makeFirstRecord();
    PlayerAccount read;
    boost::uuids::uuid key = boost::uuids::string_generator()("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");
    read.sessionKey = key;
    // Two old entries against one in the packet: appending, or overwriting only the first, would
    // leave "Older" behind.
    read.achievements = {"Old", "Older"};
    packet >> read;
    EXPECT_TRUE(packet.isValid());
    // After the last field the packet is still valid but already converts to false, so the two
    // checks are not interchangeable.
    EXPECT_FALSE(packet);
    EXPECT_EQ(read.sessionKey, key);
    EXPECT_EQ(read.accountID, 7u);
    EXPECT_EQ(read.defeats, 2);
    EXPECT_EQ(read.ranking, 15u);
    EXPECT_EQ(read.rating, 1500);
    EXPECT_EQ(read.ratingChange.loss, -12);
    EXPECT_EQ(read.ratingChange.gain, 9);
    EXPECT_EQ(read.victories, 30);
    EXPECT_EQ(read.achievements, std::vector<std::string>{"First"});
}

TEST(PlayerAccountTest, ResetFreesTheRecordAndKeepsTheLadderFigures) {
    PlayerAccount account = makeFirstRecord();
    account.sessionKey = boost::uuids::string_generator()("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");
    PlayerAccount other = account;
    // The ratings now differ, 1500 against 1, and the records still compare equal: the rating has
    // no part in equality.
    other.rating = 1;
    EXPECT_EQ(account, other);
    account.reset();
    EXPECT_NE(account, other);
    EXPECT_EQ(account.accountID, 0u);
    EXPECT_TRUE(account.sessionKey.is_nil());
    EXPECT_EQ(account.victories, 30);
    EXPECT_EQ(account.ranking, 15u);
}

}  // namespace
}  // namespace veltrane::shared::core
