/*
 * Drives the ground view with SDL events sent through the real queue and checks what follows:
 * which territory is hovered, what a left press replays, when a left release ends a movement, and
 * which weather emitters exist. A test first points at a world position, which is projected to a
 * pixel and sent as a motion, and then clicks, since a click happens wherever the mouse was left.
 * Results are read from shared singletons and from the views of the world scene, so each step
 * starts from the state the step before it left. Hovering also depends on the last culling, which
 * is why the camera is moved before pointing.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ContainerChildren.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Input/Mouse.h"
#include "Nuvra/Scene/ScopedCamera.h"
#include "SceneEffectsFixture.h"
#include "Veltrane/Client/Scene/ActorView.h"
#include "Veltrane/Client/Scene/CullCalculator.h"
#include "Veltrane/Client/Scene/DriftEmitter.h"
#include "Veltrane/Client/Scene/EffectView.h"
#include "Veltrane/Client/Scene/ExplosionSequence.h"
#include "Veltrane/Client/Scene/ExplosionView.h"
#include "Veltrane/Client/Scene/Ground.h"
#include "Veltrane/Client/Scene/GroundMesh.h"
#include "Veltrane/Client/Scene/GroundView.h"
#include "Veltrane/Client/Scene/MovementManager.h"
#include "Veltrane/Client/Scene/RainEmitter.h"
#include "Veltrane/Client/Scene/SelectionManager.h"
#include "Veltrane/Client/Scene/SnowEmitter.h"
#include "Veltrane/Client/Scene/TheWorld.h"
#include "Veltrane/Client/Scene/UnitModel.h"
#include "Veltrane/Client/Scene/WorldScene.h"
#include "Veltrane/Shared/World/Unit.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {
namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using shared::world::Territory;
using shared::world::World;
using veltrane::test::ScreenImage;

// The event kind handed to addEvent. In the press test one such event on a territory makes four
// explosion sequences, running and pending ones taken together.
constexpr int BATTLE = 5;

WorldScene& scene() { return Singleton<WorldScene>::getInstance(); }
// Asked of the scene at each call instead of being kept, and dereferenced unchecked, so the scene
// must have been loaded before.
GroundView& ground() { return *scene().getGroundView(); }
SelectionManager& selection() { return Singleton<SelectionManager>::getInstance(); }
ExplosionView& explosions() { return *scene().getExplosionView(); }

// The hovered territory at each "Selected" the selection manager sends.
class HoverListener : public nuvra::core::Messenger {
public:
    HoverListener() { selection().connect(this); }
    void receive(const nuvra::core::Message& message) override {
        if (message.is("Selected")) {
            // The territory is read from the manager while the message is being delivered, so it
            // is the one stored at that moment. A null is recorded too, which is how a test sees
            // that the hover was dropped.
            heard.push_back(selection().getHoveredTerritory());
        }
    }
    std::vector<const Territory*> heard;
};

class GroundViewTest : public SceneEffectsFixture {
protected:
    // The event through SDL's queue to the display, the mouse and the world
    // scene, as the main loop hands it on; whether the scene took it.
    bool deliver(SDL_Event event) {
        // SDL copies the event into its queue, so the caller's local may end right after. The
        // mouse is updated before the scene handles the input, because picking and later clicks
        // read the pointer's position from the mouse.
        EXPECT_EQ(SDL_PushEvent(&event), 0) << SDL_GetError();
        display().pumpEvents();
        EXPECT_TRUE(display().nextEvent());
        Singleton<nuvra::input::Mouse>::getInstance().update();
        return scene().handleInput();
    }
    // The pointer moved over the world point on the plane at ground height
    // 0, where the ground view looks for territories.
    bool pointAt(const Vector& world) {
        // Only the height is replaced: x and y stay those of the caller's point, so a territory's
        // own position can be passed whatever its height.
        Vector onPlane = world;
        onPlane.setZ(Ground::heightOffset);
        const Vector screen = scene().getViewFrustum()->project(onPlane);
        // The pixel has to lie in the window. A negative coordinate does not fit the unsigned
        // event fields below, and a point outside would test a pointer position that cannot occur.
        EXPECT_GE(screen.getX(), 0);
        EXPECT_LT(screen.getX(), WIDTH);
        EXPECT_GE(screen.getY(), 0);
        EXPECT_LT(screen.getY(), HEIGHT);
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.x = static_cast<Uint16>(std::lround(screen.getX()));
        motion.motion.y = static_cast<Uint16>(std::lround(screen.getY()));
        return deliver(motion);
    }
    // Sends the click at the mouse's present position, which the last pointAt decided. The state
    // field is derived from the type, so the two cannot disagree.
    bool button(Uint8 type, Uint8 which) {
        SDL_Event event{};
        event.type = type;
        event.button.button = which;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        const Vector& pointer = Singleton<nuvra::input::Mouse>::getInstance().getPosition();
        event.button.x = static_cast<Uint16>(pointer.getX());
        event.button.y = static_cast<Uint16>(pointer.getY());
        return deliver(event);
    }
    // The frustum follows the camera over the grid position, the culling does not.
    static void moveFrustumOnlyTo(const Vector& grid) {
        // Pointing needs its target inside the window, and an ordinary camera move would cull anew
        // and make that target visible. Moving the frustum alone gives a territory that is on
        // screen but still counts as culled.
        scene().getCamera()->setPosition(world().getWorldPosition(grid - Vector(0, 2.5f, 0)) +
                                         WorldScene::cameraOffset);
        // The frustum's update reads the current camera, so the scene's camera is made current for
        // just this scope.
        const nuvra::scene::ScopedCamera filming(scene().getCamera());
        scene().getViewFrustum()->update();
    }
    static bool isVisible(const Territory& territory) {
        // Answers from the last culling, by territory ID, so it says nothing about a camera that
        // has moved since.
        return Singleton<CullCalculator>::getInstance().isVisible(territory.getID());
    }
    static Territory* at(float column, float row) {
        return world().getTerritoryAt(Vector(column, row, 0, 1));
    }
    // The territory whose cell holds the world point.
    static const Territory* cellHolding(const Vector& point) {
        // Finds the expected territory without the ground view: the point is taken relative to
        // each centre and tested against the hexagon, whose outline lies about the origin. The
        // result is null when no cell holds the point.
        for (const Territory* territory : world().getTerritories()) {
            if ((point - territory->getWorldPosition()).isInside(Ground::hexagonOutline)) {
                return territory;
            }
        }
        return nullptr;
    }
    static std::vector<const ExplosionSequence*> explosionsOf(const Territory& territory) {
        // Gathers the running sequences first and the pending ones after them. The results hold
        // pointers, so two of them are equal only if the very same sequences come in the same
        // order; a replaced sequence shows as a difference even when the count is unchanged.
        std::vector<const ExplosionSequence*> found;
        for (const ExplosionSequence* sequence : explosions().getSequences()) {
            if (sequence->getTerritoryID() == territory.getID()) {
                found.push_back(sequence);
            }
        }
        for (const ExplosionView::PendingSequence& entry : explosions().getPendingSequences()) {
            if (entry.second->getTerritoryID() == territory.getID()) {
                found.push_back(entry.second);
            }
        }
        return found;
    }
    // The model of a trooper of the local player that moved in from the
    // territory to the left and stands off the territory's centre.
    const UnitModel& walkedIn(Territory* territory) {
        shared::world::Unit* trooper = world().createUnit(0, local, territory);
        territory->addUnit(trooper, false, nullptr);
        // One column to the left in the same row, so the territory passed in must have a neighbour
        // there.
        trooper->setLastTerritory(at(territory->getPosition().getX() - 1, territory->getPosition().getY()));
        // Offset and target offset are equal, so the trooper's place in the territory is already
        // its final one, away from the centre that the tests point at.
        trooper->setOffset(Vector(0.3f, 0.3f, 0));
        trooper->setTargetOffset(Vector(0.3f, 0.3f, 0));
        trooper->setState(2, false);
        // The model exists only after the build, so the unit has to be set up completely before
        // it. A test that calls this twice keeps the first reference over the second build and
        // relies on the build leaving existing models in place.
        scene().getActorView()->build();
        scene().getActorView()->replay(-1);
        return *dynamic_cast<const UnitModel*>(scene().getActorView()->getUnitModels().at(trooper->getID()));
    }
    static void setWeather(bool on) {
        // Changes the setting alone. The weather test follows it with updateEnvironmentalEffects
        // or a scene load before it looks at the emitters.
        Singleton<nuvra::core::StringManager>::getInstance().set("vEnvironmentalEffects", on);
    }

    // Built after the base fixture's constructor and before SetUp, so it may already have heard
    // selections when a test body starts. Tests that care about one step clear the list first.
    HoverListener listener;
};

TEST_F(GroundViewTest, ThePointerHoversTheVisibleTerritoryWhoseCellHoldsItsPointOnTheGround) {
    Territory* hovered = landInView();
    EXPECT_TRUE(pointAt(hovered->getWorldPosition()));
    EXPECT_EQ(selection().getHoveredTerritory(), hovered);
    ASSERT_FALSE(listener.heard.empty());
    EXPECT_EQ(listener.heard.back(), hovered);

    // Inside the territory's square, outside its cell: the neighbour above it holds the point.
    const Vector corner = hovered->getWorldPosition() + Vector(100, 150, 0);
    const Territory* neighbour = cellHolding(corner);
    ASSERT_NE(neighbour, nullptr);
    ASSERT_NE(neighbour, hovered);
    // The order of the IDs gives the case its weight: a search by ascending ID that tested only
    // squares would stop at the first territory, so finding the neighbour shows that the cell's
    // outline decides.
    ASSERT_GT(neighbour->getID(), hovered->getID());
    ASSERT_TRUE(isVisible(*neighbour));
    pointAt(corner);
    EXPECT_EQ(selection().getHoveredTerritory(), neighbour);

    // Off the map the last one stays. The actor view tells of its pick at
    // every motion too, so what is heard is what was hovered, not how often.
    lookAt(Vector(0, 1));
    listener.heard.clear();
    EXPECT_TRUE(pointAt(at(0, 1)->getWorldPosition() - Vector(600, 0, 0)));
    EXPECT_EQ(selection().getHoveredTerritory(), neighbour);
    // No message at all passes as well; what must not appear is another territory or null.
    for (const Territory* heard : listener.heard) {
        EXPECT_EQ(heard, neighbour);
    }

    // Over an edge territory in view the search finds it, and the selection
    // stores none, telling so.
    Territory* edge = at(0, 1);
    ASSERT_TRUE(edge->isEdge());
    // Being visible matters here: a culled territory would leave the former neighbour hovered,
    // whereas an edge that is found clears the selection. The null below therefore comes from the
    // edge rule.
    ASSERT_TRUE(isVisible(*edge));
    listener.heard.clear();
    pointAt(edge->getWorldPosition());
    EXPECT_EQ(selection().getHoveredTerritory(), nullptr);
    ASSERT_FALSE(listener.heard.empty());
    EXPECT_EQ(listener.heard.back(), nullptr);

    // Over a territory that this frame's culling left out the last one stays.
    pointAt(at(2, 2)->getWorldPosition());
    ASSERT_EQ(selection().getHoveredTerritory(), at(2, 2));
    Territory* culled = at(7, 6);
    ASSERT_FALSE(isVisible(*culled));
    // The pointer can now be placed over the culled territory, while the culling result still
    // dates from the earlier view.
    moveFrustumOnlyTo(culled->getPosition());
    pointAt(culled->getWorldPosition());
    EXPECT_EQ(selection().getHoveredTerritory(), at(2, 2));
}

TEST_F(GroundViewTest, ALeftPressReplaysTheHoveredTerritorysMovesAndExplosionsOnlyAndWithoutOneDoesNothing) {
    Territory* pressed = landInView();
    // The right-hand neighbour also gets explosions and a trooper, so the test can tell a replay
    // of one territory from a replay of all. Its trooper comes from the pressed territory itself.
    Territory* other = at(pressed->getPosition().getX() + 1, pressed->getPosition().getY());
    addEvent(BATTLE, pressed);
    addEvent(BATTLE, other, 1);
    explosions().playEvents();
    // A trooper walked into each from the left, and stands off the centre, where the pointer goes.
    const UnitModel& pressedModel = walkedIn(pressed);
    const UnitModel& otherModel = walkedIn(other);
    // 1600 ms of the whole scene let some explosion sequences start, which the check for running
    // sequences below needs.
    for (int frame = 0; frame < 100; ++frame) {
        scene().update(16);
    }
    // From here only the actor view advances, by at most 20 seconds, until both troopers have
    // arrived. The explosions stand still meanwhile and cannot run out before the press.
    for (int frame = 0;
         frame < 200 && !(pressedModel.isState(UnitModel::IDLE) && otherModel.isState(UnitModel::IDLE));
         ++frame) {
        scene().getActorView()->update(100);
    }
    ASSERT_TRUE(pressedModel.isState(UnitModel::IDLE));
    ASSERT_TRUE(otherModel.isState(UnitModel::IDLE));
    ASSERT_FALSE(explosions().getSequences().empty());
    const std::vector<const ExplosionSequence*> others = explosionsOf(*other);

    // Without a hovered territory a press does nothing.
    selection().setHoveredTerritory(nullptr);
    // The pointer goes off the map, where a motion keeps the hovered territory as it was, here
    // none. Pointing at land would hover it and spoil the case.
    lookAt(Vector(0, 1));
    pointAt(at(0, 1)->getWorldPosition() - Vector(600, 0, 0));
    // Nothing is updated between this copy and the left press on the territory, so a difference
    // could only come from the clicks themselves.
    const std::vector<const ExplosionSequence*> before = explosionsOf(*pressed);
    EXPECT_TRUE(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
    EXPECT_EQ(explosionsOf(*pressed), before);

    lookAt(middle());
    pointAt(pressed->getWorldPosition());
    // Right presses and releases change nothing.
    EXPECT_TRUE(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT));
    EXPECT_TRUE(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT));
    EXPECT_EQ(explosionsOf(*pressed), before);
    EXPECT_TRUE(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
    // They all wait to start again, and the trooper walks in again.
    EXPECT_EQ(explosionsOf(*pressed).size(), 4u);
    // The count above takes running and pending sequences together. As none of the territory's are
    // found among the running ones, all four are pending.
    for (const ExplosionSequence* sequence : explosions().getSequences()) {
        EXPECT_NE(sequence->getTerritoryID(), pressed->getID());
    }
    EXPECT_EQ(explosionsOf(*other), others);
    // The press itself changes the model's state, as no update has run since. The neighbour's
    // trooper stays idle although it walked in from this very territory.
    EXPECT_TRUE(pressedModel.isState(UnitModel::MOVING));
    EXPECT_TRUE(otherModel.isState(UnitModel::IDLE));
}

TEST_F(GroundViewTest, ALeftReleaseCompletesTheMovementInProgressAtThePointerAndTheRightButtonDoesNot) {
    Territory* from = landInView();
    Territory* to = nullptr;
    // Takes the first of the right, left, next and previous row's neighbours that can be pointed
    // at: it must exist, have terrain, be in view and be no edge, since the selection stores none
    // for an edge.
    for (const Vector& step : {Vector(1, 0), Vector(-1, 0), Vector(0, 1), Vector(0, -1)}) {
        Territory* candidate = world().getTerritoryAt(from->getPosition() + step);
        if (candidate != nullptr && candidate->getTerrain() != 0 && !candidate->isEdge() &&
            isVisible(*candidate)) {
            to = candidate;
            break;
        }
    }
    ASSERT_NE(to, nullptr);
    shared::world::Unit* trooper = world().createUnit(0, local, from);
    from->addUnit(trooper, false, nullptr);
    MovementManager& movement = Singleton<MovementManager>::getInstance();
    // The pointer is in place before anything is clicked, because the release ends the movement at
    // the territory under it.
    pointAt(to->getWorldPosition());
    // Without a movement in progress a release does nothing.
    const Territory* ordered = trooper->getTargetTerritory();
    // The target is compared with the one noted just before, so the check holds whatever target a
    // new unit starts with.
    EXPECT_TRUE(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT));
    EXPECT_EQ(trooper->getTargetTerritory(), ordered);

    // The movement is started directly on the manager, so only the release is under test and no
    // press on the trooper is needed.
    movement.start(trooper);
    ASSERT_TRUE(movement.isActive());
    EXPECT_TRUE(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT));
    EXPECT_TRUE(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT));
    EXPECT_TRUE(movement.isActive());
    EXPECT_TRUE(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT));
    EXPECT_FALSE(movement.isActive());
    EXPECT_EQ(trooper->getTargetTerritory(), to);
}

TEST_F(GroundViewTest, TheGroundViewTakesEveryEventItIsOffered) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_a;
    key.key.state = SDL_PRESSED;
    EXPECT_TRUE(deliver(key));
    key.type = SDL_KEYUP;
    key.key.state = SDL_RELEASED;
    EXPECT_TRUE(deliver(key));
    EXPECT_TRUE(pointAt(landInView()->getWorldPosition()));
    // Asked directly, without a new event, it still answers true, so the answer does not depend on
    // what the input was.
    EXPECT_TRUE(ground().handleInput());
}

TEST_F(GroundViewTest, EachClimateHasItsWeatherOverEveryTerritoryWhileTheSettingIsOn) {
    // The height is the emitter's z relative to the mesh that owns it: 1000 for the arctic and
    // tropical weather, 0 for the desert's.
    struct Case {
        unsigned int climate;
        const char* picture;
        float height;
    };
    for (const Case& climate :
         {Case{0, "ArcticWeather", 1000}, Case{1, "DesertWeather", 0}, Case{2, "TropicalWeather", 1000}}) {
        SCOPED_TRACE(climate.picture);
        // The climate has to be set and the settings resolved before the scene is loaded, since
        // the load builds the ground from them. The weather is off during the load, so the first
        // picture shows the same ground without emitters.
        world().setClimate(climate.climate);
        world().resolveSettings();
        setWeather(false);
        loadScene();
        lookAt(middle());
        EXPECT_TRUE(ground().getEmitters().empty());
        const ScreenImage still = drawScene();

        setWeather(true);
        ground().updateEnvironmentalEffects();
        const std::vector<nuvra::scene::GenericEmitter*>& emitters = ground().getEmitters();
        // One emitter for each territory. This is an assertion because the loop below uses the
        // same index for emitters and meshes.
        ASSERT_EQ(emitters.size(), world().getTerritories().size());
        EXPECT_EQ(childrenOf(Singleton<EffectView>::getInstance()).size(), emitters.size());
        for (std::size_t index = 0; index < emitters.size(); ++index) {
            const nuvra::scene::GenericEmitter* emitter = emitters[index];
            EXPECT_EQ(emitter->getOwner(), ground().getMeshes()[index]);
            EXPECT_EQ(emitter->getPosition().getX(), 0);
            EXPECT_EQ(emitter->getPosition().getY(), 0);
            EXPECT_EQ(emitter->getPosition().getZ(), climate.height);
            // The casts tell the classes apart: climate 0 needs snow, 1 drift and 2 rain. A cast
            // to the wrong class gives null and fails the check.
            const bool rightKind = climate.climate == 0 ? dynamic_cast<const SnowEmitter*>(emitter) != nullptr
                                   : climate.climate == 1
                                       ? dynamic_cast<const DriftEmitter*>(emitter) != nullptr
                                       : dynamic_cast<const RainEmitter*>(emitter) != nullptr;
            EXPECT_TRUE(rightKind);
        }
        // Some time has to pass so that the emitters can put something into the picture.
        scene().update(100);
        const ScreenImage weather = drawScene();
        saveScreenshot(climate.picture);
        long changed = 0;
        for (int y = 0; y < HEIGHT; ++y) {
            for (int x = 0; x < WIDTH; ++x) {
                // Counts the pixels that differ from the picture without weather, in whatever
                // colour, so the test does not depend on exact particle positions.
                changed += weather.at(x, y) != still.at(x, y) ? 1 : 0;
            }
        }
        EXPECT_GT(changed, 200);
    }

    // Off again, every emitter leaves the effect view and is deleted; on, they come back.
    setWeather(false);
    // The loop ended with the tropical climate, so these are the rain emitters. The list and the
    // effect view's children are both checked, as an emitter missing from one could still hang in
    // the other.
    ground().updateEnvironmentalEffects();
    EXPECT_TRUE(ground().getEmitters().empty());
    EXPECT_TRUE(childrenOf(Singleton<EffectView>::getInstance()).empty());
    setWeather(true);
    ground().updateEnvironmentalEffects();
    EXPECT_EQ(ground().getEmitters().size(), world().getTerritories().size());
    EXPECT_EQ(childrenOf(Singleton<EffectView>::getInstance()).size(), world().getTerritories().size());
    // A rebuild of the meshes takes the weather that followed them along.
    ground().buildMeshes();
    EXPECT_TRUE(ground().getEmitters().empty());
    EXPECT_TRUE(childrenOf(Singleton<EffectView>::getInstance()).empty());
    // The setting is still on, so a full build brings the emitters back for the new meshes, where
    // rebuilding the meshes alone left none.
    ground().build();
    EXPECT_EQ(ground().getEmitters().size(), world().getTerritories().size());
}

}  // namespace
}  // namespace veltrane::client::scene
