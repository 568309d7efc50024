/*
 * Shows the agreement text and sends the user on to one of two panels, depending on the button
 * clicked. Both ways out go through leaveFor(), which keeps the order of hiding, handing over the
 * communicator and showing the next panel the same. The two target panels are plain pointers set
 * from outside and may be null.
 */
#include "Veltrane/Client/GUI/EULAPanel.h"

#include "Nuvra/GUI/Button.h"
#include "Nuvra/GUI/GUI.h"
#include "Nuvra/GUI/TextField.h"
#include "Veltrane/Client/GUI/DialogLayout.h"
#include "Veltrane/Client/GUI/LanguageText.h"

namespace veltrane::client::gui {

using nuvra::core::Vector;
using nuvra::gui::Button;
using nuvra::gui::TextField;

EULAPanel::EULAPanel() : Panel(Vector(0, 0), Vector(WIDTH, HEIGHT), languageText("lEULA")) {
    setShown(false, false);
    setAlpha(0);

    textField =
        std::make_unique<TextField>(DialogLayout::contentPosition(), DialogLayout::contentSize(getSize()));
    add(textField.get());
    textField->setText(nuvra::video::Text(languageText("lEULAComplete")));

    // OK takes place 1 and Cancel place 0, counted from the right, so Cancel stands in the corner.
    okButton = std::make_unique<Button>(DialogLayout::buttonPosition(getSize(), 1), languageText("lOK"));
    add(okButton.get());
    okButton->connect(this);
    DialogLayout::addAcceptKeys(*okButton);

    cancelButton =
        std::make_unique<Button>(DialogLayout::buttonPosition(getSize(), 0), languageText("lCancel"));
    add(cancelButton.get());
    cancelButton->connect(this);
    DialogLayout::addCancelKeys(*cancelButton);
}

EULAPanel::~EULAPanel() {
    cancelButton.reset();
    okButton.reset();
    textField.reset();
}

void EULAPanel::receive(const nuvra::core::Message& message) {
    Panel::receive(message);
    // Other messages have had their handling in the base class by now.
    if (message.getName() != "Clicked") {
        return;
    }
    if (message.getSender() == okButton.get()) {
        leaveFor(registerAccountPanel);
    } else if (message.getSender() == cancelButton.get()) {
        leaveFor(loginPanel);
    }
}

// The panel hides itself even when next is null; the communicator then stays unchanged and nothing
// takes this panel's place.
void EULAPanel::leaveFor(nuvra::gui::Component* next) {
    setShown(false, true);
    if (next != nullptr) {
        // The next panel polls from the pass in which it appears.
        getGUI().setScreen(next);
        next->setShown(true, true);
    }
}

}  // namespace veltrane::client::gui
