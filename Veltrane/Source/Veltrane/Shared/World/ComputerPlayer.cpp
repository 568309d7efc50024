#include "Veltrane/Shared/World/ComputerPlayer.h"

namespace veltrane::shared::world {

ComputerPlayer::ComputerPlayer(World& world) : world(world) {}

}  // namespace veltrane::shared::world
