/*
 * Defines the manager's constructor and destructor, which add nothing to the defaults.
 */
#include "Nuvra/System/ProcessManager.h"

namespace nuvra::system {

ProcessManager::ProcessManager() = default;

ProcessManager::~ProcessManager() = default;

}  // namespace nuvra::system
