/*
 * Shows a window of items through a fixed set of reused row widgets. The items, the selection, the
 * marks and the scroll bar's step are the state, and refresh derives the rows' contents, layout
 * and visibility from them, so code that changes this state has to end in a refresh for the change
 * to show. Input arrives in receive, which turns the sending hit area into an item index, updates
 * the state and then notifies listeners. The scroll bar's total steps must equal the number of
 * items.
 */
#include "Nuvra/GUI/List.h"

#include "Nuvra/GUI/Field.h"
#include "Nuvra/GUI/Image.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/ScrollBar.h"
#include "Nuvra/GUI/Surface.h"

namespace nuvra::gui {

using core::Color;
using core::Vector;

namespace {

constexpr float SCROLL_BAR_WIDTH = 15;
// Between the background and the scroll bar.
constexpr float GAP = 3;
// Before and after a row's text without icon, and after it with one.
constexpr float TEXT_MARGIN = 5;

}  // namespace

// The row count is cut to whole rows: a height of 100 with rows of 30 gives 3. The row height
// divides here, so it has to be above zero.
List::List(const Vector& position, const Vector& size, float rowHeight, bool imagesShown, float imageSize)
    : Container(position, size),
      imagesShown(imagesShown),
      imageSize(imageSize),
      rowHeight(rowHeight),
      visibleRows(static_cast<unsigned int>(size.getY() / rowHeight)) {
    background = std::make_unique<Field>(ZERO_VECTOR, size);
    add(background.get());
    scrollBar = std::make_unique<ScrollBar>(Vector(size.getX() - SCROLL_BAR_WIDTH, 0),
                                            Vector(SCROLL_BAR_WIDTH, size.getY()), 5, 0, 0);
    add(scrollBar.get());
    scrollBar->setVisibleSteps(static_cast<int>(visibleRows));
    scrollBar->connect(this);
    // refresh uses both the background and the scroll bar, so it can run only once they exist.
    refresh();
}

List::~List() {
    // The hit areas are connected to the scroll bar, so the rows go first. Left to the members'
    // own destruction order, the scroll bar would go before them.
    while (!rowAreas.empty()) {
        removeLastRow();
    }
    scrollBar.reset();
    background.reset();
}

void List::receive(const core::Message& message) {
    if (message.is("Scrolled") && message.getSender() == scrollBar.get()) {
        // The rows are refilled before the message goes out, so a listener that reacts to it finds
        // them already showing the new step.
        refresh();
        clearHover();
        send("Scrolled");
        return;
    }
    const int item = itemOfRowArea(message.getSender());
    if (item < 0) {
        return;
    }
    if (message.is("Hovered") || message.is("Unhovered")) {
        // Set before sending, because listeners learn the item by calling getEventItem.
        eventItem = item;
        send(message.getName());
    } else if (message.is("Pressed")) {
        if (multiSelect) {
            const auto index = static_cast<unsigned int>(item);
            // Marks can be shorter than the items. With no marks yet, a press on item 3 grows them
            // to 4 entries before the last one is toggled.
            if (marks.size() <= index) {
                marks.resize(index + 1, false);
            }
            marks[index] = !marks[index];
            // Counts by the mark's new value, so the total stays right without going through all
            // marks.
            markedCount += marks[index] ? 1 : -1;
            // The selection follows the press even when it removes the mark.
            selectedItem = item;
            // A press on the item already selected skips the refresh but still sends "Selected"
            // below.
            refresh();
        } else if (item != selectedItem) {
            selectedItem = item;
            refresh();
        }
        eventItem = item;
        send("Selected");
    }
}

void List::addItem(const Item& item) {
    items.push_back(item);
    if (multiSelect) {
        // If earlier items have no marks, this entry does not line up with the new item. That does
        // not matter, since it is false and missing entries count as unmarked too.
        marks.push_back(false);
    }
    scrollBar->setTotalSteps(scrollBar->getTotalSteps() + 1);
    refresh();
}

void List::clear() {
    items.clear();
    markedCount = 0;
    selectedItem = -1;
    marks.clear();
    scrollBar->setTotalSteps(0);
    scrollBar->setShown(false, true);
    background->setSize(getSize());
    refresh();
}

unsigned int List::getItemCount() const { return static_cast<unsigned int>(items.size()); }

float List::getRowHeight() const { return rowHeight; }

int List::getSelectedItem() const { return selectedItem; }

// Leaves the marks, the scroll step and the event item alone. A listener told from here must ask
// for the selected item, because getEventItem still names the last row event.
void List::setSelectedItem(int index, bool notify) {
    selectedItem = index >= 0 && index < static_cast<int>(items.size()) ? index : -1;
    refresh();
    if (notify) {
        send("Selected");
    }
}

void List::selectItem(const video::Text& text, bool notify) {
    for (unsigned int index = 0; index < items.size(); ++index) {
        if (items[index].text == text) {
            setSelectedItem(static_cast<int>(index), notify);
            return;
        }
    }
}

video::Text List::getSelectedText() const {
    // A selection that is not negative is a valid index: it is checked when set, and clear, which
    // empties the items, resets it.
    return selectedItem < 0 ? video::Text() : items[static_cast<unsigned int>(selectedItem)].text;
}

int List::getEventItem() const { return eventItem; }

int List::getRowOfItem(int index) const {
    // With step 4 and 3 visible rows, item 5 is in row 1, while item 7 would be in row 3 and gives
    // -1.
    const int row = index - scrollBar->getStep();
    return row < 0 || row >= static_cast<int>(visibleRows) ? -1 : row;
}

int List::getScrollStep() const { return scrollBar->getStep(); }

// Does not refresh by itself; the rows follow when the scroll bar's "Scrolled" reaches receive.
void List::setScrollStep(int value) { scrollBar->setStep(value); }

// Marks and selection are both kept; the highlights follow the new mode at the next refresh.
void List::setMultiSelect(bool value) { multiSelect = value; }

int List::getMarkedCount() const { return markedCount; }

void List::setImageColor(const Color& value) {
    // The colour belongs to the row's widget, not to an item, so it stays in place while items
    // scroll through.
    for (const auto& image : rowImages) {
        image->setColor(value);
    }
}

void List::refresh() {
    while (rowAreas.size() < visibleRows) {
        addRow();
    }
    while (rowAreas.size() > visibleRows) {
        removeLastRow();
    }
    // Three items in three rows need no bar. With a fourth, a list 200 wide leaves 200 - 15 - 3 =
    // 182 for the background, whose width the row layout below reads, so this has to come first.
    if (visibleRows < items.size()) {
        scrollBar->setShown(true, true);
        background->setSize(Vector(getSize().getX() - scrollBar->getSize().getX() - GAP, getSize().getY()));
    } else {
        scrollBar->setShown(false, true);
        background->setSize(getSize());
    }
    const float width = background->getSize().getX();
    // Cut to whole units: a row of 35 with an image of 20 gives 7, not 7.5.
    const float margin = static_cast<float>(static_cast<int>((rowHeight - imageSize) * 0.5f));
    const int step = scrollBar->getStep();
    for (unsigned int row = 0; row < visibleRows; ++row) {
        const float y = static_cast<float>(row) * rowHeight;
        Label& label = *rowLabels[row];
        Image& image = *rowImages[row];
        Surface& highlight = *rowHighlights[row];
        Component& area = *rowAreas[row];
        if (imagesShown) {
            // The icon takes a square as wide as the row is high, and the text starts after it. At
            // width 182 and row height 35 the label is 182 - 35 - 5 = 142 wide; without icons it
            // is 172.
            label.setPosition(Vector(rowHeight, y));
            label.setSize(Vector(width - rowHeight - TEXT_MARGIN, rowHeight));
        } else {
            label.setPosition(Vector(TEXT_MARGIN, y));
            label.setSize(Vector(width - 2 * TEXT_MARGIN, rowHeight));
        }
        image.setPosition(Vector(margin, y + margin));
        // The images stay stretched, so their quads take this size whatever texture is set
        // afterwards.
        image.setSize(Vector(imageSize, imageSize));
        highlight.setPosition(Vector(0, y));
        highlight.setSize(Vector(width, rowHeight));
        area.setPosition(Vector(0, y));
        area.setSize(Vector(width, rowHeight));
        const unsigned int index = static_cast<unsigned int>(step) + row;
        const bool filled = index < items.size();
        if (filled) {
            // Comes after the label's setSize, so that the new text wraps to the current width.
            label.setText(items[index].text, false);
            image.setTexture(items[index].image);
        }
        // In multi-selection mode only marks are highlighted, not the last pressed item. A
        // selection of -1 matches no row.
        const bool highlighted = multiSelect ? isMarked(index) : static_cast<int>(index) == selectedItem;
        label.setShown(filled, true);
        // An image without a name would be an unknown texture at the next drawing.
        image.setShown(filled && imagesShown && !items[index].image.empty(), true);
        highlight.setShown(filled && highlighted, true);
        area.setShown(filled, true);
    }
}

// The sizes and positions given here are placeholders that refresh replaces. Label, image and
// highlight are disabled; the area stays enabled and is the sender that receive looks for.
void List::addRow() {
    auto label = std::make_unique<Label>(ZERO_VECTOR, video::Text(), DEFAULT_SIZE, 0,
                                         video::Text::DEFAULT_SIZE, video::Text::DEFAULT_FONT);
    add(label.get());
    // Code 3 is row 1, column 0: centred vertically at the left edge.
    label->setAlignment(3);
    label->setEnabled(false);
    label->setWordWrap(true);
    rowLabels.push_back(std::move(label));
    auto image = std::make_unique<Image>(ZERO_VECTOR, ZERO_VECTOR, EMPTY_STRING);
    add(image.get());
    image->setEnabled(false);
    if (!imagesShown) {
        image->setShown(false, true);
    }
    rowImages.push_back(std::move(image));
    auto highlight = std::make_unique<Surface>(ZERO_VECTOR, ZERO_VECTOR, "tHighlight", Color::White);
    add(highlight.get());
    highlight->setEnabled(false);
    highlight->setShown(false, true);
    rowHighlights.push_back(std::move(highlight));
    auto area = std::make_unique<Component>(ZERO_VECTOR, DEFAULT_SIZE);
    // The scroll bar hears the wheel over the rows.
    area->connect(this);
    area->connect(scrollBar.get());
    add(area.get());
    rowAreas.push_back(std::move(area));
}

void List::removeLastRow() {
    // One entry leaves each of the four vectors, in the reverse of addRow's order. They must stay
    // equally long, because refresh uses one row number for all of them.
    rowAreas.pop_back();
    rowHighlights.pop_back();
    rowImages.pop_back();
    rowLabels.pop_back();
}

bool List::isMarked(unsigned int index) const { return index < marks.size() && marks[index]; }

int List::itemOfRowArea(const core::Messenger* sender) const {
    for (unsigned int row = 0; row < rowAreas.size(); ++row) {
        // Rows are recognised by the address of their hit area. At step 4 the second area stands
        // for item 5, or for none if there are only 5 items.
        if (rowAreas[row].get() == sender) {
            const int item = scrollBar->getStep() + static_cast<int>(row);
            return item < static_cast<int>(items.size()) ? item : -1;
        }
    }
    return -1;
}

}  // namespace nuvra::gui
