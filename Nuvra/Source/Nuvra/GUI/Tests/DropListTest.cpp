#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Nuvra/Core/Color.h"
#include "Nuvra/GUI/ArrowButton.h"
#include "Nuvra/GUI/DropList.h"
#include "Nuvra/GUI/Field.h"
#include "Nuvra/GUI/Image.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/Pane.h"
#include "Nuvra/GUI/ScrollBar.h"
#include "Nuvra/GUI/Surface.h"
#include "Nuvra/GUI/Tests/ControlTest.h"

namespace nuvra::gui::test {
namespace {

using core::Color;
using core::Vector;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using veltrane::test::Pixel;

class InspectableDropList : public DropList {
public:
    using DropList::DropList;
    using DropList::field;
    using DropList::hoverHighlight;
    using DropList::image;
    using DropList::list;
    using DropList::pane;
    using DropList::rowAreas;
    using DropList::rowImages;
    using DropList::rowLabels;
    using DropList::scrollBar;
    using DropList::selectionHighlight;
};

// The markup's yellow and the items' green, as drawn.
const Pixel YELLOW{191, 191, 0};
const Pixel GREEN{0, 191, 0};

const char* const NAMES[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"};

// A drop list of 150 x 20 at (100, 100): the field over x 100 to 232, the
// arrow from 235; open downwards, row r lies from y 123 + 20 r on the screen.
class DropListTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        // Its list fades, which needs the root.
        dropList = std::make_unique<InspectableDropList>(Vector(100, 100), Vector(150, 20));
        root->add(dropList.get());
        dropList->connect(&listener);
    }

    void addItems(InspectableDropList& target, unsigned int count) {
        for (unsigned int index = 0; index < count; ++index) {
            const std::string name = NAMES[index];
            target.addItem(video::Text("\\cy" + name), video::Text("About " + name), name, "tCross",
                           Color::Green);
        }
    }
    // A left press on the field, then the pointer over a row of the open list.
    void pressField(int x = 150, int y = 110) {
        moveTo(x, y);
        deliver(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
    }
    static int rowMiddle(int row) { return 133 + 20 * row; }
    static std::string textOf(Label& label) { return label.getText().getLines().front().front().text; }

    std::unique_ptr<InspectableDropList> dropList;
    EventProbe listener{{"Selected", "ItemAdded"},
                        [this] { return std::to_string(dropList->getSelectedItem()); }};
};

TEST_F(DropListTest, OpeningShowsFiveRowsWithTheSelectedItemAndAReleaseSelects) {
    addItems(*dropList, 7);
    EXPECT_THAT(listener.take(), ElementsAre("ItemAdded -1", "ItemAdded -1", "ItemAdded -1", "ItemAdded -1",
                                             "ItemAdded -1", "ItemAdded -1", "ItemAdded -1"));
    dropList->setSelectedItem(5);
    EXPECT_THAT(listener.take(), IsEmpty());
    EXPECT_EQ(textOf(*dropList->getLabel()), "zeta");
    EXPECT_FALSE(dropList->list->isShown());

    pressField();
    EXPECT_TRUE(dropList->list->isShown());
    EXPECT_EQ(dropList->list->getSize(), Vector(150, 100));
    EXPECT_EQ(dropList->list->getPosition(), Vector(0, 23));
    EXPECT_EQ(dropList->scrollBar->getPosition(), Vector(135, 0));
    EXPECT_EQ(dropList->scrollBar->getSize(), Vector(15, 100));
    EXPECT_TRUE(dropList->scrollBar->isShown());
    EXPECT_EQ(dropList->pane->getSize(), Vector(132, 100));
    EXPECT_EQ(dropList->scrollBar->getStep(), 2);
    EXPECT_EQ(textOf(*dropList->rowLabels[3]), "zeta");
    EXPECT_TRUE(dropList->selectionHighlight->isShown());
    EXPECT_EQ(dropList->selectionHighlight->getPosition(), Vector(0, 60));
    EXPECT_EQ(dropList->rowAreas[3]->getHint(), video::Text("About zeta"));

    moveTo(150, rowMiddle(1));
    EXPECT_TRUE(dropList->hoverHighlight->isShown());
    EXPECT_EQ(dropList->hoverHighlight->getPosition(), Vector(0, 20));
    dispatch();
    root->update(300);
    draw();
    saveScreenshot("DropListOpen");
    // The rows' texts stand in yellow on the open list.
    EXPECT_GT(readPixels().count(YELLOW, 100, 123, 132, 100), 100);

    deliver(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT));
    EXPECT_THAT(listener.take(), ElementsAre("Selected 3"));
    EXPECT_FALSE(dropList->list->isShown());
    EXPECT_FALSE(dropList->hoverHighlight->isShown());
    EXPECT_EQ(textOf(*dropList->getLabel()), "delta");
}

TEST_F(DropListTest, ALeftPressElsewhereClosesTheListAndPassesOn) {
    addItems(*dropList, 8);
    Component behind(Vector(0, 0), Vector(1024, 768));
    root->add(&behind);
    root->sendChildToBack(&behind);
    EventLog log;
    log.listenTo(behind, "behind");
    pressField();
    deliver(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT));
    EXPECT_TRUE(dropList->list->isShown());
    EXPECT_FALSE(dropList->selectionHighlight->isShown());
    // The wheel over the rows scrolls three items.
    moveTo(150, rowMiddle(2));
    deliver(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_WHEELDOWN));
    EXPECT_EQ(dropList->scrollBar->getStep(), 3);
    EXPECT_EQ(textOf(*dropList->rowLabels[0]), "delta");
    log.take();

    moveTo(600, 600);
    deliver(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
    EXPECT_FALSE(dropList->list->isShown());
    EXPECT_THAT(log.take(), ElementsAre("behind:Hovered", "behind:Pressed"));
    EXPECT_THAT(listener.take(), ElementsAre("ItemAdded -1", "ItemAdded -1", "ItemAdded -1", "ItemAdded -1",
                                             "ItemAdded -1", "ItemAdded -1", "ItemAdded -1", "ItemAdded -1"));
}

TEST_F(DropListTest, NearTheBottomTheListOpensUpwards) {
    InspectableDropList low(Vector(100, 740), Vector(150, 20));
    root->add(&low);
    addItems(low, 3);
    pressField(150, 750);
    EXPECT_TRUE(low.list->isShown());
    EXPECT_EQ(low.list->getSize(), Vector(150, 60));
    EXPECT_EQ(low.list->getPosition(), Vector(0, -63));
    EXPECT_FALSE(low.scrollBar->isShown());
    EXPECT_EQ(low.pane->getSize(), Vector(150, 60));
}

TEST_F(DropListTest, ImageModeShowsEachItemsImageBeforeItsText) {
    addItems(*dropList, 3);
    dropList->setImagesShown(true);
    dropList->setImageSize(Vector(18, 18));
    dropList->setSelectedItem("beta");
    for (unsigned int row = 0; row < 3; ++row) {
        EXPECT_EQ(dropList->rowImages[row]->getPosition(), Vector(5, row * 20.0f + 1));
        EXPECT_EQ(dropList->rowImages[row]->getSize(), Vector(18, 18));
        EXPECT_EQ(dropList->rowImages[row]->getColor(), Color::Green);
        EXPECT_EQ(dropList->rowLabels[row]->getPosition().getX(), 28);
    }
    EXPECT_TRUE(dropList->image->isShown());
    EXPECT_EQ(dropList->image->getPosition(), Vector(5, 1));
    EXPECT_EQ(dropList->getLabel()->getPosition(), Vector(28, 0));
    draw();
    EXPECT_GT(readPixels().count(GREEN, 105, 101, 18, 18), 20);
}

TEST_F(DropListTest, InImageModeAnItemWithoutAnImageNameShowsNoImage) {
    dropList->addItem(video::Text("No image"), video::Text(), "none", "", Color::Green);
    addItems(*dropList, 1);
    dropList->setImagesShown(true);
    dropList->setImageSize(Vector(18, 18));
    dropList->setSelectedItem("none");
    pressField();
    dispatch();
    root->update(300);
    // The field and the open list would draw an unknown texture here.
    draw();
    saveScreenshot("DropListWithoutImage");
    EXPECT_FALSE(dropList->image->isShown());
    EXPECT_FALSE(dropList->rowImages[0]->isShown());
    EXPECT_TRUE(dropList->rowImages[1]->isShown());
    EXPECT_EQ(textOf(*dropList->getLabel()), "No image");
    EXPECT_TRUE(dropList->rowLabels[0]->isShown());
    const veltrane::test::ScreenImage image = readPixels();
    EXPECT_EQ(image.count(GREEN, 105, 100, 18, 20), 0);
    EXPECT_EQ(image.count(GREEN, 105, 123, 18, 20), 0);
    EXPECT_GT(image.count(GREEN, 105, 143, 18, 20), 20);
}

TEST_F(DropListTest, ItemsAreFoundByNameAndTextAndBadIndexesAreErrors) {
    addItems(*dropList, 7);
    EXPECT_EQ(dropList->findItem("gamma"), 2);
    EXPECT_EQ(dropList->findItem("none"), -1);
    EXPECT_EQ(dropList->findItemByText("eta"), 6);
    EXPECT_EQ(dropList->findItemByText("\\cyeta"), -1);
    EXPECT_EQ(dropList->getItemName(6), "eta");
    EXPECT_EQ(dropList->getItemHint(0), video::Text("About alpha"));
    EXPECT_THAT(thrownBy([this] { dropList->getItemHint(7); }),
                HasSubstr("DropList::getItemHint(unsigned int) const: Error: Invalid item ID."));
    EXPECT_THAT(thrownBy([this] { dropList->getItemName(7); }),
                HasSubstr("DropList::getItemName(unsigned int) const: Error: Invalid item ID."));
    dropList->setSelectedItem(7);
    dropList->setSelectedItem("none");
    EXPECT_EQ(dropList->getSelectedItem(), -1);
    dropList->setItemText(1, video::Text("\\cgbeta two"));
    EXPECT_EQ(dropList->findItemByText("beta two"), 1);
    // Without markup, the characters stay as they are, also those that would be a bad colour.
    dropList->addItem(video::Text("\\cqtheta\\c"), video::Text("\\c"), "theta", "", core::Color::White,
                      false);
    EXPECT_EQ(dropList->findItemByText("\\cqtheta\\c"), 7);
    EXPECT_EQ(dropList->getItemHint(7), video::Text("\\c"));
    dropList->clear();
    EXPECT_EQ(dropList->getItemCount(), 0u);
    EXPECT_EQ(dropList->findItem("alpha"), -1);
}

TEST_F(DropListTest, AnInactiveListDoesNotOpenAndShowsItsTextDarkGrey) {
    addItems(*dropList, 3);
    dropList->setSelectedItem(1);
    dropList->setActive(false);
    pressField();
    deliver(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT));
    EXPECT_FALSE(dropList->list->isShown());
    draw();
    EXPECT_GT(readPixels().count(Pixel{84, 84, 84}, 100, 100, 132, 20), 10);
    EXPECT_EQ(readPixels().count(YELLOW, 100, 100, 132, 20), 0);
    dropList->setActive(true);
    draw();
    EXPECT_GT(readPixels().count(YELLOW, 100, 100, 132, 20), 10);
}

}  // namespace
}  // namespace nuvra::gui::test
