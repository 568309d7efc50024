/*
 * Drives a list with pointer, wheel and key input and checks its rows, scroll bar, selection and
 * events. The fixture puts one list under the root and connects a probe to it; the tests add
 * items, point or click at row positions and compare the events taken from the probe with the
 * expected order. Taking empties the probe, so a check sees what came since the last take. Rows
 * are fixed places on the screen while items move through them, so row and item numbers differ by
 * the scroll step.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "Nuvra/Core/Color.h"
#include "Nuvra/GUI/Field.h"
#include "Nuvra/GUI/Image.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/List.h"
#include "Nuvra/GUI/ScrollBar.h"
#include "Nuvra/GUI/Surface.h"
#include "Nuvra/GUI/Tests/ControlTest.h"
#include "Nuvra/Input/Keyboard.h"

namespace nuvra::gui::test {
namespace {

using core::Color;
using core::Vector;
using testing::ElementsAre;
using testing::IsEmpty;
using veltrane::test::Pixel;

class InspectableList : public List {
public:
    using List::background;
    using List::List;
    using List::rowHighlights;
    using List::rowImages;
    using List::rowLabels;
    using List::scrollBar;
};

// A list of 200 x 150 at (100, 100) with rows 30 high and icons of 24: five
// rows, row r from y 100 + 30 r on the screen.
class ListTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        // One plain colour fills the texture, so counting its pixels in a screen read tells
        // whether an icon was drawn, and where.
        addPlainTexture("tIcon", 24, 24, Pixel{230, 40, 40});
        root->add(&list);
        list.connect(&listener);
    }

    // Each addition scrolls, which the listener forgets.
    void addItems(InspectableList& target, int count) {
        // Texts are numbered from the target's own count, so a later call goes on where the last
        // stopped: three more after "Item 0" are "Item 1" to "Item 3".
        for (int index = 0; index < count; ++index) {
            target.addItem(List::Item{video::Text("Item " + std::to_string(target.getItemCount())), "tIcon"});
        }
        listener.take();
    }
    // Row 2 gives 115 + 60 = 175, halfway down its span of 160 to 190.
    static int rowMiddle(int row) { return 115 + 30 * row; }
    void pressRow(int row) {
        moveTo(150, rowMiddle(row));
        click();
    }

    // Declared before the listener, whose text reads this list, so the listener is destroyed
    // first.
    InspectableList list{Vector(100, 100), Vector(200, 150), 30, true, 24};
    // An event is noted as its name, the selected item and the event item, with -1 for none:
    // "Hovered -1 2" is a hover of item 2 while nothing is selected.
    EventProbe listener{{"Selected", "Hovered", "Unhovered", "Scrolled"}, [this] {
                            return std::to_string(list.getSelectedItem()) + " " +
                                   std::to_string(list.getEventItem());
                        }};
};

TEST_F(ListTest, RowsFillTheHeightAndTheScrollBarShowsOnlyWhileItemsDoNotFit) {
    EXPECT_EQ(list.rowLabels.size(), 5u);
    // The scroll bar's new total comes with a "Scrolled".
    list.addItem(List::Item{video::Text("Item 0"), "tIcon"});
    EXPECT_THAT(listener.take(), ElementsAre("Scrolled -1 -1"));
    // Four items fit the five rows; the two added further down make six, which brings the bar and
    // takes 18 of the background's width.
    addItems(list, 3);
    EXPECT_FALSE(list.scrollBar->isShown());
    EXPECT_EQ(list.background->getSize(), Vector(200, 150));
    addItems(list, 2);
    EXPECT_TRUE(list.scrollBar->isShown());
    EXPECT_EQ(list.background->getSize(), Vector(182, 150));
    // Row 3 starts at 90 within the list, and an icon of 24 in a row of 30 leaves (30 - 24) / 2 =
    // 3 above it. The label begins at 3 + 24 + 3 = 30 and ends 5 short of the narrowed 182.
    EXPECT_EQ(list.rowImages[3]->getPosition(), Vector(3, 93));
    EXPECT_EQ(list.rowImages[3]->getSize(), Vector(24, 24));
    EXPECT_EQ(list.rowLabels[3]->getPosition(), Vector(30, 90));
    EXPECT_EQ(list.rowLabels[3]->getSize(), Vector(147, 30));
    draw();
    saveScreenshot("List");
    // The icon of row 3 is drawn, red.
    EXPECT_EQ(readPixels().count(Pixel{230, 40, 40}, 103, 193, 24, 24), 24 * 24);

    // With a step of 1 the item in a row is the row plus 1: item 5 moves to row 4, and item 0 is
    // out of view, which reads as row -1.
    list.setScrollStep(1);
    EXPECT_EQ(list.getRowOfItem(0), -1);
    EXPECT_EQ(list.getRowOfItem(5), 4);
    EXPECT_EQ(list.rowLabels[0]->getText(), video::Text("Item 1"));

    // The fourth argument turns icons off here: the items still name a texture, but the images
    // stay hidden and the labels move left to 5.
    InspectableList plain(Vector(400, 100), Vector(200, 150), 30, false, 24);
    root->add(&plain);
    addItems(plain, 2);
    EXPECT_EQ(plain.rowLabels[0]->getPosition(), Vector(5, 0));
    EXPECT_FALSE(plain.rowImages[0]->isShown());
}

TEST_F(ListTest, AnItemWithoutAnImageNameShowsItsTextWithoutAnIcon) {
    list.addItem(List::Item{video::Text("No icon"), ""});
    list.addItem(List::Item{video::Text("Icon"), "tIcon"});
    // An icon of no name would be an unknown texture here.
    draw();
    saveScreenshot("ListWithoutIcon");
    EXPECT_FALSE(list.rowImages[0]->isShown());
    EXPECT_TRUE(list.rowLabels[0]->isShown());
    // Both icon places are counted in one read of the screen: row 0 at y 103 must hold no red, row
    // 1 at y 133 a full icon.
    const veltrane::test::ScreenImage image = readPixels();
    EXPECT_EQ(image.count(Pixel{230, 40, 40}, 103, 103, 24, 24), 0);
    EXPECT_EQ(image.count(Pixel{230, 40, 40}, 103, 133, 24, 24), 24 * 24);
    EXPECT_GT(image.count(video::test::WHITE, 130, 100, 140, 30), 10);
}

TEST_F(ListTest, AThumbHeldWhenTheListIsClearedIsNoLongerDragged) {
    // The owner behind the list hears the keys that get past it.
    int keysBehind = 0;
    ComponentProbe owner("owner", Vector(0, 0), Vector(1024, 768));
    owner.onInput = [&] {
        // Releases and motions reach this too but add nothing; a key going down counts once.
        keysBehind += core::Singleton<input::Keyboard>::getInstance().isPressed() ? 1 : 0;
    };
    root->add(&owner);
    root->sendChildToBack(&owner);
    addItems(list, 10);
    // On the thumb, at the top of the track.
    moveTo(292, 125);
    deliver(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
    ASSERT_TRUE(list.scrollBar->isDragged());
    // The thumb is still held here, and the release that follows comes with the pointer far
    // outside the list.
    list.clear();
    moveTo(600, 500);
    deliver(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT));
    // Ten items bring the bar back. A drag that had outlived the clearing would show now, by
    // keeping the key from the owner or by scrolling when the pointer moves down the track.
    addItems(list, 10);
    EXPECT_FALSE(list.scrollBar->isDragged());
    type(SDLK_k, 'k');
    EXPECT_EQ(keysBehind, 1);
    moveTo(292, 240);
    EXPECT_EQ(list.getScrollStep(), 0);
    EXPECT_THAT(listener.take(), IsEmpty());
}

TEST_F(ListTest, APressSelectsTheRowsItemAndHighlightsIt) {
    addItems(list, 4);
    draw();
    const Pixel before = readPixels().at(250, rowMiddle(2));
    // The pointer arrives before the button goes down, so the hover is announced first, while
    // nothing is selected yet.
    pressRow(2);
    EXPECT_THAT(listener.take(), ElementsAre("Hovered -1 2", "Selected 2 2"));
    EXPECT_TRUE(list.rowHighlights[2]->isShown());
    draw();
    const Pixel lit = readPixels().at(250, rowMiddle(2));
    EXPECT_GT(lit.green, before.green + 30);
    EXPECT_GT(lit.blue, before.blue + 30);
    // The neighbouring row still looks as row 2 did before the press, so the highlight stays
    // within its own row.
    EXPECT_EQ(readPixels().at(250, rowMiddle(1)), before);

    // Pressing the selected item again announces it again and does not deselect it. The pointer
    // has not moved, so no hover comes with it.
    click();
    EXPECT_THAT(listener.take(), ElementsAre("Selected 2 2"));
    EXPECT_EQ(list.getSelectedText(), video::Text("Item 2"));
    // Row 4 shows no item.
    pressRow(4);
    // Moving off row 2 ends its hover, and the event item stays 2 because the empty row has none
    // to put in its place. The press there keeps the selection.
    EXPECT_THAT(listener.take(), ElementsAre("Unhovered 2 2"));
    EXPECT_EQ(list.getSelectedItem(), 2);
}

TEST_F(ListTest, HoveringAndScrollingAreAnnouncedAndTheEventItemOutlivesClear) {
    addItems(list, 6);
    moveTo(150, rowMiddle(1));
    moveTo(150, rowMiddle(3));
    EXPECT_THAT(listener.take(), ElementsAre("Hovered -1 1", "Unhovered -1 1", "Hovered -1 3"));
    // The wheel over the rows scrolls; the row under the pointer, now showing
    // item 4, loses the hover.
    deliver(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_WHEELDOWN));
    EXPECT_EQ(list.getScrollStep(), 1);
    // The unhover comes before the scroll event, yet it already names the item from the new step:
    // row 3 + 1 = item 4, not the item 3 that was hovered.
    EXPECT_THAT(listener.take(), ElementsAre("Unhovered -1 4", "Scrolled -1 4"));
    EXPECT_EQ(root->getHoveredComponent(), nullptr);
    list.clear();
    EXPECT_EQ(list.getEventItem(), 4);
    EXPECT_EQ(list.getItemCount(), 0u);
    EXPECT_FALSE(list.scrollBar->isShown());
}

TEST_F(ListTest, MultiSelectionTogglesMarksAlsoOfItemsAddedBeforeIt) {
    list.setMultiSelect(true);
    addItems(list, 3);
    pressRow(1);
    EXPECT_EQ(list.getMarkedCount(), 1);
    pressRow(0);
    EXPECT_EQ(list.getMarkedCount(), 2);
    EXPECT_TRUE(list.rowHighlights[0]->isShown());
    EXPECT_TRUE(list.rowHighlights[1]->isShown());
    // The pointer is still on row 0, so this second press takes its mark away, while item 0
    // remains the selected item: selection and marks are separate.
    click();
    EXPECT_EQ(list.getMarkedCount(), 1);
    EXPECT_FALSE(list.rowHighlights[0]->isShown());
    EXPECT_EQ(list.getSelectedItem(), 0);

    // Items added before the mode was on have no marks of their own.
    InspectableList older(Vector(400, 100), Vector(200, 150), 30, true, 24);
    root->add(&older);
    addItems(older, 3);
    older.setMultiSelect(true);
    moveTo(450, rowMiddle(2));
    click();
    EXPECT_EQ(older.getMarkedCount(), 1);
    EXPECT_TRUE(older.rowHighlights[2]->isShown());
    EXPECT_FALSE(older.rowHighlights[0]->isShown());
    click();
    EXPECT_EQ(older.getMarkedCount(), 0);
}

TEST_F(ListTest, ItemsAreSelectedByIndexOrByTheirTextWhateverItsStyle) {
    addItems(list, 4);
    video::Text styled("Item 3");
    styled.setColor(Color::Red, true);
    list.selectItem(styled, true);
    EXPECT_THAT(listener.take(), ElementsAre("Selected 3 -1"));
    // A text that matches no item leaves the selection as it was and announces nothing.
    list.selectItem(video::Text("Item 9"), true);
    EXPECT_THAT(listener.take(), IsEmpty());
    EXPECT_EQ(list.getSelectedItem(), 3);
    // Index 7 is beyond the four items, so the selection is dropped to -1. The false keeps that
    // silent, where true announced the choice above.
    list.setSelectedItem(7, false);
    EXPECT_EQ(list.getSelectedItem(), -1);
    EXPECT_EQ(list.getSelectedText(), video::Text());
    EXPECT_THAT(listener.take(), IsEmpty());
}

}  // namespace
}  // namespace nuvra::gui::test
