/*
 * Keeps a fixed table of account records whose index is the player id. An account id of 0 marks a
 * free record. Serializing skips free records, so each entry carries its index; deserializing
 * writes back by that index and leaves records the packet does not mention as they were.
 */
#include "Veltrane/Shared/Core/PlayerAccountManager.h"

#include "Nuvra/Core/Logger.h"

namespace veltrane::shared::core {

PlayerAccountManager::PlayerAccountManager() : records(PLAYER_COUNT) {}

PlayerAccountManager::~PlayerAccountManager() {}

PlayerAccount& PlayerAccountManager::getPlayerAccount(unsigned int id) {
    if (id >= records.size()) {
        NUVRA_ERROR("Invalid player ID.");
    }
    return records[id];
}

std::vector<PlayerAccount>& PlayerAccountManager::getPlayerAccounts() { return records; }

int PlayerAccountManager::findByAccountID(unsigned int accountID) const {
    for (unsigned int index = 0; index < records.size(); ++index) {
        // Free records hold id 0, so a search for 0 gives the first free one, or -1 when the table
        // is full.
        if (records[index].accountID == accountID) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

int PlayerAccountManager::findBySessionKey(const boost::uuids::uuid& sessionKey) const {
    for (unsigned int index = 0; index < records.size(); ++index) {
        // Likewise a nil key matches the first record that has no key.
        if (records[index].sessionKey == sessionKey) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

void PlayerAccountManager::clear() {
    // Records are reset in place, not erased, so the table keeps its size and references from
    // getPlayerAccount stay valid.
    for (PlayerAccount& record : records) {
        record.reset();
    }
}

unsigned int PlayerAccountManager::countPlayerAccounts() const {
    unsigned int count = 0;
    for (const PlayerAccount& record : records) {
        if (record.accountID != 0) {
            ++count;
        }
    }
    return count;
}

nuvra::core::Packet PlayerAccountManager::serializePlayerAccounts(int playerID) const {
    nuvra::core::Packet packet;
    for (unsigned int index = 0; index < records.size(); ++index) {
        // For playerID 3 just index 3 is selected, and if that record is free the packet stays
        // empty.
        bool selected = playerID == -1 || static_cast<int>(index) == playerID;
        if (selected && records[index].accountID != 0) {
            packet << static_cast<unsigned char>(index) << records[index];
        }
    }
    return packet;
}

void PlayerAccountManager::deserializePlayerAccounts(nuvra::core::Packet& packet) {
    while (packet) {
        unsigned char id = 0;
        packet >> id;
        // Checked before indexing, because the byte can be as high as 255 while the table ends at
        // index 7.
        if (id >= records.size()) {
            NUVRA_WARNING("Invalid player ID.");
            return;
        }
        packet >> records[id];
    }
}

}  // namespace veltrane::shared::core
