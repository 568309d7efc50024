#include <gtest/gtest.h>

#include "Nuvra/Core/IDObject.h"

namespace nuvra::core {
namespace {

TEST(IDObjectTest, KeepsItsIdentifierUntilANewOneIsSet) {
    IDObject object(7);
    EXPECT_EQ(object.getID(), 7u);
    object.setID(9);
    EXPECT_EQ(object.getID(), 9u);
    object.setID(0xFFFFFFFF);
    EXPECT_EQ(object.getID(), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace nuvra::core
