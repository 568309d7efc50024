#pragma once

namespace veltrane::shared::world {

class World;

// Turns the state of the world into packets and back.
class Serializer {
public:
    explicit Serializer(World& world);

private:
    World& world;
};

}  // namespace veltrane::shared::world
