#include <gtest/gtest.h>

#include "Nuvra/GUI/Tests/GUIFixture.h"

namespace nuvra::gui::test {
namespace {

using core::Color;
using core::Vector;
using video::test::BLUE;
using video::test::GREEN;
using video::test::RED;
using Journal = std::vector<std::string>;

// A blue backdrop over the whole root, in the tree, under what the root draws itself.
class DragAndCursorTest : public SkinnedRootTest {
protected:
    void SetUp() override {
        SkinnedRootTest::SetUp();
        backdrop.color = Color(0, 0, 1, 1);
        root->add(&backdrop);
        dragged.color = Color(0, 1, 0, 1);
        cursor.color = Color(1, 0, 0, 1);
    }

    ComponentProbe backdrop{"backdrop", Vector(0, 0), Vector(800, 600)};
    ComponentProbe dragged{"dragged", Vector(0, 0), Vector(40, 30)};
    Journal journal;
    ComponentProbe cursor{"cursor", Vector(0, 0), Vector(12, 12), &journal};
};

TEST_F(DragAndCursorTest, TheDraggedComponentFollowsThePointerAtItsOffsetAndLiesOverTheTree) {
    pointAt(*root, 300, 200);
    root->setDraggedComponent(&dragged, Vector(5, 5));
    EXPECT_EQ(root->getDraggedComponent(), &dragged);
    EXPECT_EQ(dragged.getPosition(), Vector(295, 195));
    deliver(*root, motion(320, 210));
    EXPECT_EQ(dragged.getPosition(), Vector(315, 205));

    root->update(10);
    root->update(10);
    EXPECT_EQ(dragged.updates, 2);
    root->render();
    const veltrane::test::ScreenImage frame = readPixels();
    EXPECT_EQ(frame.count(GREEN, 315, 205, 40, 30), 40 * 30);
    EXPECT_EQ(frame.at(314, 205), BLUE);

    // The drag ends where the component is.
    root->setDraggedComponent(nullptr, Vector(0, 0));
    deliver(*root, motion(400, 300));
    root->update(10);
    EXPECT_EQ(dragged.getPosition(), Vector(315, 205));
    EXPECT_EQ(dragged.updates, 2);
    root->render();
    EXPECT_EQ(readPixels().at(320, 210), BLUE);
}

TEST_F(DragAndCursorTest, TheSoftwareCursorIsDrawnLastAtThePointerLessItsHotSpotWhateverItsShownState) {
    pointAt(*root, 300, 200);
    root->setDraggedComponent(&dragged, Vector(20, 15));
    root->setCursor(&cursor, Vector(2, 3));
    EXPECT_EQ(cursor.getPosition(), Vector(298, 197));
    EXPECT_EQ(root->hintOffset, Vector(14, 14));
    root->setSoftwareCursor(true);
    EXPECT_EQ(root->hintOffset, Vector(18, 18));

    deliver(*root, motion(320, 210));
    EXPECT_EQ(cursor.getPosition(), Vector(318, 207));
    root->render();
    veltrane::test::ScreenImage frame = readPixels();
    EXPECT_EQ(frame.count(RED, 318, 207, 12, 12), 12 * 12);
    EXPECT_EQ(frame.at(317, 207), GREEN);
    // Hidden, it is still asked to draw itself; how it looks then is its own business.
    cursor.setShown(false, false);
    journal.clear();
    root->render();
    EXPECT_EQ(journal, Journal{"cursor.render"});
    cursor.setShown(true, false);

    // Off, the cursor is neither moved nor drawn.
    root->setSoftwareCursor(false);
    EXPECT_EQ(root->hintOffset, Vector(14, 14));
    deliver(*root, motion(330, 220));
    EXPECT_EQ(cursor.getPosition(), Vector(318, 207));
    root->render();
    frame = readPixels();
    EXPECT_EQ(frame.count(RED), 0);
}

TEST_F(DragAndCursorTest, ADeletedDraggedComponentOrCursorLeavesTheRoot) {
    pointAt(*root, 300, 200);
    auto* doomedDrag = new ComponentProbe("doomed drag", Vector(0, 0), Vector(10, 10));
    auto* doomedCursor = new ComponentProbe("doomed cursor", Vector(0, 0), Vector(10, 10));
    root->setDraggedComponent(doomedDrag, Vector(1, 1));
    root->setCursor(doomedCursor, Vector(1, 1));
    root->setSoftwareCursor(true);
    delete doomedDrag;
    delete doomedCursor;
    EXPECT_EQ(root->getDraggedComponent(), nullptr);
    EXPECT_EQ(root->getCursor(), nullptr);

    // Nothing of them is touched again: the sanitizer would tell.
    for (int pass = 0; pass < 3; ++pass) {
        deliver(*root, motion(310 + pass, 200));
        root->update(10);
        root->render();
    }
    EXPECT_EQ(readPixels().at(311, 201), BLUE);
}

}  // namespace
}  // namespace nuvra::gui::test
