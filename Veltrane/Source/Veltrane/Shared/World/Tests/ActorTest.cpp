/*
 * Pins down what units and operations have in common and where they differ: types, permitted
 * territories, strength, offsets, headings and destruction. Actors are built directly from ID,
 * type, owner and territory, with null where owner or territory does not matter; the destruction
 * test goes through the world, which carries out the destroying. Construction draws from the
 * shared random generator, so the tests that check drawn values seed it first.
 */
#include <cmath>

#include "Nuvra/Core/Random.h"
#include "WorldFixture.h"

namespace veltrane::shared::world::test {
namespace {

using nuvra::core::Vector;

class ActorTest : public WorldFixture {};

// The drop pod has ID 1 and type 2 and is called "Operation2", which shows that the number is the
// type and not the ID.
TEST_F(ActorTest, TypeNameIsTheKindFollowedByTheTypeNumber) {
    Unit trooper(0, 0, nullptr, nullptr);
    Unit tank(1, 1, nullptr, nullptr);
    Unit bomber(2, 2, nullptr, nullptr);
    Operation satellite(0, 0, nullptr, nullptr);
    Operation dropPod(1, 2, nullptr, nullptr);
    EXPECT_EQ(trooper.getTypeName(), "Unit0");
    EXPECT_EQ(tank.getTypeName(), "Unit1");
    EXPECT_EQ(bomber.getTypeName(), "Unit2");
    EXPECT_EQ(satellite.getTypeName(), "Operation0");
    EXPECT_EQ(dropPod.getTypeName(), "Operation2");
    EXPECT_EQ(tank.getActorType(), 0u);
    EXPECT_EQ(dropPod.getActorType(), 1u);
}

// An operation's 7 comes back as 1, the remainder after division by its three types. A unit keeps
// the 7, so the static lookups have to accept an unknown type and answer zero for it.
TEST_F(ActorTest, UnitTypesAreKeptWhileOperationTypesAreReduced) {
    Unit unit(0, 0, nullptr, nullptr);
    Operation operation(0, 0, nullptr, nullptr);
    unit.setType(7);
    operation.setType(7);
    EXPECT_EQ(unit.getType(), 7u);
    EXPECT_EQ(operation.getType(), 1u);
    EXPECT_EQ(Unit::getStrength(7, -1, -1), 0);
    EXPECT_EQ(Unit::getCost(7), 0);
    EXPECT_EQ(Unit::getMoveRange(7), 0u);
}

TEST_F(ActorTest, WhereActorsMayGo) {
    Territory lake(0, Vector(1, 1), 0, 0);
    Territory plain(1, Vector(2, 1), 1, 0);
    Territory mountain(2, Vector(3, 1), 2, 0);
    Territory edge(3, Vector(0, 1), 1, 0);
    edge.setEdge(true);
    struct Case {
        const Territory* territory;
        bool trooper, tank, bomber, satellite, explosion, dropPod;
    };
    // Without a territory no unit can enter, but an operation may be aimed at nothing, which keeps
    // it in reserve. On the lake only the bomber among the units is admitted, and the drop pod is
    // refused. The edge has the plain's terrain, so its flag alone shuts everybody out.
    const Case cases[] = {
        {nullptr, false, false, false, true, true, true},  {&lake, false, false, true, true, true, false},
        {&plain, true, true, true, true, true, true},      {&mountain, true, true, true, true, true, true},
        {&edge, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        std::string name = c.territory != nullptr ? c.territory->getPositionText() : "none";
        EXPECT_EQ(Unit(0, 0, nullptr, nullptr).canEnter(c.territory), c.trooper) << name;
        EXPECT_EQ(Unit(0, 1, nullptr, nullptr).canEnter(c.territory), c.tank) << name;
        EXPECT_EQ(Unit(0, 2, nullptr, nullptr).canEnter(c.territory), c.bomber) << name;
        EXPECT_EQ(Operation(0, 0, nullptr, nullptr).canTarget(c.territory), c.satellite) << name;
        EXPECT_EQ(Operation(0, 1, nullptr, nullptr).canTarget(c.territory), c.explosion) << name;
        EXPECT_EQ(Operation(0, 2, nullptr, nullptr).canTarget(c.territory), c.dropPod) << name;
    }
}

TEST_F(ActorTest, StrengthTableAndUnitValues) {
    struct Case {
        int type, target, terrain;
        float strength;
    };
    // The columns are type, target type and terrain, with -1 for none. The values are products: a
    // trooper has 1, times 0.75 against a tank, times 1.5 on a mountain, which makes 1.125. A tank
    // has 2, times 1.5 against a trooper, times 0.75 on a mountain, which makes 2.25. An unknown
    // target (5) leaves the factor at 1, while an unknown type gives 0.
    const Case cases[] = {
        {0, -1, -1, 1.0f}, {1, -1, -1, 2.0f}, {2, -1, -1, 3.0f},  {0, 0, 1, 1.0f},  {0, 1, 1, 0.75f},
        {0, 2, 1, 1.5f},   {0, 0, 2, 1.5f},   {0, 1, 2, 1.125f},  {0, 2, 2, 2.25f}, {0, -1, 2, 1.5f},
        {1, 0, 1, 3.0f},   {1, 1, 1, 2.0f},   {1, 2, 1, 1.5f},    {1, 0, 2, 2.25f}, {1, 1, 2, 1.5f},
        {1, 2, 2, 1.125f}, {1, -1, 2, 1.5f},  {2, 0, 2, 2.25f},   {2, 1, 0, 4.5f},  {2, 2, 1, 3.0f},
        {0, 5, 2, 1.5f},   {3, 0, 1, 0.0f},   {-1, -1, -1, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Unit::getStrength(c.type, c.target, c.terrain), c.strength)
            << c.type << " against " << c.target << " on " << c.terrain;
    }
    EXPECT_EQ(Unit::getCost(0), 600);
    EXPECT_EQ(Unit::getCost(1), 1200);
    EXPECT_EQ(Unit::getCost(2), 1800);
    EXPECT_EQ(Unit::getMoveRange(0), 1u);
    EXPECT_EQ(Unit::getMoveRange(1), 1u);
    EXPECT_EQ(Unit::getMoveRange(2), 2u);
}

TEST_F(ActorTest, NewActorStandsInItsTerritoryWithARandomTargetOffset) {
    Territory territory(14, Vector(2, 1), 1, 0);
    for (unsigned int seed = 1; seed <= 50; ++seed) {
        nuvra::core::seedRandom(seed);
        Unit unit(3, 1, nullptr, &territory);
        EXPECT_EQ(unit.getTerritory(), &territory);
        EXPECT_EQ(unit.getLastTerritory(), &territory);
        EXPECT_EQ(unit.getTargetTerritory(), &territory);
        EXPECT_EQ(unit.getOffset(), Vector(0, 0, 0, 1));
        const Vector& target = unit.getTargetOffset();
        for (float axis : {target.getX(), target.getY()}) {
            EXPECT_GE(axis, -0.25f);
            EXPECT_LE(axis, 0.25f);
            // Target offsets lie on a grid of 0.005 from -0.25 to 0.25: an axis of 0.1 is step 70
            // of 100. The tolerance absorbs float rounding in the division.
            float steps = (axis + 0.25f) / 0.005f;
            EXPECT_NEAR(steps, std::round(steps), 1e-3);
        }
        EXPECT_GE(unit.getDirection(), 0);
        EXPECT_LE(unit.getDirection(), 360);
        EXPECT_EQ(unit.getDirection(), std::floor(unit.getDirection()));
    }
}

TEST_F(ActorTest, TheSameSeedPlacesAnActorTheSameWay) {
    nuvra::core::seedRandom(99);
    Unit first(0, 0, nullptr, nullptr);
    // Without seeding again the second unit would continue the random sequence and get other
    // values.
    nuvra::core::seedRandom(99);
    Unit second(0, 0, nullptr, nullptr);
    EXPECT_EQ(first.getTargetOffset(), second.getTargetOffset());
    EXPECT_EQ(first.getDirection(), second.getDirection());
}

// X and y are clamped to 0.375 either way, z is set to 0 and w is kept, as the 2 in the second
// case shows.
TEST_F(ActorTest, OffsetsStayInsideTheTerritory) {
    Unit unit(0, 0, nullptr, nullptr);
    unit.setOffset(Vector(1, -2, 5, 1));
    EXPECT_EQ(unit.getOffset(), Vector(0.375f, -0.375f, 0, 1));
    unit.setLastOffset(Vector(-1, 0.125f, -3, 2));
    EXPECT_EQ(unit.getLastOffset(), Vector(-0.375f, 0.125f, 0, 2));
    unit.setTargetOffset(Vector(0.1f, 0.2f, 0, 1));
    EXPECT_EQ(unit.getTargetOffset(), Vector(0.1f, 0.2f, 0, 1));
}

// Positions count in grid cells: 4 + 0.25 and 7 - 0.125. Row 7 is odd but gets no half-cell shift
// here, unlike in the headings below. Without a territory the offset alone is the position.
TEST_F(ActorTest, PositionIsTheTerritoryPlusTheOffset) {
    Territory territory(0, Vector(4, 7), 1, 0);
    Territory last(1, Vector(3, 7), 1, 0);
    Unit unit(0, 0, nullptr, &territory);
    unit.setOffset(Vector(0.25f, -0.125f, 0));
    unit.setLastTerritory(&last);
    unit.setLastOffset(Vector(0.125f, 0, 0));
    EXPECT_EQ(unit.getPosition(), Vector(4.25f, 6.875f, 0, 1));
    EXPECT_EQ(unit.getLastPosition(), Vector(3.125f, 7, 0, 1));
    Unit nowhere(1, 0, nullptr, nullptr);
    nowhere.setOffset(Vector(0.25f, 0.25f, 0));
    EXPECT_EQ(nowhere.getPosition(), Vector(0.25f, 0.25f, 0, 1));
}

TEST_F(ActorTest, HeadingPointsAlongTheWorldPositions) {
    Territory from(0, Vector(2, 2), 1, 0);
    Territory east(1, Vector(3, 2), 1, 0);
    Territory below(2, Vector(2, 3), 1, 0);
    Unit unit(0, 0, nullptr, &from);
    unit.setOffset(Vector(0, 0, 0));
    unit.setTargetOffset(Vector(0, 0, 0));

    unit.setTargetTerritory(&east);
    unit.updateDirection();
    EXPECT_NEAR(unit.getDirection(), 0, 1e-4);

    // The odd row below is shifted by half a cell: (128, 256) in world units.
    unit.setTargetTerritory(&below);
    unit.updateDirection();
    EXPECT_NEAR(unit.getDirection(), std::atan2(256.0, 128.0) * 57.29577951308232, 1e-3);
    EXPECT_NEAR(unit.getDirectionRadians(), std::atan2(256.0, 128.0), 1e-5);

    // A target in the unit's own territory must not turn it, even with a different target offset,
    // so the arbitrary 33 has to survive.
    unit.setDirection(33);
    unit.setTargetTerritory(&from);
    unit.setTargetOffset(Vector(0.3f, 0.3f, 0));
    unit.updateDirection();
    EXPECT_EQ(unit.getDirection(), 33);

    unit.setLastTerritory(&east);
    unit.updateDirectionFromLast();
    EXPECT_NEAR(unit.getDirection(), 180, 1e-3);
}

TEST_F(ActorTest, DestroyingAUnitKeepsItInTheWorldInItsDestroyedState) {
    World& world = getWorld();
    Player* player = world.createPlayer(0, "Ann", -1);
    fillGrid();
    Territory* territory = territoryAt(3, 3);
    struct Case {
        unsigned int before, after;
    };
    // Destruction turns the even states 0, 2 and 4 into the odd one that follows. A unit already
    // in 5 stays there, so destroying it twice does no harm.
    const Case cases[] = {{0, 1}, {2, 3}, {4, 5}, {5, 5}};
    for (const Case& c : cases) {
        Unit* unit = placeUnit(0, player, territory);
        EXPECT_TRUE(unit->isActive());
        unit->setState(c.before, false);
        world.destroyUnit(unit->getID());
        EXPECT_EQ(unit->getState(), c.after);
        EXPECT_FALSE(unit->isActive());
        EXPECT_EQ(world.getUnit(unit->getID()), unit);
    }
    // All four wrecks remain in the territory's list, but they give it no owner.
    EXPECT_EQ(territory->getUnits().size(), 4u);
    EXPECT_EQ(territory->getOwner(), nullptr);
    EXPECT_TRUE(Operation(0, 1, nullptr, nullptr).isActive());
}

}  // namespace
}  // namespace veltrane::shared::world::test
