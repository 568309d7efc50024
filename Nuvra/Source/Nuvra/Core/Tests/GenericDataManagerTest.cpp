#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Nuvra/Core/GenericDataManager.h"

namespace {

using nuvra::core::GenericDataManager;

TEST(GenericDataManagerTest, WalkOverAnEmptyRegistryEndsAtOnce) {
    GenericDataManager registry;
    registry.reset();
    EXPECT_FALSE(registry.hasNext());
    EXPECT_EQ(registry.getNext(), nullptr);
}

TEST(GenericDataManagerTest, WalkVisitsEveryEntryOnce) {
    int objects[50];
    GenericDataManager registry;
    for (int& object : objects) {
        registry.insert("entry" + std::to_string(&object - objects), &object);
    }
    std::map<void*, int> visits;
    registry.reset();
    while (registry.hasNext()) {
        ++visits[registry.getNext()];
    }
    EXPECT_FALSE(registry.hasNext());
    ASSERT_EQ(visits.size(), 50u);
    for (int& object : objects) {
        EXPECT_EQ(visits[&object], 1);
    }
}

TEST(GenericDataManagerTest, InsertReplacesAndEraseForgets) {
    int first = 1, second = 2;
    GenericDataManager registry;
    registry.insert("Key", &first);
    registry.insert("key", &second);
    EXPECT_EQ(registry.find("Key"), &first);
    EXPECT_EQ(registry.find("key"), &second);

    registry.insert("Key", &second);
    EXPECT_EQ(registry.find("Key"), &second);
    registry.erase("Key");
    registry.erase("Key");
    registry.erase("missing");
    EXPECT_EQ(registry.find("Key"), nullptr);
    EXPECT_EQ(registry.find("key"), &second);
}

}  // namespace
