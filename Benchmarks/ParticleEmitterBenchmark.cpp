// links: NuvraScene VeltraneTestSupport
// The particle emitter beside plain code doing the same work in the same run:
// an update of 10,000 particles with the base step beside the same step in a
// loop over a std::vector of the same records; 5,000 dead particles removed
// by moving the last into their places beside std::vector::erase; and the
// simple emitter drawing 10,000 particles beside one glDrawArrays of the same
// bytes with the shader and attributes set once. The window is on a private
// X screen with Mesa's software renderer.
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "Nuvra/Scene/BoxEmission.h"
#include "Nuvra/Scene/SimpleEmitter.h"
#include "Nuvra/Video/Renderer.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Nuvra/Video/TextureManager.h"
#include "Support/BuildPaths.h"
#include "Support/PrivateWindow.h"

namespace {

using nuvra::core::Entity;
using nuvra::core::Singleton;
using nuvra::core::Vector;
using nuvra::scene::Particle;

constexpr unsigned int PARTICLES = 10000;
constexpr unsigned int LIFETIME = 1000000000;

Entity facingTheScreen() {
    return Entity(Vector(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0), Vector(0, 1, 0), Vector(1, 1, 1));
}

class BenchParticle : public Particle {
public:
    using Particle::Particle;
};

// All its particles at once from one burst over a 640 x 480 box, then no more.
class BenchEmitter : public nuvra::scene::SimpleEmitter<BenchParticle, nuvra::scene::BoxEmission> {
public:
    BenchEmitter()
        : SimpleEmitter(facingTheScreen(),
                        nuvra::scene::BoxEmission(nuvra::core::Box(Vector(0, 0, 0), Vector(0, 640, 480)))) {
        setTexture("tBench");
        setRate(PARTICLES, 1);
        setBurstCount(1);
        update(1);
        setActive(false);
    }

protected:
    BenchParticle createParticle() override {
        return BenchParticle(getSpawnEntity(), Vector(4, 4), Vector(0, 0, 0), Vector(0, 10, 0), LIFETIME, 0,
                             1, 1);
    }
};

std::vector<BenchParticle> plainRecords() {
    return std::vector<BenchParticle>(
        PARTICLES,
        BenchParticle(facingTheScreen(), Vector(4, 4), Vector(0, 0, 0), Vector(0, 10, 0), LIFETIME, 0, 1, 1));
}

void BM_EmitterUpdate(benchmark::State& state) {
    BenchEmitter emitter;
    for (auto _ : state) {
        emitter.update(1);
    }
    state.SetItemsProcessed(state.iterations() * emitter.getParticles().size());
}
BENCHMARK(BM_EmitterUpdate);

void BM_PlainLoopUpdate(benchmark::State& state) {
    std::vector<BenchParticle> particles = plainRecords();
    for (auto _ : state) {
        for (BenchParticle& particle : particles) {
            particle.update(1);
        }
        benchmark::DoNotOptimize(particles.data());
    }
    state.SetItemsProcessed(state.iterations() * particles.size());
}
BENCHMARK(BM_PlainLoopUpdate);

// Every other particle dead.
std::vector<BenchParticle> halfDead() {
    std::vector<BenchParticle> particles = plainRecords();
    for (unsigned int index = 0; index < PARTICLES; index += 2) {
        particles[index].setAge(LIFETIME * 2.0f);
    }
    return particles;
}

void BM_RemoveDeadBySwapping(benchmark::State& state) {
    const std::vector<BenchParticle> start = halfDead();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<BenchParticle> particles = start;
        state.ResumeTiming();
        // A dead particle moved into a freed place waits for the next walk.
        while (particles.size() > PARTICLES / 2) {
            nuvra::scene::removeDeadParticles(particles);
        }
        benchmark::DoNotOptimize(particles.data());
    }
    state.SetItemsProcessed(state.iterations() * PARTICLES / 2);
}
BENCHMARK(BM_RemoveDeadBySwapping);

void BM_RemoveDeadByErasing(benchmark::State& state) {
    const std::vector<BenchParticle> start = halfDead();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<BenchParticle> particles = start;
        state.ResumeTiming();
        for (auto particle = particles.begin(); particle != particles.end();) {
            particle =
                particle->getAge() > particle->getLifetime() ? particles.erase(particle) : particle + 1;
        }
        benchmark::DoNotOptimize(particles.data());
    }
    state.SetItemsProcessed(state.iterations() * PARTICLES / 2);
}
BENCHMARK(BM_RemoveDeadByErasing);

// The window in the screen projection with the game's shaders and a white 4 x 4 "tBench".
class DrawingScene {
public:
    DrawingScene() {
        Singleton<nuvra::video::ShaderManager>::getInstance().addDirectory(
            veltrane::test::sourcePath("Data/Shaders"));
        auto* texture = new nuvra::video::Texture("tBench", Vector(4, 4), nuvra::video::Texture::RGBA,
                                                  nuvra::video::Texture::LINEAR);
        const std::vector<unsigned char> texels(4 * 4 * 4, 255);
        texture->upload(texels.data());
        Singleton<nuvra::video::TextureManager>::getInstance().add("tBench", texture);
    }

private:
    veltrane::benchmarks::PrivateWindow window;
};

void BM_SimpleEmitterRender(benchmark::State& state) {
    DrawingScene scene;
    BenchEmitter emitter;
    // The driver compiles the program's variant at its first draw.
    emitter.render();
    for (auto _ : state) {
        emitter.render();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * emitter.getParticles().size());
}
BENCHMARK(BM_SimpleEmitterRender);

void BM_OneDrawArraysOfTheSameBytes(benchmark::State& state) {
    DrawingScene scene;
    BenchEmitter emitter;
    nuvra::video::Shader& shader =
        Singleton<nuvra::video::ShaderManager>::getInstance().get("glsSimpleEmitter");
    shader.bind();
    shader.setUniform("texture", 0);
    Singleton<nuvra::video::TextureManager>::getInstance().get("tBench").bind(0);
    const auto* records = reinterpret_cast<const float*>(emitter.getParticles().data());
    const auto location = [](const char* name) {
        return static_cast<GLuint>(nuvra::video::Shader::getAttributeLocation(name));
    };
    const GLuint attributes[] = {location("position"), location("textureCoordinate0"), location("color")};
    const int components[] = {3, 2, 4};
    const int offsets[] = {10, 13, 0};
    for (int attribute = 0; attribute < 3; ++attribute) {
        glEnableVertexAttribArray(attributes[attribute]);
        glVertexAttribPointer(attributes[attribute], components[attribute], GL_FLOAT, GL_FALSE,
                              sizeof(Particle::Vertex), records + offsets[attribute]);
    }
    const auto vertices = static_cast<GLsizei>(emitter.getParticles().size() * 4);
    glDrawArrays(GL_QUADS, 0, vertices);
    for (auto _ : state) {
        glDrawArrays(GL_QUADS, 0, vertices);
        glFinish();
    }
    for (GLuint attribute : attributes) {
        glDisableVertexAttribArray(attribute);
    }
    nuvra::video::Shader::unbind();
    state.SetItemsProcessed(state.iterations() * emitter.getParticles().size());
}
BENCHMARK(BM_OneDrawArraysOfTheSameBytes);

}  // namespace
