/*
 * Gives a game listing its identity, its packet form and its place in a sorted list. Equality and
 * hash_value both look at host and port alone, so equal listings hash alike and a new turn or name
 * leaves a listing the same game. GameListingOrder ignores the port and sorts by address, ranked
 * flag and name instead.
 */
#include "Veltrane/Shared/Core/GameListing.h"

#include <cstdint>
#include <tuple>

namespace veltrane::shared::core {

namespace {

std::uint32_t combineHash(std::uint32_t seed, std::uint32_t value) {
    // With seed 0 the shifts add nothing, so value 1 gives 0x9E3779BA; unsigned overflow simply
    // wraps.
    return seed ^ (value + 0x9E3779B9u + (seed << 6) + (seed >> 2));
}

}  // namespace

bool operator==(const GameListing& first, const GameListing& second) {
    return first.host == second.host && first.port == second.port;
}

bool operator!=(const GameListing& first, const GameListing& second) { return !(first == second); }

std::size_t hash_value(const GameListing& listing) {
    std::uint32_t hostHash = 0;
    for (char character : listing.host) {
        // Characters count as signed bytes, as the hash of a text takes them.
        hostHash = combineHash(hostHash, static_cast<std::uint32_t>(static_cast<signed char>(character)));
    }
    // The host is folded into one number first and then mixed with the port from a fresh seed; an
    // empty host enters as 0.
    return combineHash(combineHash(0, hostHash), listing.port);
}

nuvra::core::Packet& operator<<(nuvra::core::Packet& packet, const GameListing& listing) {
    return packet << listing.host << listing.port << listing.name << listing.turn << listing.maxTurns
                  << listing.activePlayerCount << listing.playerSlotCount << listing.openSlotCount
                  << listing.passwordProtected << listing.gameOver << listing.ruleSet << listing.climate
                  << listing.reserved << listing.ranked << listing.playerNames << listing.empires
                  << listing.playerStates << listing.accountIDs;
}

nuvra::core::Packet& operator>>(nuvra::core::Packet& packet, GameListing& listing) {
    // The packet order differs from the order of declaration in the struct, so a field added or
    // moved here must be added or moved in the writing operator too.
    return packet >> listing.host >> listing.port >> listing.name >> listing.turn >> listing.maxTurns >>
           listing.activePlayerCount >> listing.playerSlotCount >> listing.openSlotCount >>
           listing.passwordProtected >> listing.gameOver >> listing.ruleSet >> listing.climate >>
           listing.reserved >> listing.ranked >> listing.playerNames >> listing.empires >>
           listing.playerStates >> listing.accountIDs;
}

GameListingOrder::GameListingOrder(const std::string& address) : masterServerAddress(address) {}

bool GameListingOrder::operator()(const GameListing& first, const GameListing& second) const {
    // false sorts before true, so each flag is negated to put its holders first;
    // std::string compares its bytes as unsigned characters, a prefix first.
    bool firstElsewhere = first.host != masterServerAddress;
    bool secondElsewhere = second.host != masterServerAddress;
    bool firstUnranked = !first.ranked;
    bool secondUnranked = !second.ranked;
    // Games that agree in all three values are equivalent here even if their ports differ, so this
    // order cannot stand in for operator==.
    return std::tie(firstElsewhere, firstUnranked, first.name) <
           std::tie(secondElsewhere, secondUnranked, second.name);
}

}  // namespace veltrane::shared::core
