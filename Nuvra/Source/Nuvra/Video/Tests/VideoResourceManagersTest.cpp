/*
 * Checks that the managers for video resources are shared single objects, that scanning a folder
 * registers the right files under prefixed names, and what prefix or default the managers without
 * a folder scan report. A template helper fetches a manager through Singleton, gives it the
 * fixture's folder and collects the names by walking the manager's own iterator. Since the
 * managers outlive such a call, the fixture destroys them after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Nuvra/Core/SingletonManager.h"
#include "Nuvra/Video/AnimationManager.h"
#include "Nuvra/Video/FBOManager.h"
#include "Nuvra/Video/FontManager.h"
#include "Nuvra/Video/MeshManager.h"
#include "Nuvra/Video/ModelManager.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Nuvra/Video/TextureManager.h"
#include "Support/TemporaryDirectory.h"

namespace nuvra::video {
namespace {

using core::Singleton;

class VideoResourceManagersTest : public ::testing::Test {
protected:
    // One folder holds all kinds of files, so a manager that picked up another's extension would
    // show an extra name. "Rock.PNG" and "Water.txt" must turn up in no list at all.
    VideoResourceManagersTest() {
        for (const char* file : {"Water.png", "Rock.PNG", "Water.fnt", "Water.gls", "Water.mdl", "Water.anm",
                                 "Water.msh", "Water.txt"}) {
            directory.writeFile(file, "");
        }
    }
    // Without this, a change such as setBumpMapping(false) would carry over into the next test. It
    // runs before the directory member is destroyed.
    void TearDown() override { core::SingletonManager::getInstance().destroyAll(); }

    // The names a manager registers from the folder, and that it is one object.
    template <class Manager>
    std::vector<std::string> namesFromDirectory() {
        Manager& manager = Singleton<Manager>::getInstance();
        EXPECT_EQ(&manager, &Singleton<Manager>::getInstance());
        manager.addDirectory(directory.getPath());
        std::vector<std::string> names;
        manager.reset();
        while (manager.hasNext()) {
            names.push_back(static_cast<core::Resource*>(manager.getNext())->getName());
        }
        // Sorted so that the comparison does not depend on the order in which a manager hands out
        // its resources.
        std::sort(names.begin(), names.end());
        return names;
    }

    veltrane::test::TemporaryDirectory directory;
};

TEST_F(VideoResourceManagersTest, EachManagerNamesItsFilesByItsPrefix) {
    using Names = std::vector<std::string>;
    // Extensions compare exactly: "Rock.PNG" is no texture.
    EXPECT_EQ(namesFromDirectory<TextureManager>(), Names{"tWater"});
    EXPECT_EQ(namesFromDirectory<FontManager>(), Names{"fntWater"});
    EXPECT_EQ(namesFromDirectory<ShaderManager>(), Names{"glsWater"});
    EXPECT_EQ(namesFromDirectory<ModelManager>(), Names{"mdlWater"});
    EXPECT_EQ(namesFromDirectory<AnimationManager>(), Names{"anmWater"});
    // Meshes and frame buffers are made in code only: they have no constructor from a file to scan with.
    EXPECT_EQ(Singleton<MeshManager>::getInstance().getPrefix(), "msh");
    EXPECT_EQ(Singleton<FBOManager>::getInstance().getPrefix(), "fbo");
}

TEST_F(VideoResourceManagersTest, MeshesStartWithBumpMapping) {
    MeshManager& meshes = Singleton<MeshManager>::getInstance();
    EXPECT_TRUE(meshes.getBumpMapping());
    meshes.setBumpMapping(false);
    EXPECT_FALSE(meshes.getBumpMapping());
}

}  // namespace
}  // namespace nuvra::video
