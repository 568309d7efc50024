/*
 * Builds the form and its two buttons, listens to all three, and turns their messages into calls
 * that a derived class fills in: sendRequest for OK, cancel for Cancel and handleEvent for the
 * rest. The status line ties the entries to the OK button: updateStatus asks findStatus for a key
 * and sets the line's text, its colour and the button's state from it. A derived class must call
 * addStatus before updateStatus, which looks the label up in the form.
 */
#include "Veltrane/Client/GUI/AccountFormPanel.h"

#include "Nuvra/Core/Color.h"
#include "Nuvra/Core/StringUtilities.h"
#include "Nuvra/GUI/Button.h"
#include "Nuvra/GUI/Form.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/TextBox.h"
#include "Veltrane/Client/GUI/DialogLayout.h"
#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Client/GUI/MenuScreen.h"

namespace veltrane::client::gui {

namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using nuvra::gui::Button;

const std::string STATUS_LABEL = "Status";
// Middle row, right column.
constexpr unsigned int STATUS_ALIGNMENT = 5;

MenuScreen& menus() { return Singleton<MenuScreen>::getInstance(); }

}  // namespace

const std::string AccountFormPanel::EVERYTHING_OK = "lEverythingOK";

AccountFormPanel::AccountFormPanel(const Vector& size, const std::string& titleKey, const Vector& formSize,
                                   const std::string& waitTextKey)
    : Panel(Vector(0, 0), size, languageText(titleKey)), waitTextKey(waitTextKey) {
    form = std::make_unique<nuvra::gui::Form>(DialogLayout::contentPosition(), formSize, false, false);
    add(form.get());
    form->connect(this);
    // Button places are worked out from the panel's own size; OK takes place 1 and Cancel place 0.
    okButton = std::make_unique<Button>(DialogLayout::buttonPosition(getSize(), 1), languageText("lOK"));
    DialogLayout::addAcceptKeys(*okButton);
    cancelButton =
        std::make_unique<Button>(DialogLayout::buttonPosition(getSize(), 0), languageText("lCancel"));
    DialogLayout::addCancelKeys(*cancelButton);
    for (Button* button : {okButton.get(), cancelButton.get()}) {
        // The panel is given plain pointers here and in the form's case above; the unique pointers
        // stay the owners.
        add(button);
        button->connect(this);
    }
}

AccountFormPanel::~AccountFormPanel() {
    // Taken down in the reverse order of creation. Left to the compiler, the members would go in
    // the reverse order of declaration instead: OK, the form, then Cancel.
    cancelButton.reset();
    okButton.reset();
    form.reset();
}

void AccountFormPanel::receive(const nuvra::core::Message& message) {
    Panel::receive(message);
    // A click from a sender other than the two buttons ends in this chain and does not reach
    // handleEvent.
    if (!message.is("Clicked")) {
        handleEvent(message);
    } else if (message.getSender() == okButton.get()) {
        // Inactive from the first click, so a second one cannot send the request again;
        // updateStatus makes the button active once more if the entries are complete.
        okButton->setActive(false);
        WaitContainer& wait = *menus().getWaitContainer();
        wait.setText(nuvra::video::Text(languageText(waitTextKey)), true);
        // Shown before the request is sent, with its text already set, so the overlay is in place
        // when sendRequest begins.
        wait.setShown(true, true);
        sendRequest();
    } else if (message.getSender() == cancelButton.get()) {
        cancel();
    }
}

void AccountFormPanel::addStatus(const std::string& textKey) {
    form->addLabel(STATUS_LABEL, textKey);
    form->getLabel(STATUS_LABEL)->setAlignment(STATUS_ALIGNMENT);
}

nuvra::gui::TextBox* AccountFormPanel::getTextBox(const std::string& name) const {
    return form->getTextBox(name);
}

bool AccountFormPanel::isEmailAccepted(const std::string& email) {
    return email.empty() || nuvra::core::matchRegex(email, nuvra::core::EmailPattern);
}

void AccountFormPanel::updateStatus() {
    const std::string textKey = findStatus();
    // The key is compared, not the translated text, so the test holds in whatever language is set.
    const bool complete = textKey == EVERYTHING_OK;
    nuvra::gui::Label& label = *form->getLabel(STATUS_LABEL);
    label.setText(nuvra::video::Text(languageText(textKey)), true);
    label.setColor(complete ? nuvra::core::Color::Green : nuvra::core::Color::Red);
    okButton->setActive(complete);
}

void AccountFormPanel::leaveFor(const std::string& title, const std::string& text,
                                nuvra::gui::Component* next) {
    // The panel is hidden before the message box appears. Title and text are passed on as they
    // come, with no lookup through languageText here.
    setShown(false, true);
    menus().getMessagePanel()->show(title, text, next);
}

}  // namespace veltrane::client::gui
