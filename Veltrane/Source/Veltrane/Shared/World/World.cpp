/*
 * Holds the state of a game, from settings and players to territories, units, operations and
 * events, and owns the objects behind its pointer lists. createNewWorld clears the old game, draws
 * a seed and builds the map from it; processTurn then hands each turn to TurnProcessor. Players,
 * units and operations are found by their id, which is their index in the list, so removing one
 * leaves a null slot instead of closing the gap, and loops over these lists must expect null. The
 * helper objects work on this world by reference and must not outlive its data.
 */
#include "Veltrane/Shared/World/World.h"

#include <algorithm>
#include <cmath>

#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/Random.h"
#include "Nuvra/Core/StringManager.h"
#include "Veltrane/Shared/World/BattleResolver.h"
#include "Veltrane/Shared/World/ComputerPlayer.h"
#include "Veltrane/Shared/World/Operation.h"
#include "Veltrane/Shared/World/PathFinder.h"
#include "Veltrane/Shared/World/ProductionManager.h"
#include "Veltrane/Shared/World/Serializer.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/TipConditions.h"
#include "Veltrane/Shared/World/TurnProcessor.h"
#include "Veltrane/Shared/World/Unit.h"
#include "Veltrane/Shared/World/VictoryReferee.h"
#include "Veltrane/Shared/World/WorldGenerator.h"

namespace veltrane::shared::world {

using nuvra::core::Singleton;
using nuvra::core::StringManager;
using nuvra::core::toString;
using nuvra::core::Vector;

namespace {

const unsigned int MaximumPlayers = 8;
const unsigned int SlotCount = 8;
// Shared by two settings: 5 switches off the limit on turns in maxTurns and the limit on time in
// turnTimeLimit.
const unsigned int NoLimit = 5;
const unsigned int PlayingState = 0;
const unsigned int DefeatedState = 1;
const unsigned int SpectatorState = 2;
const int VictoryEvent = 0;
const int DefeatEvent = 1;
const float CellSpacing = 256;
const float Margin = 556;
const unsigned int HighestSeed = 65535;
const unsigned int EmpireCount = 6;
const unsigned int RandomEmpire = 6;
const unsigned int PlainTerrain = 1;
const unsigned int SatelliteOperation = 0;
const unsigned int ExplosionOperation = 1;
const unsigned int DropPodOperation = 2;

// A row is odd when its number, rounded to the nearest whole number, is odd.
bool isOddRow(float row) { return std::fmod(std::fabs(std::floor(row + 0.5f)), 2.0f) == 1.0f; }

std::string getSlotKey(unsigned int slot) { return "wSlot" + toString(slot) + "Type"; }

// Null is answered before the search, because the lists contain null slots and the search would
// return the first of them as a match.
template <class Object>
int indexOf(const std::vector<Object*>& objects, const Object* object) {
    if (object == nullptr) {
        return -1;
    }
    auto found = std::find(objects.begin(), objects.end(), object);
    return found == objects.end() ? -1 : static_cast<int>(found - objects.begin());
}

// An id past the end and a free slot both give null, so callers need just one test.
template <class Object>
Object* at(const std::vector<Object*>& objects, unsigned int id) {
    return id < objects.size() ? objects[id] : nullptr;
}

// The lowest free id that is not held back, or a new one at the end.
template <class Actor>
unsigned int makeRoomFor(std::vector<Actor*>& actors, const std::set<unsigned int>& retired) {
    // If slot 0 is taken, slot 1 is free but held back and slot 2 is free, the result is 2.
    for (unsigned int id = 0; id < actors.size(); ++id) {
        if (actors[id] == nullptr && retired.count(id) == 0) {
            return id;
        }
    }
    // Growing the list may move its elements, so references and iterators into it taken before
    // this call are no longer valid.
    actors.push_back(nullptr);
    return static_cast<unsigned int>(actors.size() - 1);
}

// "2 Troopers, 1 Bomber": each type present, in type order.
std::string describeCounts(const std::string& keyPrefix, const std::vector<unsigned int>& counts,
                           const std::string& none) {
    StringManager& strings = Singleton<StringManager>::getInstance();
    std::string text;
    for (unsigned int type = 0; type < counts.size(); ++type) {
        if (counts[type] == 0) {
            continue;
        }
        // One and many have separate texts: prefix "lUnit", type 0 and a count of 2 ask for
        // "lUnit0NCPl", a count of 1 for "lUnit0NC".
        std::string key = keyPrefix + toString(type) + (counts[type] == 1 ? "NC" : "NCPl");
        text += toString(counts[type]) + " " + strings.get(key) + ", ";
    }
    if (text.empty()) {
        return none;
    }
    // Each entry ends in a comma and a blank, so a text that is not empty has these two characters
    // to cut off.
    text.resize(text.size() - 2);
    return text;
}

// Free slots are skipped before the predicate is called, so predicates may use the player without
// a test of their own.
template <class Predicate>
unsigned int countPlayers(const std::vector<Player*>& players, Predicate predicate) {
    return static_cast<unsigned int>(
        std::count_if(players.begin(), players.end(),
                      [&predicate](const Player* player) { return player != nullptr && predicate(player); }));
}

}  // namespace

World::World() : dimensions(12, 12, 0, 1), players(MaximumPlayers, nullptr), slotTypes(SlotCount, OPEN) {
    // Zero takes the clock as the seed; a real seed is set when a world is created.
    nuvra::core::seedRandom(0);
    updateDimensions();
    // The helpers receive this world while it is still under construction, so they are made after
    // the player list and the dimensions are in place.
    worldGenerator = std::make_unique<WorldGenerator>(*this);
    pathFinder = std::make_unique<PathFinder>(*this);
    serializer = std::make_unique<Serializer>(*this);
    computerPlayer = std::make_unique<ComputerPlayer>(*this);
    productionManager = std::make_unique<ProductionManager>(*this);
    battleResolver = std::make_unique<BattleResolver>(*this);
    tipConditions = std::make_unique<TipConditions>(*this);
}

// The helpers go first, in the reverse order of their creation, while the data they refer to still
// exists. clear then runs without a path finder, which is why clearTerritories tests for one.
World::~World() {
    tipConditions.reset();
    battleResolver.reset();
    productionManager.reset();
    computerPlayer.reset();
    serializer.reset();
    pathFinder.reset();
    worldGenerator.reset();
    clear(false);
}

const std::string& World::getClimateName() const {
    static const std::string names[] = {"Arctic", "Desert", "Tropical", "Random"};
    // A value above 3 is cut to 3, the last name, so the index stays inside the table.
    return names[std::min(resolvedClimate, 3u)];
}

// Steps 0 to 4 give 10, 15, 20, 25 and 30 turns. The 0 for no limit must be tested by callers
// before they compare it with a turn.
unsigned int World::getMaxTurnCount() const { return maxTurns == NoLimit ? 0 : 10 + 5 * maxTurns; }

unsigned int World::getTurnDuration() const {
    if (turnTimeLimit == NoLimit) {
        return 0;
    }
    // The limit doubles with every step; a large step saturates instead of
    // wrapping around, which could turn it into 0, that is no limit at all.
    const unsigned long long longest = 4294967295ULL;
    if (turnTimeLimit >= 32) {
        return static_cast<unsigned int>(longest);
    }
    // Calculated in 64 bits: step 17 gives 3932160000, which still fits the result, while step 18
    // would exceed it and is cut to the longest value. Steps from 32 on never get here, as a shift
    // by 64 or more is undefined.
    return static_cast<unsigned int>(std::min(30000ULL << turnTimeLimit, longest));
}

// Rule set 0 fixes ten settings, 1 just the turn limit and the turn time, and 2 those two plus
// alliances and spectator chat. Any other number leaves the settings as they were chosen.
void World::applyRuleSet() {
    switch (ruleSet) {
        case 0:
            civilization = 1;
            // 3 asks for a random climate, as it does for the two densities below, and a size of 5
            // follows the number of players; resolveSettings turns them into actual values.
            climate = 3;
            dynamicAlliances = false;
            invasionForce = 1;
            lakeDensity = 3;
            maxTurns = 2;
            mountainDensity = 3;
            publicSpectatorChat = false;
            size = 5;
            turnTimeLimit = 3;
            break;
        case 1:
            maxTurns = 2;
            turnTimeLimit = 1;
            break;
        case 2:
            dynamicAlliances = false;
            maxTurns = 2;
            publicSpectatorChat = false;
            turnTimeLimit = 3;
            break;
        default:
            break;
    }
}

void World::resolveSettings() {
    // Only random settings draw, in this order, so server and client that
    // share the seed and the settings resolve the same world.
    nuvra::core::seedRandom(seed);
    // A setting of 3 draws 0, 1 or 2. The result goes into a separate field and the setting keeps
    // its 3, so the next world draws again. Changing the number or order of these draws would
    // change the worlds that existing seeds produce.
    resolvedClimate = climate == 3 ? nuvra::core::getRandomInteger(2) : climate;
    resolvedLakeDensity = lakeDensity == 3 ? nuvra::core::getRandomInteger(2) : lakeDensity;
    resolvedMountainDensity = mountainDensity == 3 ? nuvra::core::getRandomInteger(2) : mountainDensity;
    if (size == 5) {
        // No draw here: up to two contenders get size 1, three or four get 2, and five or more get
        // 3.
        unsigned int count = getActivePlayerCount();
        resolvedSize = count < 3 ? 1 : (count > 4 ? 3 : 2);
    } else {
        resolvedSize = size;
    }
    updateDimensions();
}

void World::setResolvedSize(unsigned int value) {
    resolvedSize = value;
    updateDimensions();
}

// Must follow each change of the resolved size, because the grid, the edges and the index of a
// territory are all calculated from the dimensions.
void World::updateDimensions() {
    float cells = static_cast<float>(getGridSide(resolvedSize));
    dimensions = Vector(cells, cells, 0, 1);
}

// Size 1 gives 12 cells a side and size 3 gives 16. The outermost ring is edge, so 10 by 10 cells
// of a size 1 world can be entered at most.
unsigned int World::getGridSide(unsigned int resolvedSize) { return 2 * resolvedSize + 10; }

void World::loadSettings() {
    // Through the setters: a settings file may hold any number, and an
    // unreduced one would index past the tables that the values select.
    StringManager& strings = Singleton<StringManager>::getInstance();
    setCivilization(strings.getUnsignedInt("wCivilization"));
    setClimate(strings.getUnsignedInt("wClimate"));
    setDynamicAlliances(strings.getBool("wDynamicAlliances"));
    setInvasionForce(strings.getUnsignedInt("wInvasionForce"));
    setLakeDensity(strings.getUnsignedInt("wLakeDensity"));
    setMaxTurns(strings.getUnsignedInt("wMaxTurns"));
    setMountainDensity(strings.getUnsignedInt("wMountainDensity"));
    setPublicSpectatorChat(strings.getBool("wPublicSpectatorChat"));
    setRuleSet(strings.getUnsignedInt("wRuleSet"));
    setSize(strings.getUnsignedInt("wSize"));
    for (unsigned int slot = 0; slot < SlotCount; ++slot) {
        setSlot(slot, strings.getUnsignedInt(getSlotKey(slot)));
    }
    setTurnTimeLimit(strings.getUnsignedInt("wTurnTimeLimit"));
}

void World::saveSettings() {
    StringManager& strings = Singleton<StringManager>::getInstance();
    strings.set("wCivilization", civilization);
    strings.set("wClimate", climate);
    strings.set("wDynamicAlliances", dynamicAlliances);
    strings.set("wInvasionForce", invasionForce);
    strings.set("wLakeDensity", lakeDensity);
    strings.set("wMaxTurns", maxTurns);
    strings.set("wMountainDensity", mountainDensity);
    strings.set("wPublicSpectatorChat", publicSpectatorChat);
    strings.set("wRuleSet", ruleSet);
    strings.set("wSize", size);
    for (unsigned int slot = 0; slot < SlotCount; ++slot) {
        strings.set(getSlotKey(slot), slotTypes[slot]);
    }
    strings.set("wTurnTimeLimit", turnTimeLimit);
}

unsigned int World::getSlot(unsigned int slot) const {
    if (slot >= SlotCount) {
        NUVRA_ERROR("Invalid slot ID");
    }
    return slotTypes[slot];
}

// A slot out of range is ignored without a message, and the type is stored as given.
void World::setSlot(unsigned int slot, unsigned int type) {
    if (slot < SlotCount) {
        slotTypes[slot] = type;
    }
}

// Counts the seats of contenders, so spectator slots are left out, unlike in getOpenSlotCount.
unsigned int World::getPlayerSlotCount() const {
    return static_cast<unsigned int>(std::count_if(slotTypes.begin(), slotTypes.end(), [](unsigned int type) {
        return type == OPEN || type == COMPUTER;
    }));
}

unsigned int World::getOpenSlotCount() const {
    return static_cast<unsigned int>(std::count_if(slotTypes.begin(), slotTypes.end(), [](unsigned int type) {
        return type == OPEN || type == COMPUTER || type == SPECTATOR;
    }));
}

bool World::isSlotFree(unsigned int slot) const { return getPlayerIDBySlot(slot) == -1; }

// Takes the lowest slot that is not closed and has nobody in it; computer and spectator slots
// qualify too. -1 means that there is none.
int World::getFirstFreeSlot() const {
    for (unsigned int slot = 0; slot < SlotCount; ++slot) {
        if (slotTypes[slot] != CLOSED && isSlotFree(slot)) {
            return static_cast<int>(slot);
        }
    }
    return -1;
}

// Slots and ids are independent numbers, so the slot has to be searched for among the players.
int World::getPlayerIDBySlot(unsigned int slot) const {
    for (const Player* player : players) {
        if (player != nullptr && player->getSlot() == static_cast<int>(slot)) {
            return static_cast<int>(player->getID());
        }
    }
    return -1;
}

Player* World::getPlayer(unsigned int id) const { return at(players, id); }

void World::setLocalPlayerID(int id) {
    localPlayerID = id;
    updateLocalPlayer();
}

// Looked up by id on each call, so it gives null as soon as the player is gone. A negative id
// means that there is no local player.
Player* World::getLocalPlayer() const {
    return localPlayerID < 0 ? nullptr : getPlayer(static_cast<unsigned int>(localPlayerID));
}

int World::getPlayerIndex(const Player* player) const { return indexOf(players, player); }

int World::getPlayerSlot(unsigned int id) const {
    const Player* player = getPlayer(id);
    return player != nullptr ? player->getSlot() : -1;
}

int World::getPlayerIDByName(const std::string& name) const {
    const Player* player = getPlayerByName(name);
    return player != nullptr ? static_cast<int>(player->getID()) : -1;
}

// Compares the decorated form of the name, the one that getPlayerNames(true) lists, and not the
// plain form by which createPlayer recognises a player.
Player* World::getPlayerByName(const std::string& name) const {
    for (Player* player : players) {
        if (player != nullptr && player->getName(true) == name) {
            return player;
        }
    }
    return nullptr;
}

std::vector<std::string> World::getPlayerNames(bool decorated) const {
    std::vector<std::string> names;
    for (const Player* player : players) {
        if (player != nullptr) {
            names.push_back(player->getName(decorated));
        }
    }
    return names;
}

int World::getFirstFreePlayerID() const {
    auto found = std::find(players.begin(), players.end(), nullptr);
    return found == players.end() ? -1 : static_cast<int>(found - players.begin());
}

// Searches from the back and turns the reverse position into an index: if slot 7 of 8 is free, the
// distance to the end is 8, less one is 7. Computer players get their ids this way, which leaves
// the low ids to others.
int World::getLastFreePlayerID() const {
    auto found = std::find(players.rbegin(), players.rend(), nullptr);
    return found == players.rend() ? -1 : static_cast<int>(players.rend() - found - 1);
}

unsigned int World::getPlayerCount() const {
    return countPlayers(players, [](const Player*) { return true; });
}

unsigned int World::getActivePlayerCount() const {
    return countPlayers(players, [](const Player* player) { return !player->isSpectator(); });
}

unsigned int World::getHumanPlayerCount() const {
    return countPlayers(players,
                        [](const Player* player) { return !player->isSpectator() && !player->isComputer(); });
}

unsigned int World::getNonComputerPlayerCount() const {
    return countPlayers(players, [](const Player* player) { return !player->isComputer(); });
}

unsigned int World::getSpectatorCount() const {
    return countPlayers(players, [](const Player* player) { return player->isSpectator(); });
}

bool World::hasAdministrator() const {
    return countPlayers(players, [](const Player* player) { return player->isAdministrator(); }) > 0;
}

// Empires 0 to 5 are taken once a contender has one; spectators do not block any. 6 is the random
// choice and stays open to everybody, and larger numbers wrap, so 7 is read as 0.
bool World::isEmpireAvailable(unsigned int empire) const {
    empire %= 7;
    if (empire == 6) {
        return true;
    }
    return countPlayers(players, [empire](const Player* player) {
               return !player->isSpectator() && player->getEmpire() == empire;
           }) == 0;
}

bool World::hasVictor() const {
    return countPlayers(players, [](const Player* player) { return player->isVictorious(); }) > 0;
}

bool World::areAllPlayersDefeated() const {
    unsigned int active = getActivePlayerCount();
    // Without contenders nobody counts as defeated; otherwise 0 would equal 0 and an empty world
    // would be over.
    return active > 0 &&
           countPlayers(players, [](const Player* player) { return player->isDefeated(); }) == active;
}

bool World::isGameOver() const { return hasVictor() || areAllPlayersDefeated(); }

bool World::areAllHumanPlayersDefeated() const {
    unsigned int humans = getHumanPlayerCount();
    // A game without humans answers false here, so callers who care about that case, such as
    // toggleReady, must ask for it separately.
    return humans > 0 && countPlayers(players, [](const Player* player) {
                             return player->isDefeated() && !player->isComputer();
                         }) == humans;
}

bool World::haveOnlyComputersWon() const {
    return hasVictor() && countPlayers(players, [](const Player* player) {
                              return player->isVictorious() && !player->isComputer();
                          }) == 0;
}

// Compares everybody with the first in the list, not each pair. A list of one is allied because
// nothing is left to compare, which lets a sole survivor win, while an empty list is not.
bool World::areAllAllied(const std::vector<Player*>& list) const {
    if (list.empty() || list.front() == nullptr) {
        return false;
    }
    const Player* first = list.front();
    return std::all_of(list.begin() + 1, list.end(),
                       [first](const Player* player) { return player == nullptr || first->isAlly(player); });
}

// Player has a local player of its own that is set here. Methods that add, move or delete players
// end with this call, so that it does not keep pointing at a deleted one.
void World::updateLocalPlayer() { Player::setLocalPlayer(getLocalPlayer()); }

Player* World::createPlayer(unsigned int id, const std::string& name, int slot) {
    if (getPlayer(id) != nullptr) {
        NUVRA_WARNING("Player with ID " + toString(id) + " already exists.");
        return nullptr;
    }
    for (Player* player : players) {
        // A known name returns the existing player, whatever id and slot were asked for, so a
        // caller must not assume that the result has the requested id.
        if (player != nullptr && player->getName(false) == name) {
            updateLocalPlayer();
            return player;
        }
    }
    if (slot == -1) {
        slot = getFirstFreeSlot();
    }
    // Also catches the -1 that getFirstFreeSlot returns when no slot is left. The test stands
    // before the creation, so a refused player leaves nothing behind.
    if (id >= MaximumPlayers || slot < 0 || slot >= static_cast<int>(SlotCount)) {
        return nullptr;
    }
    Player* player = new Player(id, name);
    players[id] = player;
    player->setSlot(static_cast<unsigned int>(slot));
    // Turn 0 is the time before the game. Whoever comes later can only watch, even from an open
    // slot, and at once sees what anybody sees.
    if (turn != 0 || slotTypes[slot] == SPECTATOR) {
        player->setState(SpectatorState, turn);
        if (turn != 0) {
            player->addVisibleTerritories(getAllVisibleTerritories());
        }
    } else {
        // A new contender takes back everybody's readiness, so the others have to confirm again
        // with him in the game.
        setAllReady(false);
    }
    updateLocalPlayer();
    return player;
}

void World::createComputerPlayers() {
    for (unsigned int slot = 0; slot < SlotCount; ++slot) {
        if (slotTypes[slot] != COMPUTER) {
            continue;
        }
        std::string name = createComputerName();
        int id = getLastFreePlayerID();
        // With all eight ids in use, the remaining computer slots stay without a player.
        if (id == -1) {
            return;
        }
        Player* player = createPlayer(static_cast<unsigned int>(id), name, static_cast<int>(slot));
        if (player != nullptr) {
            player->setType(1);
        }
    }
}

std::string World::createComputerName() const {
    // Computer players are named by the number of their language text.
    std::vector<std::string> taken = getPlayerNames(false);
    std::string name;
    // Draws from 0 to 56 until the number is not taken. Eight players at most can hold names, so a
    // free one is left among the 57 and the loop ends.
    do {
        name = toString(nuvra::core::getRandomInteger(56));
    } while (std::find(taken.begin(), taken.end(), name) != taken.end());
    return name;
}

void World::replacePlayer(unsigned int fromPlayerID, unsigned int toPlayerID) {
    if (fromPlayerID >= MaximumPlayers) {
        NUVRA_ERROR("Invalid fromPlayerID.");
    }
    if (toPlayerID >= MaximumPlayers) {
        NUVRA_ERROR("Invalid toPlayerID.");
    }
    Player* player = players[fromPlayerID];
    // Never overwrite (and so lose) the player of the destination.
    if (player == nullptr || players[toPlayerID] != nullptr) {
        return;
    }
    // The diplomacy sets are ordered by id: take him out while his id changes.
    std::vector<Player*> ceasingFire;
    std::vector<Player*> sharingRadar;
    for (Player* other : players) {
        if (other != nullptr && other->hasCeasedFire(player)) {
            other->removeCeasedFire(player);
            ceasingFire.push_back(other);
        }
        if (other != nullptr && other->sharesRadar(player)) {
            other->removeSharedRadar(player);
            sharingRadar.push_back(other);
        }
    }
    players[toPlayerID] = player;
    players[fromPlayerID] = nullptr;
    player->setID(toPlayerID);
    // Goes back only into the sets he was taken from, now under the new id. The players in his own
    // sets keep their ids, so those need no such care.
    for (Player* other : ceasingFire) {
        other->addCeasedFire(player);
    }
    for (Player* other : sharingRadar) {
        other->addSharedRadar(player);
    }
    updateLocalPlayer();
}

void World::removePlayer(unsigned int id) {
    Player* player = getPlayer(id);
    if (player == nullptr) {
        return;
    }
    if (localPlayerID == static_cast<int>(id)) {
        // Cleared first; otherwise the next player to get this id would become the local player.
        localPlayerID = -1;
    }
    // Noted now, because the player no longer exists when the answer is needed below.
    bool spectator = player->isSpectator();
    // Units, events, operations and the other players' diplomacy sets all point at him, so they
    // are cleaned up while he still exists.
    removeActorsOf(player);
    removeFromSharedRadar(player);
    removeFromCeasedFire(player);
    // No territory may keep pointing at him.
    for (Territory* territory : territories) {
        if (territory->getOwner() == player) {
            territory->updateOwner();
        }
    }
    delete player;
    players[id] = nullptr;
    // The others must confirm again without him, but a leaving spectator, or a game already won,
    // changes nothing for them.
    if (!spectator && !hasVictor()) {
        setAllReady(false);
    }
    updateLocalPlayer();
}

void World::removeActorsOf(Player* player) {
    removeUnitsOf(player);
    removeEventsOf(player);
    removeOperationsOf(player);
}

void World::removeActorsOf(unsigned int id) {
    if (Player* player = getPlayer(id)) {
        removeActorsOf(player);
    }
}

void World::removeUnitsOf(Player* player) {
    // Taken by reference, so that setting it to null below clears the slot in the list itself and
    // not a copy.
    for (Unit*& unit : units) {
        if (unit == nullptr || unit->getOwner() != player) {
            continue;
        }
        if (Territory* territory = unit->getTerritory()) {
            // Unlinked before the delete, so that the owner is worked out without this unit and
            // the territory holds no dead pointer.
            territory->removeUnit(unit);
            territory->updateOwner();
        }
        delete unit;
        unit = nullptr;
    }
}

void World::removeOperationsOf(Player* player) {
    // removeOperation sets slots of this list to null but does not shorten it, so the loop may go
    // on while it removes.
    for (Operation* operation : operations) {
        if (operation != nullptr && operation->getOwner() == player) {
            removeOperation(operation);
        }
    }
}

void World::removeOperationsOf(unsigned int id) {
    if (Player* player = getPlayer(id)) {
        removeOperationsOf(player);
    }
}

// Compares the player an event is about; events about others stay, even those that happened on his
// territory.
void World::removeEventsOf(Player* player) {
    events.remove_if([player](const WorldEvent& event) { return event.getPlayer() == player; });
}

void World::removeEventsOf(unsigned int id) {
    if (Player* player = getPlayer(id)) {
        removeEventsOf(player);
    }
}

void World::removeFromCeasedFire(Player* player) {
    for (Player* other : players) {
        if (other != nullptr) {
            other->removeCeasedFire(player);
        }
    }
}

void World::removeFromSharedRadar(Player* player) {
    for (Player* other : players) {
        if (other != nullptr) {
            other->removeSharedRadar(player);
        }
    }
}

void World::resetPlayers() {
    for (Player* player : players) {
        if (player == nullptr) {
            continue;
        }
        player->reset();
        // Latecomers are spectators even in an open slot; this gives them a place as contenders in
        // the next game.
        if (isSeatedIn(player, OPEN)) {
            player->setState(0, 0);
        }
    }
}

// A slot may have been changed after its player came in, so the states are matched to the slots
// again as the game starts, in turn 1.
void World::applySpectatorSlots() {
    for (Player* player : players) {
        if (player != nullptr && isSeatedIn(player, SPECTATOR)) {
            player->setState(SpectatorState, 1);
        }
    }
}

// Works in one direction: the computer players cease fire and share radar with the given player,
// while his own sets are left alone.
void World::allyComputerPlayersWith(unsigned int id) {
    Player* ally = getPlayer(id);
    if (ally == nullptr) {
        return;
    }
    for (Player* player : players) {
        if (player != nullptr && player != ally && player->isComputer()) {
            player->addCeasedFire(ally);
            player->addSharedRadar(ally);
        }
    }
}

// Going through the computer players one by one makes the grants mutual among them: with A and B,
// the first pass has B grant to A and the second A to B.
void World::allyComputerPlayers() {
    for (const Player* player : players) {
        if (player != nullptr && player->isComputer()) {
            allyComputerPlayersWith(player->getID());
        }
    }
}

void World::setPlayerStates(unsigned int state) {
    for (Player* player : players) {
        if (player != nullptr && !player->isSpectator()) {
            player->setState(state, turn);
        }
    }
}

Unit* World::createUnit(unsigned int type, Player* owner, Territory* territory) {
    // Ids retired by beginTurn are passed over until the next turn, so a unit deleted there does
    // not share its id with a new one in the same turn.
    unsigned int id = makeRoomFor(units, retiredUnitIDs);
    units[id] = new Unit(id, type, owner, territory);
    return units[id];
}

Operation* World::createOperation(unsigned int type, Player* owner, Territory* territory) {
    unsigned int id = makeRoomFor(operations, retiredOperationIDs);
    operations[id] = new Operation(id, type, owner, territory);
    return operations[id];
}

void World::removeOperation(unsigned int id) {
    if (Operation* operation = getOperation(id)) {
        removeOperation(operation);
    }
}

void World::removeOperation(Operation* operation) {
    // The pointer is looked up before it is used, so null or an operation no longer in the list is
    // ignored without being touched.
    int id = getOperationIndex(operation);
    if (id == -1) {
        return;
    }
    if (Territory* territory = operation->getTerritory()) {
        territory->removeOperation(operation);
    }
    if (Player* owner = operation->getOwner()) {
        owner->removeOperation(operation);
    }
    delete operation;
    operations[id] = nullptr;
    // Holds the id back until beginTurn, so that it does not stand for two operations within one
    // turn.
    retiredOperationIDs.insert(static_cast<unsigned int>(id));
}

void World::setAllReady(bool ready) {
    // Defeated players wait for nobody, unless the game goes on only among computers.
    bool defeatedFollow = areAllHumanPlayersDefeated() || haveOnlyComputersWon();
    for (Player* player : players) {
        if (player == nullptr) {
            continue;
        }
        // Spectators are ready even when everybody else is set to not ready, so that a turn does
        // not wait for them.
        if (player->isSpectator()) {
            player->setReady(true);
        } else if (player->isDefeated()) {
            player->setReady(defeatedFollow ? ready : true);
        } else {
            player->setReady(ready);
        }
    }
}

World::TerritorySet World::getAllVisibleTerritories() const {
    TerritorySet visible;
    for (Player* player : players) {
        if (player != nullptr) {
            visible.insert(player->getVisibleTerritories().begin(), player->getVisibleTerritories().end());
        }
    }
    return visible;
}

void World::destroyUnit(Unit* unit) {
    if (unit == nullptr) {
        return;
    }
    // Adding 1 turns the active states 0, 2 and 4 into their destroyed forms 1, 3 and 5. The test
    // matters for repeated calls: a second step from 1 would reach 2 and bring the unit back to
    // life.
    if (unit->isActive()) {
        unit->setState(unit->getState() + 1, false);
    }
    // Even an already destroyed unit has its territory's owner worked out again. The object itself
    // stays in the list until beginTurn.
    if (Territory* territory = unit->getTerritory()) {
        territory->updateOwner();
    }
}

void World::destroyUnit(unsigned int id) { destroyUnit(getUnit(id)); }

void World::processTurn() { TurnProcessor(*this, *battleResolver, *productionManager).processTurn(); }

void World::beginTurn() {
    events.clear();
    for (Player* player : players) {
        if (player != nullptr) {
            player->clearOccupiedTerritories();
            player->clearVisibleTerritories();
        }
    }
    // The ids held back during the last turn become free now, before the loop below adds the ones
    // retired in this turn.
    retiredOperationIDs.clear();
    retiredUnitIDs.clear();
    for (unsigned int id = 0; id < units.size(); ++id) {
        Unit* unit = units[id];
        if (unit == nullptr || unit->isActive()) {
            continue;
        }
        if (Territory* territory = unit->getTerritory()) {
            // The territory must let go of the unit before the delete, or it would keep a pointer
            // to freed memory.
            territory->removeUnit(unit);
        }
        delete unit;
        units[id] = nullptr;
        retiredUnitIDs.insert(id);
    }
}

void World::toggleReady(unsigned int id) {
    Player* player = getPlayer(id);
    if (player == nullptr) {
        return;
    }
    // Nobody waits for the computer players alone.
    if (!isGameOver() && (getHumanPlayerCount() == 0 || areAllHumanPlayersDefeated())) {
        setAllReady(true);
        return;
    }
    // Readiness can be taken back only before the game starts; during it a repeated call leaves
    // the player ready.
    if (turn == 0 && !player->isSpectator()) {
        player->setReady(!player->isReady());
    } else {
        player->setReady(true);
    }
    readyComputerPlayers();
}

void World::readyComputerPlayers() {
    unsigned int ready = countPlayers(players, [](const Player* player) {
        return !player->isSpectator() && !player->isComputer() && player->isReady();
    });
    // Computer players wait for the last human contender. Without humans 0 < 0 is false, and they
    // become ready at once.
    if (ready < getHumanPlayerCount()) {
        return;
    }
    for (Player* player : players) {
        if (player != nullptr && player->isComputer()) {
            player->setReady(true);
        }
    }
}

void World::surrenderPlayer(unsigned int id) {
    Player* player = getPlayer(id);
    // Spectators, victors and players already defeated cannot surrender, so a repeated call
    // changes nothing.
    if (player == nullptr || player->getState() != PlayingState) {
        return;
    }
    // Set before the referee runs, since he counts as defeated there by this state even though his
    // units are still on the map.
    player->setState(DefeatedState, turn);
    VictoryReferee(*this).updateVictoryAndDefeat();
    // Once the game is over the final picture stays as it is.
    if (!isGameOver()) {
        removeUnitsOf(player);
        removeOperationsOf(player);
    }
    setAllReady(false);
    // setAllReady(false) also took back the computer players' readiness. If no human is left to
    // wait for, they get it again here.
    readyComputerPlayers();
}

void World::addEvent(const WorldEvent& event) {
    int type = event.getType();
    if (type != VictoryEvent && type != DefeatEvent) {
        events.push_back(event);
        return;
    }
    // A surrender runs the referee outside the normal turn, so the same outcome can be reported
    // twice before the list is cleared. An event equal in type, player and territory is therefore
    // dropped.
    bool known = std::any_of(events.begin(), events.end(), [&event](const WorldEvent& other) {
        return other.getType() == event.getType() && other.getPlayer() == event.getPlayer() &&
               other.getTerritory() == event.getTerritory();
    });
    if (!known) {
        // Outcomes go to the front, ahead of the other events gathered so far.
        events.push_front(event);
    }
}

Territory* World::getTerritory(int id) const {
    // Takes a signed number so that the -1 from getTerritoryIndexAt can be passed straight in and
    // gives null.
    return id < 0 ? nullptr : at(territories, static_cast<unsigned int>(id));
}

Unit* World::getUnit(unsigned int id) const { return at(units, id); }

Operation* World::getOperation(unsigned int id) const { return at(operations, id); }

int World::getTerritoryIndex(const Territory* territory) const { return indexOf(territories, territory); }

int World::getUnitIndex(const Unit* unit) const { return indexOf(units, unit); }

int World::getOperationIndex(const Operation* operation) const { return indexOf(operations, operation); }

Vector World::getTerritoryPosition(int id) const {
    const Territory* territory = getTerritory(id);
    // The position given for an unknown id lies outside the grid, so looking it up with
    // getTerritoryAt gives null again.
    return territory != nullptr ? territory->getPosition() : Vector(-1, -1, 0, 1);
}

// Odd rows are shifted right by half a cell, 128. Cell (2, 3) lies at x = 2 * 256 + 556 + 128 =
// 1196 and y = 3 * 256 + 556 = 1324.
Vector World::getWorldPosition(const Vector& gridPosition) const {
    return Vector(
        gridPosition.getX() * CellSpacing + Margin + (isOddRow(gridPosition.getY()) ? CellSpacing / 2 : 0),
        gridPosition.getY() * CellSpacing + Margin, gridPosition.getZ() * CellSpacing, 1);
}

// Adds the margin on the far side to the last cell. The side length is even, so the last row is
// odd and the width includes its shift: a 12 by 12 world measures 4056 by 3928.
Vector World::getWorldSize() const {
    Vector last(dimensions.getX() - 1, dimensions.getY() - 1, 0);
    return getWorldPosition(last) + Vector(Margin, Margin, 0);
}

int World::getTerritoryIndexAt(const Vector& gridPosition) const {
    float x = gridPosition.getX();
    float y = gridPosition.getY();
    if (x < 0 || x >= dimensions.getX() || y < 0 || y >= dimensions.getY()) {
        return -1;
    }
    // Counts row by row, as createGrid fills the list: in a grid 12 wide, cell (3, 2) has index 3
    // + 12 * 2 = 27.
    int index = static_cast<int>(x + dimensions.getX() * y);
    // The dimensions are set before the grid is built, so an index inside them may still have no
    // territory.
    return index < static_cast<int>(territories.size()) ? index : -1;
}

Territory* World::getTerritoryAt(const Vector& gridPosition) const {
    return getTerritory(getTerritoryIndexAt(gridPosition));
}

void World::createNewWorld(bool keepPlayers) {
    clear(keepPlayers);
    // The clock only picks the seed; everything after it draws from the seed,
    // so that the seed reproduces the world on the server and on every client.
    // A seed of 0 would make them all fall back to their own clocks.
    nuvra::core::seedRandom(0);
    unsigned int drawn = 0;
    while (drawn == 0) {
        drawn = nuvra::core::getRandomInteger(HighestSeed);
    }
    createWorldFromSeed(drawn);
    // Not part of createWorldFromSeed, so a caller who merely rebuilds a world from its seed gets
    // neither the starting operations nor the computer players' orders.
    createStartingOperations();
    runComputerPlayers();
}

void World::createWorldFromSeed(unsigned int worldSeed) {
    turn = 1;
    seed = worldSeed;
    // Comes before all steps that draw, because it seeds the generator, and before the grid, whose
    // dimensions it sets.
    resolveSettings();
    applySpectatorSlots();
    assignRandomEmpires();
    createTeamAlliances();
    // The grid must exist before its cells can be linked, and the generator gets a linked grid of
    // plains to work on.
    createGrid();
    linkNeighbours();
    worldGenerator->generate();
}

void World::runComputerPlayers() {
    for (Player* player : players) {
        // State 0 is a player still in the game; defeated and victorious computer players and
        // spectators give no orders.
        if (player != nullptr && player->isComputer() && player->getState() == 0) {
            computerPlayer->play(player);
        }
    }
}

void World::createGrid() {
    int columns = static_cast<int>(dimensions.getX());
    int rows = static_cast<int>(dimensions.getY());
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // The id is also the index in the list, which the lookup by position depends on.
            // Filling column by column would break it.
            auto* territory = new Territory(static_cast<unsigned int>(row * columns + column),
                                            Vector(static_cast<float>(column), static_cast<float>(row), 0, 1),
                                            PlainTerrain, 0);
            territories.push_back(territory);
            placeTerritory(territory);
        }
    }
}

void World::placeTerritory(Territory* territory) {
    const Vector& position = territory->getPosition();
    territory->setWorldPosition(getWorldPosition(position));
    // Marks the outermost ring of cells. linkNeighbours relies on the mark, so territories must be
    // placed before they are linked.
    territory->setEdge(position.getX() <= 0 || position.getY() <= 0 ||
                       position.getX() >= dimensions.getX() - 1 || position.getY() >= dimensions.getY() - 1);
}

void World::linkNeighbours() {
    int columns = static_cast<int>(dimensions.getX());
    int rows = static_cast<int>(dimensions.getY());
    for (int row = 1; row < rows - 1; ++row) {
        for (int column = 1; column < columns - 1; ++column) {
            Vector position(static_cast<float>(column), static_cast<float>(row), 0, 1);
            Territory* territory = getTerritoryAt(position);
            if (territory == nullptr || territory->isEdge()) {
                continue;
            }
            for (const Vector& neighbourPosition : getNeighbourPositions(position)) {
                Territory* neighbour = getTerritoryAt(neighbourPosition);
                // Edge cells get no links and are not linked to. Each inner cell adds its own
                // neighbours, so two adjacent ones end up linked in both directions.
                if (neighbour != nullptr && !neighbour->isEdge()) {
                    territory->addNeighbour(neighbour);
                }
            }
        }
    }
}

std::vector<Vector> World::getNeighbourPositions(const Vector& gridPosition) {
    float x = gridPosition.getX();
    float y = gridPosition.getY();
    // The cells above and below lie half a cell to the left on even rows and
    // half a cell to the right on odd ones.
    float shift = isOddRow(y) ? 0 : -1;
    // From (3, 2) on an even row the cells in the next and the previous row have x 2 and 3, from
    // (3, 3) on an odd row 3 and 4. Positions off the grid are returned too, and callers have to
    // check them.
    return {Vector(x - 1, y),         Vector(x + 1, y),
            Vector(x + shift, y + 1), Vector(x + shift + 1, y + 1),
            Vector(x + shift, y - 1), Vector(x + shift + 1, y - 1)};
}

std::vector<unsigned int> World::getFreeEmpires() const {
    std::vector<unsigned int> free;
    for (unsigned int empire = 0; empire < EmpireCount; ++empire) {
        if (isEmpireAvailable(empire)) {
            free.push_back(empire);
        }
    }
    return free;
}

void World::assignRandomEmpires() {
    // Empires chosen by hand are taken out first, whatever the order of the players, so a random
    // draw does not land on one while free ones are left.
    std::vector<unsigned int> free = getFreeEmpires();
    for (Player* player : players) {
        if (player == nullptr || player->isSpectator() || player->getEmpire() != RandomEmpire) {
            continue;
        }
        // With more players asking than empires left, empires are shared.
        if (free.empty()) {
            for (unsigned int empire = 0; empire < EmpireCount; ++empire) {
                free.push_back(empire);
            }
        }
        unsigned int index = nuvra::core::getRandomInteger(static_cast<unsigned int>(free.size() - 1));
        player->setEmpire(free[index]);
        // The last empire fills the gap before the list shrinks: drawing index 0 from 0, 3, 5
        // leaves 5, 3. The order affects later draws, so it must stay the same wherever the seed
        // is used.
        free[index] = free.back();
        free.pop_back();
    }
}

void World::createTeamAlliances() {
    for (Player* player : players) {
        for (Player* other : players) {
            // Team 0 means no team. The two loops meet each pair in both orders, so ceasefire and
            // shared radar are granted both ways.
            if (player != nullptr && other != nullptr && player != other && player->getTeam() != 0 &&
                player->getTeam() == other->getTeam()) {
                player->addCeasedFire(other);
                player->addSharedRadar(other);
            }
        }
    }
}

void World::createStartingOperations() {
    struct Reserve {
        unsigned int type;
        unsigned int baseCount;
    };
    // Explosions are never part of the reserve a player starts with.
    const Reserve reserves[] = {{DropPodOperation, 2}, {ExplosionOperation, 0}, {SatelliteOperation, 2}};
    for (Player* player : players) {
        if (player == nullptr || player->isSpectator()) {
            continue;
        }
        for (const Reserve& reserve : reserves) {
            // A base of 0 stays 0 whatever the invasion force. With a force of 1 a player starts
            // with 3 drop pods and 3 satellites.
            unsigned int count = reserve.baseCount == 0 ? 0 : reserve.baseCount + invasionForce;
            for (unsigned int made = 0; made < count; ++made) {
                player->addOperation(createOperation(reserve.type, player, nullptr));
            }
        }
    }
}

// Takes the larger of the column and row differences and ignores the shift of odd rows: from (2,
// 3) to (5, 4) it is 3.
int World::getGridDistance(const Vector& from, const Vector& to) {
    return static_cast<int>(std::max(std::fabs(from.getX() - to.getX()), std::fabs(from.getY() - to.getY())));
}

int World::getGridDistance(const Territory* from, const Territory* to) {
    return getGridDistance(from->getPosition(), to->getPosition());
}

float World::getDistance(const Vector& from, const Vector& to) { return (from - to).length(); }

std::string World::getOperationsText(unsigned int satellites, unsigned int explosions,
                                     unsigned int dropPods) const {
    // The order of the counts is the order of the operation types 0, 1 and 2, because the position
    // in the list becomes part of the text key.
    return describeCounts("lOperation", {satellites, explosions, dropPods}, "no operations");
}

std::string World::getUnitsText(unsigned int troopers, unsigned int tanks, unsigned int bombers) const {
    return describeCounts("lUnit", {troopers, tanks, bombers}, "no units");
}

void World::clear(bool keepPlayers) {
    if (keepPlayers) {
        // Kept players go back to the time before the game: turn 0, where createPlayer lets
        // newcomers in as contenders.
        resetPlayers();
        turn = 0;
    }
    clearEvents();
    // Operations and units are cleared through the territories that list them, so both must go
    // before the territories are deleted.
    clearOperations();
    clearUnits();
    clearTerritories();
    // Deleted last, so that nothing of the world points at a deleted player meanwhile.
    if (!keepPlayers) {
        for (Player*& player : players) {
            delete player;
            player = nullptr;
        }
    }
    updateLocalPlayer();
}

void World::clearOperations() {
    // Territories and players drop their pointers first; the objects are deleted after nothing in
    // those lists refers to them.
    for (Territory* territory : territories) {
        territory->clearOperations();
    }
    for (Player* player : players) {
        if (player != nullptr) {
            player->clearOperations();
        }
    }
    for (Operation* operation : operations) {
        delete operation;
    }
    operations.clear();
}

void World::clearUnits() {
    for (Territory* territory : territories) {
        territory->clearUnits();
        // Worked out after the units are dropped from the territory and before they are deleted,
        // so it meets no dead pointer.
        territory->updateOwner();
    }
    for (Unit* unit : units) {
        delete unit;
    }
    units.clear();
}

void World::clearTerritories() {
    // The players' territory sets would otherwise hold deleted territories.
    for (Player* player : players) {
        if (player != nullptr) {
            player->clearVisibleTerritories();
            player->clearOccupiedTerritories();
        }
    }
    for (Territory* territory : territories) {
        delete territory;
    }
    territories.clear();
    // Its nodes would otherwise point at the deleted territories.
    if (pathFinder != nullptr) {
        // Called after the list is emptied, so that the path finder builds its nodes from no
        // territories rather than from deleted ones.
        pathFinder->rebuild();
    }
}

bool World::isSeatedIn(const Player* player, unsigned int slotType) const {
    int slot = player->getSlot();
    // The range is tested before the slot is used as an index, since a slot of -1 would reach
    // outside the list.
    return slot >= 0 && slot < static_cast<int>(SlotCount) && slotTypes[slot] == slotType;
}

}  // namespace veltrane::shared::world
