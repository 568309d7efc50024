#pragma once

namespace veltrane::shared::core {

// The protocol and release version that every program of the system shares;
// peers refuse log-ins of any other version.
inline constexpr int VERSION_MAJOR = 1;
inline constexpr int VERSION_MINOR = 2;
inline constexpr int VERSION_PATCH = 2;

}  // namespace veltrane::shared::core
