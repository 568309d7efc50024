#pragma once

namespace veltrane::client::gui {

// What a handled server message leaves of a pass of a screen's communicate:
// the reading goes on with the next message, stops so that the pass sends
// what it has to, or ends the pass at once, nothing sent.
enum class MessageReading { GOES_ON, STOPS, ENDS };

}  // namespace veltrane::client::gui
