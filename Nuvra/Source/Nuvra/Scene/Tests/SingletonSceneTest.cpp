#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "Nuvra/Core/SingletonManager.h"
#include "Nuvra/Scene/Container.h"
#include "Nuvra/Scene/MaterialEntityManager.h"
#include "Nuvra/Scene/MeshEntity.h"
#include "Nuvra/Scene/ModelEntity.h"
#include "Nuvra/Scene/Tests/Probe.h"
#include "Nuvra/Video/Model.h"
#include "Nuvra/Video/ModelManager.h"
#include "Nuvra/Video/Tests/Support/ModelFileTest.h"

namespace nuvra::scene::test {
namespace {

using core::Singleton;
using core::SingletonManager;
using core::Vector;

// One part resting at the origin: a 10 x 10 square.
const std::string CRATE =
    "[Origins]\n"
    "Crate = 0 0 0 0 0 0 1 0 0 0\n"
    "[Crate]\n"
    "Vertex0 = 0 0 0\nVertex1 = 10 0 0\nVertex2 = 10 10 0\nVertex3 = 0 10 0\n"
    "Face0 = 0 1 2\nFace1 = 0 2 3\n";

// A scene that is a singleton, as the client's scenes are, and makes its
// entities after its own construction: the material entity manager they
// sign in with therefore comes after the scene in the registry and goes
// before it, while the scene still owns them.
class OwningScene : public Container, public Singleton<OwningScene> {
public:
    OwningScene() : Container(originPlacement()) {}
    ~OwningScene() override {
        remove(mesh.get());
        remove(model.get());
        mesh.reset();
        model.reset();
    }

    void populate() {
        mesh = std::make_unique<MeshEntity>(Vector(0, 0, 0), "mshCrate");
        model = std::make_unique<ModelEntity>(Vector(20, 0, 0), "mdlCrate");
        add(mesh.get());
        add(model.get());
    }

    std::unique_ptr<MeshEntity> mesh;
    std::unique_ptr<ModelEntity> model;
};

bool isRegistered(const std::type_info& type) { return SingletonManager::getInstance().find(type.name()); }

using SingletonSceneTest = video::test::ModelFileTest;

TEST_F(SingletonSceneTest, ASceneOwningEntitiesMadeAfterItGoesWithTheRestOfTheSingletons) {
    Singleton<video::ModelManager>::getInstance().add(
        "mdlCrate", new video::Model("mdlCrate", write("Crate.mdl", CRATE)));
    OwningScene& scene = Singleton<OwningScene>::getInstance();
    ASSERT_FALSE(isRegistered(typeid(MaterialEntityManager)));
    scene.populate();
    ASSERT_TRUE(isRegistered(typeid(MaterialEntityManager)));
    scene.update(16);
    scene.render();

    SingletonManager::getInstance().destroyAll();
    EXPECT_FALSE(isRegistered(typeid(OwningScene)));
    EXPECT_FALSE(isRegistered(typeid(MaterialEntityManager)));
}

}  // namespace
}  // namespace nuvra::scene::test
