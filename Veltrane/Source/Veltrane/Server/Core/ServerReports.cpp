/*
 * Reports to the master server and computes the rating changes of the players. A game yields at
 * most one statistics report: it is sent at once, or kept in unsentStatistics until the next
 * log-in, when sendUnsentStatistics delivers it. startTime tells the games apart, and
 * statisticsSent marks the current one as reported. Without the ranked argument there are neither
 * ranked reports nor statistics, and rating changes are blank.
 */
#include <algorithm>
#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "Nuvra/Core/RatingChange.h"
#include "Nuvra/Network/TCPClient.h"
#include "Nuvra/System/ArgumentManager.h"
#include "Veltrane/Server/Core/MasterServerReports.h"
#include "Veltrane/Server/Core/Server.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/Core/PlayerAccountManager.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::server::core {

namespace {

using nuvra::core::Packet;
using nuvra::core::Singleton;
using nuvra::network::TCPClient;
using shared::core::MessageType;
using shared::core::PlayerAccount;
using shared::core::PlayerAccountManager;
using shared::world::Player;
using shared::world::World;

bool isRanked() { return Singleton<nuvra::system::ArgumentManager>::getInstance().isSet("ranked"); }

// Works for any record that can be written to a Packet. The connection is not checked here; where
// a loss matters, the caller has to do it.
template <class Record>
void sendToMasterServer(unsigned short type, const Record& record) {
    Packet packet;
    packet << record;
    Singleton<TCPClient>::getInstance().sendMessage(type, packet, Server::MASTER_SERVER);
}

}  // namespace

void Server::sendGameListing() {
    sendToMasterServer(MessageType::GameListingReport, makeGameListing(name, port));
}

void Server::sendRankedReport() {
    if (isRanked()) {
        sendToMasterServer(MessageType::RankedGameReport, makeRankedGameReport());
    }
}

void Server::reportStatistics() {
    // A report kept for the next log-in is this game's one report as well.
    bool kept = std::any_of(unsentStatistics.begin(), unsentStatistics.end(),
                            [this](const auto& unsent) { return unsent.first == startTime; });
    if (!isRanked() || statisticsSent || kept) {
        return;
    }
    shared::core::StatisticsReport report =
        makeStatisticsReport(departedAccounts, startTime, boost::posix_time::microsec_clock::local_time());
    // With a single account nothing is sent or kept, and statisticsSent stays false, so a later
    // call may still report.
    if (report.accountIDs.size() < 2) {
        return;
    }
    // A report handed to a connection that is down, or not yet logged in again,
    // would be lost.
    if (masterServerLoggedIn && Singleton<TCPClient>::getInstance().isConnected(MASTER_SERVER)) {
        sendToMasterServer(MessageType::GameStatisticsReport, report);
        statisticsSent = true;
    } else {
        // The flag stays false here; the stored startTime is what makes a further call for this
        // game return early.
        unsentStatistics.emplace_back(startTime, report);
    }
}

void Server::sendUnsentStatistics() {
    bool running = Singleton<World>::getInstance().getTurn() != 0;
    for (const auto& [gameStart, report] : unsentStatistics) {
        sendToMasterServer(MessageType::GameStatisticsReport, report);
        // Back in the lobby the flag already belongs to the next game.
        if (running && gameStart == startTime) {
            statisticsSent = true;
        }
    }
    // Without this the next log-in would send the same reports again. From here on only
    // statisticsSent guards the running game.
    unsentStatistics.clear();
}

void Server::updateRatingChange(unsigned int playerID) {
    PlayerAccountManager& accounts = Singleton<PlayerAccountManager>::getInstance();
    PlayerAccount& account = accounts.getPlayerAccount(playerID);
    if (!isRanked()) {
        account.ratingChange = nuvra::core::RatingChange();
        return;
    }
    World& world = Singleton<World>::getInstance();
    const Player* player = world.getPlayer(playerID);
    // Team 0 means no team, so everybody else who plays is an opponent. An ID without a player in
    // the world is treated the same way.
    unsigned int team = player != nullptr ? player->getTeam() : 0;
    std::vector<unsigned int> opponentRatings;
    for (const Player* other : world.getPlayers()) {
        if (other == nullptr || other == player || other->isSpectator()) {
            continue;
        }
        // For a player of team 1 and others in teams 1, 2 and 0, the ratings of the last two
        // count.
        if (team == 0 || other->getTeam() != team) {
            opponentRatings.push_back(accounts.getPlayerAccount(other->getID()).rating);
        }
    }
    account.ratingChange = nuvra::core::computeRatingChange(account.rating, opponentRatings);
}

// One player's arrival, departure or change of team alters the opponents of the others, so all are
// computed anew.
void Server::updateRatingChanges() {
    World& world = Singleton<World>::getInstance();
    const std::vector<PlayerAccount>& records =
        Singleton<PlayerAccountManager>::getInstance().getPlayerAccounts();
    for (unsigned int playerID = 0; playerID < records.size(); ++playerID) {
        const Player* player = world.getPlayer(playerID);
        // An accountID of 0 marks a record without an account, which has no rating to change.
        if (records[playerID].accountID != 0 && player != nullptr && !player->isSpectator()) {
            updateRatingChange(playerID);
        }
    }
}

}  // namespace veltrane::server::core
