/*
 * Fills the records that describe this server's game: its public listing, the accounts in a ranked
 * game and the statistics with each result. They are read from the world, the settings and the
 * player accounts at the moment of the call, and nothing is kept between calls. Player data lies
 * in parallel lists, where the same index means the same player, so an entry has to be pushed to
 * all lists of its group together. An account ID of 0 keeps a record out of the ranked report and
 * a present player out of the statistics, but not out of the listing.
 */
#include "Veltrane/Server/Core/MasterServerReports.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include "Nuvra/Core/StringManager.h"
#include "Nuvra/System/ArgumentManager.h"
#include "Veltrane/Shared/Core/PlayerAccountManager.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::server::core {

namespace {

using nuvra::core::Singleton;
using shared::core::PlayerAccount;
using shared::core::PlayerAccountManager;
using shared::world::Player;
using shared::world::World;

// One more than the largest value of a 16-bit unsigned short.
constexpr long DURATION_RANGE = 65536;

nuvra::core::StringManager& getStrings() { return Singleton<nuvra::core::StringManager>::getInstance(); }

PlayerAccountManager& getAccounts() { return Singleton<PlayerAccountManager>::getInstance(); }

void addResult(shared::core::StatisticsReport& report, const PlayerAccount& account, bool victorious) {
    report.accountIDs.push_back(account.accountID);
    report.ratingChanges.push_back(victorious ? account.ratingChange.gain : account.ratingChange.loss);
    report.victories.push_back(victorious);
}

// A local clock put back (the end of summer time) must not make a game last
// for most of a day.
unsigned short toDuration(const boost::posix_time::time_duration& elapsed) {
    long seconds = elapsed.is_negative() ? 0 : static_cast<long>(elapsed.total_seconds());
    // Longer games wrap round: 70000 seconds are reported as 70000 - 65536 = 4464.
    return static_cast<unsigned short>(seconds % DURATION_RANGE);
}

}  // namespace

shared::core::GameListing makeGameListing(const std::string& name, unsigned short port) {
    World& world = Singleton<World>::getInstance();
    shared::core::GameListing listing;
    listing.port = port;
    listing.name = name;
    listing.turn = world.getTurn();
    // These fields are filled through single bytes, so the world's values must stay within 255 to
    // arrive unchanged.
    listing.maxTurns = static_cast<unsigned char>(world.getMaxTurns());
    listing.activePlayerCount = static_cast<unsigned char>(world.getActivePlayerCount());
    listing.playerSlotCount = static_cast<unsigned char>(world.getPlayerSlotCount());
    listing.openSlotCount = static_cast<unsigned char>(world.getOpenSlotCount());
    // Whether a password is needed, never the password.
    listing.passwordProtected = !getStrings().get("gServerPassword").empty();
    listing.gameOver = world.isGameOver();
    listing.ruleSet = static_cast<unsigned char>(world.getRuleSet());
    listing.climate = static_cast<unsigned char>(world.getClimate(false));
    listing.ranked = Singleton<nuvra::system::ArgumentManager>::getInstance().isSet("ranked");
    for (const Player* player : world.getPlayers()) {
        // Empty slots are skipped, so an index in these lists is not a player ID: with players in
        // slots 0 and 2 only, the second entry belongs to slot 2. An account ID of 0 is pushed as
        // well, which keeps the four lists equally long.
        if (player != nullptr) {
            listing.playerNames.push_back(player->getName(true));
            listing.empires.push_back(static_cast<unsigned char>(player->getEmpire()));
            listing.playerStates.push_back(static_cast<unsigned char>(player->getState()));
            listing.accountIDs.push_back(getAccounts().getPlayerAccount(player->getID()).accountID);
        }
    }
    return listing;
}

shared::core::RankedGameReport makeRankedGameReport() {
    shared::core::RankedGameReport report;
    const std::vector<PlayerAccount>& records = getAccounts().getPlayerAccounts();
    for (unsigned int playerID = 0; playerID < records.size(); ++playerID) {
        // The position in the records is the player ID, and skipping records loses it, so it is
        // stored beside the account. Account IDs 0, 41, 0, 57 give the player IDs 1 and 3.
        if (records[playerID].accountID != 0) {
            report.playerIDs.push_back(static_cast<unsigned char>(playerID));
            report.accountIDs.push_back(records[playerID].accountID);
        }
    }
    return report;
}

shared::core::StatisticsReport makeStatisticsReport(const std::vector<PlayerAccount>& departed,
                                                    const boost::posix_time::ptime& start,
                                                    const boost::posix_time::ptime& now) {
    World& world = Singleton<World>::getInstance();
    shared::core::StatisticsReport report;
    report.duration = toDuration(now - start);
    report.serverName = getStrings().get("gServerName");
    const std::vector<Player*>& players = world.getPlayers();
    for (unsigned int playerID = 0; playerID < players.size(); ++playerID) {
        const PlayerAccount& account = getAccounts().getPlayerAccount(playerID);
        const Player* player = players[playerID];
        if (account.accountID != 0 && player != nullptr && !player->isSpectator()) {
            addResult(report, account, player->isVictorious());
        }
    }
    // Whoever left counts as beaten, whatever the world says now. No account ID is checked here,
    // so the caller decides who belongs in the list.
    for (const PlayerAccount& account : departed) {
        addResult(report, account, false);
    }
    report.startTime = formatStartTime(start);
    report.turns = world.getTurn();
    return report;
}

std::string formatStartTime(const boost::posix_time::ptime& start) {
    // to_simple_string() appends fractional digits when there are any, so the time is rebuilt from
    // whole seconds: 14:03:09.25 becomes 14:03:09.
    boost::posix_time::ptime wholeSeconds(start.date(),
                                          boost::posix_time::seconds(start.time_of_day().total_seconds()));
    return boost::posix_time::to_simple_string(wholeSeconds);
}

}  // namespace veltrane::server::core
