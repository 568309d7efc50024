#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "Nuvra/GUI/Panel.h"

namespace nuvra::gui {
class Button;
class TabView;
class TextField;
}  // namespace nuvra::gui

namespace veltrane::client::gui {

// The news and the change log beside the game browser, on two tabs. The news
// is downloaded from the news host every time the panel is shown and replaces
// the page once it has arrived; the change log is read from the documentation
// folder once, when the panel is made, and its tab stays inactive. Under the
// tabs an inactive button stands for the web site, and only while the change
// log could be read.
class InfoPanel : public nuvra::gui::Panel {
public:
    static constexpr float WIDTH = 290;
    static constexpr float HEIGHT = 375;

    // Where the news comes from, also the key under which the download manager
    // reports it finished.
    static const std::string NEWS_ADDRESS;
    // A news host that trickles or sends without end holds nothing up: the
    // download fails past these, with what came before shown.
    static constexpr std::chrono::seconds NEWS_TIME_LIMIT{30};
    static constexpr std::size_t NEWS_SIZE_LIMIT = 64 * 1024;

    // Hidden and transparent until the game browser shows it.
    InfoPanel();
    // At the end of the program: a news download under way is aborted, which
    // ends it within about a second.
    ~InfoPanel() override;

    // The fade, then the news: a finished download becomes the page.
    void update(unsigned int elapsedMilliseconds) override;
    // Its own "Shown" asks for the news, unless a download is still under way.
    void receive(const nuvra::core::Message& message) override;

    // From a request until the page has taken what it brought.
    bool isDownloadingNews() const { return newsPending; }
    nuvra::gui::TextField* getChangeLogField() const { return changeLogField.get(); }
    nuvra::gui::TextField* getNewsField() const { return newsField.get(); }
    nuvra::gui::TabView* getTabView() const { return tabView.get(); }
    // Null when the change log could not be read.
    nuvra::gui::Button* getVisitWebsiteButton() const { return visitWebsiteButton.get(); }

private:
    // False when the file cannot be opened.
    bool readChangeLog();

    std::unique_ptr<nuvra::gui::TextField> changeLogField;
    // Written by the download thread from the request until the manager
    // reports the download finished, and read only after that.
    std::string newsText;
    // A second download into newsText while one runs would refill it under
    // the page being set from it, so a showing meanwhile asks for nothing.
    bool newsPending = false;
    std::unique_ptr<nuvra::gui::TextField> newsField;
    std::unique_ptr<nuvra::gui::TabView> tabView;
    std::unique_ptr<nuvra::gui::Button> visitWebsiteButton;
};

}  // namespace veltrane::client::gui
