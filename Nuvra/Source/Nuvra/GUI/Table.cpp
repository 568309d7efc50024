/*
 * Shows a sparse store of cells through a fixed grid of labels: the labels are made once, and
 * scrolling only gives them other texts. The scroll bar's step decides which data row a visible
 * row stands for, and its total follows the row count. A change to the cells or hints goes through
 * refresh, a change of the selection through updateHighlight, and a "Scrolled" message through
 * both, as it shifts every visible row to another data row.
 */
#include "Nuvra/GUI/Table.h"

#include "Nuvra/Core/Color.h"
#include "Nuvra/Core/Logger.h"
#include "Nuvra/GUI/Field.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/ScrollBar.h"
#include "Nuvra/GUI/Surface.h"

namespace nuvra::gui {

using core::Color;
using core::Vector;

namespace {

// Three pixels narrower than the space kept for it, which makes the gap to the background.
constexpr float SCROLL_BAR_WIDTH = 15;
// The scroll bar, and the room between it and the background.
constexpr float SCROLL_BAR_SPACE = 18;
// Before the first column.
constexpr float MARGIN = 5;
// Only the alpha hides a highlight: the surface itself stays shown and goes on serving as its
// row's hit area.
const Color TRANSPARENT(1, 1, 1, 0);

video::Text parsed(const video::Text& text) {
    video::Text copy = text;
    copy.parse();
    return copy;
}

}  // namespace

Table::Table(const Vector& position, unsigned int columns, unsigned int visibleRows, unsigned int columnWidth,
             unsigned int rowHeight)
    : Container(position, ZERO_VECTOR) {
    const auto width = static_cast<float>(columnWidth);
    const auto height = static_cast<float>(rowHeight);
    // Three columns of 100 make a table 328 wide: the background takes 310, the labels reach from
    // 5 to 305 on it, and the bar lies from 313 to 328. The extra row in the height is for the
    // titles.
    setSize(Vector(static_cast<float>(columns) * width + 28, height * static_cast<float>(visibleRows + 1)));
    background = std::make_unique<Field>(ZERO_VECTOR, getSize() - Vector(SCROLL_BAR_SPACE, 0, 0, 0));
    add(background.get());
    scrollBar = std::make_unique<ScrollBar>(Vector(getSize().getX() - SCROLL_BAR_WIDTH, 0),
                                            Vector(SCROLL_BAR_WIDTH, getSize().getY()), 5, 0, 0);
    add(scrollBar.get());
    scrollBar->setVisibleSteps(static_cast<int>(visibleRows));
    scrollBar->connect(this);
    // The bar hears the background here and each row's highlight below; the table itself hears
    // only the bar and the highlights.
    background->connect(scrollBar.get());
    // Runs once more than there are visible rows, with row 0 for the titles. Titles get no
    // highlight, so highlight n belongs to label row n + 1.
    for (unsigned int row = 0; row <= visibleRows; ++row) {
        labels.emplace_back();
        const float y = static_cast<float>(row) * height;
        for (unsigned int column = 0; column < columns; ++column) {
            auto label = std::make_unique<Label>(Vector(MARGIN + static_cast<float>(column) * width, y),
                                                 video::Text(), Vector(width, height), 0,
                                                 video::Text::DEFAULT_SIZE, video::Text::DEFAULT_FONT);
            label->setAlignment(column == 0 ? 3 : 4);
            label->setEllipsisMode(true);
            // A disabled label takes no input, which leaves presses on the row to its highlight.
            label->setEnabled(false);
            add(label.get());
            labels.back().push_back(std::move(label));
        }
        if (row > 0) {
            auto highlight = std::make_unique<Surface>(
                Vector(0, y), Vector(background->getSize().getX(), height), "tHighlight", Color::White);
            add(highlight.get());
            highlight->connect(this);
            highlight->connect(scrollBar.get());
            highlights.push_back(std::move(highlight));
        }
    }
    for (const auto& highlight : highlights) {
        highlight->setColor(TRANSPARENT);
    }
}

// The labels go before the background, which the members' own destruction, in reverse order of
// declaration, would release first.
Table::~Table() {
    scrollBar.reset();
    highlights.clear();
    labels.clear();
    background.reset();
}

void Table::receive(const core::Message& message) {
    Container::receive(message);
    if (message.is("Scrolled") && message.getSender() == scrollBar.get()) {
        refresh();
        updateHighlight();
        return;
    }
    if (!message.is("Pressed") && !message.is("DoublePressed")) {
        return;
    }
    for (unsigned int visible = 0; visible < highlights.size(); ++visible) {
        if (highlights[visible].get() != message.getSender()) {
            continue;
        }
        // At step 7 a press on the third visible row, index 2, means data row 9.
        const int row = scrollBar->getStep() + static_cast<int>(visible);
        // Visible rows below the last data row ignore presses: with three rows of data, index 3 at
        // step 0 is already past the end.
        if (row >= scrollBar->getTotalSteps()) {
            return;
        }
        if (message.is("Pressed")) {
            // Stored before the message goes out, so that a listener can ask for the selected row.
            // A double press leaves the selection as it is.
            selectedRow = row;
            updateHighlight();
            send("Selected");
        } else {
            send("Execute");
        }
        return;
    }
}

void Table::setColumnTitle(unsigned int column, const std::string& title) {
    verifyIndex(column, 0);
    // Titles live only in the labels, not among the cells, so neither scrolling nor clear touches
    // them.
    labels[0][column]->setText(video::Text(title), true);
}

void Table::setColumnWidth(unsigned int column, unsigned int width) {
    verifyIndex(column, 0);
    // Measured on the title, whose width the column's other labels share. Going from 100 to 140
    // gives 40, by which everything to the right moves; a narrower column gives a negative change
    // and moves it left.
    const float change = static_cast<float>(width) - labels[0][column]->getSize().getX();
    const Vector widening(change, 0, 0, 0);
    for (const auto& row : labels) {
        row[column]->setSize(row[column]->getSize() + widening);
        for (unsigned int later = column + 1; later < row.size(); ++later) {
            row[later]->setPosition(row[later]->getPosition() + widening);
        }
    }
    background->setSize(background->getSize() + widening);
    for (const auto& highlight : highlights) {
        highlight->setSize(Vector(background->getSize().getX(), highlight->getSize().getY()));
    }
    scrollBar->setPosition(scrollBar->getPosition() + widening);
    setSize(getSize() + widening);
    refresh();
}

void Table::setCell(unsigned int column, unsigned int row, const video::Text& text, bool parseMarkup) {
    cells[Cell(column, row)] = parseMarkup ? parsed(text) : text;
    // The count only grows here: a first cell in row 4 makes five rows, of which rows 0 to 3 are
    // empty.
    if (rowCount < row + 1) {
        rowCount = row + 1;
        scrollBar->setTotalSteps(static_cast<int>(rowCount));
    }
    refresh();
}

video::Text Table::getCell(unsigned int column, unsigned int row) const {
    const auto found = cells.find(Cell(column, row));
    return found == cells.end() ? video::Text() : found->second;
}

void Table::setRowHint(unsigned int row, const video::Text& text, bool parseMarkup) {
    rowHints[row] = parseMarkup ? parsed(text) : text;
    refresh();
}

video::Text Table::getRowHint(unsigned int row) const {
    const auto found = rowHints.find(row);
    return found == rowHints.end() ? video::Text() : found->second;
}

// The cells, the hints and the selection go before the scroll bar moves, so a "Scrolled" it sends
// meanwhile finds nothing old to show.
void Table::clear() {
    cells.clear();
    rowHints.clear();
    rowCount = 0;
    selectedRow = -1;
    scrollBar->setStep(0);
    scrollBar->setTotalSteps(0);
    refresh();
    for (const auto& highlight : highlights) {
        highlight->setColor(TRANSPARENT);
    }
}

unsigned int Table::getRowCount() const { return rowCount; }

int Table::getSelectedRow() const { return selectedRow; }

void Table::setSelectedRow(int row) {
    selectedRow = row;
    scrollBar->setStep(row);
    // Needed even when the step stays the same, as it does when the row is already at the top.
    updateHighlight();
    send("Selected");
}

Label* Table::getLabel(unsigned int column, unsigned int row) const {
    verifyIndex(column, row);
    return labels[row][column].get();
}

Field* Table::getBackground() const { return background.get(); }

// The row is checked first, since the column check indexes the labels with it. With ten visible
// rows, grid rows 0 to 10 pass.
void Table::verifyIndex(unsigned int column, unsigned int row) const {
    if (row >= labels.size()) {
        NUVRA_ERROR("Invalid row.");
    }
    if (column >= labels[row].size()) {
        NUVRA_ERROR("Invalid column.");
    }
}

// At step 7 label row 1 gets data row 7, and so on down. Rows without data get empty texts, which
// wipes what they showed before. Markup was dealt with when the text was stored, so it is not
// parsed again here; otherwise a cell set without markup would lose its characters.
void Table::refresh() {
    const auto step = static_cast<unsigned int>(scrollBar->getStep());
    for (unsigned int visible = 0; visible < highlights.size(); ++visible) {
        const std::vector<std::unique_ptr<Label>>& row = labels[visible + 1];
        for (unsigned int column = 0; column < row.size(); ++column) {
            row[column]->setText(getCell(column, step + visible), false);
        }
        highlights[visible]->setHint(getRowHint(step + visible), false);
    }
}

void Table::updateHighlight() {
    // Row 9 at step 7 lights index 2. A selection scrolled out of view gives a number below 0 or
    // past the last highlight, and none lights up.
    const int shown = selectedRow - scrollBar->getStep();
    for (unsigned int visible = 0; visible < highlights.size(); ++visible) {
        highlights[visible]->setColor(static_cast<int>(visible) == shown ? Color::White : TRANSPARENT);
    }
}

}  // namespace nuvra::gui
