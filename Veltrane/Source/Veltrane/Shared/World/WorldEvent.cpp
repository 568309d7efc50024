/*
 * Builds turn events with a zeroed loss table, weighs such tables by unit strength and orders
 * events for sorting.
 */
#include "Veltrane/Shared/World/WorldEvent.h"

#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/Unit.h"

namespace veltrane::shared::world {

namespace {

const unsigned int MaximumPlayers = 8;
const unsigned int TypeCount = 3;

}  // namespace

// The table starts as 8 rows of 3 zeros, so losses can be counted without resizing it first.
WorldEvent::WorldEvent(int type, Player* player, Territory* territory)
    : casualties(MaximumPlayers, std::vector<unsigned int>(TypeCount, 0)),
      player(player),
      territory(territory),
      type(type) {}

float WorldEvent::getCasualtyValue(const Casualties& casualties) {
    float value = 0;
    for (const std::vector<unsigned int>& row : casualties) {
        // setCasualties takes tables of any shape: short rows end early, and columns past the
        // third are ignored.
        for (unsigned int type = 0; type < row.size() && type < TypeCount; ++type) {
            value += row[type] * Unit::getStrength(static_cast<int>(type), -1, -1);
        }
    }
    return value;
}

bool WorldEvent::operator<(const WorldEvent& other) const {
    // Territory positions matter only between events of equal type.
    if (type != other.type) {
        return type < other.type;
    }
    return territory != nullptr && other.territory != nullptr &&
           territory->getPosition() < other.territory->getPosition();
}

}  // namespace veltrane::shared::world
