#pragma once

#include <boost/uuid/uuid.hpp>
#include <string>
#include <vector>

#include "Nuvra/Core/Packet.h"
#include "Nuvra/Core/RatingChange.h"

namespace veltrane::shared::core {

// A master-server account as one game sees it. An account id of 0 marks a
// record that no account uses.
struct PlayerAccount {
    PlayerAccount();

    // Frees the record for another account; the ladder figures stay.
    void reset();
    // 0 to 4, from the victories.
    unsigned int getRank() const;
    // The ranking, or "N/A" for an account that has not finished a game.
    std::string getRatingText() const;

    bool operator==(const PlayerAccount& other) const;
    bool operator!=(const PlayerAccount& other) const;

    std::vector<std::string> achievements;
    unsigned int accountID = 0;
    unsigned short defeats = 0;
    unsigned int ranking = 0;
    unsigned short rating = 0;
    nuvra::core::RatingChange ratingChange;
    // The key the player's client joined with; it never travels with the record.
    boost::uuids::uuid sessionKey;
    unsigned short victories = 0;
};

nuvra::core::Packet& operator<<(nuvra::core::Packet& packet, const PlayerAccount& account);
// Keeps the session key of the record read into.
nuvra::core::Packet& operator>>(nuvra::core::Packet& packet, PlayerAccount& account);

}  // namespace veltrane::shared::core
