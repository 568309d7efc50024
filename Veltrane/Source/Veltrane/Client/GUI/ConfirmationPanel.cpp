/*
 * Fits a question dialog to its text and lets one outside object hear its two buttons. The
 * constructor makes the parts at a provisional place and ends in setQuestion(), which measures the
 * text, sizes the panel and sets out the buttons. A later change of the question takes the same
 * path, so the layout is worked out in one place. setListener() moves the outside connection from
 * one object to the next.
 */
#include "Veltrane/Client/GUI/ConfirmationPanel.h"

#include <algorithm>

#include "Veltrane/Client/GUI/DialogLayout.h"
#include "Veltrane/Client/GUI/LanguageText.h"

namespace veltrane::client::gui {

namespace {

using nuvra::core::Vector;

// Room around the question: the sides, and the title bar and button row.
const Vector CONFIRMATION_QUESTION_MARGIN(40, 105);

}  // namespace

ConfirmationPanel::ConfirmationPanel(const std::string& title, const std::string& question)
    : Panel(Vector(0, 0), Vector(MINIMUM_WIDTH, MINIMUM_HEIGHT), title) {
    questionLabel = std::make_unique<nuvra::gui::Label>(Vector(0, 0), nuvra::video::Text(), DEFAULT_SIZE, 4);
    questionLabel->setAutoSize(true);
    questionLabel->setMaximumWidth(QUESTION_WIDTH);
    add(questionLabel.get());
    okButton = std::make_unique<nuvra::gui::Button>(Vector(0, 0), nuvra::video::Text(languageText("lOK")));
    DialogLayout::addAcceptKeys(*okButton);
    okButton->connect(this);
    add(okButton.get());
    cancelButton =
        std::make_unique<nuvra::gui::Button>(Vector(0, 0), nuvra::video::Text(languageText("lCancel")));
    DialogLayout::addCancelKeys(*cancelButton);
    cancelButton->connect(this);
    add(cancelButton.get());
    // Comes last because it places the label and both buttons, which must exist by then.
    setQuestion(nuvra::video::Text(question), true);
}

ConfirmationPanel::~ConfirmationPanel() {
    okButton.reset();
    cancelButton.reset();
    questionLabel.reset();
}

void ConfirmationPanel::setQuestion(const nuvra::video::Text& question, bool parseMarkup) {
    questionLabel->setText(question, parseMarkup);
    // Taken before the label gets the dialog's size below, so the margin is added to the text's
    // own extent. A text of 280 by 20 gives a dialog of 320 by 125; one of 100 by 10 comes to 140
    // by 115 and is raised to 320 by 120.
    const Vector fitted = questionLabel->getSize();
    const Vector size(std::max(fitted.getX() + CONFIRMATION_QUESTION_MARGIN.getX(), MINIMUM_WIDTH),
                      std::max(fitted.getY() + CONFIRMATION_QUESTION_MARGIN.getY(), MINIMUM_HEIGHT));
    setSize(size);
    // Centred in the whole dialog.
    questionLabel->setSize(size);
    // Place 1 from the right, so OK stands to the left of Cancel.
    okButton->setPosition(DialogLayout::buttonPosition(size, 1));
    cancelButton->setPosition(DialogLayout::buttonPosition(size, 0));
    center();
}

// The pointer is kept without ownership and used again by the next call to disconnect it, so it
// must still be valid then.
void ConfirmationPanel::setListener(nuvra::core::Messenger* value) {
    if (listener != nullptr) {
        okButton->disconnect(listener);
        cancelButton->disconnect(listener);
    }
    listener = value;
    if (listener != nullptr) {
        okButton->connect(listener);
        cancelButton->connect(listener);
    }
}

}  // namespace veltrane::client::gui
