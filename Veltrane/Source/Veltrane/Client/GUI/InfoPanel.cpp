/*
 * Shows downloaded news and a local change log on two tabs. When the panel receives its own
 * "Shown", it starts a download that another thread writes into newsText; update polls the
 * download manager and copies the text into the news field once the download is over. The flag
 * newsPending links the two: it is set before the request, cleared in update, and keeps both a
 * second request and an early read away from the shared string. The destructor has to outwait that
 * thread before the string goes.
 */
#include "Veltrane/Client/GUI/InfoPanel.h"

#include <chrono>
#include <fstream>
#include <thread>

#include "Nuvra/Core/Logger.h"
#include "Nuvra/GUI/Button.h"
#include "Nuvra/GUI/ScrollBar.h"
#include "Nuvra/GUI/TabView.h"
#include "Nuvra/GUI/TextField.h"
#include "Nuvra/Network/FileTransferManager.h"
#include "Veltrane/Client/GUI/DialogLayout.h"
#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Shared/Core/Paths.h"

namespace veltrane::client::gui {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using nuvra::gui::Button;
using nuvra::gui::TabView;
using nuvra::gui::TextField;
using nuvra::network::FileTransferManager;

namespace {

constexpr const char* NEWS_TAB = "News";
constexpr const char* CHANGE_LOG_TAB = "ChangeLog";
constexpr float TAB_HEIGHT = 20;
constexpr float VISIT_WEBSITE_WIDTH = 180;

}  // namespace

const std::string InfoPanel::NEWS_ADDRESS = std::string(VELTRANE_NEWS_HOST) + "/News.txt";

// The order of construction matters: the tab view must exist before its pages can be fetched, and
// the change log field before readChangeLog fills it.
InfoPanel::InfoPanel() : Panel(Vector(0, 0), Vector(WIDTH, HEIGHT), languageText("lInfo")) {
    // Made before the panel, the download manager outlives it, also where a
    // singleton owns the panel, so the destructor can wait for its download.
    Singleton<FileTransferManager>::getInstance();
    // A download is noticed as finished only in update, so update has to keep running whatever
    // state the panel is in.
    setAlwaysUpdated(true);

    const Vector contentSize = DialogLayout::contentSize(getSize());
    // Two tab buttons side by side over the content's width.
    tabView = std::make_unique<TabView>(DialogLayout::contentPosition(), contentSize,
                                        Vector(contentSize.getX() * 0.5f - 3, TAB_HEIGHT));
    add(tabView.get());

    tabView->addTab(NEWS_TAB, nuvra::video::Text(languageText("lNews")));
    nuvra::gui::Container* newsPage = tabView->getTab(NEWS_TAB);
    newsField = std::make_unique<TextField>(Vector(0, 0), newsPage->getSize());
    newsPage->add(newsField.get());

    tabView->addTab(CHANGE_LOG_TAB, nuvra::video::Text(languageText("lChangeLog")));
    nuvra::gui::Container* changeLogPage = tabView->getTab(CHANGE_LOG_TAB);
    changeLogField = std::make_unique<TextField>(Vector(0, 0), changeLogPage->getSize());
    changeLogPage->add(changeLogField.get());

    tabView->getTabButton(CHANGE_LOG_TAB)->setActive(false);
    tabView->setSelectedTab(NEWS_TAB);

    if (readChangeLog()) {
        visitWebsiteButton = std::make_unique<Button>(
            DialogLayout::buttonPosition(getSize(), 0, VISIT_WEBSITE_WIDTH), languageText("lVisitWebsite"),
            Vector(VISIT_WEBSITE_WIDTH, nuvra::gui::Component::DEFAULT_SIZE.getY()));
        add(visitWebsiteButton.get());
        visitWebsiteButton->connect(this);
        visitWebsiteButton->setHint(nuvra::video::Text(languageText("lVisitWebsiteHint")), true);
        visitWebsiteButton->setActive(false);
    }

    setShown(false, true);
    setAlpha(0);
}

InfoPanel::~InfoPanel() {
    // The download thread writes into the news text until the download has
    // finished, which an abort makes it do within about a second.
    FileTransferManager& transfers = Singleton<FileTransferManager>::getInstance();
    // This aborts downloads in general, not only the news. It does not wait itself, hence the loop
    // below, which is skipped when no news was asked for.
    transfers.abortDownloads();
    while (newsPending && !transfers.hasFinished(NEWS_ADDRESS)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The fields go before the tab view whose pages were given raw pointers to them. Left to the
    // declaration order, the tab view would be destroyed first.
    newsField.reset();
    changeLogField.reset();
    visitWebsiteButton.reset();
    tabView.reset();
}

// Adds the file to the field line by line. Only a file that cannot be opened counts as a failure;
// an empty one leaves the page blank and still returns true, so the button is made.
bool InfoPanel::readChangeLog() {
    const std::string path = shared::core::DOCS_DIRECTORY + shared::core::CHANGE_LOG_FILE;
    std::ifstream file(path);
    if (!file) {
        NUVRA_WARNING("Could not open \"" + path + "\".");
        return false;
    }
    std::string line;
    while (std::getline(file, line)) {
        changeLogField->addText(nuvra::video::Text(line), true);
    }
    changeLogField->getScrollBar()->scrollToStart();
    return true;
}

void InfoPanel::update(unsigned int elapsedMilliseconds) {
    Panel::update(elapsedMilliseconds);
    // newsPending is tested first, so the manager is asked only while a request is open and each
    // download is taken over once.
    if (newsPending && Singleton<FileTransferManager>::getInstance().hasFinished(NEWS_ADDRESS)) {
        newsPending = false;
        newsField->setText(nuvra::video::Text(newsText));
    }
}

void InfoPanel::receive(const nuvra::core::Message& message) {
    Panel::receive(message);
    if (message.getName() == "Shown" && message.getSender() == this && !newsPending) {
        newsPending = true;
        Singleton<FileTransferManager>::getInstance().download(NEWS_ADDRESS, newsText,
                                                               {NEWS_TIME_LIMIT, NEWS_SIZE_LIMIT});
    }
}

}  // namespace veltrane::client::gui
