/*
 * Scans temporary directories with a resource manager and checks which files become resources,
 * under what names, and how long those resources live. A test typically writes files below the
 * fixture's root, calls addDirectory, then compares the manager's iteration with the expected map
 * of names to paths. TestResource counts calls in its objects, and constructions and deletions in
 * static members, which the fixture clears before a test. NumberResource parses its file while
 * being constructed, which lets one test see a failure in the middle of a scan.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "Nuvra/Core/Exception.h"
#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Resource.h"
#include "Nuvra/Core/ResourceManager.h"
#include "Nuvra/Core/SingletonManager.h"
#include "Nuvra/Core/Tests/CapturedLog.h"
#include "Support/TemporaryDirectory.h"

namespace {

using nuvra::core::Exception;
using nuvra::core::Resource;
using nuvra::core::ResourceManager;
using nuvra::core::SingletonManager;
using nuvra::core::test::CapturedLog;
using veltrane::test::TemporaryDirectory;

// Stands in for the real resource classes: remembers where it came from and
// counts what is done to it.
class TestResource : public Resource {
public:
    TestResource(const std::string& name, const std::string& fileName) : Resource(name, fileName) {
        ++constructed;
        // Keeping the path lets a test prove that no resource was even made for a file.
        constructedPaths.insert(fileName);
    }
    ~TestResource() override { ++deleted; }

    void build() override { ++built; }
    void load() override { ++loaded; }
    void destroy() { ++destroyed; }

    int built = 0;
    int loaded = 0;
    int destroyed = 0;

    // Static because the counts must outlive the objects: deletions are read after the manager and
    // its resources are gone.
    static int constructed;
    static int deleted;
    static std::set<std::string> constructedPaths;
};

int TestResource::constructed = 0;
int TestResource::deleted = 0;
std::set<std::string> TestResource::constructedPaths;

using TestManager = ResourceManager<TestResource>;

// Its file holds one number, read strictly, as model, animation and font files hold theirs.
class NumberResource : public Resource {
public:
    // A text that is not a plain number throws here, so construction itself fails and no object
    // reaches the manager.
    NumberResource(const std::string& name, const std::string& fileName)
        : Resource(name, fileName), value(nuvra::core::toUnsignedInt(contentsOf(fileName))) {}

    // Reads the first line alone; a file that is empty or cannot be opened gives an empty text.
    static std::string contentsOf(const std::string& fileName) {
        std::ifstream file(fileName);
        std::string text;
        std::getline(file, text);
        return text;
    }

    unsigned int value;
};

class ResourceManagerTest : public ::testing::Test {
protected:
    // The counters are static and would otherwise carry over from the previous test.
    void SetUp() override {
        TestResource::constructed = 0;
        TestResource::deleted = 0;
        TestResource::constructedPaths.clear();
    }
    void TearDown() override { SingletonManager::getInstance().destroyAll(); }

    // Names and paths of everything registered.
    static std::map<std::string, std::string> contents(TestManager& manager) {
        std::map<std::string, std::string> result;
        // The manager holds the iteration position itself, so it is rewound first. The sorted map
        // then makes the order of registration irrelevant.
        manager.reset();
        while (manager.hasNext()) {
            auto* resource = static_cast<TestResource*>(manager.getNext());
            result[resource->getName()] = resource->getFileName();
        }
        return result;
    }

    TemporaryDirectory root;
};

TEST_F(ResourceManagerTest, TakesOnlyRegularFilesOfItsExactExtension) {
    const std::string directory = root / "Textures";
    // Logo.PNG differs in case alone and Old/x.png lies one level down; neither may be taken.
    for (const char* file : {"Logo.png", "Logo.jpg", "Notes.txt", "Logo.PNG", "Old/x.png"}) {
        root.writeFile(std::string("Textures/") + file, "image");
    }
    for (const std::string& given : {directory, directory + "/"}) {
        // Clears the counters again, since both spellings of the directory run within one test and
        // each must construct exactly one resource.
        SetUp();
        TestManager manager(".png", "t");
        manager.addDirectory(given);
        EXPECT_EQ(contents(manager), (std::map<std::string, std::string>{{"tLogo", directory + "/Logo.png"}}))
            << given;
        EXPECT_EQ(TestResource::constructed, 1);
        EXPECT_EQ(manager.get("tLogo").getName(), "tLogo");
    }
}

TEST_F(ResourceManagerTest, FirstDirectoryWinsAndLaterFilesOfTheNameAreNeverOpened) {
    root.writeFile("ModData/Textures/Logo.png", "mod");
    root.writeFile("Data/Textures/Logo.png", "data");
    root.writeFile("Data/Textures/Ground.png", "data");
    TestManager manager(".png", "t");
    manager.addDirectory(root / "ModData/Textures/");
    manager.addDirectory(root / "Data/Textures/");
    EXPECT_EQ(contents(manager), (std::map<std::string, std::string>{
                                     {"tLogo", root / "ModData/Textures/Logo.png"},
                                     {"tGround", root / "Data/Textures/Ground.png"},
                                 }));
    // The losing Logo.png must not even be constructed, so the name has to be checked before the
    // resource is made. Two constructions remain: the mod's Logo and Ground.
    EXPECT_EQ(TestResource::constructedPaths.count(root / "Data/Textures/Logo.png"), 0u);
    EXPECT_EQ(TestResource::constructed, 2);
}

TEST_F(ResourceManagerTest, NamesAreThePrefixAndTheStemUpToTheLastPoint) {
    // For .png the last point is the first character, so the stem is empty and the name is the
    // bare prefix; a.b.png keeps a.b and becomes ta.b.
    root.writeFile("Textures/.png", "");
    root.writeFile("Textures/a.b.png", "");
    TestManager manager(".png", "t");
    manager.addDirectory(root / "Textures");
    EXPECT_EQ(contents(manager), (std::map<std::string, std::string>{
                                     {"t", root / "Textures/.png"},
                                     {"ta.b", root / "Textures/a.b.png"},
                                 }));
    EXPECT_EQ(manager.getPrefix(), "t");
}

TEST_F(ResourceManagerTest, EmptyExtensionTakesEveryRegularFile) {
    // README has no point and keeps its whole name, shadow.map loses its ending, and Sub is not
    // entered.
    root.writeFile("Any/README", "");
    root.writeFile("Any/shadow.map", "");
    root.writeFile("Any/Sub/inner.map", "");
    TestManager manager("", "fbo");
    manager.addDirectory(root / "Any");
    EXPECT_EQ(contents(manager), (std::map<std::string, std::string>{
                                     {"fboREADME", root / "Any/README"},
                                     {"fboshadow", root / "Any/shadow.map"},
                                 }));
}

TEST_F(ResourceManagerTest, MissingDirectoryOrPlainFileRegistersNothingAndReportsNothing) {
    root.writeFile("plain.png", "");
    CapturedLog log;
    TestManager manager(".png", "t");
    manager.addDirectory(root / "missing");
    manager.addDirectory(root / "plain.png");
    EXPECT_TRUE(contents(manager).empty());
    EXPECT_TRUE(log.getEntries().empty());
}

TEST_F(ResourceManagerTest, AFileThatFailsToReadFailsTheScanWithItsPath) {
    // The number is read strictly, so the space and second digit after 1 make the cast throw. The
    // message that leaves the scan must also name the file.
    root.writeFile("Models/Unit0.mdl", "1 2");
    ResourceManager<NumberResource> manager(".mdl", "mdl");
    try {
        manager.addDirectory(root / "Models");
        ADD_FAILURE() << "no failure";
    } catch (const Exception& failure) {
        EXPECT_THAT(failure.what(), ::testing::EndsWith(": Error: Casting of \"1 2\" failed in \"" +
                                                        root / "Models/Unit0.mdl" + "\"."));
        // The program's exception handler logs it, once.
        EXPECT_FALSE(failure.isLogged());
    }
    EXPECT_EQ(manager.find("mdlUnit0"), nullptr);
}

TEST_F(ResourceManagerTest, WholeManagerOperationsReachEveryResourceOnce) {
    root.writeFile("Textures/a.png", "");
    root.writeFile("Textures/b.png", "");
    {
        TestManager manager(".png", "t");
        manager.addDirectory(root / "Textures");
        // The manager takes over this pointer: it is counted among the three deletions below and
        // must not be deleted here.
        manager.add("tCode", new TestResource("tCode", ""));
        manager.build();
        manager.load();
        manager.destroy();
        for (const char* name : {"ta", "tb", "tCode"}) {
            const TestResource& resource = manager.get(name);
            EXPECT_EQ(resource.built, 1) << name;
            EXPECT_EQ(resource.loaded, 1) << name;
            EXPECT_EQ(resource.destroyed, 1) << name;
        }
        EXPECT_THROW(manager.get("tMissing"), Exception);
    }
    // Counted after the inner block, since the manager deletes its resources when it goes out of
    // scope: ta, tb and tCode.
    EXPECT_EQ(TestResource::deleted, 3);
}

TEST_F(ResourceManagerTest, DefaultBuildAndLoadDoNothing) {
    ResourceManager<Resource> manager("", "fnt");
    // The entry must still be found under its name after both calls on a plain Resource.
    manager.add("fntZeroThrees", new Resource("fntZeroThrees"));
    manager.build();
    manager.load();
    EXPECT_EQ(manager.get("fntZeroThrees").getName(), "fntZeroThrees");
}

}  // namespace
