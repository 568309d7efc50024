#pragma once

#include "Nuvra/System/Application.h"

namespace veltrane::server::game {

// The dedicated server's program object: it takes its options and, for
// "help", lists them and quits.
class ServerProgram : public nuvra::system::Application {
public:
    void run() override;
};

}  // namespace veltrane::server::game
