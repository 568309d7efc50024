#pragma once

#include <memory>
#include <string>

#include "Nuvra/GUI/Button.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/Panel.h"

namespace veltrane::client::gui {

// A yes/no question with OK and cancel, sized around the question and
// centred in its parent. One outside listener hears both buttons and tells
// them apart by the sender.
class ConfirmationPanel : public nuvra::gui::Panel {
public:
    static constexpr float MINIMUM_WIDTH = 320;
    static constexpr float MINIMUM_HEIGHT = 120;
    // The question wraps at this width.
    static constexpr int QUESTION_WIDTH = 280;

    ConfirmationPanel(const std::string& title, const std::string& question);
    ~ConfirmationPanel() override;

    // Lays the dialog out again around the question and centres it.
    void setQuestion(const nuvra::video::Text& question, bool parseMarkup);
    // The previous listener stops hearing the buttons; none (null) is allowed.
    void setListener(nuvra::core::Messenger* value);

    nuvra::gui::Button* getOkButton() const { return okButton.get(); }
    nuvra::gui::Button* getCancelButton() const { return cancelButton.get(); }
    nuvra::gui::Label* getQuestionLabel() const { return questionLabel.get(); }

private:
    std::unique_ptr<nuvra::gui::Button> cancelButton;
    nuvra::core::Messenger* listener = nullptr;
    std::unique_ptr<nuvra::gui::Button> okButton;
    std::unique_ptr<nuvra::gui::Label> questionLabel;
};

}  // namespace veltrane::client::gui
