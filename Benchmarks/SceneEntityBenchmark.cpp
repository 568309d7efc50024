// links: NuvraScene VeltraneTestSupport
// The material and model entities beside the same work done by hand in the
// same run: two materials, each of four uniforms and three textures, bound
// and released in turn, beside the same OpenGL calls with the program, the
// uniform locations and the texture names looked up once; and a looping
// 20-part model entity updated and drawn, beside sampling its animation and
// drawing the same 20 meshes directly. The window is on a private X screen
// with Mesa's software renderer.
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Nuvra/Scene/Camera.h"
#include "Nuvra/Scene/MaterialEntity.h"
#include "Nuvra/Scene/ModelEntity.h"
#include "Nuvra/Video/Animation.h"
#include "Nuvra/Video/AnimationManager.h"
#include "Nuvra/Video/MeshManager.h"
#include "Nuvra/Video/ModelManager.h"
#include "Nuvra/Video/Renderer.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Nuvra/Video/TextureManager.h"
#include "Support/PrivateWindow.h"
#include "Support/TemporaryDirectory.h"

namespace {

using nuvra::core::Color;
using nuvra::core::Singleton;
using nuvra::core::Vector;
using nuvra::scene::MaterialEntity;
using nuvra::scene::ModelEntity;

// Parts in the crowd model, and the items both model benchmarks count per iteration, so that their
// rates compare part for part.
constexpr int PARTS = 20;
// Both model benchmarks advance their animation by this same step, so they sample it at the same
// spacing.
constexpr unsigned int FRAME_MILLISECONDS = 16;
// Textures per material. Twice as many are made, and texture number / UNITS picks the material
// while number % UNITS picks the unit.
constexpr unsigned int UNITS = 3;

// The output depends on all four uniforms. A GLSL compiler may drop a uniform that has no effect,
// and its location would then be -1.
const char* const FRAGMENT =
    "uniform sampler2D base;\n"
    "uniform ivec4 steps;\n"
    "uniform float strength;\n"
    "uniform vec4 tint;\n"
    "void main() {\n"
    "    gl_FragColor = tint * strength * float(steps.x) * texture2D(base, gl_TexCoord[0].st);\n"
    "}\n";

// The window with the shader "glsBench", textures "tBench0" to "tBench5" and
// two materials of them, one on units 0 to 2 with textures 0 to 2, the other
// with textures 3 to 5.
class MaterialScene {
public:
    MaterialScene() : first(placement()), second(placement()) {
        // The .gls file refers to the two sources by name, and all three are written before the
        // shader is given its path.
        files.writeFile("Bench.vert", "void main() { gl_Position = ftransform(); }\n");
        files.writeFile("Bench.frag", FRAGMENT);
        files.writeFile("Bench.gls", "VertexShader = Bench.vert\nFragmentShader = Bench.frag\n");
        Singleton<nuvra::video::ShaderManager>::getInstance().add(
            "glsBench", new nuvra::video::Shader("glsBench", files / "Bench.gls"));
        const std::vector<std::uint8_t> texels(4 * 4 * 4, 200);
        for (unsigned int texture = 0; texture < 2 * UNITS; ++texture) {
            const std::string name = "tBench" + std::to_string(texture);
            auto* made = new nuvra::video::Texture(name, Vector(4, 4), nuvra::video::Texture::RGBA,
                                                   nuvra::video::Texture::NEAREST);
            made->upload(texels.data());
            Singleton<nuvra::video::TextureManager>::getInstance().add(name, made);
        }
        // Shader and uniform values are the same in both materials and only the textures differ,
        // so going from one to the other changes the binding on every unit. These values must
        // match the literals in BM_MaterialCallsLookedUpOnce, or the two benchmarks no longer do
        // the same work.
        for (MaterialEntity* material : {&first, &second}) {
            material->setShader("glsBench");
            material->setUniform("base", 0);
            material->setUniform("steps", MaterialEntity::IntVector{1, 2, 3, 4});
            material->setUniform("strength", 0.5f);
            material->setUniform("tint", Color(0, 1, 0, 1));
        }
        // Unit 1, for example, gets tBench1 in the first material and tBench4 in the second.
        for (unsigned int unit = 0; unit < UNITS; ++unit) {
            first.setTexture("tBench" + std::to_string(unit), unit);
            second.setTexture("tBench" + std::to_string(UNITS + unit), unit);
        }
    }

    static nuvra::core::Entity placement() {
        return nuvra::core::Entity(Vector(0, 0, 0), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1),
                                   Vector(1, 1, 1));
    }

    // Members are constructed in the order of declaration, so the window and the directory exist
    // before the materials and before the constructor's body, which uploads textures and writes
    // files. Destruction runs the other way, and the materials go while the window is still there.
    veltrane::benchmarks::PrivateWindow window;
    veltrane::test::TemporaryDirectory files;
    MaterialEntity first;
    MaterialEntity second;
};

// Nothing is drawn between begin and end, so the time is that of setting and releasing state
// alone.
void BM_MaterialBeginAndEnd(benchmark::State& state) {
    MaterialScene scene;
    for (auto _ : state) {
        for (MaterialEntity* material : {&scene.first, &scene.second}) {
            material->beginMaterial();
            material->endMaterial();
        }
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_MaterialBeginAndEnd);

void BM_MaterialCallsLookedUpOnce(benchmark::State& state) {
    MaterialScene scene;
    const nuvra::video::Shader& shader =
        Singleton<nuvra::video::ShaderManager>::getInstance().get("glsBench");
    // The program and its uniform locations are fetched before the timed loop, which leaves only
    // OpenGL calls inside it.
    const GLhandleARB program = shader.getProgram();
    const GLint base = shader.getUniformLocation("base");
    const GLint steps = shader.getUniformLocation("steps");
    const GLint strength = shader.getUniformLocation("strength");
    const GLint tint = shader.getUniformLocation("tint");
    std::array<std::array<GLuint, UNITS>, 2> textures{};
    for (unsigned int texture = 0; texture < 2 * UNITS; ++texture) {
        // Texture 4 lands in textures[1][1], since 4 / 3 = 1 and 4 % 3 = 1: the second material's
        // unit 1, as in MaterialScene.
        textures[texture / UNITS][texture % UNITS] = Singleton<nuvra::video::TextureManager>::getInstance()
                                                         .get("tBench" + std::to_string(texture))
                                                         .getHandle();
    }
    for (auto _ : state) {
        for (const std::array<GLuint, UNITS>& material : textures) {
            // The program must be in use before the uniforms are set, because glUniform calls act
            // on the current program.
            glUseProgramObjectARB(program);
            glUniform1iARB(base, 0);
            glUniform4iARB(steps, 1, 2, 3, 4);
            glUniform1fARB(strength, 0.5f);
            glUniform4fARB(tint, 0, 1, 0, 1);
            for (unsigned int unit = 0; unit < UNITS; ++unit) {
                // glBindTexture acts on the active unit, so the unit is selected first each time.
                glActiveTextureARB(GL_TEXTURE0_ARB + unit);
                glBindTexture(GL_TEXTURE_2D, material[unit]);
            }
            glUseProgramObjectARB(0);
        }
    }
    // The textures' bind cache no longer tells the truth.
    nuvra::video::Texture::resetBindings();
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_MaterialCallsLookedUpOnce);

// The window in the screen projection with the model "mdlCrowd" of 20
// triangle parts and its looping animation "anmCrowd", which moves every
// part along x over three key frames.
class ModelScene {
public:
    ModelScene() {
        std::string model = "[Origins]\n";
        std::string animation = "[Header]\nFrames = 3\nFrameRate = 4\n";
        for (int part = 0; part < PARTS; ++part) {
            const std::string name = "Part" + std::to_string(part);
            // Every part is listed under [Origins], while its own section in the animation text
            // can be written in the same pass.
            model += name + " = 0 0 0 0 0 0 1 0 0 0\n";
            animation += "[" + name + "]\n";
            for (int frame = 0; frame < 3; ++frame) {
                // The first number moves with the frame and the second keeps the parts apart: part
                // 3 in frame 2 starts with 20 60.
                animation += "Pose" + std::to_string(frame) + " = " + std::to_string(10 * frame) + " " +
                             std::to_string(20 * part) + " 0 0 0 0 1 0 0 0\n";
            }
        }
        // The part sections need a second pass: a [Part0] header written earlier would end
        // [Origins] before all parts were listed.
        for (int part = 0; part < PARTS; ++part) {
            model += "[Part" + std::to_string(part) +
                     "]\nVertex0 = 0 0 0\nVertex1 = 10 0 0\nVertex2 = 0 10 0\nFace0 = 0 1 2\n";
        }
        files.writeFile("Crowd.mdl", model);
        files.writeFile("Crowd.anm", animation);
        Singleton<nuvra::video::ModelManager>::getInstance().add(
            "mdlCrowd", new nuvra::video::Model("mdlCrowd", files / "Crowd.mdl"));
        Singleton<nuvra::video::AnimationManager>::getInstance().add(
            "anmCrowd", new nuvra::video::Animation("anmCrowd", files / "Crowd.anm"));
        // The current camera is shared state that outlives a scene, so it is cleared here.
        nuvra::scene::Camera::setCurrent(nullptr);
    }

    veltrane::benchmarks::PrivateWindow window;
    veltrane::test::TemporaryDirectory files;
};

void BM_ModelEntityUpdateAndRender(benchmark::State& state) {
    ModelScene scene;
    ModelEntity crowd(Vector(100, 20, 0), "mdlCrowd");
    // Looping keeps the animation running however many iterations the benchmark takes.
    crowd.queueAnimation("anmCrowd", ModelEntity::LOOP);
    for (auto _ : state) {
        crowd.update(FRAME_MILLISECONDS);
        crowd.render();
    }
    state.SetItemsProcessed(state.iterations() * PARTS);
}
BENCHMARK(BM_ModelEntityUpdateAndRender);

void BM_AnimationFrameAndDirectDrawing(benchmark::State& state) {
    ModelScene scene;
    const nuvra::video::Animation& animation =
        Singleton<nuvra::video::AnimationManager>::getInstance().get("anmCrowd");
    // The same position as the crowd entity in BM_ModelEntityUpdateAndRender.
    const nuvra::core::Entity placement(Vector(100, 20, 0), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1),
                                        Vector(1, 1, 1));
    std::vector<nuvra::video::Mesh*> meshes;
    // The meshes are looked up once by part name, in the order in which a frame lists its parts.
    // The timed loop pairs them by position alone, so every frame must list the same parts in the
    // same order.
    for (const auto& part : animation.getFrame(0)) {
        meshes.push_back(&Singleton<nuvra::video::MeshManager>::getInstance().get(part.first));
    }
    nuvra::video::Renderer& renderer = Singleton<nuvra::video::Renderer>::getInstance();
    unsigned int time = 0;
    for (auto _ : state) {
        // The remainder keeps the time below the duration and carries the overshoot into the next
        // round: if the duration were 100, 96 + 16 would give 12.
        time = (time + FRAME_MILLISECONDS) % animation.getDuration();
        const nuvra::video::FrameMap frame = animation.getFrame(time);
        renderer.pushMatrix();
        renderer.multiplyMatrix(placement.getTransformation());
        auto mesh = meshes.begin();
        for (const auto& part : frame) {
            // Each part's matrix is pushed on top of the placement and popped after its draw, so
            // that one part's pose does not carry over to the next.
            renderer.pushMatrix();
            renderer.multiplyMatrix(part.second);
            (*mesh)->bind();
            (*mesh)->draw();
            (*mesh)->unbind();
            renderer.popMatrix();
            ++mesh;
        }
        renderer.popMatrix();
    }
    state.SetItemsProcessed(state.iterations() * PARTS);
}
BENCHMARK(BM_AnimationFrameAndDirectDrawing);

}  // namespace
