/*
 * Tests how unit and operation models stand, tilt, take textures and colours, and follow their
 * actors. Each test adds actors to the World singleton through the fixture, builds a model from an
 * actor's identifier alone, then places, synchronizes or replays it. Expected positions and tilts
 * come from the Ground singleton, while colours are checked by reading shader uniforms back or by
 * counting tinted pixels in a rendered image. World, ground, settings and shaders are shared
 * state, so a change to them can reach a model without being passed to it.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "ActorModelFixture.h"
#include "Nuvra/Core/Color.h"
#include "Nuvra/Scene/PerspectiveCamera.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Support/NearVectors.h"
#include "Support/ScreenImage.h"
#include "Veltrane/Client/Scene/Ground.h"
#include "Veltrane/Client/Scene/MovementManager.h"
#include "Veltrane/Client/Scene/OperationModel.h"
#include "Veltrane/Client/Scene/UnitModel.h"
#include "Veltrane/Shared/World/Operation.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {
namespace {

using nuvra::core::Color;
using nuvra::core::Singleton;
using nuvra::core::Vector;
using shared::world::Operation;
using shared::world::Territory;
using shared::world::Unit;
using shared::world::World;
using veltrane::test::expectNear;
using veltrane::test::Pixel;

// Tolerance for positions in world units and also for the components of direction vectors.
constexpr float PLACEMENT_CLOSE = 1e-3f;

World& modelWorld() { return Singleton<World>::getInstance(); }
Ground& modelGround() { return Singleton<Ground>::getInstance(); }

// The angle between two vectors, in degrees.
float degreesBetween(Vector a, Vector b) {
    // The product of two vectors is their dot product. Rounding can lift it just above 1 for
    // nearly equal directions, where acos would return NaN, hence the cap.
    return std::acos(std::min(1.0f, a.normalize() * b.normalize())) * 180 / static_cast<float>(M_PI);
}

class ActorModelTest : public ActorModelFixture {
protected:
    // Tilts the terrain along x: every sample column a little higher than the last.
    static void slopeTheGround() {
        Heightfield& field = *modelGround().getHeightfield();
        for (float row = 0; row < field.getSize().getY(); ++row) {
            for (float column = 0; column < field.getSize().getX(); ++column) {
                // Rows do not enter, so the slope runs along x only. Column 36 is given 0.5 and
                // each further column 0.05 more, so column 46 is given 1.0.
                field.setHeight(Vector(column, row), 0.5f + (column - 36) * 0.05f);
            }
        }
        // Has to follow the height changes, because the tilt checks read the normals. The ratio
        // brings heights and sample spacing to one scale.
        field.computeNormals(Ground::heightScale / Ground::sampleSpacing);
    }

    // The model over black, seen from straight above its position.
    veltrane::test::ScreenImage drawFromAbove(ActorModel& model) {
        // The eye is one unit off in y, so the line of sight is never exactly parallel to the z
        // axis.
        return drawModels({&model}, model.getPosition() + Vector(0, -1, 150), model.getPosition());
    }
};

TEST_F(ActorModelTest, EachTypeStandsAtItsHeightOverTheTerrainFacingTheActorsHeading) {
    struct Case {
        bool unit;
        unsigned int type;
        float height;
    };
    const Vector cell(4, 4);
    const Vector surface = modelGround().getSurfacePoint(cell);
    // Guards the premise of the table: the cell lies at the mountain top's height, and the checks
    // below expect an untilted up vector there.
    ASSERT_NEAR(surface.getZ(), MOUNTAIN_TOP, PLACEMENT_CLOSE);
    // The operation heights are the z offsets of OperationModel::offsets times the scale of 1.5,
    // so an offset of 12 gives 18.
    for (const Case& each : {Case{true, TROOPER, 27}, Case{true, TANK, 13.5f}, Case{true, BOMBER, 27},
                             Case{false, 0, 18}, Case{false, 1, 21}, Case{false, 2, 22.5f}}) {
        SCOPED_TRACE(std::string(each.unit ? "unit " : "operation ") + std::to_string(each.type));
        std::unique_ptr<ActorModel> model;
        shared::world::Actor* actor = nullptr;
        if (each.unit) {
            actor = addUnit(each.type, local, cell);
            model = std::make_unique<UnitModel>(actor->getID());
        } else {
            actor = addOperation(each.type, cell);
            model = std::make_unique<OperationModel>(actor->getID());
        }
        EXPECT_EQ(model->getModelName(), "mdl" + actor->getTypeName());
        EXPECT_EQ(model->getScale(), Vector(1.5f, 1.5f, 1.5f));
        actor->setDirection(30);
        // The heading was set on the actor, not on the model, so this call has to pick it up along
        // with the new place.
        model->setGroundPosition(cell);
        // Every model stands 2 above the surface plus its own height: operation 0 is expected at 2
        // + 18 = 20 over the ground.
        expectNear(model->getPosition(), surface + Vector(0, 0, 2 + each.height), PLACEMENT_CLOSE);
        expectNear(model->getDirection(), Vector(std::cos(M_PI / 6), std::sin(M_PI / 6), 0), PLACEMENT_CLOSE);
        expectNear(model->getUp(), Vector(0, 0, 1), PLACEMENT_CLOSE);
        // The side is the heading turned a quarter to the left about the up vector: a heading of
        // (0.87, 0.5, 0) gives (-0.5, 0.87, 0).
        expectNear(model->getSide(), Vector(-std::sin(M_PI / 6), std::cos(M_PI / 6), 0), PLACEMENT_CLOSE);
        EXPECT_EQ(model->getGroundPosition(), cell);
    }
}

TEST_F(ActorModelTest, OnASlopeATankLeansFurtherTowardsTheNormalThanATrooper) {
    slopeTheGround();
    const Vector cell(4, 4);
    const Vector normal = modelGround().getNormal(cell);
    // On flat ground both models would stand upright and the comparison would show nothing, so a
    // real slope is required first.
    ASSERT_GT(degreesBetween(normal, Vector(0, 0, 1)), 5);
    UnitModel trooper(addUnit(TROOPER, local, cell)->getID());
    UnitModel tank(addUnit(TANK, local, cell)->getID());
    trooper.setGroundPosition(cell);
    tank.setGroundPosition(cell);
    // The expected up vector is a plain weighted mix of normal and vertical, not normalized. With
    // a normal 10 degrees off the vertical, the tank leans about 7.5 degrees and the trooper about
    // 2.5.
    expectNear(tank.getUp(), normal * 0.75f + Vector(0, 0, 0.25f), PLACEMENT_CLOSE);
    expectNear(trooper.getUp(), normal * 0.25f + Vector(0, 0, 0.75f), PLACEMENT_CLOSE);
    EXPECT_LT(degreesBetween(tank.getUp(), normal), degreesBetween(trooper.getUp(), normal));
    // The heading stays at right angles to the tilted up vector.
    EXPECT_NEAR(tank.getDirection() * tank.getUp(), 0, PLACEMENT_CLOSE);
    EXPECT_NEAR(tank.getSide() * tank.getUp(), 0, PLACEMENT_CLOSE);
}

TEST_F(ActorModelTest, AModelWhoseActorHasVanishedStaysWhereItWas) {
    UnitModel model(addUnit(TROOPER, other, Vector(4, 4))->getID());
    model.setGroundPosition(Vector(4, 4));
    const Vector placed = model.getPosition();
    // The model is built and placed while its unit exists. Afterwards its identifier leads to
    // null, and each call below has to cope with that.
    modelWorld().removeUnitsOf(other);
    ASSERT_EQ(modelWorld().getUnit(model.getID()), nullptr);
    // A different cell from the first one, so that a model which still moved would be noticed.
    model.setGroundPosition(Vector(6, 6));
    model.synchronize();
    model.replay();
    model.update(100);
    EXPECT_EQ(model.getGroundPosition(), Vector(4, 4));
    EXPECT_EQ(model.getPosition(), placed);
    EXPECT_FALSE(model.isVisible());
    EXPECT_EQ(model.getOffset(), Vector(0, 0, 0, 1));
    EXPECT_EQ(model.getNormalWeight(), 0);

    // Built for an identifier the World holds no operation for, it sets no model.
    OperationModel missing(77);
    EXPECT_EQ(missing.getModelName(), "");
    missing.synchronize();
    EXPECT_EQ(missing.getPosition(), Vector(0, 0, 0));
    EXPECT_EQ(missing.getTexture(0), "");
}

TEST_F(ActorModelTest,
       TheActorShaderTakesTheOwnersColourAndTheTypesTexturesWithTheNormalMapOnlyUnderBumpMapping) {
    // The program with its normal map, so that its sampler can be read back.
    Singleton<nuvra::video::ShaderManager>::getInstance().setDefine("BUMPMAPPING", "1");
    // The define has to be set before the build to take part in it, and the shader is fetched only
    // afterwards so that it is the rebuilt one.
    Singleton<nuvra::video::ShaderManager>::getInstance().build();
    const nuvra::video::Shader& shader =
        Singleton<nuvra::video::ShaderManager>::getInstance().get("glsActor");
    const auto intOf = [&](const char* name) {
        // GL leaves the value untouched when a query fails, so -1 shows up as a mismatch in the
        // checks below.
        GLint value = -1;
        glGetUniformivARB(shader.getProgram(), shader.getUniformLocation(name), &value);
        return value;
    };
    const auto floatsOf = [&](const char* name) {
        // Room for a four-component uniform. For a single float such as alpha GL writes just the
        // first element, which is why only that one is compared.
        std::array<GLfloat, 4> values{};
        glGetUniformfvARB(shader.getProgram(), shader.getUniformLocation(name), values.data());
        return values;
    };
    UnitModel trooper(addUnit(TROOPER, local, Vector(4, 4))->getID());
    UnitModel tank(addUnit(TANK, other, Vector(5, 4))->getID());
    const Color heron = other->getColor(false);
    const std::array<GLfloat, 4> green{heron.getR(), heron.getG(), heron.getB(), heron.getA()};
    // A clearly non-zero green keeps the colour checks from passing on a uniform that was never
    // set, since GL starts uniforms at zero.
    ASSERT_GT(heron.getG(), 0.5f);
    EXPECT_EQ(trooper.getTexture(0), "tUnit0");
    EXPECT_EQ(trooper.getTexture(1), "tUnit0Color");
    EXPECT_EQ(tank.getTexture(0), "tUnit1");
    EXPECT_EQ(tank.getTexture(1), "tUnit1Color");
    EXPECT_EQ(tank.getTexture(2), "");
    // Uniform values belong to the program and outlast the drawing pass, so they can be read after
    // the material has ended.
    tank.beginMaterial();
    tank.endMaterial();
    EXPECT_EQ(intOf("normalTexture"), 0);
    EXPECT_EQ(intOf("colorTexture"), 1);
    EXPECT_EQ(intOf("texture"), 0);
    EXPECT_EQ(floatsOf("alpha")[0], 1.0f);
    EXPECT_EQ(floatsOf("color"), green);

    setSetting("vBumpMapping", true);
    // Both calls are made after the setting changes: the normal map then appears as texture 2 and
    // its sampler points to unit 2, while the first two textures keep their places.
    tank.updateShader();
    tank.updateTextures();
    EXPECT_EQ(tank.getTexture(0), "tUnit1");
    EXPECT_EQ(tank.getTexture(1), "tUnit1Color");
    EXPECT_EQ(tank.getTexture(2), "tUnit1Normal");
    tank.beginMaterial();
    tank.endMaterial();
    EXPECT_EQ(intOf("normalTexture"), 2);
    EXPECT_EQ(floatsOf("color"), green);
}

TEST_F(ActorModelTest,
       DrawnOverBlackTheModelShowsItsOwnersColourAndTheAllianceColourAfterTheNextSynchronize) {
    for (unsigned int type : {TROOPER, TANK, BOMBER}) {
        SCOPED_TRACE(type);
        UnitModel model(addUnit(type, local, Vector(4, 4))->getID());
        setSetting("gAllianceColors", false);
        model.synchronize();
        ASSERT_EQ(local->getColor(false), Color::Red);
        const veltrane::test::ScreenImage shown = drawFromAbove(model);
        shown.savePNG(test::screenshotPath("UnitModel" + std::to_string(type)));
        // Every pixel of the 640 by 480 image that is not black counts as part of the model.
        const long drawn = 640L * 480 - shown.count(nuvra::video::test::BLACK);
        const long red = countTinted(shown, Color::Red);
        EXPECT_GT(drawn, 300);
        // At least a twentieth of the model must carry the owner's tint: with 1000 pixels drawn,
        // more than 50 red ones.
        EXPECT_GT(red, drawn / 20);
        EXPECT_EQ(countTinted(shown, Color::Blue), 0);

        // The local player's own units are blue in alliance colours, from the next synchronize on.
        setSetting("gAllianceColors", true);
        // The setting has changed but the model has not been synchronized, so it must still show
        // exactly as much red as before.
        EXPECT_EQ(countTinted(drawFromAbove(model), Color::Red), red);
        ASSERT_EQ(local->getColor(false), Color::Blue);
        model.synchronize();
        const veltrane::test::ScreenImage allied = drawFromAbove(model);
        // The recoloured area may differ by a tenth plus one pixel: for 400 red pixels, 41 either
        // way.
        EXPECT_NEAR(countTinted(allied, Color::Blue), red, red / 10 + 1);
        EXPECT_EQ(countTinted(allied, Color::Red), 0);
    }
}

TEST_F(ActorModelTest, AnOperationMovedByTheLocalPlayerIsDrawnAtOnceAtItsNewPlaceAndTheReplayLeavesItThere) {
    for (unsigned int type : {0u, 1u, 2u}) {
        SCOPED_TRACE(type);
        Operation* operation = addOperation(type, Vector(3, 3));
        OperationModel model(operation->getID());
        EXPECT_EQ(model.getModelName(), "mdlOperation" + std::to_string(type));
        EXPECT_EQ(model.getTexture(0), "tOperation" + std::to_string(type));
        model.synchronize();
        expectNear(model.getGroundPosition(), operation->getPosition(), PLACEMENT_CLOSE);

        MovementManager& tool = Singleton<MovementManager>::getInstance();
        // Start and complete together make up the player's move. They change the operation's
        // territory, and the synchronize that follows brings the model to it.
        tool.start(operation);
        tool.complete(territoryAt(6, 5), Vector());
        ASSERT_EQ(operation->getTerritory(), territoryAt(6, 5));
        model.synchronize();
        expectNear(model.getGroundPosition(), operation->getPosition(), PLACEMENT_CLOSE);
        // Rebuilds the expected place from its parts: the surface under the operation, the common
        // lift of 2, and the type's offset at the scale of 1.5.
        expectNear(model.getPosition(),
                   modelGround().getSurfacePoint(operation->getPosition()) + Vector(0, 0, 2) +
                       OperationModel::offsets[type] * 1.5f,
                   PLACEMENT_CLOSE);
        const Vector placed = model.getPosition();
        // A replay must not send the operation back to where it came from, so even after 1000 of
        // update time the position has to be exactly equal.
        model.replay();
        model.update(1000);
        EXPECT_EQ(model.getPosition(), placed);
    }
}

}  // namespace
}  // namespace veltrane::client::scene
