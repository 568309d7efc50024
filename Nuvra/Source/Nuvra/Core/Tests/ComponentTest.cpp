/*
 * Pins the defaults of Component: update and render can be called as they are, and handleInput
 * returns false.
 */
#include <gtest/gtest.h>

#include "Nuvra/Core/Component.h"

namespace nuvra::core {
namespace {

TEST(ComponentTest, DefaultConsumesNoInputAndDoesNothing) {
    Component component;
    component.update(16);
    component.render();
    EXPECT_FALSE(component.handleInput());
}

}  // namespace
}  // namespace nuvra::core
