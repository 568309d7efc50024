#pragma once

#include "Nuvra/Core/DataManager.h"
#include "Nuvra/Core/Singleton.h"
#include "Nuvra/System/Process.h"

namespace nuvra::system {

// The children of this program by a name of the owner's choosing. Deleting a
// Process leaves its child running, so children still held at the end of the
// program go on running.
class ProcessManager : public nuvra::core::DataManager<Process>,
                       public nuvra::core::Singleton<ProcessManager> {
public:
    ProcessManager();
    ~ProcessManager() override;
};

}  // namespace nuvra::system
