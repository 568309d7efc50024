#pragma once

#include <memory>

#include "Nuvra/GUI/Container.h"
#include "Nuvra/GUI/TextField.h"

namespace veltrane::client::gui {

// The world screen's chat: the log of received lines and of the client's own
// notices.
class ChatPanel : public nuvra::gui::Container {
public:
    static constexpr float WIDTH = 400;
    static constexpr float HEIGHT = 150;

    ChatPanel();
    ~ChatPanel() override;

    nuvra::gui::TextField* getLogField() const { return logField.get(); }

private:
    std::unique_ptr<nuvra::gui::TextField> logField;
};

}  // namespace veltrane::client::gui
