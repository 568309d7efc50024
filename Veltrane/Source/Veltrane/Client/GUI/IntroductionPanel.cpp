/*
 * Pages through introduction texts beside a picture. The constructor builds the frames, label and
 * buttons, then loadPages copies the texts out of the string table and showPage puts one on the
 * label. Clicks arrive in receive, which moves currentPage by one and calls showPage again.
 * Between calls currentPage is a valid index into pages, or 0 when there are none, and showPage
 * relies on that.
 */
#include "Veltrane/Client/GUI/IntroductionPanel.h"

#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/GUI/Button.h"
#include "Nuvra/GUI/Field.h"
#include "Nuvra/GUI/Image.h"
#include "Nuvra/GUI/Label.h"
#include "Veltrane/Client/GUI/DialogLayout.h"
#include "Veltrane/Client/GUI/LanguageText.h"

namespace veltrane::client::gui {

using nuvra::core::Vector;
using nuvra::gui::Button;

namespace {

const char* const INTRODUCTION_PAGE_STEM = "lIntroductionPage";
// The picture in its frame on the left, the page in its frame on the right.
const Vector INTRODUCTION_IMAGE_FIELD_POSITION(10, 35);
// Each frame stands out 5 units around its content: the picture is 180 by 256 at (15, 40), its
// frame 190 by 266 at (10, 35). Across, 10 + 190 + 5 + 300 + 10 makes the panel's width of 515, so
// a change to one size has to be carried through the others.
const Vector INTRODUCTION_IMAGE_FIELD_SIZE(190, 266);
const Vector INTRODUCTION_IMAGE_POSITION(15, 40);
const Vector INTRODUCTION_IMAGE_SIZE(180, 256);
const Vector INTRODUCTION_TEXT_FIELD_POSITION(205, 35);
const Vector INTRODUCTION_TEXT_FIELD_SIZE(300, 266);
const Vector INTRODUCTION_PAGE_POSITION(210, 40);
const Vector INTRODUCTION_PAGE_SIZE(290, 256);

nuvra::core::StringManager& introductionStrings() {
    return nuvra::core::Singleton<nuvra::core::StringManager>::getInstance();
}

}  // namespace

IntroductionPanel::IntroductionPanel()
    : Panel(Vector(0, 0), Vector(WIDTH, HEIGHT), languageText("lIntroduction")) {
    imageField =
        std::make_unique<nuvra::gui::Field>(INTRODUCTION_IMAGE_FIELD_POSITION, INTRODUCTION_IMAGE_FIELD_SIZE);
    add(imageField.get());
    // Frames and picture are decoration and are disabled; the buttons are what the player
    // operates.
    imageField->setEnabled(false);
    commanderImage = std::make_unique<nuvra::gui::Image>(INTRODUCTION_IMAGE_POSITION, INTRODUCTION_IMAGE_SIZE,
                                                         "tCommander");
    add(commanderImage.get());
    commanderImage->setEnabled(false);
    textField =
        std::make_unique<nuvra::gui::Field>(INTRODUCTION_TEXT_FIELD_POSITION, INTRODUCTION_TEXT_FIELD_SIZE);
    add(textField.get());
    textField->setEnabled(false);
    pageLabel = std::make_unique<nuvra::gui::Label>(INTRODUCTION_PAGE_POSITION, nuvra::video::Text(),
                                                    INTRODUCTION_PAGE_SIZE);
    add(pageLabel.get());
    pageLabel->setWordWrap(true);

    previousButton =
        std::make_unique<Button>(DialogLayout::buttonPosition(getSize(), 2), languageText("lPrevious"));
    nextButton = std::make_unique<Button>(DialogLayout::buttonPosition(getSize(), 1), languageText("lNext"));
    closeButton =
        std::make_unique<Button>(DialogLayout::buttonPosition(getSize(), 0), languageText("lClose"));
    closeButton->addShortcut(SDLK_c);
    for (Button* button : {previousButton.get(), nextButton.get(), closeButton.get()}) {
        add(button);
        button->connect(this);
    }
    // Comes last, because showPage writes to the label and switches the paging buttons.
    loadPages();
}

// Takes the components down in the reverse of the order they were added, which the declaration
// order of the members would not do.
IntroductionPanel::~IntroductionPanel() {
    closeButton.reset();
    nextButton.reset();
    previousButton.reset();
    pageLabel.reset();
    textField.reset();
    commanderImage.reset();
    imageField.reset();
}

void IntroductionPanel::loadPages() {
    currentPage = 0;
    pages.clear();
    // A missing page ends the introduction: the pages are numbered without a gap.
    while (const auto* page = static_cast<const std::string*>(
               introductionStrings().find(INTRODUCTION_PAGE_STEM + nuvra::core::toString(pages.size())))) {
        // The number of pages read so far is also the number of the next one. With texts 0, 1, 2
        // and 4 in the table the search for 3 fails, so three pages are kept and text 4 is not
        // reached.
        pages.push_back(*page);
    }
    showPage();
}

void IntroductionPanel::showPage() {
    if (pages.empty()) {
        pageLabel->setText(nuvra::video::Text(), true);
        setTitle(languageText("lIntroduction"));
    } else {
        pageLabel->setText(nuvra::video::Text(pages.at(static_cast<std::size_t>(currentPage))), true);
        // Pages are counted from 0 inside and from 1 for the player: currentPage 1 of five pages
        // reads "(2 / 5)".
        setTitle(languageText("lIntroduction") + " (" + nuvra::core::toString(currentPage + 1) + " / " +
                 nuvra::core::toString(pages.size()) + ")");
    }
    previousButton->setActive(currentPage > 0);
    // Without pages lastPage is -1, so 0 < -1 fails and both paging buttons are inactive.
    nextButton->setActive(currentPage < lastPage());
}

void IntroductionPanel::showOnFirstGame() {
    if (!introductionStrings().getBool("pFirstGame")) {
        return;
    }
    setShown(true, true);
    // Cleared as soon as the panel opens, not when it is closed, so a second call does not open it
    // again.
    introductionStrings().set("pFirstGame", false);
}

// The page limits are checked here as well as through the buttons' active state, so a click that
// arrives at either end leaves the index in range.
void IntroductionPanel::receive(const nuvra::core::Message& message) {
    Panel::receive(message);
    if (!message.is("Clicked")) {
        return;
    }
    if (message.getSender() == closeButton.get()) {
        setShown(false, true);
    } else if (message.getSender() == previousButton.get() && currentPage > 0) {
        --currentPage;
        showPage();
    } else if (message.getSender() == nextButton.get() && currentPage < lastPage()) {
        ++currentPage;
        showPage();
    }
}

}  // namespace veltrane::client::gui
