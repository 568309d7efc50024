/*
 * Plays out orders to the movement tool, picking an actor up and putting it down, and checks the
 * messages sent, the territories and offsets of the actors, and the sounds left in the mixer. The
 * tool, selection, world and mixer are singletons that share state, so the first fixture fills a
 * small world before a test and destroys the singletons after it. ToolListener takes a snapshot at
 * each message, because the tool lets go of its actor once an order has ended. The second fixture
 * adds a camera and frustum over mountains, to turn window coordinates into the point where an
 * actor lands.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "MountainWorldFixture.h"
#include "Nuvra/Audio/Mixer.h"
#include "Nuvra/Core/SingletonManager.h"
#include "Nuvra/Scene/PerspectiveCamera.h"
#include "Nuvra/Scene/ViewFrustum.h"
#include "Support/NearVectors.h"
#include "Veltrane/Client/Scene/IntersectionCalculator.h"
#include "Veltrane/Client/Scene/MovementManager.h"
#include "Veltrane/Client/Scene/SelectionManager.h"
#include "Veltrane/Client/Scene/TheWorld.h"
#include "Veltrane/Shared/World/Operation.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/Unit.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {
namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using shared::world::Actor;
using shared::world::Operation;
using shared::world::Player;
using shared::world::Territory;
using shared::world::Unit;
using shared::world::World;

constexpr unsigned int LAKE_TERRAIN = 0;
constexpr unsigned int PLAINS_TERRAIN = 1;
constexpr unsigned int TROOPER = 0;
constexpr unsigned int TANK = 1;
constexpr unsigned int BOMBER = 2;
constexpr unsigned int SATELLITE = 0;
constexpr unsigned int DROP_POD = 2;

// Fetched anew on each call instead of being kept in a variable, because TearDown destroys the
// singletons and a kept reference would dangle in the next test.
MovementManager& tool() { return Singleton<MovementManager>::getInstance(); }
SelectionManager& toolSelection() { return Singleton<SelectionManager>::getInstance(); }
const nuvra::audio::Mixer::Playbacks& sounds() {
    return Singleton<nuvra::audio::Mixer>::getInstance().getSounds();
}

// What the tool told its listeners, each with the actor it held then and the
// actors it had pushed aside.
class ToolListener : public nuvra::core::Messenger {
public:
    // The displaced actors are copied, not referenced: the tool's own list is empty again by the
    // time a test can look at it after an order.
    struct Heard {
        std::string name;
        Actor* actor;
        std::list<Actor*> displaced;
    };

    ToolListener() { tool().connect(this); }
    // Runs inside the tool's send, so getActor() still answers with the actor the message is
    // about. Asking after complete() has returned would give null.
    void receive(const nuvra::core::Message& message) override {
        heard.push_back({message.getName(), tool().getActor(), tool().getDisplacedActors()});
    }
    // Empties the record as well, so the next expectation sees only later messages. Anything
    // needed from a Heard entry, such as its actor, has to be read before this call.
    std::vector<std::string> take() {
        std::vector<std::string> names;
        for (const Heard& each : heard) {
            names.push_back(each.name);
        }
        heard.clear();
        return names;
    }

    std::vector<Heard> heard;
};

// The local player "Sky Owl" and "Heron" on two plains, a lake and an edge
// territory; the mixer on OpenAL Soft's null output.
class MovementManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // OpenAL Soft reads this variable when it initialises, so it has to be set before the
        // mixer is first fetched at the end of SetUp. The last argument 0 keeps a value that is
        // already in the environment.
        setenv("ALSOFT_DRIVERS", "null", 0);
        for (unsigned int slot = 0; slot < 8; ++slot) {
            world().setSlot(slot, World::OPEN);
        }
        local = world().createPlayer(0, "Sky Owl", -1);
        other = world().createPlayer(1, "Heron", -1);
        world().setLocalPlayerID(0);
        plains = addTerritory(Vector(1, 1), PLAINS_TERRAIN);
        farPlains = addTerritory(Vector(2, 1), PLAINS_TERRAIN);
        lake = addTerritory(Vector(1, 2), LAKE_TERRAIN);
        edge = addTerritory(Vector(0, 0), PLAINS_TERRAIN);
        edge->setEdge(true);
        Singleton<nuvra::audio::Mixer>::getInstance();
    }
    // Ends the world along with the other singletons, so the player and territory pointers of the
    // fixture must not be used after this.
    void TearDown() override { nuvra::core::SingletonManager::getInstance().destroyAll(); }

    static Territory* addTerritory(const Vector& position, unsigned int terrain) {
        // The identifier is the number of territories already in the list, so it equals the new
        // one's index: plains gets 0, farPlains 1, lake 2 and edge 3. That holds only while the
        // push below follows each creation.
        auto* territory =
            new Territory(static_cast<unsigned int>(world().getTerritories().size()), position, terrain, 0);
        // Set by hand from the cell position; the acknowledgement test compares the place of a
        // sound with this value.
        territory->setWorldPosition(world().getWorldPosition(position));
        world().getTerritories().push_back(territory);
        return territory;
    }
    // Creating a unit and listing it in its territory are two steps, and both are needed for it to
    // stand there among its neighbours.
    static Unit* addUnit(unsigned int type, Player* owner, Territory* territory) {
        Unit* unit = world().createUnit(type, owner, territory);
        territory->addUnit(unit, false, nullptr);
        return unit;
    }
    // A null territory stands for the reserve: the operation then belongs to its owner's list
    // alone and lies in no territory's list.
    static Operation* addOperation(unsigned int type, Player* owner, Territory* territory) {
        Operation* operation = world().createOperation(type, owner, territory);
        owner->addOperation(operation);
        if (territory != nullptr) {
            territory->addOperation(operation, false, nullptr);
        }
        return operation;
    }
    // The order given as a player gives it: picked up, then put down.
    static void order(Actor* actor, Territory* target, const Vector& offset = Vector(0, 0, 0)) {
        // The order of the two calls matters, since complete() acts on the actor that start()
        // picked up and does nothing when none is held.
        tool().start(actor);
        tool().complete(target, offset);
    }
    Player* local = nullptr;
    Player* other = nullptr;
    Territory* plains = nullptr;
    Territory* farPlains = nullptr;
    Territory* lake = nullptr;
    Territory* edge = nullptr;
};

TEST_F(MovementManagerTest, TellsItsListenersOfEachStepWhileTheActorIsStillHeld) {
    ToolListener listener;
    Unit* trooper = addUnit(TROOPER, local, plains);
    Unit* tank = addUnit(TANK, local, plains);
    // With no actor held, completing and resetting are both silent, which the empty record shows.
    tool().complete(farPlains, Vector());
    tool().reset();
    EXPECT_TRUE(listener.heard.empty());

    tool().start(trooper);
    EXPECT_TRUE(tool().isActive());
    // Starting while the trooper is held first drops it and then picks up the tank. The record so
    // far is MovementStarted and MovementReset for the trooper, then MovementStarted for the tank,
    // hence three entries.
    tool().start(tank);
    ASSERT_EQ(listener.heard.size(), 3u);
    EXPECT_EQ(listener.heard[1].name, "MovementReset");
    EXPECT_EQ(listener.heard[1].actor, trooper);
    EXPECT_EQ(listener.heard[2].name, "MovementStarted");
    EXPECT_EQ(listener.heard[2].actor, tank);
    listener.take();

    // Disabled, it drops the order in progress and takes no new one; completing still works.
    tool().setEnabled(false);
    // Read before take() clears the record. The reset still names the tank, so the message goes
    // out before the tool lets go of it.
    EXPECT_EQ(listener.heard.at(0).actor, tank);
    EXPECT_EQ(listener.take(), std::vector<std::string>{"MovementReset"});
    EXPECT_FALSE(tool().isActive());
    tool().start(trooper);
    EXPECT_EQ(tool().getActor(), nullptr);
    EXPECT_TRUE(listener.heard.empty());
    tool().setEnabled(true);
    tool().start(trooper);
    tool().complete(farPlains, Vector());
    EXPECT_EQ(listener.take(), (std::vector<std::string>{"MovementStarted", "MovementCompleted"}));
    EXPECT_EQ(tool().getActor(), nullptr);
}

TEST_F(MovementManagerTest, PicksUpTheSelectedActorOnlyWhenItMayActThisTurn) {
    ToolListener listener;
    Unit* trooper = addUnit(TROOPER, local, plains);
    Operation* pod = addOperation(DROP_POD, local, nullptr);
    // Nothing is selected yet, so there is no actor to pick up and no message either.
    tool().startForSelection();
    EXPECT_TRUE(listener.heard.empty());
    // A destroyed unit stays where it is.
    trooper->setState(1, false);
    // The refused start sends nothing: the list at the end of the test begins with the
    // MovementStarted of the later, successful attempt.
    toolSelection().setSelectedActor(trooper);
    tool().startForSelection();
    EXPECT_EQ(tool().getActor(), nullptr);
    trooper->setState(0, false);
    tool().startForSelection();
    EXPECT_EQ(tool().getActor(), trooper);
    // The pod lies in the reserve and can still be picked up. As the trooper is held at that
    // moment, it is reset first, which gives the last two of the three messages.
    toolSelection().setSelectedActor(pod);
    tool().startForSelection();
    EXPECT_EQ(tool().getActor(), pod);
    EXPECT_EQ(listener.take(),
              (std::vector<std::string>{"MovementStarted", "MovementReset", "MovementStarted"}));
}

TEST_F(MovementManagerTest, AppliesOnlyTheOrdersTheWorldAllowsAndEndsEveryOneWithMovementCompleted) {
    // Rows hold functions instead of actors, so that each actor is created only when its row runs.
    // Actors of earlier rows stay in the world, so a row must not count on an empty territory.
    struct Case {
        std::string order;
        std::function<Actor*()> make;
        std::function<Territory*(Actor*)> target;
        // Where the order leaves the actor: its target territory for a unit,
        // its territory for an operation.
        std::function<Territory*(Actor*)> expected;
        // How many playbacks the mixer holds after the order. Of these rows only the bomber's is
        // 1: it is the one unit whose order to another territory is accepted, and operations move
        // without a sound.
        std::size_t sounds;
    };
    // Actor type 0 is a unit, which keeps its place and only changes its target, while an
    // operation changes its territory at once. A refused unit still has its own territory as its
    // target, so both outcomes can be compared with one expected territory.
    auto stays = [](Actor* actor) {
        return actor->getActorType() == 0 ? actor->getTargetTerritory() : actor->getTerritory();
    };
    const std::vector<Case> cases = {
        {"a trooper onto a lake", [&] { return addUnit(TROOPER, local, plains); },
         [&](Actor*) { return lake; }, [&](Actor*) { return plains; }, 0},
        {"a bomber onto a lake", [&] { return addUnit(BOMBER, local, plains); }, [&](Actor*) { return lake; },
         [&](Actor*) { return lake; }, 1},
        {"a tank onto an edge", [&] { return addUnit(TANK, local, plains); }, [&](Actor*) { return edge; },
         [&](Actor*) { return plains; }, 0},
        {"a trooper into the reserve", [&] { return addUnit(TROOPER, local, plains); },
         [](Actor*) { return nullptr; }, [&](Actor*) { return plains; }, 0},
        {"a drop pod onto a lake", [&] { return addOperation(DROP_POD, local, nullptr); },
         [&](Actor*) { return lake; }, [](Actor*) { return nullptr; }, 0},
        {"a satellite onto a lake", [&] { return addOperation(SATELLITE, local, nullptr); },
         [&](Actor*) { return lake; }, [&](Actor*) { return lake; }, 0},
        {"a drop pod back into the reserve", [&] { return addOperation(DROP_POD, local, plains); },
         [](Actor*) { return nullptr; }, [](Actor*) { return nullptr; }, 0},
        {"another player's tank elsewhere", [&] { return addUnit(TANK, other, plains); },
         [&](Actor*) { return farPlains; }, [&](Actor*) { return plains; }, 0},
        {"another player's drop pod elsewhere", [&] { return addOperation(DROP_POD, other, plains); },
         [&](Actor*) { return farPlains; }, [&](Actor*) { return plains; }, 0},
    };
    for (const Case& each : cases) {
        Actor* actor = each.make();
        // Remembered before the order, because an accepted operation has already left this
        // territory when the checks run.
        Territory* before = actor->getTerritory();
        ToolListener listener;
        // Clears what the previous row played, so that the count below belongs to this order
        // alone.
        Singleton<nuvra::audio::Mixer>::getInstance().stopSounds();
        order(actor, each.target(actor), Vector(0.1f, 0, 0));
        EXPECT_EQ(listener.take(), (std::vector<std::string>{"MovementStarted", "MovementCompleted"}))
            << each.order;
        EXPECT_EQ(stays(actor), each.expected(actor)) << each.order;
        EXPECT_EQ(sounds().size(), each.sounds) << each.order;
        // An operation that moved must be gone from the old territory's list and stand exactly
        // once in the new one. The pod going back to the reserve runs only the first check, as its
        // new territory is null; the refused pod of the other player runs only the second, as it
        // must still be listed where it was.
        if (actor->getActorType() == 1) {
            Territory* now = actor->getTerritory();
            if (before != nullptr && before != now) {
                EXPECT_EQ(std::count(before->getOperations().begin(), before->getOperations().end(), actor),
                          0)
                    << each.order;
            }
            if (now != nullptr) {
                EXPECT_EQ(std::count(now->getOperations().begin(), now->getOperations().end(), actor), 1)
                    << each.order;
            }
        }
    }
}

TEST_F(MovementManagerTest, AnotherPlayersActorOnlyMovesAboutInsideItsOwnTerritory) {
    Unit* tank = addUnit(TANK, other, plains);
    // The offset is applied at once, with each axis bounded to 0.375 either way: 0.5 becomes
    // 0.375, while -0.1 lies inside the bound and is kept.
    order(tank, plains, Vector(0.5f, -0.1f, 0));
    EXPECT_EQ(tank->getOffset(), Vector(0.375f, -0.1f, 0));
    EXPECT_EQ(tank->getTerritory(), plains);
    EXPECT_EQ(tank->getTargetTerritory(), plains);
    // The zero offset differs from the one the tank has, so an order applied only in part would
    // show in the offset as well as in the target.
    order(tank, farPlains, Vector(0, 0, 0));
    EXPECT_EQ(tank->getOffset(), Vector(0.375f, -0.1f, 0));
    EXPECT_EQ(tank->getTargetTerritory(), plains);
}

TEST_F(MovementManagerTest, AnAcceptedMoveIsAcknowledgedWhereTheUnitStandsNeverTwiceAlikeByOneType) {
    Unit* tank = addUnit(TANK, local, plains);
    Unit* bomber = addUnit(BOMBER, local, farPlains);
    std::string lastTank;
    std::string lastBomber;
    // Repeating the round gives a repeated sound many chances to show. The units keep standing
    // where they are, so the same two orders are accepted and acknowledged each time.
    for (int round = 0; round < 20; ++round) {
        Singleton<nuvra::audio::Mixer>::getInstance().stopSounds();
        order(tank, farPlains);
        order(bomber, lake);
        // Fatal, because front() and back() below need both playbacks. The tank is ordered first,
        // so its sound is at the front and the bomber's at the back.
        ASSERT_EQ(sounds().size(), 2u);
        const nuvra::audio::Playback& tankSound = sounds().front();
        const nuvra::audio::Playback& bomberSound = sounds().back();
        EXPECT_TRUE(tankSound.positional);
        EXPECT_EQ(tankSound.position, plains->getWorldPosition());
        EXPECT_EQ(tankSound.group, "Effects");
        EXPECT_EQ(bomberSound.position, farPlains->getWorldPosition());
        // The first nine characters are the whole prefix, and the digit in it is the unit's type:
        // 1 for the tank, 2 for the bomber. What follows tells the variants apart.
        EXPECT_EQ(tankSound.name.substr(0, 9), "sUnit1Ack");
        EXPECT_EQ(bomberSound.name.substr(0, 9), "sUnit2Ack");
        EXPECT_NE(tankSound.name, lastTank);
        EXPECT_NE(bomberSound.name, lastBomber);
        EXPECT_LE(tankSound.name.back(), '2');
        // Copied as strings, since the playbacks the references point to are stopped at the start
        // of the next round.
        lastTank = tankSound.name;
        lastBomber = bomberSound.name;
    }
}

TEST_F(MovementManagerTest, AnOrderToStayPushesTheNeighboursAsideSilently) {
    Unit* trooper = addUnit(TROOPER, local, plains);
    Unit* neighbour = addUnit(TANK, other, plains);
    trooper->setOffset(Vector(0.2f, 0, 0));
    neighbour->setOffset(Vector(0, 0, 0));
    ToolListener listener;
    Singleton<nuvra::audio::Mixer>::getInstance().stopSounds();
    // The target is the territory the trooper already stands in, so only its offset changes, at
    // once, from 0.2 to 0. That is the spot of the tank, which has to give way although another
    // player owns it.
    order(trooper, plains, Vector(0, 0, 0));
    ASSERT_EQ(listener.heard.size(), 2u);
    EXPECT_EQ(listener.heard[1].name, "MovementCompleted");
    EXPECT_EQ(listener.heard[1].displaced, std::list<Actor*>{neighbour});
    EXPECT_TRUE(tool().getDisplacedActors().empty());
    EXPECT_NE(neighbour->getOffset(), Vector(0, 0, 0));
    EXPECT_EQ(trooper->getOffset(), Vector(0, 0, 0));
    EXPECT_EQ(trooper->getTargetTerritory(), plains);
    EXPECT_TRUE(sounds().empty());
}

// The tool's pointer over the mountains, seen from the south of (5, 4), the
// window's centre on the top of its terrain.
class MovementManagerPointerTest : public MountainWorldFixture {
protected:
    void SetUp() override {
        MountainWorldFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before its world is used.
        ASSERT_FALSE(HasFatalFailure());
        world().setSlot(0, World::OPEN);
        local = world().createPlayer(0, "Sky Owl", -1);
        world().setLocalPlayerID(0);
        const Vector top = territoryAt(5, 4)->getWorldPosition() + Vector(0, 0, MOUNTAIN_TOP);
        camera.setPosition(top + Vector(0, -200, 250));
        camera.lookAt(top, Vector(0, 0, 1));
        // The frustum takes its matrices from the current camera, so the camera must be placed and
        // made current before update(). It is unset afterwards, as the frustum keeps what it
        // computed.
        nuvra::scene::Camera::setCurrent(&camera);
        frustum.update();
        nuvra::scene::Camera::setCurrent(nullptr);
        // Hands over the address of a member, so the frustum has to stay alive for as long as
        // pointer positions are being calculated.
        Singleton<IntersectionCalculator>::getInstance().setViewFrustum(&frustum);
    }

    // Where the ray through that point of the window crosses the plane at that height.
    Vector underPointer(int x, int y, float z) const {
        // Window depth 0 is the near end of the ray and 1 the far end. The fraction along it
        // follows from the heights: with ends at 300 and -100, a plane at 100 gives (100 - 300) /
        // -400 = 0.5. A level ray would divide by zero, but this camera looks down.
        const Vector from = frustum.unproject(Vector(static_cast<float>(x), static_cast<float>(y), 0, 1));
        const Vector to = frustum.unproject(Vector(static_cast<float>(x), static_cast<float>(y), 1, 1));
        return from + (to - from) * ((z - from.getZ()) / (to.getZ() - from.getZ()));
    }

    nuvra::scene::PerspectiveCamera camera{-1, 1, -0.75f, 0.75f, 1, 1000};
    nuvra::scene::ViewFrustum frustum;
    Player* local = nullptr;
};

TEST_F(MovementManagerPointerTest, PutsTheActorDownWhereThePointerMeetsTheHoveredTerrainAtItsModelsHeight) {
    Territory* home = territoryAt(4, 4);
    Territory* hill = territoryAt(5, 4);
    Unit* tank = world().createUnit(TANK, local, home);
    home->addUnit(tank, false, nullptr);
    pointAt(320, 240);
    tool().start(tank);
    // No territory is hovered yet, so there is nowhere to put the tank: it stays held and keeps
    // its target.
    tool().completeAtPointer();
    EXPECT_EQ(tool().getActor(), tank);
    EXPECT_EQ(tank->getTargetTerritory(), home);

    // A tank stands 9 over the terrain; so far east of the centre the offset stops at its bound.
    hover(hill);
    const Vector centre = hill->getWorldPosition();
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{320, 240}, {300, 200}, {430, 240}}) {
        SCOPED_TRACE(::testing::Message() << "pointer at " << x << ", " << y);
        pointAt(x, y);
        tool().start(tank);
        tool().completeAtPointer();
        EXPECT_FALSE(tool().isActive());
        EXPECT_EQ(tank->getTargetTerritory(), hill);
        // Dividing by 256 turns world units into parts of a cell, so a hit 64 units east of the
        // centre is an offset of 0.25. The bound of 0.375 is reached at 96 units.
        const Vector cell = (underPointer(x, y, MOUNTAIN_TOP + 9) - centre) / 256;
        test::expectNear(
            tank->getTargetOffset(),
            Vector(std::clamp(cell.getX(), -0.375f, 0.375f), std::clamp(cell.getY(), -0.375f, 0.375f), 0),
            1e-3f);
    }
    // Holds for the last point of the list, so the one beyond the bound has to stay last. The
    // exact comparison shows that the offset was clamped and did not just come close.
    EXPECT_EQ(tank->getTargetOffset().getX(), 0.375f);
}

TEST_F(MovementManagerPointerTest, AUnitOfATypeTheGameLacksIsPutDownWhereThePointerMeetsTheTerrainItself) {
    Territory* home = territoryAt(4, 4);
    Territory* hill = territoryAt(5, 4);
    // Unit types come from the game server unchecked.
    Unit* stranger = world().createUnit(TANK, local, home);
    // Created as a tank and changed afterwards, which gives a unit whose type has no model and so
    // no height to add to the terrain's.
    stranger->setType(7);
    home->addUnit(stranger, false, nullptr);
    hover(hill);
    pointAt(300, 200);
    tool().start(stranger);
    tool().completeAtPointer();
    EXPECT_EQ(stranger->getTargetTerritory(), hill);
    // The plane lies at the terrain's top, without the 9 a tank adds. The expected offset is not
    // clamped here, so the chosen point has to stay within 0.375 of the centre.
    const Vector cell = (underPointer(300, 200, MOUNTAIN_TOP) - hill->getWorldPosition()) / 256;
    test::expectNear(stranger->getTargetOffset(), Vector(cell.getX(), cell.getY(), 0), 1e-3f);
}

}  // namespace
}  // namespace veltrane::client::scene
