/*
 * Checks how a game listing is put into a packet, read back, compared, hashed and sorted. Two
 * helpers build the listings: one fills the record widely for the packet tests, the other sets
 * just the four fields that identity, hashing and browser order are tested with. The packet tests
 * look at both ends, first a write followed by a read, then the exact bytes, so a mistake made the
 * same way in writer and reader still shows. The last test captures the log to see how an
 * oversized list is refused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/functional/hash.hpp>

#include "Nuvra/Core/Exception.h"
#include "Veltrane/Shared/Core/GameListing.h"
#include "Veltrane/Shared/Core/Tests/ByteText.h"
#include "Veltrane/Shared/Core/Tests/LogCapture.h"

namespace veltrane::shared::core {
namespace {

using test::LogCapture;
using test::toByteText;

// The turn, 70000, is above 65535, so a reader or writer that kept just two bytes of it would fail
// the round trip. The lists hold two entries each, which lets a wrong element count or order show.
GameListing makeListing() {
    GameListing listing;
    listing.climate = 3;
    listing.gameOver = true;
    listing.host = "127.0.0.1";
    listing.passwordProtected = true;
    listing.playerSlotCount = 6;
    listing.openSlotCount = 7;
    listing.maxTurns = 5;
    listing.name = "Lan Party";
    listing.accountIDs = {1, 0};
    listing.activePlayerCount = 2;
    listing.empires = {4, 6};
    listing.playerNames = {"Ann Lee", "[C] Bot"};
    listing.playerStates = {0, 3};
    listing.port = 5301;
    listing.ranked = true;
    listing.ruleSet = 2;
    listing.turn = 70000;
    return listing;
}

// Fields not passed in keep the defaults of GameListing, so a result that depends on one of them
// would differ from the full listing above.
GameListing makeListing(const std::string& host, unsigned short port, const std::string& name, bool ranked) {
    GameListing listing;
    listing.host = host;
    listing.port = port;
    listing.name = name;
    listing.ranked = ranked;
    return listing;
}

TEST(GameListingTest, RecordReadBackEqualsTheWrittenOneFieldByField) {
    GameListing written = makeListing();
    nuvra::core::Packet packet;
    // Two copies go in so that a reader that takes a byte too many or too few spoils the second
    // record.
    packet << written << written;
    GameListing read;
    // The target starts out dirty: reading must clear the flag and replace the three empires with
    // the two written ones, not append to them.
    read.reserved = true;
    read.empires = {1, 2, 3};
    packet >> read;
    EXPECT_EQ(read.climate, written.climate);
    EXPECT_FALSE(read.reserved);
    EXPECT_EQ(read.gameOver, written.gameOver);
    EXPECT_EQ(read.host, written.host);
    EXPECT_EQ(read.passwordProtected, written.passwordProtected);
    EXPECT_EQ(read.playerSlotCount, written.playerSlotCount);
    EXPECT_EQ(read.openSlotCount, written.openSlotCount);
    EXPECT_EQ(read.maxTurns, written.maxTurns);
    EXPECT_EQ(read.name, written.name);
    EXPECT_EQ(read.accountIDs, written.accountIDs);
    EXPECT_EQ(read.activePlayerCount, written.activePlayerCount);
    EXPECT_EQ(read.empires, written.empires);
    EXPECT_EQ(read.playerNames, written.playerNames);
    EXPECT_EQ(read.playerStates, written.playerStates);
    EXPECT_EQ(read.port, written.port);
    EXPECT_EQ(read.ranked, written.ranked);
    EXPECT_EQ(read.ruleSet, written.ruleSet);
    EXPECT_EQ(read.turn, written.turn);
    // Records follow each other with nothing between them.
    GameListing second;
    // Picks up exactly where the first read stopped. Afterwards the packet is still valid but
    // tests false, because no data is left.
    packet >> second;
    EXPECT_EQ(second.accountIDs, written.accountIDs);
    EXPECT_TRUE(packet.isValid());
    EXPECT_FALSE(packet);
}

// The host stays empty and is written as a lone zero byte.
TEST(GameListingTest, RecordIsWrittenInWireOrder) {
    GameListing listing;
    listing.port = 5301;
    listing.name = "Lan";
    listing.turn = 2;
    listing.maxTurns = 5;
    listing.activePlayerCount = 1;
    listing.playerSlotCount = 6;
    listing.openSlotCount = 7;
    listing.passwordProtected = true;
    listing.ruleSet = 2;
    listing.climate = 3;
    listing.ranked = true;
    listing.playerNames = {"Ann"};
    listing.empires = {4};
    listing.playerStates = {0};
    listing.accountIDs = {9};
    nuvra::core::Packet packet;
    packet << listing;
    // Numbers are little-endian: port 5301 is 0x14B5 and appears as B5 14. Text ends with a zero
    // byte, and each list starts with a two-byte count, so one account ID of 9 becomes 01 00 09 00
    // 00 00.
    EXPECT_EQ(toByteText(packet.getData()),
              "00 B5 14 4C 61 6E 00 02 00 00 00 05 01 06 07 01 00 02 03 00 01 "
              "01 00 41 6E 6E 00 01 00 04 01 00 00 01 00 09 00 00 00");
}

TEST(GameListingTest, HostAndPortIdentifyAGame) {
    GameListing first = makeListing();
    GameListing second = makeListing(first.host, first.port, "Other", false);
    EXPECT_EQ(first, second);
    EXPECT_EQ(hash_value(first), hash_value(second));
    // boost::hash finds hash_value through the namespace of GameListing, so Boost's hashed
    // containers use the same value.
    EXPECT_EQ(boost::hash<GameListing>()(first), hash_value(first));
    EXPECT_NE(first, makeListing(first.host, 5302, first.name, true));
    EXPECT_NE(first, makeListing("127.0.0.2", first.port, first.name, true));
}

// The expected values are fixed numbers that fit in 32 bits, so a hash computed in a 64-bit
// std::size_t without cutting it down would fail.
TEST(GameListingTest, HashIsBoostsCombineInThirtyTwoBits) {
    const struct {
        const char* host;
        unsigned short port;
        std::size_t hash;
    } cases[] = {{"", 5121, 3449070545u},
                 {"127.0.0.1", 5121, 62885831u},
                 {"127.0.0.1", 5122, 62885830u},
                 // Characters above 127 count as negative bytes.
                 {"\xE9", 0, 0xF57EFE14u}};
    for (const auto& current : cases) {
        EXPECT_EQ(hash_value(makeListing(current.host, current.port, "", false)), current.hash)
            << current.host << ":" << current.port;
    }
}

TEST(GameListingTest, BrowserOrderPutsTheMasterAddressFirstThenRankedThenNames) {
    std::vector<GameListing> listings = {
        makeListing("10.0.0.9", 1, "Alpha", true),       makeListing("127.0.0.1", 2, "lan", false),
        makeListing("127.0.0.1", 3, "Lan Party", false), makeListing("127.0.0.1", 4, "Zulu", true),
        makeListing("127.0.0.1", 5, "Lan", false),       makeListing("10.0.0.9", 6, "Beta", false),
        makeListing("127.0.0.1", 7, "\xC4rger", false)};
    // Names compare byte by byte as unsigned values: "Lan" comes before its extension "Lan Party",
    // capitals before "lan", and 0xC4 last. Ranking outweighs the name, which puts "Zulu" ahead of
    // them, and the address outweighs both, which leaves the ranked "Alpha" near the end.
    std::sort(listings.begin(), listings.end(), GameListingOrder("127.0.0.1"));
    std::vector<std::string> names;
    for (const GameListing& listing : listings) {
        names.push_back(listing.name);
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"Zulu", "Lan", "Lan Party", "lan", "\xC4rger", "Alpha", "Beta"}));
}

TEST(GameListingTest, TooManyPlayerNamesAreAnError) {
    GameListing listing = makeListing();
    // One more than 65535, the largest number the two-byte count in front of a list can hold.
    listing.playerNames.assign(65536, "x");
    nuvra::core::Packet packet;
    LogCapture log;
    EXPECT_THROW(packet << listing, nuvra::core::Exception);
    EXPECT_EQ(log.count("Error: Vector too long"), 1);
}

}  // namespace
}  // namespace veltrane::shared::core
