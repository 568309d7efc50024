/*
 * Prepares a world with a fixed seed and the resources the scene draws with, then offers steps to
 * load the scene, aim its camera and read textures back as pictures. SetUp puts the settings into
 * a known state, copies the listed files into the test's own data directories, registers those
 * with the managers and creates the world last. It does not load the scene: a test calls loadScene
 * for that, and lookAt after it. Settings, managers, world and scene are singletons, so later
 * steps find what earlier ones left there.
 */
#include "TerrainFixture.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Scene/ScopedCamera.h"
#include "Nuvra/Video/AnimationManager.h"
#include "Nuvra/Video/ModelManager.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Nuvra/Video/Tests/Support/BuiltInFont.h"
#include "Nuvra/Video/TextureManager.h"
#include "Support/BuildPaths.h"
#include "Support/ManualTicks.h"
#include "Veltrane/Client/Scene/CullCalculator.h"
#include "Veltrane/Client/Scene/HeightfieldManager.h"
#include "Veltrane/Client/Scene/WorldScene.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {

using nuvra::core::Singleton;

void TerrainFixture::SetUp() {
    InstalledResourceTest::SetUp();
    // Both effects start switched off, in the setting and in the shader define alike; a test that
    // needs one switches it on itself.
    setShadows(false);
    setBumpMapping(false);
    Singleton<nuvra::core::StringManager>::getInstance().set("vVegetation", true);
    // The players' colours, which the orders' lines take, are their empires'.
    Singleton<nuvra::core::StringManager>::getInstance().set("gAllianceColors", false);
    // The weather's own tests switch it on with what it draws with.
    Singleton<nuvra::core::StringManager>::getInstance().set("vEnvironmentalEffects", false);
    // The grid and the post effects cover the whole view; their own tests switch them on.
    for (const char* layer : {"gGrid", "vBloom", "vDesaturation"}) {
        Singleton<nuvra::core::StringManager>::getInstance().set(layer, false);
    }
    // Only what the ground draws with, so that the window's start stays short.
    std::vector<std::string> textures = {"GroundMask0.png", "GroundMask1.png", "GroundMask2.png"};
    // Nine pictures for each climate, 27 in all: the grounds 0 to 6, such as ArcticGround0.png,
    // the vegetation and the sky.
    for (const char* climate : {"Arctic", "Desert", "Tropical"}) {
        for (int ground = 0; ground < 7; ++ground) {
            textures.push_back(std::string(climate) + "Ground" + std::to_string(ground) + ".png");
        }
        textures.push_back(std::string(climate) + "Vegetation.png");
        textures.push_back(std::string(climate) + "Sky.png");
    }
    // The settlements' buildings, name frames and streets, the water, the fog's
    // blots and the orders' lines.
    for (const char* picture : {"City0.png", "City0Normal.png", "CityNameFrame.png", "City0Streets.png",
                                "MegaCity0Streets.png", "Water0.png", "Water1.png", "Water2.png",
                                "Water3.png", "FogOfWarMask.png", "ShadowMask.png", "MovementLine.png"}) {
        textures.push_back(picture);
    }
    // The actors' own and their effects'.
    for (const auto& file : std::filesystem::directory_iterator(test::sourcePath("Data/Textures"))) {
        const std::string name = file.path().filename().string();
        // rfind with position 0 can match only at the start, so this tests for a prefix: Unit0.png
        // is taken, a name with Unit further on is not.
        if (name.rfind("Unit", 0) == 0 || name.rfind("Operation", 0) == 0) {
            textures.push_back(name);
        }
    }
    for (const char* effect :
         {"SnowChunks.png", "GrassChunks.png", "DirtChunks.png", "MudChunks.png", "Dust.png", "Blood.png",
          "GenericExplosion.png", "Plasma.png", "Snow.png", "Rain.png", "ClusterExplosion0.png",
          "ClusterExplosion1.png", "ClusterExplosion2.png", "NuclearExplosion.png"}) {
        textures.push_back(effect);
    }
    // copy_file throws when the source is missing or the target already exists, so a name may
    // stand in the list only once. It creates no directories either: Data/Textures must exist by
    // now.
    for (const std::string& texture : textures) {
        std::filesystem::copy_file(test::sourcePath("Data/Textures/" + texture),
                                   path("Data/Textures/" + texture));
    }
    // Each shader needs its .gls file and the sources it is built from, and some share one: both
    // seven-step blurs come with the single Blur7.frag. A shader that a newly drawn layer uses has
    // to be added here.
    for (const char* shader : {"Ground.gls",
                               "Ground.frag",
                               "Terrain.vert",
                               "Groundmap.gls",
                               "Groundmap.frag",
                               "Textured.vert",
                               "Illumination.gls",
                               "Illumination.frag",
                               "Default.gls",
                               "Default.frag",
                               "Surface.vert",
                               "Actor.gls",
                               "Actor.frag",
                               "SimpleEmitter.gls",
                               "SimpleEmitter.vert",
                               "SimpleEmitter.frag",
                               "AnimatedEmitter.gls",
                               "AnimatedEmitter.vert",
                               "AnimatedEmitter.frag",
                               "Sequence.gls",
                               "Sequence.vert",
                               "Sequence.frag",
                               "Mask.gls",
                               "Mask.frag",
                               "FogOfWar.gls",
                               "FogOfWar.frag",
                               "Feature.gls",
                               "Feature.frag",
                               "Water.gls",
                               "Water.vert",
                               "Water.frag",
                               "ShadowMap.gls",
                               "ShadowMap.frag",
                               "ShadowMapAlpha.gls",
                               "ShadowMapAlpha.frag",
                               "HorizontalBlur5.gls",
                               "HorizontalBlur5.frag",
                               "VerticalBlur5.gls",
                               "VerticalBlur5.frag",
                               "PostEffect.vert",
                               "HorizontalBlur7.gls",
                               "VerticalBlur7.gls",
                               "Blur7.frag",
                               "ScreenBlend.gls",
                               "ScreenBlend.frag",
                               "Desaturation.gls",
                               "Desaturation.frag"}) {
        std::filesystem::copy_file(test::sourcePath(std::string("Data/Shaders/") + shader),
                                   path(std::string("Data/Shaders/") + shader));
    }
    // The directories are registered once the files are in them.
    Singleton<nuvra::video::TextureManager>::getInstance().addDirectory("../Data/Textures/");
    Singleton<nuvra::video::ShaderManager>::getInstance().addDirectory("../Data/Shaders/");
    // The cities, the climates' plants and trees and the actors, which the
    // world scene's load builds on, and the actors' animations.
    std::filesystem::create_directories(path("Data/Models"));
    for (const char* model : {"City0.mdl", "MegaCity0.mdl", "ArcticVegetation.mdl", "DesertVegetation.mdl",
                              "TropicalVegetation.mdl", "Unit0.mdl", "Unit1.mdl", "Unit2.mdl",
                              "Operation0.mdl", "Operation1.mdl", "Operation2.mdl"}) {
        std::filesystem::copy_file(test::sourcePath(std::string("Data/Models/") + model),
                                   path(std::string("Data/Models/") + model));
    }
    Singleton<nuvra::video::ModelManager>::getInstance().addDirectory("../Data/Models/");
    // The animations are read straight from the source tree, without a copy in the test's
    // directory.
    Singleton<nuvra::video::AnimationManager>::getInstance().addDirectory(
        test::sourcePath("Data/Animations/"));
    // The settlements' names and the font they are written in.
    Singleton<nuvra::core::StringManager>::getInstance().setFromFile(
        test::sourcePath("Data/Languages/English.lng"), nullptr);
    nuvra::video::test::registerBuiltInFont();
    std::filesystem::create_directories(path("Data/Heightfields"));
    // Takes over all heightfields found in the source directory, so a new one needs no entry here.
    for (const auto& tile : std::filesystem::directory_iterator(test::sourcePath("Data/Heightfields"))) {
        std::filesystem::copy_file(tile.path(), path("Data/Heightfields/" + tile.path().filename().string()));
    }
    Singleton<HeightfieldManager>::getInstance().addDirectory("../Data/Heightfields/");
    // The fixed seed gives each test the same world to start from.
    createWorld(WORLD_SEED);
}

// Replaces the world in the singleton. The size is set before the world is created, because the
// creation is given nothing but the seed.
void TerrainFixture::createWorld(unsigned int seed, unsigned int size) {
    shared::world::World& world = Singleton<shared::world::World>::getInstance();
    world.clear(false);
    world.setSize(size);
    world.createWorldFromSeed(seed);
}

// Not part of SetUp, so only tests that show these pictures pay for them. Call it once per test at
// most: a second copy onto the same files would throw.
void TerrainFixture::installSplashPictures() const {
    for (const char* picture : {"NuvraStudiosLogo.png", "LoadingDot.png"}) {
        std::filesystem::copy_file(test::sourcePath(std::string("Data/Textures/") + picture),
                                   path(std::string("Data/Textures/") + picture));
    }
}

// The manual ticks last for the whole load and end on return. The maps are rendered and the
// projection updated only after load has set up the scene.
void TerrainFixture::loadScene() {
    const ManualTicks ticks;
    WorldScene& scene = Singleton<WorldScene>::getInstance();
    scene.load();
    scene.renderMaps();
    scene.updateProjection();
}

// Puts the camera at its usual offset from a point 2.5 grid units below the given one in y: for
// grid (10, 10) that is the offset from (10, 7.5). Frustum, culling and light are then updated in
// this order, as each new camera position calls for. The camera keeps its position on return, but
// is no longer the current one by this scope.
void TerrainFixture::lookAt(const nuvra::core::Vector& grid) {
    WorldScene& scene = Singleton<WorldScene>::getInstance();
    scene.getCamera()->setPosition(Singleton<shared::world::World>::getInstance().getWorldPosition(
                                       grid - nuvra::core::Vector(0, 2.5f, 0)) +
                                   WorldScene::cameraOffset);
    const nuvra::scene::ScopedCamera filming(scene.getCamera());
    scene.getViewFrustum()->update();
    Singleton<CullCalculator>::getInstance().update();
    scene.updateLight();
}

// Setting and define are changed together so that the code and the shaders agree. Nothing is built
// here: shaders that are already built take the new value only with another build.
void TerrainFixture::setBumpMapping(bool on) {
    Singleton<nuvra::core::StringManager>::getInstance().set("vBumpMapping", on);
    Singleton<nuvra::video::ShaderManager>::getInstance().setDefine("BUMPMAPPING", on ? "1" : "0");
}

// Like the bump mapping, this needs a build afterwards once the shaders exist.
void TerrainFixture::setShadows(bool on) {
    Singleton<nuvra::core::StringManager>::getInstance().set("vShadows", on);
    Singleton<nuvra::video::ShaderManager>::getInstance().setDefine("SHADOWS", on ? "1" : "0");
}

// Copies a texture into a picture without its alpha. The texture must be known to the texture
// manager, and its size there must match the texels read back.
veltrane::test::ScreenImage TerrainFixture::mapPicture(const std::string& texture) {
    const nuvra::video::Texture& map = Singleton<nuvra::video::TextureManager>::getInstance().get(texture);
    const int width = static_cast<int>(map.getSize().getX());
    const int height = static_cast<int>(map.getSize().getY());
    const std::vector<std::uint8_t> texels = getTexels(map.getHandle());
    veltrane::test::ScreenImage picture(width, height);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            // OpenGL delivers the bottom row first, the picture starts at the top, so the rows are
            // turned over. In a texture 2 wide and 4 high, row 0 and column 1 read from 4 * (3 * 2
            // + 1) = 28.
            const std::size_t texel = 4 * (static_cast<std::size_t>(height - 1 - row) * width + column);
            picture.set(column, row, {texels[texel], texels[texel + 1], texels[texel + 2]});
        }
    }
    return picture;
}

}  // namespace veltrane::client::scene
