#pragma once

#include <boost/uuid/uuid.hpp>
#include <vector>

#include "Nuvra/Core/Packet.h"
#include "Nuvra/Core/Singleton.h"
#include "Veltrane/Shared/Core/PlayerAccount.h"

namespace veltrane::shared::core {

// The account records of a game's players, one per player id.
class PlayerAccountManager : public nuvra::core::Singleton<PlayerAccountManager> {
public:
    PlayerAccountManager();
    ~PlayerAccountManager() override;

    // An id outside the table is an error.
    PlayerAccount& getPlayerAccount(unsigned int id);
    std::vector<PlayerAccount>& getPlayerAccounts();
    // The index of the first record holding the account or the key, -1 for none.
    int findByAccountID(unsigned int accountID) const;
    int findBySessionKey(const boost::uuids::uuid& sessionKey) const;
    void clear();
    unsigned int countPlayerAccounts() const;

    // Per used record (or only playerID's, when it is used) the player id as
    // one byte and the record, in id order; no count.
    nuvra::core::Packet serializePlayerAccounts(int playerID = -1) const;
    // Reads entries up to the end of the packet; an id outside the table stops
    // the reading with a warning, and the records read before stay.
    void deserializePlayerAccounts(nuvra::core::Packet& packet);

    // One record for each of the world's player slots.
    static constexpr unsigned int PLAYER_COUNT = 8;

private:
    std::vector<PlayerAccount> records;
};

}  // namespace veltrane::shared::core
