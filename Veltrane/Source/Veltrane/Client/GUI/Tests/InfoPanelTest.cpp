#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include <unistd.h>

#include "Nuvra/Core/Color.h"
#include "Nuvra/GUI/Button.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/ScrollBar.h"
#include "Nuvra/GUI/TabView.h"
#include "Nuvra/GUI/TextField.h"
#include "Nuvra/Network/FileTransfer.h"
#include "Nuvra/Network/FileTransferManager.h"
#include "Support/HTTPStandIn.h"
#include "Support/TestLock.h"
#include "Veltrane/Client/GUI/InfoPanel.h"
#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Client/GUI/Tests/MenuPanelTest.h"
#include "Veltrane/Shared/Core/Platform.h"

namespace veltrane::client::gui::test {
namespace {

using nuvra::core::Color;
using nuvra::core::Singleton;
using nuvra::core::Vector;
using nuvra::video::Text;
using testing::ElementsAre;
using testing::IsEmpty;
using veltrane::test::HTTPStandIn;

// The segments of a text's line: characters and colour.
std::vector<std::pair<std::string, Color>> segmentsOf(const Text& text, unsigned int line) {
    // Text and colour are copied into pairs, which the matchers can compare with plain expected
    // values.
    std::vector<std::pair<std::string, Color>> segments;
    for (const Text::Segment& segment : text.getLines().at(line)) {
        segments.emplace_back(segment.text, segment.getColor());
    }
    return segments;
}

// The info panel at the place the menu screen gives it at 1024 x 768, made
// once the test has written the change log it reads.
class InfoPanelTest : public MenuPanelTest {
protected:
    void TearDown() override {
        // The panel goes first, while the root it was added to is still there. Destroying it also
        // waits for a download that is still running.
        panel.reset();
        MenuPanelTest::TearDown();
    }

    void makePanel() {
        panel = std::make_unique<InfoPanel>();
        root->add(panel.get());
        panel->setPosition(Vector(15, 227));
    }
    // Passes, as the main loop makes them, until the news has come in.
    void waitForNews() {
        // A steady clock is not moved by changes of the system time, so the limit of 30 seconds
        // holds.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (panel->isDownloadingNews() && std::chrono::steady_clock::now() < deadline) {
            pass();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // A failed ASSERT here ends this helper but not the test that called it, whose later
        // checks still run.
        ASSERT_FALSE(panel->isDownloadingNews()) << "The news never came in.";
    }
    std::vector<std::string> newsLines() const { return linesOf(panel->getNewsField()->getText()); }

    // Every showing asks 127.0.0.1:80 for the news, also where a test does not look at it.
    veltrane::test::TestLock portLock{"http-port-80"};
    // Declared after the lock and reset in TearDown, so the panel is gone before the lock is.
    std::unique_ptr<InfoPanel> panel;
};

TEST_F(InfoPanelTest, ReadsTheChangeLogOnceAsMarkedUpRowsAndOffersAnInactiveVisitButton) {
    // The file holds a backslash, c and g before "Green". The mark turns into the colour of the
    // third row and is not part of its text, and the newline at the end adds no fourth row.
    writeFile("Docs/ChangeLog.txt", "First\n\n\\cgGreen\n");
    makePanel();
    EXPECT_EQ(panel->getSize(), Vector(290, 375));
    EXPECT_EQ(panel->getTitle(), languageText("lInfo"));
    EXPECT_FALSE(panel->isShown());
    EXPECT_TRUE(panel->isAlwaysUpdated());
    EXPECT_EQ(panel->getTabView()->getPosition(), Vector(10, 35));
    EXPECT_EQ(panel->getTabView()->getSize(), Vector(270, 300, 0, 1));
    EXPECT_EQ(panel->getTabView()->getTabSize(), Vector(132, 20));

    const Text& changeLog = panel->getChangeLogField()->getText();
    EXPECT_THAT(linesOf(changeLog), ElementsAre("First", "", "Green"));
    EXPECT_THAT(segmentsOf(changeLog, 2), ElementsAre(std::pair<std::string, Color>("Green", Color::Green)));
    EXPECT_EQ(panel->getChangeLogField()->getScrollBar()->getStep(), 0);
    EXPECT_EQ(countLogLines("Could not open"), 0);

    nuvra::gui::Button* visit = panel->getVisitWebsiteButton();
    ASSERT_NE(visit, nullptr);
    EXPECT_EQ(visit->getPosition(), Vector(100, 345));
    EXPECT_EQ(visit->getSize(), Vector(180, 20));
    EXPECT_EQ(visit->getCaption(), languageText("lVisitWebsite"));
    EXPECT_EQ(visit->getHint(), languageText("lVisitWebsiteHint"));

    // The change-log tab and the visit button are inactive: clicks on them
    // leave the news in view.
    open(*panel);
    for (nuvra::gui::Component* inactive :
         {static_cast<nuvra::gui::Component*>(panel->getTabView()->getTabButton("ChangeLog")),
          static_cast<nuvra::gui::Component*>(visit)}) {
        // The middle of the component in screen coordinates. For the visit button, 180 by 20, that
        // is 90 to the right of its corner and 10 below it.
        const Vector centre = inactive->getAbsolutePosition() + inactive->getSize() * 0.5f;
        pointAt(*root, static_cast<int>(centre.getX()), static_cast<int>(centre.getY()));
        click();
        pass();
        EXPECT_TRUE(panel->getTabView()->getTab("News")->isShown());
        EXPECT_FALSE(panel->getTabView()->getTab("ChangeLog")->isShown());
        EXPECT_TRUE(panel->isShown());
    }
}

TEST_F(InfoPanelTest, WithoutAChangeLogWarnsAndHasNoVisitButton) {
    makePanel();
    // The panel names the file relative to its working directory, writeFile relative to the
    // directory above; both mean the same file. The warning is already there after makePanel, so
    // the constructor does the reading.
    EXPECT_EQ(countLogLines("Could not open \"../Docs/ChangeLog.txt\"."), 1);
    EXPECT_THAT(linesOf(panel->getChangeLogField()->getText()), IsEmpty());
    EXPECT_EQ(panel->getVisitWebsiteButton(), nullptr);
}

TEST_F(InfoPanelTest, AnEmptyChangeLogLeavesThePageEmpty) {
    writeFile("Docs/ChangeLog.txt", "");
    makePanel();
    EXPECT_THAT(linesOf(panel->getChangeLogField()->getText()), IsEmpty());
    // The file's existence decides whether there is a button, not its content: an empty change log
    // still gives one, a missing one does not.
    EXPECT_NE(panel->getVisitWebsiteButton(), nullptr);
}

// The news host on 127.0.0.1:80, as the client's build names it.
class NewsTest : public InfoPanelTest {
protected:
    // Other programs on the machine may ask port 80 for other paths, such as updates.
    // This process's news requests: clients of other tests ask the same host.
    static std::vector<HTTPStandIn::Request> newsRequests(const HTTPStandIn& newsHost) {
        std::vector<HTTPStandIn::Request> requests;
        for (const HTTPStandIn::Request& request : newsHost.getRequests()) {
            // The header is counted before it is read, as at() throws for a key that is missing.
            if (request.path == "/News.txt" && request.headers.count("user-agent") != 0 &&
                request.headers.at("user-agent") == userAgent()) {
                requests.push_back(request);
            }
        }
        return requests;
    }
    // Makes no passes while it waits, so it relies on the download running on a thread of its own.
    // It returns the result instead of asserting, so that the caller's ASSERT_TRUE can end the
    // test.
    static bool waitForNewsRequests(const HTTPStandIn& newsHost, std::size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (newsRequests(newsHost).size() < count && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Counted afresh, so a request that came in just at the deadline still counts.
        return newsRequests(newsHost).size() >= count;
    }

    // The client's user agent, marked with this process.
    static std::string userAgent() {
        return "Veltrane (" + std::string(shared::core::PLATFORM) + ") " + std::to_string(getpid());
    }

    void SetUp() override {
        InfoPanelTest::SetUp();
        // Has to be set before a panel is shown, since newsRequests finds nothing that was sent
        // under another name.
        nuvra::network::FileTransfer::setUserAgent(userAgent());
        writeFile("Docs/ChangeLog.txt", "First\n");
    }
};

TEST_F(NewsTest, ShowingDownloadsTheMarkedUpNewsIntoItsPage) {
    HTTPStandIn newsHost(80);
    newsHost.serve("/News.txt", {200, "\\crHot\\cx news"});
    makePanel();
    // Making the panel does not fill the page; the news comes with the first showing.
    EXPECT_THAT(newsLines(), IsEmpty());
    open(*panel);
    waitForNews();

    EXPECT_THAT(newsLines(), ElementsAre("Hot news"));
    // The first mark starts red and the second returns to the label's own colour. The space
    // follows the second mark and so belongs to the second segment.
    EXPECT_THAT(
        segmentsOf(panel->getNewsField()->getText(), 0),
        ElementsAre(std::pair<std::string, Color>("Hot", Color::Red),
                    std::pair<std::string, Color>(" news", panel->getNewsField()->getLabel()->getColor())));
    const std::vector<HTTPStandIn::Request> requests = newsRequests(newsHost);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/News.txt");
    // Written out instead of calling userAgent(), which newsRequests already filters by, so this
    // also pins the value of PLATFORM.
    EXPECT_EQ(requests[0].headers.at("user-agent"), "Veltrane (Linux-x86_64) " + std::to_string(getpid()));

    // "Hot" is drawn red and " news" in the field's white.
    draw();
    const nuvra::gui::Label& label = *panel->getNewsField()->getLabel();
    const veltrane::test::ScreenImage frame = readPixels();
    int red = 0;
    int white = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 120; ++x) {
            const veltrane::test::Pixel pixel =
                frame.at(static_cast<int>(label.getAbsolutePosition().getX()) + x,
                         static_cast<int>(label.getAbsolutePosition().getY()) + y);
            // Each comparison adds 0 or 1. A pixel of (200, 30, 30) counts as red and (230, 230,
            // 230) as white, while a blended edge such as (180, 100, 100) counts as neither.
            red += pixel.red > 150 && pixel.green < 60 && pixel.blue < 60;
            white += pixel.red > 200 && pixel.green > 200 && pixel.blue > 200;
        }
    }
    EXPECT_GT(red, 10);
    EXPECT_GT(white, 10);
    saveScreenshot("InfoPanelNews");
}

TEST_F(NewsTest, ShowingAgainDuringADownloadAsksForNothingMore) {
    HTTPStandIn newsHost(80);
    // More lines than the page shows.
    std::string lines;
    for (int line = 0; line < 40; ++line) {
        // A backslash and an n, not a real newline: the page turns the mark into a line break. The
        // one after the last line opens an empty row, so 40 lines give 41 rows.
        lines += "line " + std::to_string(line) + "\\n";
    }
    HTTPStandIn::Response slow{200, lines};
    // The body has to take longer than hiding and reopening the panel, or the second showing would
    // find the download finished and rightly ask again.
    slow.bodyDuration = std::chrono::seconds(2);
    newsHost.serve("/News.txt", slow);
    makePanel();
    open(*panel);
    // Hiding the panel before the request has reached the host would not test a download in
    // progress.
    ASSERT_TRUE(waitForNewsRequests(newsHost, 1));
    panel->setShown(false, true);
    open(*panel);
    EXPECT_TRUE(panel->isDownloadingNews());
    waitForNews();
    EXPECT_EQ(newsLines().front(), "line 0");
    EXPECT_EQ(newsLines().size(), 41u);

    // The page is not set again: a view scrolled after the download stays.
    panel->getNewsField()->getScrollBar()->setStep(1);
    pass(10);
    EXPECT_EQ(panel->getNewsField()->getScrollBar()->getStep(), 1);
    EXPECT_EQ(newsRequests(newsHost).size(), 1u);

    // Once it has finished, the next showing asks again.
    panel->setShown(false, true);
    open(*panel);
    EXPECT_TRUE(waitForNewsRequests(newsHost, 2));
    // The host is a local and goes before TearDown resets the panel, so the second download is
    // finished while the host can still answer.
    waitForNews();
}

TEST_F(NewsTest, APanelDestroyedDuringADownloadWaitsForItsEnd) {
    HTTPStandIn newsHost(80);
    HTTPStandIn::Response slow{200, "late news"};
    // Long enough that the download is still running when the panel is destroyed right after its
    // request was seen.
    slow.bodyDuration = std::chrono::milliseconds(500);
    newsHost.serve("/News.txt", slow);
    makePanel();
    open(*panel);
    ASSERT_TRUE(waitForNewsRequests(newsHost, 1));
    // The download thread must not write into a panel that is gone.
    panel.reset();
    EXPECT_FALSE(
        Singleton<nuvra::network::FileTransferManager>::getInstance().hasFinished(InfoPanel::NEWS_ADDRESS));
}

TEST_F(NewsTest, AnErrorStatusLeavesThePageEmpty) {
    HTTPStandIn newsHost(80);
    makePanel();
    open(*panel);
    waitForNews();
    // The text stops before the reason, so the check does not depend on its wording. One line and
    // one request show that the panel does not try again by itself.
    EXPECT_EQ(countLogLines("Could not download \"" + InfoPanel::NEWS_ADDRESS + "\": "), 1);
    EXPECT_EQ(newsRequests(newsHost).size(), 1u);
    EXPECT_THAT(newsLines(), IsEmpty());
}

TEST_F(NewsTest, WithoutANewsHostThePanelGoesOnAndAsksAgainWhenShownAgain) {
    makePanel();
    // The log keeps the lines of earlier rounds, so the count equals the number of the attempt: 1
    // after the first showing, 2 after the second.
    for (long attempt = 1; attempt <= 2; ++attempt) {
        open(*panel);
        waitForNews();
        EXPECT_EQ(countLogLines("Could not download \"" + InfoPanel::NEWS_ADDRESS + "\": "), attempt);
        EXPECT_THAT(newsLines(), IsEmpty());
        // The panel must be hidden in between, because it is a new showing that asks for the news
        // again.
        panel->setShown(false, true);
        pass();
    }
}

}  // namespace
}  // namespace veltrane::client::gui::test
