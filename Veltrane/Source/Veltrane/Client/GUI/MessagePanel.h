#pragma once

#include <memory>
#include <string>

#include "Nuvra/GUI/Button.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/Panel.h"

namespace veltrane::client::gui {

// The client's one message box: a title, a text and OK. While it is open no
// component is polled, so what the servers send waits in the transport's
// queues until OK has shown the next component and made it the one polled.
class MessagePanel : public nuvra::gui::Panel {
public:
    static constexpr float WIDTH = 360;
    static constexpr float HEIGHT = 140;

    MessagePanel();
    ~MessagePanel() override;

    // Opens the box centred in its parent, with texts already in the
    // player's language; markup in both is parsed. It hides the wait overlay
    // and polls nothing until OK. A title that holds "Error" sounds the
    // alarm. The next component, which may be null, is shown after OK.
    void show(const std::string& title, const std::string& text, nuvra::gui::Component* next);
    // The same with texts whose markup has been applied already, as a
    // peer's texts are: nothing more of them is parsed.
    void showAsIs(const nuvra::video::Text& title, const nuvra::video::Text& text,
                  nuvra::gui::Component* next);
    // OK, also by Return or keypad Enter, closes the box.
    void receive(const nuvra::core::Message& message) override;

    nuvra::gui::Label* getTextLabel() const { return textLabel.get(); }
    nuvra::gui::Button* getOKButton() const { return okButton.get(); }

private:
    std::unique_ptr<nuvra::gui::Button> okButton;
    std::unique_ptr<nuvra::gui::Label> textLabel;
    nuvra::gui::Component* nextComponent = nullptr;
};

}  // namespace veltrane::client::gui
