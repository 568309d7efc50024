#pragma once

#include "Nuvra/Core/Vector.h"

namespace nuvra::core {

// An axis-aligned box; only x, y and z of its corners count.
class Box {
public:
    Box(const Vector& minimum, const Vector& maximum) : maximum(maximum), minimum(minimum) {}

    const Vector& getMinimum() const { return minimum; }
    const Vector& getMaximum() const { return maximum; }
    void setMinimum(const Vector& value) { minimum = value; }
    void setMaximum(const Vector& value) { maximum = value; }

private:
    Vector maximum;
    Vector minimum;
};

}  // namespace nuvra::core
