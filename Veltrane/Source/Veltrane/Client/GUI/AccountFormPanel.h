#pragma once

#include <memory>
#include <string>

#include "Nuvra/GUI/Panel.h"

namespace nuvra::gui {
class Button;
class Form;
class TextBox;
}  // namespace nuvra::gui

namespace veltrane::client::gui {

// What the account forms share: a form of text boxes whose entries are
// checked after every edit, OK and Cancel below it, and the master server's
// answers ending in the message box. The status line, the form's last row,
// names the first rule that the entries break, in red, and OK waits; with
// none broken it reads "lEverythingOK" in green and OK is active. OK shows
// the wait overlay and sends the request.
class AccountFormPanel : public nuvra::gui::Panel {
public:
    ~AccountFormPanel() override;

    // OK's and Cancel's clicks; every other message goes to handleEvent.
    void receive(const nuvra::core::Message& message) override;

    nuvra::gui::Form* getForm() const { return form.get(); }
    nuvra::gui::Button* getCancelButton() const { return cancelButton.get(); }
    nuvra::gui::Button* getOKButton() const { return okButton.get(); }

protected:
    static const std::string EVERYTHING_OK;

    // The panel of its size and title, with the form at the top, still
    // without rows, and OK and Cancel in the dialogs' button row; the wait
    // overlay shows the text of the key while a request is under way.
    AccountFormPanel(const nuvra::core::Vector& size, const std::string& titleKey,
                     const nuvra::core::Vector& formSize, const std::string& waitTextKey);

    // The form's last row: the status line, right-aligned, with the key's text.
    void addStatus(const std::string& textKey);
    nuvra::gui::TextBox* getTextBox(const std::string& name) const;
    // An address may be left out; one given must be well formed, in lower case.
    static bool isEmailAccepted(const std::string& email);
    void updateStatus();
    // Hides the panel behind the message box, which then shows the next component.
    void leaveFor(const std::string& title, const std::string& text, nuvra::gui::Component* next);

    // The first rule the entries break, or "lEverythingOK".
    virtual std::string findStatus() const = 0;
    virtual void sendRequest() = 0;
    virtual void cancel() = 0;
    // The panel's own "Shown" and "Hidden" and the boxes' editing.
    virtual void handleEvent(const nuvra::core::Message& message) = 0;

private:
    std::unique_ptr<nuvra::gui::Button> cancelButton;
    std::unique_ptr<nuvra::gui::Form> form;
    std::unique_ptr<nuvra::gui::Button> okButton;
    std::string waitTextKey;
};

}  // namespace veltrane::client::gui
