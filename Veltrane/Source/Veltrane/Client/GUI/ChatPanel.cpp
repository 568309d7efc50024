#include "Veltrane/Client/GUI/ChatPanel.h"

namespace veltrane::client::gui {

namespace {

const nuvra::core::Vector SIZE(ChatPanel::WIDTH, ChatPanel::HEIGHT, 0, 1);
const nuvra::core::Vector MARGIN(10, 10, 0, 1);

}  // namespace

ChatPanel::ChatPanel()
    : Container(nuvra::core::Vector(0, 0, 0, 1), SIZE),
      logField(std::make_unique<nuvra::gui::TextField>(MARGIN, SIZE - MARGIN * 2)) {
    add(logField.get());
}

ChatPanel::~ChatPanel() { remove(logField.get()); }

}  // namespace veltrane::client::gui
