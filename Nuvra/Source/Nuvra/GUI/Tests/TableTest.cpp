/*
 * Checks a table's geometry, scrolling, selection, index checks and row hints. Cells are stored by
 * data row, while labels and highlights belong to the fixed visible rows, and the scroll bar's
 * step is the offset between the two. Label row 0 holds the titles, so label row r shows data row
 * step + r - 1. The tests change cells, the step or the selection, then read the labels, the
 * highlights and the events that the listener recorded along with the selected row.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "Nuvra/Core/Color.h"
#include "Nuvra/GUI/Field.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/ScrollBar.h"
#include "Nuvra/GUI/Surface.h"
#include "Nuvra/GUI/Table.h"
#include "Nuvra/GUI/Tests/ControlTest.h"

namespace nuvra::gui::test {
namespace {

using core::Color;
using core::Vector;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class InspectableTable : public Table {
public:
    using Table::highlights;
    using Table::scrollBar;
    using Table::Table;
};

// White with an alpha of 0: the colour of a highlight whose row is not selected.
const Color CLEAR(1, 1, 1, 0);

// Two columns of 100 and four visible rows of 25 at (100, 100): the titles
// over y 100 to 125, visible row v from 125 + 25 v on the screen.
class TableTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        root->add(&table);
        table.connect(&listener);
        table.setColumnTitle(0, "Name");
        table.setColumnTitle(1, "\\cyTurn");
    }

    void fillRows(unsigned int count) {
        for (unsigned int row = 0; row < count; ++row) {
            table.setCell(0, row, video::Text("Game " + std::to_string(row)));
            table.setCell(1, row, video::Text(std::to_string(row * 10)));
        }
    }
    // Which visible rows are highlighted: "0010".
    std::string highlighted() const {
        std::string marks;
        // One highlight stands for each visible row and is switched by its colour. A third colour
        // fails the test here instead of passing as "0".
        for (const auto& highlight : table.highlights) {
            EXPECT_TRUE(highlight->getColor() == Color::White || highlight->getColor() == CLEAR);
            marks += highlight->getColor() == Color::White ? "1" : "0";
        }
        return marks;
    }
    // The titles end at y 125, and half a row of 25, rounded down, is 12.
    static int rowMiddle(int visibleRow) { return 137 + 25 * visibleRow; }

    InspectableTable table{Vector(100, 100), 2, 4, 100, 25};
    // The probe adds the selected row to the event's name at the time of the event, as in
    // "Selected 8".
    EventProbe listener{{"Selected", "Execute"}, [this] { return std::to_string(table.getSelectedRow()); }};
};

TEST_F(TableTest, ColumnsLieSideBySideAndFollowAWidenedColumn) {
    // The height is five rows of 25, titles included. The width builds up from two columns of 100
    // plus 10 for the background, a gap of 3 to the scroll bar at 213, and 15 for the bar, which
    // gives 228.
    EXPECT_EQ(table.getSize(), Vector(228, 125));
    EXPECT_EQ(table.getBackground()->getSize(), Vector(210, 125));
    EXPECT_EQ(table.scrollBar->getPosition(), Vector(213, 0));
    EXPECT_EQ(table.getLabel(0, 1)->getPosition(), Vector(5, 25));
    EXPECT_EQ(table.getLabel(1, 3)->getPosition(), Vector(105, 75));

    // Widening by 30 moves the second column, the background's edge, the highlights and the scroll
    // bar along by the same 30.
    table.setColumnWidth(0, 130);
    EXPECT_EQ(table.getLabel(1, 2)->getPosition(), Vector(135, 50));
    EXPECT_EQ(table.getLabel(0, 4)->getSize(), Vector(130, 25));
    EXPECT_EQ(table.scrollBar->getPosition(), Vector(243, 0));
    EXPECT_EQ(table.getSize(), Vector(258, 125));
    EXPECT_EQ(table.getBackground()->getSize(), Vector(240, 125));
    for (const auto& highlight : table.highlights) {
        EXPECT_EQ(highlight->getSize(), Vector(240, 25));
    }
    // Narrowing works the same way: 130 + 60 + 10 = 200 for the background, the bar at 203 and 218
    // in all.
    table.setColumnWidth(1, 60);
    EXPECT_EQ(table.getSize(), Vector(218, 125));
    EXPECT_EQ(table.scrollBar->getPosition(), Vector(203, 0));
}

TEST_F(TableTest, TheSelectedRowScrollsIntoViewAndIsHighlightedWhileVisible) {
    EXPECT_EQ(highlighted(), "0000");
    EXPECT_EQ(table.getSelectedRow(), -1);
    // Setting a cell in row 9 makes ten rows, with those before it empty. Four are visible, so the
    // step is held to at most 10 - 4 = 6.
    table.setCell(1, 9, video::Text("last"));
    EXPECT_EQ(table.getRowCount(), 10u);
    table.scrollBar->setStep(99);
    EXPECT_EQ(table.scrollBar->getStep(), 6);
    EXPECT_EQ(table.getCell(0, 4), video::Text());

    // A selected row moves to the top as far as the scroll range allows. Row 8 would need step 8
    // but gets 6, so it stands at visible row 8 - 6 = 2.
    table.setSelectedRow(8);
    EXPECT_THAT(listener.take(), ElementsAre("Selected 8"));
    EXPECT_EQ(table.scrollBar->getStep(), 6);
    EXPECT_EQ(highlighted(), "0010");
    table.scrollBar->setStep(0);
    EXPECT_EQ(highlighted(), "0000");
    // Row 1 is already in view at step 0, yet selecting it still scrolls it to the top.
    table.setSelectedRow(1);
    EXPECT_EQ(table.scrollBar->getStep(), 1);
    EXPECT_EQ(highlighted(), "1000");
    EXPECT_EQ(table.getLabel(1, 4)->getText(), video::Text());

    table.clear();
    EXPECT_EQ(table.getSelectedRow(), -1);
    EXPECT_EQ(table.getRowCount(), 0u);
    EXPECT_EQ(highlighted(), "0000");
}

TEST_F(TableTest, ADoublePressOnADataRowSelectsItAndExecutes) {
    fillRows(3);
    // A column beyond the two shown is stored and can be read back, but must not appear in a
    // label.
    table.setCell(7, 0, video::Text("hidden"));
    EXPECT_EQ(table.getCell(7, 0), video::Text("hidden"));
    for (unsigned int row = 1; row <= 4; ++row) {
        for (unsigned int column = 0; column < 2; ++column) {
            EXPECT_NE(table.getLabel(column, row)->getText(), video::Text("hidden"));
        }
    }
    moveTo(150, rowMiddle(1));
    click();
    click();
    // The second press selects again before it executes, so a listener hears two selections and
    // then the execution.
    EXPECT_THAT(listener.take(), ElementsAre("Selected 1", "Selected 1", "Execute 1"));
    EXPECT_EQ(highlighted(), "0100");
    // Apart by more than a double press, two presses only select.
    ticks.advance(Component::DOUBLE_PRESS_TIME + 1);
    moveTo(150, rowMiddle(2));
    click();
    // The pause keeps the second press on this row from pairing with the first.
    ticks.advance(Component::DOUBLE_PRESS_TIME + 1);
    click();
    EXPECT_THAT(listener.take(), ElementsAre("Selected 2", "Selected 2"));
    // Row 3 holds no data.
    moveTo(150, rowMiddle(3));
    click();
    click();
    EXPECT_THAT(listener.take(), IsEmpty());
    EXPECT_EQ(table.getSelectedRow(), 2);

    draw();
    saveScreenshot("Table");
    const veltrane::test::ScreenImage image = readPixels();
    // The selected row glows over the background; the others do not.
    EXPECT_GT(image.at(290, rowMiddle(2)).blue, image.at(290, rowMiddle(0)).blue + 40);
}

TEST_F(TableTest, LabelsAreCheckedAgainstTheGrid) {
    // Valid label columns are 0 and 1, and valid rows are 0 to 4 because the title row counts.
    EXPECT_THAT(thrownBy([this] { table.getLabel(2, 0); }),
                HasSubstr("void nuvra::gui::Table::verifyIndex(unsigned int, unsigned int) const: Error: "
                          "Invalid column."));
    EXPECT_THAT(thrownBy([this] { table.getLabel(0, 5); }), HasSubstr("Error: Invalid row."));
    EXPECT_THAT(thrownBy([this] { table.setColumnWidth(2, 10); }), HasSubstr("Invalid column."));
    EXPECT_EQ(table.getLabel(0, 4)->getPosition(), Vector(5, 100));
    // The two entries come from getLabel(2, 0) and setColumnWidth(2, 10), so both go through the
    // same check.
    EXPECT_EQ(countLogLines("Table::verifyIndex(unsigned int, unsigned int) const: Error: Invalid column."),
              2);
}

TEST_F(TableTest, ARowHintShowsWhenThePointerRestsOnTheRow) {
    fillRows(2);
    table.setRowHint(1, video::Text("\\cgTwo players"));
    EXPECT_EQ(table.getRowHint(1), video::Text("Two players"));
    // Without markup, the characters stay as they are, also those that would be a bad colour.
    table.setRowHint(0, video::Text("\\cqOne\\c"), false);
    table.setCell(0, 0, video::Text("\\cq"), false);
    EXPECT_EQ(table.getRowHint(0), video::Text("\\cqOne\\c"));
    EXPECT_EQ(table.getCell(0, 0), video::Text("\\cq"));
    EXPECT_EQ(table.getRowCount(), 2u);
    pointAt(*root, 150, rowMiddle(1));
    // The result is dropped on purpose: the call takes up the time passed so far, so the loop
    // below measures only its own steps.
    root->getElapsedTime();
    unsigned int rested = 0;
    // Each pass moves the pointer to the same spot, which must not restart the wait. The bound
    // ends the loop one step past the delay if the box stays hidden.
    while (!root->hintBox->isShown() && rested <= GUI::HINT_DELAY) {
        ticks.advance(25);
        moveTo(150, rowMiddle(1));
        root->update(root->getElapsedTime());
        rested += 25;
    }
    EXPECT_EQ(rested, GUI::HINT_DELAY + 25);
    EXPECT_EQ(root->hintLabel->getText(), video::Text("Two players"));
    // The hint follows the row as the table scrolls.
    table.setCell(0, 5, video::Text("more"));
    // The cell in row 5 makes six rows, which allows steps up to 2. At step 1 the first highlight
    // stands over data row 1 and must carry that row's hint.
    table.scrollBar->setStep(1);
    EXPECT_EQ(table.highlights[0]->getHint(), video::Text("Two players"));
}

}  // namespace
}  // namespace nuvra::gui::test
