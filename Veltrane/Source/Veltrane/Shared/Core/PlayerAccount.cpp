/*
 * Implements one player's account record: its release, rank, shown ranking and packet form.
 * Equality rests on the account id alone, so two unused records compare equal whatever figures
 * they hold. Rank and ranking text are worked out from the current figures on each call.
 */
#include "Veltrane/Shared/Core/PlayerAccount.h"

#include <boost/uuid/nil_generator.hpp>

#include "Nuvra/Core/LexicalCast.h"

namespace veltrane::shared::core {

PlayerAccount::PlayerAccount() : ratingChange{0, 0}, sessionKey(boost::uuids::nil_uuid()) {}

// With id and key both cleared, a search for the former account or its key no longer finds this
// record.
void PlayerAccount::reset() {
    accountID = 0;
    sessionKey = boost::uuids::nil_uuid();
}

unsigned int PlayerAccount::getRank() const {
    // Tested from the highest step down, so the first match wins: 149 victories fail the first two
    // tests and give 2, 75 also gives 2, and 74 gives 1.
    if (victories >= 250) {
        return 4;
    }
    if (victories >= 150) {
        return 3;
    }
    if (victories > 74) {
        return 2;
    }
    if (victories > 24) {
        return 1;
    }
    return 0;
}

std::string PlayerAccount::getRatingText() const {
    // One defeat without a victory is enough to show the number, which is the ranking and not the
    // rating.
    if (victories == 0 && defeats == 0) {
        return "N/A";
    }
    return nuvra::core::toString(ranking);
}

bool PlayerAccount::operator==(const PlayerAccount& other) const { return accountID == other.accountID; }

bool PlayerAccount::operator!=(const PlayerAccount& other) const { return !(*this == other); }

nuvra::core::Packet& operator<<(nuvra::core::Packet& packet, const PlayerAccount& account) {
    return packet << account.accountID << account.defeats << account.ranking << account.rating
                  << account.ratingChange << account.victories << account.achievements;
}

nuvra::core::Packet& operator>>(nuvra::core::Packet& packet, PlayerAccount& account) {
    return packet >> account.accountID >> account.defeats >> account.ranking >> account.rating >>
           account.ratingChange >> account.victories >> account.achievements;
}

}  // namespace veltrane::shared::core
