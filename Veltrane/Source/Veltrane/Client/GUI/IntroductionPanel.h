#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Nuvra/GUI/Panel.h"

namespace nuvra::gui {
class Button;
class Field;
class Image;
class Label;
}  // namespace nuvra::gui

namespace veltrane::client::gui {

// The introduction to the game that opens by itself in the player's first
// game: the commander's picture on the left, one page of text on the right,
// and buttons to page back and forth and to close it (also the key C). The
// pages are the language texts "lIntroductionPage0", "lIntroductionPage1" and
// on, as many as the table holds without a gap, read once when the panel is
// made; the page last seen stays while the panel is closed.
class IntroductionPanel : public nuvra::gui::Panel {
public:
    static constexpr float WIDTH = 515;
    static constexpr float HEIGHT = 342;

    IntroductionPanel();
    ~IntroductionPanel() override;

    // Reads the pages again and shows the first one.
    void loadPages();
    // The current page's text, the title counting the pages, and the paging
    // buttons active where there is a page to go to.
    void showPage();
    // Opens the panel while "pFirstGame" is on, and turns it off for good.
    void showOnFirstGame();

    // Previous and next turn the page without wrapping around; close hides the panel.
    void receive(const nuvra::core::Message& message) override;

    nuvra::gui::Button* getPreviousButton() const { return previousButton.get(); }
    nuvra::gui::Button* getNextButton() const { return nextButton.get(); }
    nuvra::gui::Button* getCloseButton() const { return closeButton.get(); }
    nuvra::gui::Image* getCommanderImage() const { return commanderImage.get(); }
    nuvra::gui::Label* getPageLabel() const { return pageLabel.get(); }
    int getCurrentPage() const { return currentPage; }
    std::size_t getPageCount() const { return pages.size(); }

private:
    int lastPage() const { return static_cast<int>(pages.size()) - 1; }

    std::unique_ptr<nuvra::gui::Button> previousButton;
    std::unique_ptr<nuvra::gui::Button> closeButton;
    std::unique_ptr<nuvra::gui::Image> commanderImage;
    std::unique_ptr<nuvra::gui::Field> imageField;
    std::unique_ptr<nuvra::gui::Label> pageLabel;
    std::unique_ptr<nuvra::gui::Field> textField;
    std::unique_ptr<nuvra::gui::Button> nextButton;
    int currentPage = 0;
    std::vector<std::string> pages;
};

}  // namespace veltrane::client::gui
