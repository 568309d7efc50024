#pragma once

namespace veltrane::client::gui {

// The client's two connections, as the TCP client numbers them.
inline constexpr unsigned int GAME_SERVER_CONNECTION = 0;
inline constexpr unsigned int MASTER_SERVER_CONNECTION = 1;

}  // namespace veltrane::client::gui
