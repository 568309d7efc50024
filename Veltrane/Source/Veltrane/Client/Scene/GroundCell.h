#pragma once

#include <cstdint>

namespace veltrane::client::scene {

// What the ground topography knows of one height-field sample: its mean
// height (0 to 1, like the height field's), its steepness in world units per
// world unit, whether it or a neighbour lies low by the water or high in the
// mountains, whether it is a ridge, and the kind of ground that the ground
// maps paint there.
class GroundCell {
public:
    enum GroundType : std::uint32_t {
        PLAINS = 0,
        PLAINS_SECOND = 1,
        PLAINS_THIRD = 2,
        SHORE = 3,
        MOUNTAIN = 4,
        MOUNTAIN_SECOND = 5,
        CLIFF = 6,
    };

    std::uint32_t getType() const { return type; }
    void setType(std::uint32_t value) { type = value; }
    float getHeight() const { return height; }
    void setHeight(float value) { height = value; }
    bool isLow() const { return low; }
    void setLow(bool value) { low = value; }
    bool isNearLow() const { return nearLow; }
    void setNearLow(bool value) { nearLow = value; }
    bool isHigh() const { return high; }
    void setHigh(bool value) { high = value; }
    bool isNearHigh() const { return nearHigh; }
    void setNearHigh(bool value) { nearHigh = value; }
    bool isRidge() const { return ridge; }
    void setRidge(bool value) { ridge = value; }
    float getSlope() const { return slope; }
    void setSlope(float value) { slope = value; }

private:
    std::uint32_t type = PLAINS;
    float height = 0;
    bool low = false;
    bool nearLow = false;
    bool high = false;
    bool nearHigh = false;
    bool ridge = false;
    float slope = 0;
};

}  // namespace veltrane::client::scene
