/*
 * Checks the ribbons that show where ordered units are heading, first as numbers and then as
 * pixels. The geometry tests read the float arrays of a MovementLine directly, and the clock test
 * moves time on through the view and then has each line shift its texture. The view tests follow
 * the list of lines, indexed by unit identifier, through full builds, partial updates and the
 * movement tool's messages. The drawing tests render over black from straight above and count the
 * pixels tinted in the owner's colour, which needs built lines as well as models in the ordered
 * state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "ActorModelFixture.h"
#include "Nuvra/Scene/PerspectiveCamera.h"
#include "Nuvra/Scene/ViewFrustum.h"
#include "Nuvra/Video/TextureManager.h"
#include "Support/BuildPaths.h"
#include "Support/NearVectors.h"
#include "Support/ScreenImage.h"
#include "Veltrane/Client/Scene/ActorView.h"
#include "Veltrane/Client/Scene/MovementLine.h"
#include "Veltrane/Client/Scene/MovementManager.h"
#include "Veltrane/Client/Scene/MovementView.h"
#include "Veltrane/Client/Scene/UnitModel.h"
#include "Veltrane/Client/Scene/WorldScene.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {
namespace {

using nuvra::core::Color;
using nuvra::core::Singleton;
using nuvra::core::Vector;
using shared::world::Unit;
using shared::world::World;
using veltrane::test::expectNear;
using veltrane::test::ScreenImage;

// Tolerance for values that went through a few float operations. The height of the arc is compared
// more loosely in places, at 1e-2.
constexpr float CLOSE = 1e-3f;

World& lineWorld() { return Singleton<World>::getInstance(); }

// Positions are packed as three floats per vertex, so vertex 4 is read from 12, 13 and 14. The
// index is not checked and must be below a third of the array's size.
Vector vertexOf(const MovementLine& line, std::size_t vertex) {
    const std::vector<float>& vertices = line.getVertices();
    return Vector(vertices[3 * vertex], vertices[3 * vertex + 1], vertices[3 * vertex + 2]);
}

// Colours take four floats per vertex with alpha last: the alpha of vertex 2 is at index 11.
float alphaOf(const MovementLine& line, std::size_t vertex) { return line.getColors()[4 * vertex + 3]; }

// The ribbon's middle at a step along the line: halfway across its pair.
Vector middleOf(const MovementLine& line, std::size_t step) {
    // Step n owns vertices 2n and 2n + 1, so step 3 is the mean of vertices 6 and 7.
    return (vertexOf(line, 2 * step) + vertexOf(line, 2 * step + 1)) / 2;
}

// The mountain world with its local player's troopers, the actor models'
// data and the lines' texture; the mixer on OpenAL Soft's null output.
class MovementViewTest : public ActorModelFixture {
protected:
    void SetUp() override {
        // Set before the base SetUp, so that it is in place whenever a mixer is first created.
        setenv("ALSOFT_DRIVERS", "null", 0);
        ActorModelFixture::SetUp();
        Singleton<nuvra::video::TextureManager>::getInstance().add(
            "tMovementLine",
            new nuvra::video::Texture("tMovementLine", test::sourcePath("Data/Textures/MovementLine.png")));
    }

    // A trooper of the local player standing at the cell, ordered to the other one.
    Unit* addOrderedUnit(const Vector& cell, const Vector& target, const Vector& targetOffset = {}) {
        // Sets the target on the unit directly, past the movement tool. No message is sent that
        // way, so a view learns of the order only from build() or updateLines().
        Unit* unit = addUnit(TROOPER, local, cell);
        unit->setTargetTerritory(territoryAt(target.getX(), target.getY()));
        unit->setTargetOffset(targetOffset);
        return unit;
    }

    // Over black, seen from above the line's middle, with the line's ends
    // where the picture shows them.
    ScreenImage drawLines(const std::function<void()>& draw, const MovementLine& line, Vector& projectedStart,
                          Vector& projectedEnd) {
        // Centring the camera over the line keeps both ends in view: at near distance 1 the half
        // width is 0.3, so from 1200 up it covers 0.3 * 1200 = 360 units to each side.
        const Vector above = (line.getStart() + line.getEnd()) / 2;
        nuvra::scene::PerspectiveCamera camera(-0.3f, 0.3f, -0.3f, 0.3f, 1, 2000);
        camera.setPosition(above + Vector(0, 0, 1200));
        // The camera looks straight down the z axis, so z cannot serve as its up direction and y
        // is used.
        camera.lookAt(above, Vector(0, 1, 0));
        // The frustum reads the current camera, so this comes before update(), and the ends are
        // projected only after that.
        nuvra::scene::Camera::setCurrent(&camera);
        nuvra::scene::ViewFrustum frustum;
        frustum.update();
        projectedStart = frustum.project(line.getStart());
        projectedEnd = frustum.project(line.getEnd());
        display().clear();
        draw();
        ScreenImage shown = readPixels();
        // The camera is a local of this function, so the global pointer to it must be cleared
        // before returning. The pixels have been read by then.
        nuvra::scene::Camera::setCurrent(nullptr);
        return shown;
    }
    ScreenImage drawLines(MovementView& view, const std::vector<ActorModel*>& models,
                          const MovementLine& line) {
        Vector start;
        Vector end;
        return drawLines([&] { view.renderLines(models); }, line, start, end);
    }
};

TEST_F(MovementViewTest, ALineHasASegmentForEveryTwentyFiveUnitsBegunAndArcsAFifthOfItsLengthHigh) {
    struct Case {
        float length;
        unsigned int segments;
        // The highest step and how high it rises.
        unsigned int highest;
        float rise;
    };
    const Color owner(0.2f, 0.4f, 0.6f, 0.8f);
    // A begun stretch of 25 counts as a whole segment: 110 / 25 = 4.4 gives 5, and 90 / 25 = 3.6
    // gives 4. With 4 segments step 2 is the exact middle and rises the full fifth, 18; with 5 the
    // highest steps lie beside the middle and reach only 21.12 of 22.
    for (const Case& each : {Case{110, 5, 2, 21.12f}, Case{90, 4, 2, 18}}) {
        SCOPED_TRACE(each.length);
        // Along a diagonal that climbs, so that neither axis is special.
        Vector travel(3, 4, 0.5f);
        // Normalised in place, so that the end below lies exactly the case's length away from the
        // start.
        travel.normalize();
        const Vector start(1000, 900, 30);
        const Vector end = start + travel * each.length;
        const MovementLine line(start, end, owner);
        ASSERT_EQ(line.getSegments(), each.segments);
        // Each step has a pair of vertices, and there is one step more than segments: 5 segments
        // make 6 steps and 12 vertices, with 36 position, 24 texture and 48 colour floats.
        const std::size_t vertices = 2 * (each.segments + 1);
        ASSERT_EQ(line.getVertices().size(), 3 * vertices);
        ASSERT_EQ(line.getTextureCoordinates().size(), 2 * vertices);
        ASSERT_EQ(line.getColors().size(), 4 * vertices);
        // The last vertex's coordinate along the line. It grows with length, 110 * 0.04 = 4.4, so
        // the texture repeats instead of being stretched.
        EXPECT_NEAR(line.getTextureCoordinates()[2 * vertices - 2], each.length * 0.04f, CLOSE);
        // Until animate() is called, the coordinates used for drawing are a plain copy of the
        // built ones.
        EXPECT_EQ(line.getAnimatedTextureCoordinates(), line.getTextureCoordinates());

        // Up crossed with the travel points to the left of it and has no z part, so the ribbon
        // lies level across even where the line climbs.
        Vector across = Vector(0, 0, 1).cross(end - start);
        across.normalize();
        for (unsigned int step = 0; step <= each.segments; ++step) {
            SCOPED_TRACE(step);
            const float u = static_cast<float>(step) / static_cast<float>(each.segments);
            // Flat across the travel, 20 wide, the first of the pair on the right.
            const Vector width = vertexOf(line, 2 * step + 1) - vertexOf(line, 2 * step);
            expectNear(width, across * 20, CLOSE);
            const Vector straight = start + (end - start) * u;
            // The arc only lifts the ribbon, so x and y are compared with the straight line here
            // and the height is taken separately below.
            const Vector middle = middleOf(line, step);
            expectNear(Vector(middle.getX(), middle.getY(), 0), Vector(straight.getX(), straight.getY(), 0),
                       CLOSE);
            const float rise = middle.getZ() - straight.getZ();
            const float fromMiddle = (u - 0.5f) * each.length;
            const float half = each.length / 2;
            // A parabola that is 0 at both ends and a fifth of the length in the middle. For 110
            // at step 2, u is 0.4 and the distance from the middle 11 of 55, so the rise is 22 *
            // (1 - 0.04) = 21.12.
            EXPECT_NEAR(rise, 0.2f * each.length * (1 - fromMiddle * fromMiddle / (half * half)), 1e-2f);
            EXPECT_NEAR(line.getTextureCoordinates()[4 * step], u * each.length * 0.04f, CLOSE);
            // Across the ribbon the texture runs from 0 on the right vertex to 1 on the left one.
            EXPECT_EQ(line.getTextureCoordinates()[4 * step + 1], 0);
            EXPECT_EQ(line.getTextureCoordinates()[4 * step + 3], 1);
            for (unsigned int side = 0; side < 2; ++side) {
                // The owner's alpha fades evenly to nothing at the target: 0.8 at the start, 0.48
                // at step 2 of 5, 0 at the end. The colour itself does not change along the way.
                EXPECT_NEAR(alphaOf(line, 2 * step + side), 0.8f * (1 - u), CLOSE);
                EXPECT_FLOAT_EQ(line.getColors()[4 * (2 * step + side)], 0.2f);
            }
        }
        const float highest = static_cast<float>(each.highest) / static_cast<float>(each.segments);
        EXPECT_NEAR(middleOf(line, each.highest).getZ() - (start + (end - start) * highest).getZ(), each.rise,
                    1e-2f);
        EXPECT_NEAR(alphaOf(line, 0), 0.8f, CLOSE);
        EXPECT_EQ(alphaOf(line, vertices - 1), 0);
    }
    // The steps at u 0.4 and 0.6 of the line of 110 rise alike: no vertex lies at its middle.
    const MovementLine line(Vector(0, 0, 0), Vector(110, 0, 0), owner);
    EXPECT_NEAR(middleOf(line, 2).getZ(), 21.12f, 1e-3f);
    EXPECT_NEAR(middleOf(line, 3).getZ(), 21.12f, 1e-3f);
    EXPECT_NEAR(middleOf(line, 0).getZ(), 0, CLOSE);
    EXPECT_NEAR(middleOf(line, 5).getZ(), 0, CLOSE);

    // Without length there is no direction to build a ribbon along, so the line has no segments
    // and its arrays stay empty.
    const MovementLine none(Vector(5, 5, 5), Vector(5, 5, 5), owner);
    EXPECT_EQ(none.getSegments(), 0u);
    EXPECT_TRUE(none.getVertices().empty());
    EXPECT_TRUE(none.getColors().empty());
}

TEST_F(MovementViewTest, TheSharedClockRunsTheTextureAlongEveryLineOnceInTwoSeconds) {
    MovementView view;
    EXPECT_TRUE(view.isUpdateEnabled());
    MovementLine line(Vector(0, 0, 0), Vector(110, 0, 0), Color::White);
    MovementLine other(Vector(0, 0, 0), Vector(0, 60, 0), Color::White);
    // A whole period from the start stays a whole period, then wraps.
    view.update(2000 - MovementLine::getClock());
    // The clock is static and may already have run in an earlier test, so the step before this was
    // worked out from its present value.
    EXPECT_EQ(MovementLine::getClock(), 2000u);
    // 2000 + 2500 = 4500, less two whole periods, leaves 500. The next step lands on 2000 exactly
    // and is not wrapped to 0.
    view.update(2500);
    EXPECT_EQ(MovementLine::getClock(), 500u);
    view.update(1500);
    EXPECT_EQ(MovementLine::getClock(), 2000u);
    line.animate();
    other.animate();
    for (const MovementLine* each : {&line, &other}) {
        const std::vector<float>& built = each->getTextureCoordinates();
        const std::vector<float>& drawn = each->getAnimatedTextureCoordinates();
        ASSERT_EQ(drawn.size(), built.size());
        // Goes in twos, as only the coordinate along the line is shifted. The shift is the clock's
        // share of its period, here 2000 / 2000 = 1.
        for (std::size_t coordinate = 0; coordinate < built.size(); coordinate += 2) {
            EXPECT_NEAR(drawn[coordinate], built[coordinate] - 1.0f, CLOSE) << coordinate;
            EXPECT_EQ(drawn[coordinate + 1], built[coordinate + 1]) << coordinate;
        }
    }
    // The static call moves the same clock as the view does: 2000 + 700 wraps to 700.
    MovementLine::update(700);
    EXPECT_EQ(MovementLine::getClock(), 700u);
    // The shift is taken from the built coordinates each time and does not add up: 700 / 2000
    // gives 0.35, not 1.35 after the earlier shift of 1.
    line.animate();
    EXPECT_NEAR(line.getAnimatedTextureCoordinates()[2], line.getTextureCoordinates()[2] - 0.35f, CLOSE);
}

TEST_F(MovementViewTest, AUnitOrderedToAnotherTerritoryHasALineFromJustAheadOfItToItsTargetPoint) {
    Unit* ordered = addOrderedUnit(Vector(4, 4), Vector(6, 5), Vector(0.2f, -0.1f));
    Unit* staying = addUnit(TROOPER, local, Vector(2, 2));
    staying->setTargetOffset(Vector(0.3f, 0.3f));
    Unit* foreign = addUnit(TANK, other, Vector(3, 6));
    foreign->setTargetTerritory(territoryAt(3, 7));
    MovementView view;
    view.build();
    // The list has a slot for each unit, with null for one that has no line. The staying unit gets
    // null although its target offset differs, because its target territory is its own.
    ASSERT_EQ(view.getLines().size(), 3u);
    EXPECT_EQ(view.getLines()[staying->getID()], nullptr);

    const MovementLine* line = view.getLines()[ordered->getID()].get();
    ASSERT_NE(line, nullptr);
    const Vector from = ordered->getPosition();
    // In cells: the target territory (6, 5) plus the offset (0.2, -0.1).
    const Vector to = Vector(6.2f, 4.9f, 0);
    Vector towards = to - from;
    // normalize() changes the vector and returns it, which leaves a tenth of a cell in the
    // target's direction. The line starts there and not in the unit itself.
    const Vector ahead = from + towards.normalize() * 0.1f;
    // The mountains' surface lies at 72; the line 2 above it.
    expectNear(line->getStart(), lineWorld().getWorldPosition(ahead) + Vector(0, 0, MOUNTAIN_TOP + 2), CLOSE);
    expectNear(line->getEnd(), lineWorld().getWorldPosition(to) + Vector(0, 0, MOUNTAIN_TOP + 2), CLOSE);
    EXPECT_EQ(line->getColor(), local->getColor(false));
    ASSERT_NE(view.getLines()[foreign->getID()], nullptr);
    EXPECT_EQ(view.getLines()[foreign->getID()]->getColor(), other->getColor(false));

    // An ally's order changes one unit: only its line is made anew.
    ordered->setTargetTerritory(ordered->getTerritory());
    Unit* newcomer = addOrderedUnit(Vector(5, 2), Vector(5, 3));
    // The newcomer is ordered too, but its identifier is not passed, so the list keeps its three
    // slots and gains no line for it.
    view.updateLines({ordered->getID()});
    EXPECT_EQ(view.getLines()[ordered->getID()], nullptr);
    EXPECT_EQ(view.getLines().size(), 3u);
    // An identifier beyond the list grows it.
    view.updateLines({newcomer->getID(), 9});
    // The highest identifier passed, 9, sets the new size of 10. No unit has that identifier, so
    // its slot stays null like the ones between.
    ASSERT_EQ(view.getLines().size(), 10u);
    EXPECT_NE(view.getLines()[newcomer->getID()], nullptr);
    for (unsigned int free = newcomer->getID() + 1; free < 10; ++free) {
        EXPECT_EQ(view.getLines()[free], nullptr) << free;
    }

    // A world with fewer units: the lines beyond them go.
    lineWorld().clearUnits();
    addOrderedUnit(Vector(4, 4), Vector(4, 5));
    view.build();
    // Clearing the units starts the identifiers again at 0, so the one new unit has the first slot
    // and a full build cuts the list down to it.
    ASSERT_EQ(view.getLines().size(), 1u);
    EXPECT_NE(view.getLines()[0], nullptr);
}

TEST_F(MovementViewTest, OnlyTheMovementManagersCompletedOrderRebuildsTheLines) {
    Unit* unit = addUnit(TROOPER, local, Vector(4, 4));
    MovementView view;
    view.build();
    ASSERT_EQ(view.getLines()[unit->getID()], nullptr);

    // Anybody else's "MovementCompleted" changes nothing.
    unit->setTargetTerritory(territoryAt(5, 4));
    // The unit's target was changed just before, so a rebuild would produce a line. The slot
    // staying null shows that the view looks at who sent the message, not only at its name.
    nuvra::core::Messenger impostor;
    impostor.connect(&view);
    impostor.send("MovementCompleted");
    EXPECT_EQ(view.getLines()[unit->getID()], nullptr);
    unit->setTargetTerritory(unit->getTerritory());

    MovementManager& tool = Singleton<MovementManager>::getInstance();
    tool.start(unit);
    EXPECT_EQ(view.getLines()[unit->getID()], nullptr);
    // No test code connects the view to the tool, so the line appearing here comes from a
    // connection the view makes itself.
    tool.complete(territoryAt(5, 5), Vector(0.1f, 0.1f));
    ASSERT_NE(view.getLines()[unit->getID()], nullptr);
    expectNear(view.getLines()[unit->getID()]->getEnd(),
               lineWorld().getWorldPosition(Vector(5.1f, 5.1f)) + Vector(0, 0, MOUNTAIN_TOP + 2), CLOSE);
}

TEST_F(MovementViewTest, ALineIsDrawnInItsOwnersColourOnlyWhileItsUnitsModelWaitsForTheTurn) {
    Unit* unit = addOrderedUnit(Vector(4, 4), Vector(6, 4));
    MovementView view;
    view.build();
    UnitModel model(unit->getID());
    model.synchronize();
    ASSERT_TRUE(model.isState(UnitModel::ORDERED));
    // Refers to the line owned by the view, so the view must not be rebuilt while this reference
    // is in use.
    const MovementLine& line = *view.getLines()[unit->getID()];
    std::vector<ActorModel*> models{&model};

    Vector start;
    Vector end;
    const ScreenImage ordered = drawLines([&] { view.renderLines(models); }, line, start, end);
    ordered.savePNG(test::screenshotPath("MovementLine"));
    const Color owner = local->getColor(false);
    const long shown = countTinted(ordered, owner);
    EXPECT_GT(shown, 100);
    // All of it between the two projected points, within the ribbon's width.
    const int left = static_cast<int>(std::min(start.getX(), end.getX())) - 2;
    // The two ends may lie either way round on the screen, hence the min and max. The small
    // margins allow for rounding and for the ribbon's width.
    const int right = static_cast<int>(std::max(start.getX(), end.getX())) + 2;
    const int top = static_cast<int>(std::min(start.getY(), end.getY())) - 30;
    const int bottom = static_cast<int>(std::max(start.getY(), end.getY())) + 30;
    ScreenImage inside(ordered.getWidth(), ordered.getHeight());
    // The box is cut to the picture's bounds, since its margins may reach outside. Equal counts
    // for the box and the whole picture mean that no tinted pixel lies outside it.
    for (int y = std::max(top, 0); y < std::min(bottom, ordered.getHeight()); ++y) {
        for (int x = std::max(left, 0); x < std::min(right, ordered.getWidth()); ++x) {
            inside.set(x, y, ordered.at(x, y));
        }
    }
    EXPECT_EQ(countTinted(inside, owner), shown);
    // The first half, nearer the unit, is the brighter.
    ScreenImage nearer(ordered.getWidth(), ordered.getHeight());
    const int halfway = static_cast<int>((start.getX() + end.getX()) / 2);
    for (int y = 0; y < ordered.getHeight(); ++y) {
        for (int x = 0; x < ordered.getWidth(); ++x) {
            // Keeps the start's half whichever way the line runs. With ends at 100 and 300 it
            // takes x below 200; with the ends swapped it takes 200 and above.
            if ((x < halfway) == (start.getX() < end.getX())) {
                nearer.set(x, y, ordered.at(x, y));
            }
        }
    }
    // The subtraction leaves the far half's count. The near half wins because alpha falls towards
    // the target.
    EXPECT_GT(countTinted(nearer, owner), shown - countTinted(nearer, owner));

    // Replaying the turn, the model shows no line; once it rests ordered again it does.
    model.replay();
    ASSERT_FALSE(model.isState(UnitModel::ORDERED));
    EXPECT_EQ(countTinted(drawLines(view, models, line), owner), 0);
    // The limit of 100 frames makes a model that does not come to rest fail the assertion below
    // instead of looping without end.
    for (int frame = 0; frame < 100 && !model.isState(UnitModel::ORDERED); ++frame) {
        model.update(100);
    }
    ASSERT_TRUE(model.isState(UnitModel::ORDERED));
    EXPECT_GT(countTinted(drawLines(view, models, line), owner), 100);
    // Without a model, or with a model of another unit's identifier, nothing.
    EXPECT_EQ(countTinted(drawLines(view, {}, line), owner), 0);
    // A null entry in the list is passed over just like a missing model.
    EXPECT_EQ(countTinted(drawLines(view, {nullptr}, line), owner), 0);
}

TEST_F(MovementViewTest, TheWorldScenesLinesShowWhileTheActorViewsModelsWaitForTheTurn) {
    Unit* unit = addOrderedUnit(Vector(4, 4), Vector(5, 5));
    addUnit(TROOPER, local, Vector(6, 2));
    WorldScene& scene = Singleton<WorldScene>::getInstance();
    // The models have to exist before render(), which takes them from the scene's actor view
    // instead of being given a list as in the other drawing tests.
    scene.getActorView()->build();
    MovementView& view = *scene.getMovementView();
    view.build();
    ASSERT_NE(view.getLines()[unit->getID()], nullptr);
    const MovementLine& line = *view.getLines()[unit->getID()];
    Vector start;
    Vector end;
    const Color owner = local->getColor(false);
    EXPECT_GT(countTinted(drawLines([&] { view.render(); }, line, start, end), owner), 100);
    // The turn's replay: the model stands still before it marches again.
    scene.getActorView()->replay(-1);
    // The line is still in the view's list; only the state of the model keeps it from being drawn.
    EXPECT_EQ(countTinted(drawLines([&] { view.render(); }, line, start, end), owner), 0);
}

}  // namespace
}  // namespace veltrane::client::scene
