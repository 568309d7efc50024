#pragma once

namespace veltrane::server::core {

// The world-rule keys of the server's settings file, each with its default
// and the rule its text must pass; what the values mean is the world's.
void registerWorldSettings();

}  // namespace veltrane::server::core
