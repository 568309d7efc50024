/*
 * Prepares a world with two players and gives tests the means to place units and operations in it,
 * draw their models and count the pixels of a player's colour. SetUp has to run before the
 * helpers, which use its players and resources. drawModels goes through viewFrom, so culling and
 * picking agree with the picture drawn.
 */
#include "ActorModelFixture.h"

#include <filesystem>
#include <string>

#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Scene/ScopedCamera.h"
#include "Nuvra/Video/AnimationManager.h"
#include "Nuvra/Video/ModelManager.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Nuvra/Video/TextureManager.h"
#include "Support/BuildPaths.h"
#include "Veltrane/Client/Scene/CullCalculator.h"
#include "Veltrane/Client/Scene/IntersectionCalculator.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using shared::world::World;

void ActorModelFixture::SetUp() {
    MountainWorldFixture::SetUp();
    setSetting("gAllianceColors", false);
    setSetting("vBumpMapping", false);
    Singleton<nuvra::video::ShaderManager>::getInstance().addDirectory(test::sourcePath("Data/Shaders/"));
    // Only the actors' own: building every texture of the game takes long.
    nuvra::video::TextureManager& textures = Singleton<nuvra::video::TextureManager>::getInstance();
    for (const auto& file : std::filesystem::directory_iterator(test::sourcePath("Data/Textures"))) {
        const std::string stem = file.path().stem().string();
        // A match at position 0 means that the name starts so; a stem UnitX would be registered as
        // tUnitX.
        if (stem.rfind("Unit", 0) == 0 || stem.rfind("Operation", 0) == 0) {
            textures.add("t" + stem, new nuvra::video::Texture("t" + stem, file.path().string()));
        }
    }
    Singleton<nuvra::video::ModelManager>::getInstance().addDirectory(test::sourcePath("Data/Models/"));
    Singleton<nuvra::video::AnimationManager>::getInstance().addDirectory(
        test::sourcePath("Data/Animations/"));
    World& world = Singleton<World>::getInstance();
    for (unsigned int slot = 0; slot < 8; ++slot) {
        world.setSlot(slot, World::OPEN);
    }
    local = world.createPlayer(0, "Sky Owl", -1);
    other = world.createPlayer(1, "Heron", -1);
    local->setEmpire(0);
    other->setEmpire(1);
    // The same 0 that local was created with, so the world takes that player as its own.
    world.setLocalPlayerID(0);
}

shared::world::Unit* ActorModelFixture::addUnit(unsigned int type, shared::world::Player* owner,
                                                const Vector& cell, unsigned int worldState,
                                                const Vector& lastCell) {
    shared::world::Territory* territory = territoryAt(cell.getX(), cell.getY());
    shared::world::Unit* unit = Singleton<World>::getInstance().createUnit(type, owner, territory);
    territory->addUnit(unit, false, nullptr);
    unit->setOffset(Vector());
    unit->setTargetOffset(Vector());
    // A negative x, the default, means no last cell, and the unit's last territory is left alone.
    if (lastCell.getX() >= 0) {
        unit->setLastTerritory(territoryAt(lastCell.getX(), lastCell.getY()));
    }
    unit->setLastOffset(Vector());
    unit->setState(worldState, false);
    return unit;
}

shared::world::Operation* ActorModelFixture::addOperation(unsigned int type, const Vector& cell) {
    shared::world::Territory* territory = territoryAt(cell.getX(), cell.getY());
    shared::world::Operation* operation =
        Singleton<World>::getInstance().createOperation(type, local, territory);
    // Entered with both the player and the territory; the owner is local in every case.
    local->addOperation(operation);
    territory->addOperation(operation, false, nullptr);
    operation->setOffset(Vector());
    return operation;
}

void ActorModelFixture::setSetting(const char* key, bool value) {
    Singleton<nuvra::core::StringManager>::getInstance().set(key, value);
}

veltrane::test::ScreenImage ActorModelFixture::drawModels(const std::vector<ActorModel*>& models,
                                                          const Vector& eye, const Vector& target) {
    viewFrom(eye, target);
    // The scope inside viewFrom has ended by now, so the camera is made current again for the
    // drawing.
    const nuvra::scene::ScopedCamera filming(&camera);
    display().clear();
    for (ActorModel* model : models) {
        model->render();
    }
    return readPixels();
}

// The eye must not lie straight above or below the target, where the y-up vector would be parallel
// to the view.
void ActorModelFixture::viewFrom(const Vector& eye, const Vector& target) {
    camera.setPosition(eye);
    camera.lookAt(target, Vector(0, 1, 0));
    const nuvra::scene::ScopedCamera measuring(&camera);
    // Order matters: the frustum is taken from the current camera, and the culling then works from
    // the frustum.
    frustum.update();
    CullCalculator& culling = Singleton<CullCalculator>::getInstance();
    culling.setViewFrustum(&frustum);
    culling.update();
    Singleton<IntersectionCalculator>::getInstance().setViewFrustum(&frustum);
}

// The colour must not be black, since its squared length is a divisor.
long ActorModelFixture::countTinted(const veltrane::test::ScreenImage& image,
                                    const nuvra::core::Color& color) {
    const Vector tint(color.getR(), color.getG(), color.getB());
    long tinted = 0;
    for (int y = 0; y < image.getHeight(); ++y) {
        for (int x = 0; x < image.getWidth(); ++x) {
            const veltrane::test::Pixel pixel = image.at(x, y);
            const Vector shown(pixel.red, pixel.green, pixel.blue);
            // The part of the pixel along the tint. For pure red, (200, 10, 10) leaves a rest of
            // about 14 against a tenth of 20 and counts; (200, 20, 20) leaves about 28 and does
            // not.
            const Vector along = tint * ((shown * tint) / (tint * tint));
            // Pixels of length 40 or less are left out, the black background among them.
            tinted += shown.length() > 40 && (shown - along).length() < shown.length() / 10 ? 1 : 0;
        }
    }
    return tinted;
}

}  // namespace veltrane::client::scene
