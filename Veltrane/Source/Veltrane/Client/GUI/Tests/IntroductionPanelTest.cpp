/*
 * Checks the panel that shows numbered text pages from the string table, with buttons to turn
 * them. The fixture clears the loaded pages, each test writes those it needs, and a panel put on
 * the root is then driven by clicks and keys. Titles and texts are compared through `words`,
 * without markup. The string table is the state shared by panel and test, so a test changes it
 * first and then opens the panel or calls `loadPages`.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClientGUIFixture.h"
#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/GUI/Button.h"
#include "Nuvra/GUI/Image.h"
#include "Nuvra/GUI/Label.h"
#include "Veltrane/Client/GUI/IntroductionPanel.h"
#include "Veltrane/Client/GUI/WorldScreen.h"

namespace veltrane::client::gui::test {
namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;

nuvra::core::StringManager& pageStrings() { return Singleton<nuvra::core::StringManager>::getInstance(); }

// `counted` brings its own leading space, as in " (1 / 3)", so that an empty one gives the bare
// title.
std::string introductionTitle(const std::string& counted) {
    return pageStrings().get("lIntroduction") + counted;
}

// The client's root with an introduction of the pages given, read from a
// language table of the installation in place of the repository's pages.
class IntroductionPanelTest : public ClientGUIFixture {
protected:
    void SetUp() override {
        ClientGUIFixture::SetUp();
        makeRoot();
        // Removal has to follow `makeRoot`. Without it, a page left from the loaded table would
        // fill the gap that a test leaves on purpose, such as page 2 of {0, 1, 3}.
        for (unsigned int page = 0; pageStrings().find(pageKey(page)) != nullptr; ++page) {
            pageStrings().remove(pageKey(page));
        }
    }

    static std::string pageKey(unsigned int page) {
        return "lIntroductionPage" + nuvra::core::toString(page);
    }

    // Adds to the string table rather than replacing it: the other keys stay, and so do pages from
    // an earlier call unless the test removes them.
    void usePages(const std::vector<unsigned int>& numbers) {
        std::string table;
        for (unsigned int page : numbers) {
            // The markup shows that the page's is applied.
            table +=
                pageKey(page) + " = Page " + nuvra::core::toString(page) + " of the \\cyintroduction\\cx\n";
        }
        writeFile("Data/Languages/Pages.lng", table);
        pageStrings().setFromFile(path("Data/Languages/Pages.lng"), nullptr);
    }

    // A panel of its own on top of the root, in the middle, shown.
    std::unique_ptr<IntroductionPanel> openPanel() {
        // The caller owns the panel, while the root is handed only the raw pointer.
        auto panel = std::make_unique<IntroductionPanel>();
        root->add(panel.get());
        panel->center();
        panel->setShown(true, true);
        passes(5, 100);
        return panel;
    }

    static std::string pageText(const IntroductionPanel& panel) {
        return words(panel.getPageLabel()->getText());
    }
};

TEST_F(IntroductionPanelTest, ThePagesTurnWithoutWrappingAndStayWhereTheyWereLeft) {
    usePages({0, 1, 2});
    std::unique_ptr<IntroductionPanel> panel = openPanel();
    EXPECT_EQ(panel->getSize(), Vector(515, 342));
    EXPECT_EQ(panel->getPreviousButton()->getPosition(), Vector(135, 312));
    EXPECT_EQ(panel->getNextButton()->getPosition(), Vector(260, 312));
    EXPECT_EQ(panel->getCloseButton()->getPosition(), Vector(385, 312));
    EXPECT_EQ(panel->getCommanderImage()->getTexture(), "tCommander");
    EXPECT_EQ(words(panel->getTitle()), introductionTitle(" (1 / 3)"));
    EXPECT_EQ(pageText(*panel), "Page 0 of the introduction");
    EXPECT_FALSE(panel->getPreviousButton()->isActive());
    EXPECT_TRUE(panel->getNextButton()->isActive());

    // Pages are numbered from 0 and the title counts from 1: two clicks go from page 0 to page 2,
    // shown as "3 / 3". The third click, on the inactive button, has to leave page 2 in place.
    click(*panel->getNextButton());
    click(*panel->getNextButton());
    EXPECT_EQ(words(panel->getTitle()), introductionTitle(" (3 / 3)"));
    EXPECT_EQ(pageText(*panel), "Page 2 of the introduction");
    EXPECT_FALSE(panel->getNextButton()->isActive());
    EXPECT_TRUE(panel->getPreviousButton()->isActive());
    click(*panel->getNextButton());
    EXPECT_EQ(panel->getCurrentPage(), 2);
    click(*panel->getPreviousButton());
    EXPECT_EQ(words(panel->getTitle()), introductionTitle(" (2 / 3)"));
    EXPECT_TRUE(panel->getNextButton()->isActive());

    // Closed by the button, then by the key C: each reopening shows the second page.
    click(*panel->getCloseButton());
    EXPECT_FALSE(panel->isShown());
    // The panel object is the same one, and hiding it does not reset its page: index 1 is still
    // current, hence "2 / 3".
    panel->setShown(true, true);
    passes(5, 100);
    EXPECT_EQ(words(panel->getTitle()), introductionTitle(" (2 / 3)"));
    pressKey(SDLK_c, 'c');
    EXPECT_FALSE(panel->isShown());
    panel->setShown(true, true);
    EXPECT_EQ(pageText(*panel), "Page 1 of the introduction");
}

// Pages are counted up from 0 until a key is missing, so {0, 1, 3} gives two pages and page 3 is
// out of reach.
TEST_F(IntroductionPanelTest, ThePagesEndAtTheFirstMissingNumber) {
    usePages({0, 1, 3});
    std::unique_ptr<IntroductionPanel> panel = openPanel();
    EXPECT_EQ(panel->getPageCount(), 2u);
    EXPECT_EQ(words(panel->getTitle()), introductionTitle(" (1 / 2)"));

    // No page at all is no error: an empty page under the bare title.
    for (unsigned int page : {0u, 1u, 3u}) {
        pageStrings().remove(pageKey(page));
    }
    panel->loadPages();
    EXPECT_EQ(panel->getPageCount(), 0u);
    EXPECT_EQ(pageText(*panel), "");
    EXPECT_EQ(words(panel->getTitle()), introductionTitle(""));
    EXPECT_FALSE(panel->getPreviousButton()->isActive());
    EXPECT_FALSE(panel->getNextButton()->isActive());
    click(*panel->getNextButton());
    EXPECT_EQ(panel->getCurrentPage(), 0);
    // Looking for the page after the last one must not go through a lookup that logs a missing
    // string.
    EXPECT_EQ(countLogLines("does not exist."), 0);

    usePages({0});
    panel->loadPages();
    EXPECT_EQ(words(panel->getTitle()), introductionTitle(" (1 / 1)"));
    EXPECT_FALSE(panel->getPreviousButton()->isActive());
    EXPECT_FALSE(panel->getNextButton()->isActive());
}

// The decision hangs on the setting `pFirstGame`, not on the panel. The first call shows the panel
// and writes "0", so a second call does nothing, even on a newly built panel.
TEST_F(IntroductionPanelTest, ItOpensByItselfInTheFirstGameOnly) {
    IntroductionPanel& panel = *Singleton<WorldScreen>::getInstance().getIntroductionPanel();
    EXPECT_FALSE(panel.isShown());
    ASSERT_TRUE(pageStrings().getBool("pFirstGame"));
    panel.showOnFirstGame();
    EXPECT_TRUE(panel.isShown());
    EXPECT_EQ(pageStrings().get("pFirstGame"), "0");

    panel.setShown(false, true);
    panel.showOnFirstGame();
    EXPECT_FALSE(panel.isShown());
    // A later game, with a new panel: still closed.
    IntroductionPanel later;
    later.setShown(false, true);
    later.showOnFirstGame();
    EXPECT_FALSE(later.isShown());
}

// The constructor fetches its captions, so a missing one makes the construction itself fail with
// the string table's message.
TEST_F(IntroductionPanelTest, AMissingButtonTextIsTheStringTablesError) {
    for (const char* key : {"lIntroduction", "lPrevious", "lNext", "lClose"}) {
        const std::string text = pageStrings().get(key);
        pageStrings().remove(key);
        EXPECT_THAT(failureOf([] { IntroductionPanel panel; }),
                    ::testing::EndsWith(": Error: \"" + std::string(key) + "\" does not exist."));
        // Put back before the next round, which would otherwise fail on this key instead of its
        // own.
        pageStrings().set(key, text);
    }
}

}  // namespace
}  // namespace veltrane::client::gui::test
