/*
 * Fills a scrolling text with the credits once, at construction, and afterwards just reacts to its
 * OK button. The role headings go through the language texts while the credited lines are added as
 * they stand in the table. A click on OK hides this panel and hands over to the panel set as main
 * menu.
 */
#include "Veltrane/Client/GUI/CreditsPanel.h"

#include <utility>

#include "Nuvra/GUI/Button.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/ScrollBar.h"
#include "Nuvra/GUI/TextField.h"
#include "Veltrane/Client/GUI/DialogLayout.h"
#include "Veltrane/Client/GUI/LanguageText.h"

namespace veltrane::client::gui {

using nuvra::core::Vector;
using nuvra::gui::Button;
using nuvra::gui::TextField;

namespace {

// Each role and the line credited for it, in capitals and not translated.
// The game is made as a project, so the credits name the project's groups.
const std::pair<const char*, const char*> CREDITS[] = {
    {"lDesignAndProgramming", "THE VELTRANE DEVELOPERS"},
    {"lGraphics", "THE VELTRANE PICTURE SCRIPTS"},
    {"lMusic", "THE VELTRANE TONE SCRIPTS"},
    {"lSounds", "THE VELTRANE TONE SCRIPTS"},
    {"lITAndWebEngineering", "THE VELTRANE DEVELOPERS"},
    {"lSpecialThanks", "EVERYONE WHO PLAYS AND TESTS VELTRANE"},
};

}  // namespace

CreditsPanel::CreditsPanel() : Panel(Vector(0, 0), Vector(WIDTH, HEIGHT), languageText("lCredits")) {
    // The text field takes what the title bar and button row leave: 330 - 20 = 310 wide and 280 -
    // 75 = 205 high. From y 35 it ends at 240, 40 units above the panel's bottom.
    textField =
        std::make_unique<TextField>(DialogLayout::contentPosition(), DialogLayout::contentSize(getSize()));
    add(textField.get());
    textField->getLabel()->setAlignment(nuvra::gui::Label::CENTRED);
    addCredits();

    okButton = std::make_unique<Button>(DialogLayout::buttonPosition(getSize(), 0), languageText("lOK"));
    add(okButton.get());
    okButton->connect(this);
    DialogLayout::addAcceptKeys(*okButton);

    setShown(false, true);
    setAlpha(0);
}

CreditsPanel::~CreditsPanel() {
    okButton.reset();
    textField.reset();
}

// A blank line opens the text and another follows each pair, so the six entries make 1 + 6 * 3 =
// 19 added texts. A new entry in the table needs no change here.
void CreditsPanel::addCredits() {
    textField->addText(nuvra::video::Text(""), true);
    for (const auto& [heading, credited] : CREDITS) {
        textField->addText(nuvra::video::Text(languageText(heading)), true);
        textField->addText(nuvra::video::Text(credited), true);
        textField->addText(nuvra::video::Text(""), true);
    }
    // Set after the last text is added, so that the starting position does not depend on what
    // adding does to the scroll bar.
    textField->getScrollBar()->setStep(0);
}

void CreditsPanel::receive(const nuvra::core::Message& message) {
    Panel::receive(message);
    if (message.getName() == "Clicked" && message.getSender() == okButton.get()) {
        setShown(false, true);
        // Without a main menu panel, OK just hides the credits.
        if (mainMenuPanel != nullptr) {
            mainMenuPanel->setShown(true, true);
        }
    }
}

}  // namespace veltrane::client::gui
