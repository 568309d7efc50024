/*
 * Checks that the choice of constructor decides a resource's medium, and that the getters which do
 * not apply to it give an empty file name, a null pointer or a size of zero.
 */
#include <gtest/gtest.h>

#include <string>

#include "Nuvra/Core/Resource.h"

namespace {

using nuvra::core::Medium;
using nuvra::core::Resource;

TEST(ResourceTest, ConstructorsChooseTheMedium) {
    static const char block[] = "data";

    const Resource none("tNone");
    const Resource file("tFile", "Textures/Logo.png");
    // sizeof counts the closing zero, so the size is 5. The getter must return the block's own
    // address, so the resource refers to the bytes without copying them.
    const Resource memory("tMemory", block, sizeof block);

    EXPECT_EQ(none.getName(), "tNone");
    EXPECT_EQ(none.getType(), static_cast<unsigned int>(Medium::NONE));
    EXPECT_EQ(none.getFileName(), "");
    EXPECT_EQ(none.getData(), nullptr);
    EXPECT_EQ(none.getSize(), 0u);

    EXPECT_EQ(file.getType(), static_cast<unsigned int>(Medium::FILE));
    EXPECT_EQ(file.getFileName(), "Textures/Logo.png");
    EXPECT_EQ(file.getData(), nullptr);
    EXPECT_EQ(file.getSize(), 0u);

    EXPECT_EQ(memory.getType(), static_cast<unsigned int>(Medium::MEMORY));
    EXPECT_EQ(memory.getFileName(), "");
    EXPECT_EQ(memory.getData(), block);
    EXPECT_EQ(memory.getSize(), sizeof block);
    EXPECT_EQ(Medium::NONE, 0u);
    EXPECT_EQ(Medium::FILE, 1u);
    EXPECT_EQ(Medium::MEMORY, 2u);
}

}  // namespace
