/*
 * Checks how emitters schedule, make, age, place and draw particles. The test emitters supply
 * createParticle and a fixed emission, so what a test sees depends on the rate, the burst count
 * and the elapsed times it passes to update. An update schedules emission times, turns the due
 * ones into particles and removes dead ones; render draws those that are left. The schedule tests
 * allow for random times by checking bounds and counts, some with a seeded generator. The drawing
 * tests need a window and read back pixels and OpenGL state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Nuvra/Core/Geometry.h"
#include "Nuvra/Core/Random.h"
#include "Nuvra/Scene/AnimatedEmitter.h"
#include "Nuvra/Scene/SimpleEmitter.h"
#include "Nuvra/Scene/Tests/DrawCalls.h"
#include "Nuvra/Scene/Tests/EntityWindowTest.h"
#include "Nuvra/Scene/Tests/Probe.h"
#include "Nuvra/Scene/Transformer.h"

namespace nuvra::scene::test {
namespace {

using core::Entity;
using core::Singleton;
using core::Vector;

// The base record with the base step.
class TestParticle : public Particle {
public:
    using Particle::Particle;
};

// The record the animated emitter draws, with the fields an explosion keeps.
struct AnimatedTestParticle {
    // Laid out as twenty floats: interpolation is float 4, age 8, position 13, the two texture
    // coordinates 16 and 18. The fields unused and more hold these places, so removing one moves
    // the fields after it.
    struct Vertex {
        float color[4];
        float interpolation;
        float unused[3];
        float age;
        float lifetime;
        float more[3];
        float position[3];
        float textureCoordinate0[2];
        float textureCoordinate1[2];
    };

    float getAge() const { return vertices[0].age; }
    float getLifetime() const { return vertices[0].lifetime; }
    // Age and lifetime are kept in the first corner alone; the copies in the other three are not
    // read here. The step ages the particle and leaves its place as createParticle set it.
    void update(unsigned int elapsedMilliseconds) {
        vertices[0].age += static_cast<float>(elapsedMilliseconds);
    }

    Vertex vertices[4];
};

// The drawing code hands such offsets to OpenGL, counted in floats: SimpleEmitter takes the colour
// at 0, the position at 10 and the texture coordinate at 13, with one vertex as the stride. A
// moved field stops the build here instead of drawing wrong data.
static_assert(sizeof(Particle) == 240 && sizeof(Particle::Vertex) == 60);
static_assert(offsetof(Particle::Vertex, color) == 0);
static_assert(offsetof(Particle::Vertex, position) == 10 * sizeof(float));
static_assert(offsetof(Particle::Vertex, textureCoordinate) == 13 * sizeof(float));
static_assert(sizeof(AnimatedTestParticle) == 320 && sizeof(AnimatedTestParticle::Vertex) == 80);
static_assert(offsetof(AnimatedTestParticle::Vertex, interpolation) == 4 * sizeof(float));
static_assert(offsetof(AnimatedTestParticle::Vertex, age) == 8 * sizeof(float));
static_assert(offsetof(AnimatedTestParticle::Vertex, position) == 13 * sizeof(float));
static_assert(offsetof(AnimatedTestParticle::Vertex, textureCoordinate0) == 16 * sizeof(float));
static_assert(offsetof(AnimatedTestParticle::Vertex, textureCoordinate1) == 18 * sizeof(float));

Entity at(const Vector& position) {
    return Entity(position, Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1), Vector(1, 1, 1));
}

// Facing the viewer of the screen projection: local y to the right, z down the screen.
Entity facingTheScreen(const Vector& position) {
    return Entity(position, Vector(0, 0, 1), Vector(1, 0, 0), Vector(0, 1, 0), Vector(1, 1, 1));
}

// The given points in turn, the last one again once they are used up; copies share the turn.
struct FixedEmission {
    std::vector<Vector> points{Vector(0, 0, 0)};
    std::shared_ptr<std::size_t> next = std::make_shared<std::size_t>(0);

    Entity emit() const {
        // With three points the calls use the indices 0, 1, 2, 2 and so on. The list must not be
        // empty: size() - 1 would wrap round to a huge index.
        const Vector point = points[std::min(*next, points.size() - 1)];
        ++*next;
        return at(point);
    }
};

// Lifetimes are taken in turn from the list.
class TestEmitter : public SimpleEmitter<TestParticle, FixedEmission> {
public:
    explicit TestEmitter(const Entity& entity, const FixedEmission& emission = {})
        : SimpleEmitter(entity, emission) {}

    // In milliseconds. The default is far longer than the tests that keep it run, so there the
    // number of particles tells how many were made.
    std::vector<unsigned int> lifetimes{100000};
    Vector size{4, 2};
    unsigned int created = 0;

protected:
    TestParticle createParticle() override {
        // The counter also picks the lifetime: with {50, 5000} the first particle gets 50, the
        // second 5000, the third 50 again. The list must not be empty, or the remainder would
        // divide by zero.
        const unsigned int lifetime = lifetimes[created++ % lifetimes.size()];
        return TestParticle(getSpawnEntity(), size, Vector(0, 0, 0), Vector(0, 0, 0), lifetime, 0, 1, 1);
    }
};

// Every emission time the emitter drew so far: those still pending and those its particles were made at.
std::vector<std::uint32_t> drawnTimes(const TestEmitter& emitter) {
    // A particle's age counts from its emission time, not from the update that made it, so the
    // clock less the age gives that time back: a clock of 20 and an age of 5 give 15. The result
    // is complete as long as no particle has died and no pending time was dropped.
    std::vector<std::uint32_t> times(emitter.getEmissionTimes().begin(), emitter.getEmissionTimes().end());
    for (const TestParticle& particle : emitter.getParticles()) {
        times.push_back(emitter.getTime() - static_cast<std::uint32_t>(particle.getAge()));
    }
    std::sort(times.begin(), times.end());
    return times;
}

Vector centreOf(const Particle& particle) {
    Vector sum(0, 0, 0);
    for (unsigned int corner = 0; corner < 4; ++corner) {
        const float* position = particle.getVertex(corner).position;
        sum += Vector(position[0], position[1], position[2]);
    }
    return sum / 4;
}

void expectNear(const Vector& actual, const Vector& expected, float tolerance = 1e-5f) {
    for (unsigned int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(actual[axis], expected[axis], tolerance) << "axis " << axis;
    }
}

TEST(EmitterTest, TheFirstUpdateSchedulesTwoWindowsAndMakesTheParticlesDueByThen) {
    core::seedRandom(7);
    TestEmitter emitter(at(Vector(0, 0, 0)));
    EXPECT_TRUE(emitter.isActive());
    EXPECT_TRUE(emitter.isUpdateEnabled());
    emitter.setRate(5, 500);
    emitter.update(20);
    EXPECT_TRUE(std::is_sorted(emitter.getEmissionTimes().begin(), emitter.getEmissionTimes().end()));
    const std::vector<std::uint32_t> times = drawnTimes(emitter);
    ASSERT_EQ(times.size(), 10u);
    for (std::size_t index = 0; index < 10; ++index) {
        // The times are sorted, so the first five belong to the window from 0 to 500 and the other
        // five to the one from 500 to 1000.
        const std::uint32_t window = index < 5 ? 0 : 500;
        EXPECT_GE(times[index], window) << index;
        EXPECT_LE(times[index], window + 500) << index;
    }
    for (const TestParticle& particle : emitter.getParticles()) {
        EXPECT_LE(particle.getAge(), 20);
    }
    EXPECT_EQ(
        emitter.getParticles().size(),
        static_cast<std::size_t>(std::count_if(times.begin(), times.end(), [](auto t) { return t <= 20; })));

    // By the end of the first window every time of it has made its particle, aged by its lateness.
    emitter.update(480);
    const std::size_t due = std::count_if(times.begin(), times.end(), [](auto t) { return t <= 500; });
    // At least five and not exactly five, since a time of the second window may be 500 itself.
    EXPECT_GE(due, 5u);
    EXPECT_EQ(emitter.getParticles().size(), due);

    core::seedRandom(7);
    TestEmitter again(at(Vector(0, 0, 0)));
    again.setRate(5, 500);
    again.update(20);
    EXPECT_EQ(drawnTimes(again), times);
}

TEST(EmitterTest, ABurstCountLimitsTheBurstsEverScheduled) {
    TestEmitter emitter(at(Vector(0, 0, 0)));
    // Ten updates of 50 ms reach 500, well past the two bursts allowed, which end by 200: 2 * 3 =
    // 6 particles and nothing pending.
    emitter.setRate(3, 100);
    emitter.setBurstCount(2);
    for (int update = 0; update < 10; ++update) {
        emitter.update(50);
    }
    EXPECT_TRUE(emitter.getEmissionTimes().empty());
    EXPECT_EQ(emitter.getParticles().size(), 6u);

    // Stopping leaves the pending times to make their particles.
    TestEmitter stopped(at(Vector(0, 0, 0)));
    stopped.setRate(3, 100);
    stopped.update(1);
    stopped.setBurstCount(0);
    // The sum is taken because a time may already have been due in the first millisecond; later a
    // time can move from the pending ones to the particles, but the total must not grow.
    const std::size_t pending = stopped.getEmissionTimes().size() + stopped.getParticles().size();
    stopped.update(1000);
    EXPECT_EQ(stopped.getParticles().size(), pending);
}

TEST(EmitterTest, AnInactiveSpanIsNeverScheduled) {
    TestEmitter emitter(at(Vector(0, 0, 0)));
    emitter.setRate(5, 500);
    emitter.setActive(false);
    EXPECT_FALSE(emitter.isActive());
    for (int update = 0; update < 30; ++update) {
        emitter.update(100);
    }
    EXPECT_TRUE(emitter.getParticles().empty());
    EXPECT_TRUE(emitter.getEmissionTimes().empty());

    emitter.setActive(true);
    emitter.update(20);
    EXPECT_EQ(drawnTimes(emitter).size(), 10u);
    // The clock stood at 30 * 100 = 3000 when the emitter was switched on, so two windows of 500
    // end at 4000; an earlier time would belong to the inactive span.
    EXPECT_GE(drawnTimes(emitter).front(), 3000u);
    EXPECT_LE(drawnTimes(emitter).back(), 4000u);

    // Switching it on again while on keeps the schedule; switching it off drops it.
    emitter.setActive(true);
    emitter.update(0);
    EXPECT_EQ(drawnTimes(emitter).size(), 10u);
    const std::size_t living = emitter.getParticles().size();
    emitter.setActive(false);
    EXPECT_TRUE(emitter.getEmissionTimes().empty());
    emitter.update(1000);
    EXPECT_EQ(emitter.getParticles().size(), living);
}

TEST(EmitterTest, AStallMakesNoMoreParticlesThanOneLifetimeHolds) {
    // Thirty a burst every 16 ms, each particle living a second: one lifetime
    // holds 1000 / 16 bursts, and the schedule reaches up to two windows on.
    constexpr std::size_t LIFETIME_WORTH = (1000 / 16 + 2) * 30;
    // Scheduling the whole stall would make 600000 / 16 * 30 = 1125000 particles; the bound is (62
    // + 2) * 30 = 1920. The stall comes once as the very first update and once after ten ordinary
    // ones, when particles are already living.
    for (const unsigned int before : {0u, 10u}) {
        SCOPED_TRACE(before);
        TestEmitter emitter(at(Vector(0, 0, 0)));
        emitter.lifetimes = {1000};
        emitter.setRate(30, 16);
        for (unsigned int update = 0; update < before; ++update) {
            emitter.update(16);
        }
        const unsigned int createdBefore = emitter.created;
        emitter.update(600000);
        EXPECT_LE(emitter.created - createdBefore, LIFETIME_WORTH);
        EXPECT_GT(emitter.getParticles().size(), 0u);
        EXPECT_LE(emitter.getParticles().size(), LIFETIME_WORTH);
        EXPECT_LE(emitter.getEmissionTimes().size(), 2u * 30);
    }

    // A burst count still counts the bursts passed over.
    TestEmitter counted(at(Vector(0, 0, 0)));
    counted.lifetimes = {1000};
    counted.setRate(30, 16);
    counted.setBurstCount(100);
    // A hundred bursts of 16 ms end at 1600, long before the stall does, so the bursts passed over
    // use up the count and the next update finds none left to schedule.
    counted.update(600000);
    counted.update(16);
    EXPECT_TRUE(counted.getEmissionTimes().empty());
    EXPECT_TRUE(counted.getParticles().empty());
}

TEST(EmitterTest, AnIntervalOfZeroSchedulesNothing) {
    TestEmitter emitter(at(Vector(0, 0, 0)));
    emitter.setRate(5, 0);
    emitter.update(20);
    EXPECT_TRUE(emitter.getEmissionTimes().empty());
    EXPECT_TRUE(emitter.getParticles().empty());
    EXPECT_EQ(emitter.getTime(), 20u);
}

TEST(EmitterTest, DeadParticlesGoAndTheLivingStay) {
    core::seedRandom(3);
    TestEmitter emitter(at(Vector(0, 0, 0)));
    emitter.lifetimes = {50, 5000};
    emitter.setRate(8, 1000);
    emitter.update(1000);
    emitter.update(100);
    emitter.update(100);
    // Switched off before the last step, so no new particle joins and those made so far age 100 ms
    // more, past the short lifetime of 50. The first particle made is a short-lived one, so with
    // an odd count the long-lived ones are still created / 2, rounded down.
    emitter.setActive(false);
    emitter.update(100);
    ASSERT_GE(emitter.created, 8u);
    EXPECT_EQ(emitter.getParticles().size(), emitter.created / 2);
    for (const TestParticle& particle : emitter.getParticles()) {
        EXPECT_EQ(particle.getLifetime(), 5000);
    }
    // An inactive emitter empties once its last particle dies. Each walk
    // leaves the dead particles moved into freed places for the next one, so
    // with all of them dead every walk removes about half.
    emitter.update(5000);
    const std::size_t dead = emitter.getParticles().size();
    // An update of 0 walks the particles without ageing them, so what goes here was already dead.
    // The loop below has a limit, so a particle that is not removed fails the test instead of
    // hanging it.
    emitter.update(0);
    EXPECT_LT(emitter.getParticles().size(), dead);
    for (int walk = 0; walk < 8 && !emitter.getParticles().empty(); ++walk) {
        emitter.update(0);
    }
    EXPECT_TRUE(emitter.getParticles().empty());
}

TEST(EmitterTest, AParticleIsAQuadInItsSpawnPlaneWithOneCellOfTheSheet) {
    core::seedRandom(11);
    TestParticle particle(at(Vector(0, 0, 0)), Vector(4, 2), Vector(0, 0, 0), Vector(0, 0, 0), 100, 0, 2, 4);
    particle.update(0);
    const Vector corners[4] = {Vector(0, -2, 1), Vector(0, 2, 1), Vector(0, 2, -1), Vector(0, -2, -1)};
    for (unsigned int corner = 0; corner < 4; ++corner) {
        const Particle::Vertex& vertex = particle.getVertex(corner);
        expectNear(Vector(vertex.origin[0], vertex.origin[1], vertex.origin[2]), corners[corner]);
        expectNear(Vector(vertex.position[0], vertex.position[1], vertex.position[2]), corners[corner]);
        EXPECT_EQ(vertex.color[0], 1);
        EXPECT_EQ(vertex.color[3], 1);
    }
    const float* first = particle.getVertex(0).textureCoordinate;
    const float* third = particle.getVertex(2).textureCoordinate;
    EXPECT_FLOAT_EQ(third[0] - first[0], 0.5f);
    EXPECT_FLOAT_EQ(third[1] - first[1], 0.25f);
    // The test does not fix which cell is shown, just that the first corner lies on a cell border:
    // with 2 columns and 4 rows, u times 2 and v times 4 must be whole numbers.
    EXPECT_EQ(first[0] * 2, std::floor(first[0] * 2));
    EXPECT_EQ(first[1] * 4, std::floor(first[1] * 4));
    EXPECT_FLOAT_EQ(particle.getVertex(1).textureCoordinate[0], third[0]);
    EXPECT_FLOAT_EQ(particle.getVertex(3).textureCoordinate[1], third[1]);
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(&particle.getVertex(1)) -
                  reinterpret_cast<const std::uint8_t*>(&particle.getVertex(0)),
              60);

    // A quarter turn about the spawn's x axis.
    TestParticle turned(at(Vector(0, 0, 0)), Vector(4, 2), Vector(0, 0, 0), Vector(0, 0, 0), 100, 90, 1, 1);
    // The corner (0, -2, 1) turned by 90 degrees: y becomes -z = -1 and z becomes y = -2.
    const float* origin = turned.getVertex(0).origin;
    expectNear(Vector(origin[0], origin[1], origin[2]), Vector(0, -1, -2));
}

TEST(EmitterTest, TheBaseStepMovesScalesAndFades) {
    TestParticle particle(at(Vector(0, 0, 0)), Vector(4, 2), Vector(1, 0, 0), Vector(0, 10, 0), 100, 0, 1, 1);
    particle.setFadeIn(0.2f);
    particle.setFadeOut(0.6f);
    particle.setScale(2);
    particle.update(5);
    EXPECT_FLOAT_EQ(particle.getAge(), 5);
    EXPECT_FLOAT_EQ(particle.getProgress(), 0.05f);
    // Progress 0.05 is a quarter of the way to the fade-in's end at 0.2. At 0.5, between the two
    // fades, the alpha is 1; at 0.9 it is (1 - 0.9) / (1 - 0.6) = 0.25 again.
    EXPECT_NEAR(particle.getVertex(2).color[3], 0.25f, 1e-6);
    const float* position = particle.getVertex(0).position;
    // The corner (0, -2, 1) doubled is (0, -4, 2); the third argument's x of 1 is added whole, the
    // fourth's y of 10 in proportion to the progress, 10 * 0.05 = 0.5.
    expectNear(Vector(position[0], position[1], position[2]), Vector(1, -4 + 0.5f, 2));
    particle.update(45);
    EXPECT_FLOAT_EQ(particle.getVertex(0).color[3], 1);
    particle.update(40);
    EXPECT_NEAR(particle.getVertex(3).color[3], 0.25f, 1e-6);
}

TEST(EmitterTest, ParticlesArePlacedByTheEmitterAndWhatItFollowsAndStayWhereTheyWerePlaced) {
    FixedEmission emission;
    emission.points = {Vector(1, 1, 1)};
    TestEmitter emitter(at(Vector(10, 0, 0)), emission);
    Probe owner("owner");
    owner.setPosition(Vector(0, 5, 0));
    emitter.setOwner(&owner);
    EXPECT_EQ(emitter.getOwner(), &owner);
    emitter.setRate(1, 100);
    emitter.setBurstCount(1);
    emitter.update(100);
    ASSERT_EQ(emitter.getParticles().size(), 1u);
    // The emission's point, the emitter's position and the owner's add up: 1 + 10 + 0 on x, 1 + 0
    // + 5 on y and 1 on z.
    expectNear(centreOf(emitter.getParticles()[0]), Vector(11, 6, 1));

    emitter.setPosition(Vector(100, 0, 0));
    emitter.update(10);
    expectNear(centreOf(emitter.getParticles()[0]), Vector(11, 6, 1));

    // A turned owner turns the whole placement, the emitter's offset included.
    owner.setDirection(Vector(0, 1, 0));
    owner.setSide(Vector(-1, 0, 0));
    emitter.setPosition(Vector(10, 0, 0));
    // The emitter's offset and the point make (11, 1, 1); the owner's quarter turn about z gives
    // (-1, 11, 1), and its position adds 5 to y.
    expectNear(emitter.getSpawnEntity().getPosition(), Vector(-1, 16, 1));

    // A transformer goes before the owner.
    struct Lift : Transformer {
        core::Matrix getTransformation() const override {
            return core::getTranslationMatrix(Vector(0, 0, 7));
        }
    } lift;
    // The owner stays set but drops out: (11, 1, 1) lifted by 7 is (11, 1, 8), with neither the
    // owner's turn nor its offset.
    emitter.setTransformer(&lift);
    EXPECT_EQ(emitter.getTransformer(), &lift);
    expectNear(emitter.getSpawnEntity().getPosition(), Vector(11, 1, 8));
}

TEST(EmitterTest, AnEmitterIsVisibleWhileWhatItFollowsIs) {
    TestEmitter emitter(at(Vector(0, 0, 0)));
    EXPECT_TRUE(emitter.isVisible());
    Probe owner("owner");
    emitter.setOwner(&owner);
    EXPECT_TRUE(emitter.isVisible());
    owner.visible = false;
    EXPECT_FALSE(emitter.isVisible());
}

using EmitterDrawingTest = EntityWindowTest;

TEST_F(EmitterDrawingTest, ParticlesAreDrawnInOneCallAtTheirPlaces) {
    addGameShaders();
    FixedEmission emission;
    // In the emitter's own axes: y to the right, z down the screen.
    emission.points = {Vector(0, 100, 100), Vector(0, 300, 200), Vector(0, 500, 600)};
    TestEmitter emitter(facingTheScreen(Vector(0, 0, 0)), emission);
    emitter.setTexture("tWhite");
    emitter.size = Vector(10, 10);
    emitter.setRate(3, 100);
    emitter.setBurstCount(1);
    emitter.update(100);
    ASSERT_EQ(emitter.getParticles().size(), 3u);

    display().clear();
    {
        DrawCallRecording recording;
        emitter.render();
        ASSERT_EQ(recording.getCalls().size(), 1u);
        EXPECT_EQ(recording.getCalls()[0].mode, static_cast<GLenum>(GL_QUADS));
        EXPECT_EQ(recording.getCalls()[0].count, 12);
    }
    const veltrane::test::ScreenImage frame = readPixels();
    saveScreenshot("ThreeParticles");
    EXPECT_EQ(frame.count(video::test::WHITE), 3 * 10 * 10);
    for (const auto& [x, y] : {std::pair{100, 100}, std::pair{300, 200}, std::pair{500, 600}}) {
        EXPECT_EQ(frame.at(x, y), video::test::WHITE) << x << ", " << y;
    }
    const GLState after = readGLState();
    EXPECT_EQ(after.program, 0);
    EXPECT_EQ(after.color, (std::array<GLfloat, 4>{1, 1, 1, 1}));
}

TEST_F(EmitterDrawingTest, AnEmptyEmitterDrawsAndBindsNothingSoAMissingShaderShowsWithTheFirstParticle) {
    // This test does not add the game's shaders, so a render that looked one up before checking
    // for particles would already fail at the first call below.
    TestEmitter emitter(facingTheScreen(Vector(512, 384, 0)));
    emitter.setTexture("tWhite");
    const GLState before = readGLState();
    {
        DrawCallRecording recording;
        emitter.render();
        EXPECT_TRUE(recording.getCalls().empty());
    }
    const GLState after = readGLState();
    EXPECT_EQ(after.program, before.program);
    EXPECT_EQ(after.bindings, before.bindings);

    emitter.setRate(1, 100);
    emitter.update(100);
    ASSERT_FALSE(emitter.getParticles().empty());
    expectMissing([&] { emitter.render(); }, "glsSimpleEmitter");
}

// Two cells, red and blue, mixed half and half.
class AnimatedTestEmitter : public AnimatedEmitter<AnimatedTestParticle, FixedEmission> {
public:
    AnimatedTestEmitter() : AnimatedEmitter(at(Vector(0, 0, 0)), FixedEmission{}) {}

protected:
    AnimatedTestParticle createParticle() override {
        AnimatedTestParticle particle{};
        // World positions, used as they are: 40 by 20 around (512, 384). The emitter's own
        // placement does not enter, since this createParticle does not ask for the spawn entity.
        const float corners[4][2] = {{492, 374}, {532, 374}, {532, 394}, {492, 394}};
        for (unsigned int corner = 0; corner < 4; ++corner) {
            AnimatedTestParticle::Vertex& vertex = particle.vertices[corner];
            vertex.interpolation = 0.5f;
            vertex.position[0] = corners[corner][0];
            vertex.position[1] = corners[corner][1];
            // The four corners share the same two coordinates, the middles of the sheet's left and
            // right halves, so the whole quad comes out in one even colour.
            vertex.textureCoordinate0[0] = 0.25f;
            vertex.textureCoordinate0[1] = 0.5f;
            vertex.textureCoordinate1[0] = 0.75f;
            vertex.textureCoordinate1[1] = 0.5f;
        }
        particle.vertices[0].lifetime = 1000;
        return particle;
    }
};

TEST_F(EmitterDrawingTest, TheAnimatedEmitterMixesTheTwoCellsOfEachCorner) {
    addGameShaders();
    addRedBlueSheet();
    AnimatedTestEmitter emitter;
    emitter.setTexture("tRedBlue");
    emitter.setRate(1, 100);
    emitter.setBurstCount(1);
    emitter.update(100);
    ASSERT_EQ(emitter.getParticles().size(), 1u);
    display().clear();
    emitter.render();
    const veltrane::test::ScreenImage frame = readPixels();
    const veltrane::test::Pixel centre = frame.at(512, 384);
    EXPECT_NEAR(centre.red, 128, 3);
    EXPECT_EQ(centre.green, 0);
    EXPECT_NEAR(centre.blue, 128, 3);
    EXPECT_EQ(frame.count(centre), 40 * 20);
    EXPECT_EQ(readGLState().program, 0);
}

}  // namespace
}  // namespace nuvra::scene::test
