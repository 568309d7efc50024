#include "Veltrane/Client/Scene/ScrollManager.h"

namespace veltrane::client::scene {

void ScrollManager::computeFocusOffset() {}

}  // namespace veltrane::client::scene
