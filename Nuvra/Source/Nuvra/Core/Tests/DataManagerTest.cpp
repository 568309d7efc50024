#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Nuvra/Core/DataManager.h"
#include "Nuvra/Core/Exception.h"
#include "Nuvra/Core/SingletonManager.h"
#include "Nuvra/Core/Tests/CapturedLog.h"

namespace {

using nuvra::core::DataManager;
using nuvra::core::Exception;
using nuvra::core::SingletonManager;
using nuvra::core::test::CapturedLog;

// Tells its test when it is deleted.
struct Tracked {
    Tracked(const std::string& name, std::vector<std::string>& deleted) : name(name), deleted(deleted) {}
    ~Tracked() { deleted.push_back(name); }

    std::string name;
    std::vector<std::string>& deleted;
};

class DataManagerTest : public ::testing::Test {
protected:
    void TearDown() override { SingletonManager::getInstance().destroyAll(); }

    template <typename Registry>
    static void expectMissingNameError(const Registry& registry, const std::string& heldType) {
        CapturedLog log;
        try {
            registry.get("nope");
            FAIL() << "no exception for a missing name";
        } catch (const Exception& failure) {
            EXPECT_TRUE(failure.isLogged());
        }
        const std::vector<std::string> entries = log.getEntries();
        ASSERT_EQ(entries.size(), 1u);
        const std::string& entry = entries.front();
        const std::string function =
            "T& nuvra::core::DataManager<T>::get(const std::string&) const [with T = ";
        EXPECT_EQ(entry.rfind(function + heldType, 0), 0u) << entry;
        const std::string end = ": Error: \"nope\" does not exist.";
        ASSERT_GE(entry.size(), end.size());
        EXPECT_EQ(entry.substr(entry.size() - end.size()), end);
    }

    std::vector<std::string> deleted;
};

TEST_F(DataManagerTest, GetOfAMissingNameLogsAnErrorNamingTheHeldTypeAndThrows) {
    DataManager<std::string> texts;
    texts.add("here", new std::string("text"));
    expectMissingNameError(texts, "std::__cxx11::basic_string<char>");
    EXPECT_EQ(texts.find("nope"), nullptr);
    EXPECT_EQ(texts.get("here"), "text");

    DataManager<Tracked> objects;
    expectMissingNameError(objects, "{anonymous}::Tracked");
}

TEST_F(DataManagerTest, GetReturnsTheStoredObjectItself) {
    DataManager<Tracked> registry;
    Tracked* object = new Tracked("a", deleted);
    registry.add("a", object);
    EXPECT_EQ(&registry.get("a"), object);
    EXPECT_EQ(&registry.get("a"), object);
}

TEST_F(DataManagerTest, AddOverATakenNameDeletesTheOldObject) {
    DataManager<Tracked> registry;
    registry.add("name", new Tracked("old", deleted));
    Tracked* replacement = new Tracked("new", deleted);
    registry.add("name", replacement);
    EXPECT_EQ(deleted, std::vector<std::string>{"old"});
    EXPECT_EQ(&registry.get("name"), replacement);
}

TEST_F(DataManagerTest, UntypedInsertOverATakenNameDeletesNothing) {
    Tracked kept("kept", deleted);
    {
        DataManager<Tracked> registry;
        registry.add("name", new Tracked("stored", deleted));
        Tracked* stored = &registry.get("name");
        registry.insert("name", &kept);
        EXPECT_TRUE(deleted.empty());
        registry.erase("name");
        delete stored;
    }
    EXPECT_EQ(deleted, std::vector<std::string>{"stored"});
}

TEST_F(DataManagerTest, RemoveDeletesOnceAndIgnoresMissingNames) {
    DataManager<Tracked> registry;
    registry.add("name", new Tracked("object", deleted));
    registry.remove("name");
    registry.remove("name");
    registry.remove("missing");
    EXPECT_EQ(deleted, std::vector<std::string>{"object"});
    EXPECT_EQ(registry.find("name"), nullptr);
}

TEST_F(DataManagerTest, DestructorDeletesEveryObjectAndSkipsNullEntries) {
    {
        DataManager<Tracked> registry;
        registry.add("Key", new Tracked("Key", deleted));
        registry.add("key", new Tracked("key", deleted));
        registry.add("other", new Tracked("other", deleted));
        registry.insert("empty", nullptr);
        EXPECT_NE(registry.find("Key"), registry.find("key"));
    }
    std::sort(deleted.begin(), deleted.end());
    EXPECT_EQ(deleted, (std::vector<std::string>{"Key", "key", "other"}));
}

}  // namespace
