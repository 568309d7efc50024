/*
 * Pins the number of each listed message type, because these numbers travel in the header of every
 * frame and both ends must agree on them. A table written out by hand pairs each enumerator with
 * its number, and one loop compares the two and looks for repeats. A size check then fixes the
 * width of the type.
 */
#include <gtest/gtest.h>

#include <set>

#include "Veltrane/Shared/Core/MessageType.h"

namespace veltrane::shared::core {
namespace {

// Inserting an enumerator without an explicit value could shift the ones after it, and this test
// would then fail.
TEST(MessageTypeTest, EveryMessageHasItsNumber) {
    // Nothing here walks the enumeration itself, so a new message is checked only once it has a
    // row. The numbers have gaps: 20, 39 and 72 to 76 do not occur, so a row's position says
    // nothing about its number.
    const std::pair<unsigned short, unsigned short> table[] = {
        {MessageType::Connected, 1},
        {MessageType::ConnectionLost, 2},
        {MessageType::ServerFailed, 3},
        {MessageType::ServerStarted, 4},
        {MessageType::Ping, 5},
        {MessageType::Pong, 6},
        {MessageType::PlayerID, 7},
        {MessageType::TurnStarted, 8},
        {MessageType::Allies, 9},
        {MessageType::InfoText, 10},
        {MessageType::Login, 11},
        {MessageType::LoginAccepted, 12},
        {MessageType::ServerLogin, 13},
        {MessageType::CeasedFire, 14},
        {MessageType::Chat, 15},
        {MessageType::Events, 16},
        {MessageType::OutdatedVersion, 17},
        {MessageType::Join, 18},
        {MessageType::Disconnect, 19},
        {MessageType::WorldStateRequest, 21},
        {MessageType::Operations, 22},
        {MessageType::OperationTargets, 23},
        {MessageType::Players, 24},
        {MessageType::Ready, 25},
        {MessageType::Refresh, 26},
        {MessageType::ReadyChanged, 27},
        {MessageType::Settings, 28},
        {MessageType::RuleSet, 29},
        {MessageType::GameListingReport, 30},
        {MessageType::GameList, 31},
        {MessageType::ServerName, 32},
        {MessageType::ServerPassword, 33},
        {MessageType::NameChanged, 34},
        {MessageType::SharedRadar, 35},
        {MessageType::GameOver, 36},
        {MessageType::Slots, 37},
        {MessageType::GameStarting, 38},
        {MessageType::Statistics, 40},
        {MessageType::BackToLobby, 41},
        {MessageType::Surrender, 42},
        {MessageType::Territories, 43},
        {MessageType::TurnTimer, 44},
        {MessageType::Turn, 45},
        {MessageType::Units, 46},
        {MessageType::UnitTargets, 47},
        {MessageType::VisibleTerritories, 48},
        {MessageType::GameStatisticsReport, 49},
        {MessageType::ProfileRequest, 50},
        {MessageType::PlayerAccounts, 51},
        {MessageType::ClientAddress, 52},
        {MessageType::Profile, 53},
        {MessageType::AddressRequest, 54},
        {MessageType::AddressQuery, 55},
        {MessageType::LoginRefused, 56},
        {MessageType::RegisterAccount, 57},
        {MessageType::RegisterRefused, 58},
        {MessageType::RegisterAccepted, 59},
        {MessageType::Challenge, 60},
        {MessageType::RankedGameReport, 61},
        {MessageType::Seed, 62},
        {MessageType::Authenticating, 63},
        {MessageType::Authenticated, 64},
        {MessageType::WorldUpdateBegin, 65},
        {MessageType::WorldUpdateEnd, 66},
        {MessageType::AccountInfoRequest, 67},
        {MessageType::AccountInfo, 68},
        {MessageType::UpdateAccount, 69},
        {MessageType::AccountUpdated, 70},
        {MessageType::AccountUpdateRefused, 71},
        {MessageType::NameCheck, 77},
    };
    // Collects the numbers seen so far, to catch two messages that share one.
    std::set<unsigned short> numbers;
    for (const auto& [type, number] : table) {
        // A mismatch does not stop the loop, so one run reports every wrong row.
        EXPECT_EQ(type, number);
        // The second part of insert's result is false when the number was already in the set.
        EXPECT_TRUE(numbers.insert(type).second) << "twice: " << type;
    }
    // The frame header has two bytes for the type: Login, 11, goes out as 0B 00.
    EXPECT_EQ(sizeof(MessageType::Type), 2u);
}

}  // namespace
}  // namespace veltrane::shared::core
