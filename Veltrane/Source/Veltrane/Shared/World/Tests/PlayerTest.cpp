/*
 * Checks a player's own state and his relations to others: values reduced by setters, countdowns
 * of operations, defeat and victory, reset, alliances, shared radar, colours, names and counts.
 * Most tests build players on the stack without adding them to the World; those on colours and
 * held operations create them through it, as colours depend on the local player set there. States
 * are plain numbers: 0 for a new player, 1 defeated, 2 spectator, 3 victorious. Each player keeps
 * his own declarations towards others, and an alliance or radar partnership needs both.
 */
#include <functional>

#include "Nuvra/Core/Color.h"
#include "Veltrane/Shared/World/Player.h"
#include "WorldFixture.h"

namespace veltrane::shared::world::test {
namespace {

using nuvra::core::Color;
using nuvra::core::Vector;

class PlayerTest : public WorldFixture {};

TEST_F(PlayerTest, NewPlayerHasTheStateOfAFreshParticipant) {
    Player player(3, "Ann");
    EXPECT_EQ(player.getID(), 3u);
    EXPECT_EQ(player.getName(false), "Ann");
    EXPECT_EQ(player.getTeam(), 0u);
    EXPECT_EQ(player.getEmpire(), 6u);
    EXPECT_EQ(player.getHandicap(), 0u);
    EXPECT_EQ(player.getSlot(), -1);
    EXPECT_EQ(player.getType(), 2u);
    EXPECT_EQ(player.getState(), 0u);
    EXPECT_FALSE(player.isReady());
    EXPECT_EQ(player.getColor(true), Color::White);
    EXPECT_EQ(player.getLostUnits(), std::vector<unsigned int>(3, 0));
    EXPECT_EQ(player.getReceivedUnits(), std::vector<unsigned int>(3, 0));
    EXPECT_EQ(player.getUsedOperations(), std::vector<unsigned int>(3, 0));
    EXPECT_EQ(player.getOperationCountdowns(), (std::vector<float>{1, 3, 5}));
    EXPECT_FALSE(player.hasPresence());
}

TEST_F(PlayerTest, SettersReduceOutOfRangeValues) {
    struct Case {
        const char* setter;
        std::function<void(Player&)> set;
        std::function<unsigned int(const Player&)> get;
        unsigned int expected;
    };
    // Values wrap by remainder and aren't clamped: 9 % 7 = 2 for the empire, 4 % 3 = 1 for the
    // type, 5 % 4 = 1 for the state, 8 % 6 = 2 for the handicap.
    const Case cases[] = {
        {"setEmpire(9)", [](Player& p) { p.setEmpire(9); }, [](const Player& p) { return p.getEmpire(); }, 2},
        {"setType(4)", [](Player& p) { p.setType(4); }, [](const Player& p) { return p.getType(); }, 1},
        {"setState(5, 7)", [](Player& p) { p.setState(5, 7); }, [](const Player& p) { return p.getState(); },
         1},
        {"setHandicap(8)", [](Player& p) { p.setHandicap(8); },
         [](const Player& p) { return p.getHandicap(); }, 2},
    };
    for (const Case& c : cases) {
        Player player(0, "Ann");
        c.set(player);
        EXPECT_EQ(c.get(player), c.expected) << c.setter;
    }
}

TEST_F(PlayerTest, HandicapDelaysOnlyTheFirstOperationOfEachType) {
    Player player(0, "Ann");
    // 8 wraps to 2. Each point of handicap adds a tenth of the type's period of 2, 4 or 6 turns,
    // so 1 + 2 * 0.2 = 1.4, 3 + 2 * 0.4 = 3.8 and 5 + 2 * 0.6 = 6.2.
    player.setHandicap(8);
    const std::vector<float>& countdowns = player.getOperationCountdowns();
    ASSERT_EQ(countdowns.size(), 3u);
    EXPECT_FLOAT_EQ(countdowns[0], 1.4f);
    EXPECT_FLOAT_EQ(countdowns[1], 3.8f);
    EXPECT_FLOAT_EQ(countdowns[2], 6.2f);
    // Starts again from 1, 3, 5 and not from the values above: 1 + 5 * 0.2 = 2, where adding to
    // 1.4 would give 2.4.
    player.setHandicap(5);
    EXPECT_EQ(player.getOperationCountdowns(), (std::vector<float>{2, 5, 8}));
}

// The turns (1-based) in which each type becomes available, over 13 turns.
std::vector<std::vector<unsigned int>> arrivals(Player& player) {
    std::vector<std::vector<unsigned int>> turns(3);
    for (unsigned int turn = 1; turn <= 13; ++turn) {
        // Changes the player itself, so a second call of arrivals with the same player would go on
        // after turn 13 and not repeat these turns.
        std::vector<unsigned int> available = player.advanceOperationCountdowns();
        for (unsigned int type = 0; type < 3; ++type) {
            if (available[type] == 1) {
                turns[type].push_back(turn);
            }
        }
    }
    return turns;
}

TEST_F(PlayerTest, OperationsArriveAfterTheirCountdownAndThenEveryPeriod) {
    Player player(0, "Ann");
    std::vector<std::vector<unsigned int>> turns = arrivals(player);
    // The countdowns of 1, 3 and 5 give the first turns, the periods of 2, 4 and 6 the distance
    // between the later ones.
    EXPECT_EQ(turns[0], (std::vector<unsigned int>{1, 3, 5, 7, 9, 11, 13}));
    EXPECT_EQ(turns[1], (std::vector<unsigned int>{3, 7, 11}));
    EXPECT_EQ(turns[2], (std::vector<unsigned int>{5, 11}));
}

TEST_F(PlayerTest, ACountdownRunsOutWhenItRoundsToZero) {
    struct Case {
        float countdown;
        unsigned int available;
    };
    // One turn is taken off before rounding: 1.4 leaves 0.4, which rounds to 0 and brings the
    // operation, while 1.5 leaves 0.5, which rounds up to 1 and does not.
    const Case cases[] = {{1.4f, 1}, {1.5f, 0}, {1.0f, 1}, {2.0f, 0}, {1.6f, 0}};
    for (const Case& c : cases) {
        Player player(0, "Ann");
        player.setOperationCountdowns({c.countdown, 9, 9});
        EXPECT_EQ(player.advanceOperationCountdowns()[0], c.available) << c.countdown;
    }
    Player player(0, "Ann");
    player.setOperationCountdowns({1.4f, 9, 9});
    player.advanceOperationCountdowns();
    // The remainder is carried over, 0.4 + 2 = 2.4, and not cut to the plain period.
    EXPECT_FLOAT_EQ(player.getOperationCountdowns()[0], 2.4f);
}

TEST_F(PlayerTest, DefeatAndVictoryRecordTheirTurnOnce) {
    Player player(0, "Ann");
    player.setReady(false);
    // The result tells whether the state changed. Only a change records the turn, so the repeated
    // call with turn 6 leaves 4 in place. Defeat also sets the ready flag cleared just above.
    EXPECT_TRUE(player.setState(1, 4));
    EXPECT_TRUE(player.isDefeatTurn(4));
    EXPECT_TRUE(player.isReady());
    EXPECT_FALSE(player.setState(1, 6));
    EXPECT_TRUE(player.isDefeatTurn(4));

    EXPECT_TRUE(player.setState(3, 7));
    EXPECT_TRUE(player.isVictoryTurn(7));
    EXPECT_FALSE(player.setState(3, 8));
    EXPECT_TRUE(player.isVictoryTurn(7));

    // Going back to state 0 clears the ready flag, and becoming a spectator sets it again.
    EXPECT_TRUE(player.setState(0, 9));
    EXPECT_FALSE(player.isReady());
    player.setState(2, 9);
    EXPECT_TRUE(player.isSpectator());
    EXPECT_TRUE(player.isReady());
}

TEST_F(PlayerTest, ResetKeepsLobbyChoicesAndSpectatorship) {
    Player player(2, "Ann");
    Player other(3, "Bob");
    player.setTeam(1);
    player.setEmpire(2);
    player.setHandicap(3);
    player.setSlot(4);
    player.setType(0);
    player.addCeasedFire(&other);
    player.addSharedRadar(&other);
    player.setShare(40);
    player.addTotalShare(12);
    player.setLostUnits({1, 2, 3});
    player.setState(1, 5);
    // The same territory enters both sets, of which reset empties only the visible one.
    Territory territory(0, Vector(1, 1), 1, 0);
    player.addVisibleTerritory(&territory);
    player.addOccupiedTerritory(&territory);

    player.reset();
    EXPECT_EQ(player.getTeam(), 1u);
    EXPECT_EQ(player.getEmpire(), 2u);
    EXPECT_EQ(player.getHandicap(), 3u);
    EXPECT_EQ(player.getSlot(), 4);
    EXPECT_EQ(player.getType(), 0u);
    EXPECT_EQ(player.getState(), 0u);
    EXPECT_FALSE(player.isReady());
    EXPECT_FALSE(player.isDefeatTurn(5));
    EXPECT_TRUE(player.getCeasedFire().empty());
    EXPECT_TRUE(player.getSharedRadar().empty());
    EXPECT_EQ(player.getShare(), 0);
    EXPECT_EQ(player.getTotalShare(), 0);
    EXPECT_EQ(player.getLostUnits(), std::vector<unsigned int>(3, 0));
    // The handicap of 3 is kept, yet the countdowns are the plain ones and not 1.6, 4.2 and 6.8.
    EXPECT_EQ(player.getOperationCountdowns(), (std::vector<float>{1, 3, 5}));
    EXPECT_TRUE(player.getVisibleTerritories().empty());
    EXPECT_EQ(player.getOccupiedTerritories().size(), 1u);
    EXPECT_EQ(player.getColor(true), Color::Blue);

    // The first reset undid a defeat, but a spectator stays one and stays ready.
    player.setState(2, 6);
    player.reset();
    EXPECT_TRUE(player.isSpectator());
    EXPECT_TRUE(player.isReady());
}

TEST_F(PlayerTest, RelationsTakeEffectOnlyWhenBothSidesDeclareThem) {
    Player ann(0, "Ann");
    Player bob(1, "Bob");
    ann.addCeasedFire(&bob);
    ann.addSharedRadar(&bob);
    EXPECT_TRUE(ann.hasCeasedFire(&bob));
    EXPECT_FALSE(bob.hasCeasedFire(&ann));
    // hasCeasedFire reports the declaration of one side; isAlly and getAllies need both.
    EXPECT_FALSE(ann.isAlly(&bob));
    EXPECT_FALSE(bob.isAlly(&ann));
    EXPECT_TRUE(ann.getAllies().empty());
    EXPECT_FALSE(ann.isRadarPartner(&bob));

    bob.addCeasedFire(&ann);
    bob.addSharedRadar(&ann);
    EXPECT_TRUE(ann.isAlly(&bob));
    EXPECT_TRUE(bob.isAlly(&ann));
    EXPECT_EQ(ann.getAllies(), Player::PlayerSet{&bob});
    EXPECT_EQ(bob.getRadarPartners(), Player::PlayerSet{&ann});
    EXPECT_FALSE(ann.isAlly(nullptr));

    // One side is enough to end the alliance, although ann's own declaration still stands.
    bob.removeCeasedFire(&ann);
    EXPECT_FALSE(ann.isAlly(&bob));
}

TEST_F(PlayerTest, RadarPartnersSeeWhatTheOtherSees) {
    Player ann(0, "Ann");
    Player bob(1, "Bob");
    Territory first(1, Vector(1, 1), 1, 0);
    Territory second(2, Vector(2, 1), 1, 0);
    ann.addVisibleTerritory(&first);
    bob.addVisibleTerritory(&second);
    ann.addSharedRadar(&bob);
    EXPECT_FALSE(ann.isVisible(&second));
    EXPECT_EQ(ann.getKnownTerritories().size(), 1u);

    // With both declarations made, the known territories are the union of the two visible sets,
    // which were filled before and need no update.
    bob.addSharedRadar(&ann);
    EXPECT_TRUE(ann.isVisible(&second));
    EXPECT_TRUE(bob.isVisible(&first));
    EXPECT_EQ(ann.getKnownTerritories(), (Player::TerritorySet{&first, &second}));
}

TEST_F(PlayerTest, AllianceShareAddsTheSharesOfMutualAlliesOnly) {
    Player ann(0, "Ann");
    Player bob(1, "Bob");
    Player cid(2, "Cid");
    ann.setShare(20);
    bob.setShare(30);
    cid.setShare(15);
    ann.addCeasedFire(&bob);
    bob.addCeasedFire(&ann);
    ann.addCeasedFire(&cid);
    // Has to come after the shares and declarations it works from: 20 + 30 = 50. Cid's 15 stays
    // out, since he hasn't ceased fire himself.
    ann.updateAllianceShare();
    EXPECT_FLOAT_EQ(ann.getAllianceShare(), 50);
}

TEST_F(PlayerTest, ColorFollowsTheLocalPlayersViewOnlyWithAllianceColors) {
    World& world = getWorld();
    Player* local = world.createPlayer(0, "Ann", -1);
    Player* ally = world.createPlayer(1, "Bob", -1);
    Player* enemy = world.createPlayer(2, "Cid", -1);
    Player* spectator = world.createPlayer(3, "Dan", -1);
    local->setEmpire(1);
    ally->setEmpire(3);
    enemy->setEmpire(4);
    spectator->setState(2, 0);
    local->addCeasedFire(ally);
    ally->addCeasedFire(local);

    struct Case {
        const char* mode;
        bool allianceColors;
        int localID;
        bool localIsSpectator;
        Color localColor;
        Color allyColor;
        Color enemyColor;
    };
    // With alliance colours a local player who takes part is blue, his ally teal and his enemy
    // red. Without a local player, or when he is a spectator, the others show their empire colours
    // again: 3 is yellow and 4 purple.
    const Case cases[] = {
        {"empire colours", false, 0, false, Color::Green, Color::Yellow, Color::Purple},
        {"alliance colours", true, 0, false, Color::Blue, Color::Teal, Color::Red},
        {"alliance colours without local player", true, -1, false, Color::Green, Color::Yellow,
         Color::Purple},
        {"alliance colours of a spectator", true, 0, true, Player::SpectatorColor, Color::Yellow,
         Color::Purple},
    };
    for (const Case& c : cases) {
        getStrings().set("gAllianceColors", c.allianceColors);
        // The players live through all cases, so the state is set back to 0 as well.
        local->setState(c.localIsSpectator ? 2 : 0, 0);
        world.setLocalPlayerID(c.localID);
        EXPECT_EQ(local->getColor(false), c.localColor) << c.mode;
        EXPECT_EQ(ally->getColor(false), c.allyColor) << c.mode;
        EXPECT_EQ(enemy->getColor(false), c.enemyColor) << c.mode;
        EXPECT_EQ(enemy->getColor(true), Color::Purple) << c.mode;
        EXPECT_EQ(spectator->getColor(false), Player::SpectatorColor) << c.mode;
        EXPECT_EQ(spectator->getColor(true), Player::SpectatorColor) << c.mode;
    }
}

TEST_F(PlayerTest, ColorWithoutTheAllianceSettingIsAMissingKeyError) {
    getStrings().remove("gAllianceColors");
    Player player(0, "Ann");
    // Works without the key because the empire's colour doesn't depend on the setting;
    // getColor(false) needs it and throws.
    EXPECT_EQ(player.getColor(true), Color::White);
    EXPECT_THROW(player.getColor(false), nuvra::core::Exception);
}

TEST_F(PlayerTest, DecoratedNameOfAComputerPlayerIsItsLanguageTextOrWithoutOneItsNumber) {
    Player computer(7, "7");
    computer.setType(1);
    Player human(0, "7");
    // The text is looked up under lAI and the name. For 99 below there is none, so the bare name
    // is returned and one warning logged; the three calls here log nothing.
    EXPECT_EQ(computer.getName(true), "Computer 7");
    EXPECT_EQ(computer.getName(false), "7");
    EXPECT_EQ(human.getName(true), "7");
    // Any host's Players packet may name a computer player the table lacks.
    computer.setName("99");
    EXPECT_EQ(computer.getName(true), "99");
    const std::vector<std::string> lines = getLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines.front().find(": Warning: \"lAI99\" does not exist."), std::string::npos) << lines.front();
    EXPECT_NE(lines.front().find("getName"), std::string::npos) << lines.front();
}

TEST_F(PlayerTest, HeldOperationsAreFoundCountedAndRemovedOutOfOrder) {
    World& world = getWorld();
    Player* player = world.createPlayer(0, "Ann", -1);
    Territory target(5, Vector(5, 0), 1, 0);
    Operation* first = world.createOperation(2, player, nullptr);
    Operation* second = world.createOperation(0, player, &target);
    Operation* third = world.createOperation(2, player, &target);
    for (Operation* operation : {first, second, third}) {
        player->addOperation(operation);
    }
    EXPECT_TRUE(player->hasPresence());
    // The territory must match exactly, and null finds an operation that isn't placed: first and
    // third are both of type 2 and differ only in this.
    EXPECT_EQ(player->findOperation(2, &target), third);
    EXPECT_EQ(player->findOperation(2, nullptr), first);
    EXPECT_EQ(player->findOperation(1, nullptr), nullptr);
    EXPECT_EQ(player->getOperationCounts(&target), (std::vector<unsigned int>{1, 0, 1}));
    EXPECT_EQ(player->getOperationCounts(nullptr), (std::vector<unsigned int>{0, 0, 1}));

    player->removeOperation(first);
    // The last element fills the gap, so third moves to the front and the order isn't kept.
    // Removing an operation that is no longer in the list changes nothing.
    EXPECT_EQ(player->getOperations(), (std::vector<Operation*>{third, second}));
    player->removeOperation(first);
    EXPECT_EQ(player->getOperations().size(), 2u);
}

TEST_F(PlayerTest, StatisticsCountByType) {
    Player player(0, "Ann");
    Unit tank(0, 1, &player, nullptr);
    // Type 7 has no counter among the three, so this loss is counted nowhere.
    Unit unknown(1, 7, &player, nullptr);
    Operation pod(0, 2, &player, nullptr);
    player.addLostUnit(&tank);
    player.addLostUnit(&unknown);
    player.addReceivedUnit(&tank);
    player.addReceivedUnit(&tank);
    player.addUsedOperation(&pod);
    EXPECT_EQ(player.getLostUnits(), (std::vector<unsigned int>{0, 1, 0}));
    EXPECT_EQ(player.getReceivedUnits(), (std::vector<unsigned int>{0, 2, 0}));
    EXPECT_EQ(player.getUsedOperations(), (std::vector<unsigned int>{0, 0, 1}));
}

}  // namespace
}  // namespace veltrane::shared::world::test
