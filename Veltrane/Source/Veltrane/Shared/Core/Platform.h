#pragma once

namespace veltrane::shared::core {

// The platform this build runs on, as the version banner, the log-in to the
// master server and the update lists name it.
inline constexpr const char* PLATFORM = "Linux-x86_64";

}  // namespace veltrane::shared::core
