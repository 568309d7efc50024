#pragma once

#include <gtest/gtest.h>

#include "Nuvra/Core/Vector.h"

namespace veltrane::test {

// The vector of three floats in a row, as a vertex record keeps them.
inline nuvra::core::Vector vectorOf(const float* values) { return {values[0], values[1], values[2]}; }

// x, y and z each within the tolerance; w does not count.
inline void expectNear(const nuvra::core::Vector& actual, const nuvra::core::Vector& expected,
                       float tolerance) {
    EXPECT_NEAR(actual.getX(), expected.getX(), tolerance) << actual << " for " << expected;
    EXPECT_NEAR(actual.getY(), expected.getY(), tolerance) << actual << " for " << expected;
    EXPECT_NEAR(actual.getZ(), expected.getZ(), tolerance) << actual << " for " << expected;
}

}  // namespace veltrane::test
