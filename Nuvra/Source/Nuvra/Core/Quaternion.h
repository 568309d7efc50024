#pragma once

namespace nuvra::core {

// A rotation as read from model and animation files: x, y, z and the scalar w.
class Quaternion {
public:
    constexpr Quaternion(float x = 0, float y = 0, float z = 0, float w = 1) : components{x, y, z, w} {}

    void set(float x, float y, float z, float w);

    float operator[](unsigned int index) const { return components[index]; }
    float& operator[](unsigned int index) { return components[index]; }

    float getX() const { return components[0]; }
    float getY() const { return components[1]; }
    float getZ() const { return components[2]; }
    float getW() const { return components[3]; }
    void setX(float value) { components[0] = value; }
    void setY(float value) { components[1] = value; }
    void setZ(float value) { components[2] = value; }
    void setW(float value) { components[3] = value; }

private:
    float components[4];
};

}  // namespace nuvra::core
