/*
 * Builds a drop-down choice box from smaller components and keeps them in step with a vector of
 * items and one selected index. Changes to the items, the selection, the size or the image mode
 * end in rebuild(), which lays out the field, brings the number of rows to visibleRows and refills
 * them. What the user does comes back as messages: receive() turns a press on the field or arrow
 * into toggle(), a scroll into a rebuild and a release over a row into a new selection. Rows are
 * reused while scrolling, so a row stands for the item at the scroll bar's step plus the row's
 * number.
 */
#include "Nuvra/GUI/DropList.h"

#include <algorithm>
#include <cmath>

#include "Nuvra/Core/Logger.h"
#include "Nuvra/GUI/ArrowButton.h"
#include "Nuvra/GUI/Field.h"
#include "Nuvra/GUI/GUI.h"
#include "Nuvra/GUI/Image.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/Pane.h"
#include "Nuvra/GUI/ScrollBar.h"
#include "Nuvra/GUI/Surface.h"
#include "Nuvra/Input/Mouse.h"

namespace nuvra::gui {

using core::Color;
using core::Singleton;
using core::Vector;

namespace {

constexpr float ARROW_WIDTH = 15;
// The arrow's width and the room between it and the field.
constexpr float ARROW_SPACE = 18;
constexpr float SCROLL_BAR_WIDTH = 15;
// Between the field and the open list.
constexpr float LIST_GAP = 3;
// Before the image or text, and between the image and the text.
constexpr float MARGIN = 5;

// Halves away from zero.
float nearest(float value) { return std::round(value); }

// Serves both the field and the rows. The label is disabled so that the pointer goes to the field
// or row area it lies on.
std::unique_ptr<Label> makeTextLabel() {
    auto label = std::make_unique<Label>(Component::ZERO_VECTOR, video::Text(), Component::DEFAULT_SIZE, 0,
                                         video::Text::DEFAULT_SIZE, video::Text::DEFAULT_FONT);
    label->setAlignment(3);
    label->setEllipsisMode(true);
    label->setEnabled(false);
    return label;
}

// Works on a copy because parse() changes the text in place and callers pass constants.
video::Text parsed(const video::Text& text) {
    video::Text copy = text;
    copy.parse();
    return copy;
}

}  // namespace

// The order matters: the scroll bar must exist before rebuild(), since the rows connect to it and
// layoutRows() reads its step. The highlights are added before any row, so the rows' texts and
// images are drawn over them.
DropList::DropList(const Vector& position, const Vector& size) : Container(position, size) {
    // Listening to itself brings the box its own "HintChanged", which receive() hands on to the
    // parts.
    connect(this);
    field = std::make_unique<Field>(ZERO_VECTOR, DEFAULT_SIZE);
    add(field.get());
    field->connect(this);
    label = makeTextLabel();
    add(label.get());
    label->setShown(false, true);
    image = std::make_unique<Image>(ZERO_VECTOR, ZERO_VECTOR, EMPTY_STRING);
    add(image.get());
    image->setEnabled(false);
    image->setShown(false, true);
    arrow = std::make_unique<ArrowButton>(ZERO_VECTOR, ArrowButton::DOWN, Vector(20, 20));
    add(arrow.get());
    arrow->setDirection(ArrowButton::DOWN);
    arrow->connect(this);
    // Last, so that it is drawn over the field and asked for input first.
    list = std::make_unique<Container>(ZERO_VECTOR, DEFAULT_SIZE);
    add(list.get());
    pane = std::make_unique<Pane>(ZERO_VECTOR, DEFAULT_SIZE);
    list->add(pane.get());
    // An own alpha makes the list fade in when opened and out when closed.
    list->setAlpha(0);
    list->setShown(false, true);
    scrollBar = std::make_unique<ScrollBar>(ZERO_VECTOR, DEFAULT_SIZE, 5, 0, 0);
    list->add(scrollBar.get());
    scrollBar->setShown(false, true);
    scrollBar->setVisibleSteps(static_cast<int>(visibleRows));
    scrollBar->connect(this);
    for (std::unique_ptr<Surface>* highlight : {&selectionHighlight, &hoverHighlight}) {
        *highlight = std::make_unique<Surface>(ZERO_VECTOR, ZERO_VECTOR, EMPTY_STRING, Color::White);
        list->add(highlight->get());
        (*highlight)->setTexture("tHighlight");
        (*highlight)->setEnabled(false);
        (*highlight)->setShown(false, true);
    }
    // Virtual, but called from a constructor it runs this class's version, not one of a derived
    // class.
    rebuild();
}

// After disconnecting, takes the parts down from the inside out: what lies in the open list goes
// before the list, and the row areas go before the scroll bar they are connected to.
DropList::~DropList() {
    // A part that goes while hovered says so; the half torn-down list must not hear it.
    for (Component* part : std::initializer_list<Component*>{field.get(), arrow.get(), scrollBar.get()}) {
        part->disconnect(this);
    }
    for (const auto& area : rowAreas) {
        area->disconnect(this);
    }
    hoverHighlight.reset();
    selectionHighlight.reset();
    while (!rowAreas.empty()) {
        removeLastRow();
    }
    scrollBar.reset();
    pane.reset();
    list.reset();
    arrow.reset();
    label.reset();
    image.reset();
    field.reset();
}

bool DropList::handleInput() {
    if (Container::handleInput()) {
        return true;
    }
    // A closed list claims nothing beyond what its parts took, so the event passes on unchanged.
    if (!list->isShown()) {
        return false;
    }
    clearHover();
    if (Singleton<input::Mouse>::getInstance().isPressed(SDL_BUTTON_LEFT)) {
        // The press still reaches whatever lies behind.
        close();
        return false;
    }
    return true;
}

// The size is stored first because rebuild() reads it back through getSize() for every part.
void DropList::setSize(const Vector& value) {
    Component::setSize(value);
    rebuild();
}

void DropList::letGo() {
    if (list->isShown()) {
        close();
    }
}

// The order of the checks is the rule here: the box's own messages are dealt with even while it is
// inactive, field and arrow count only while it is active, and scroll bar and rows only while the
// list is also open.
void DropList::receive(const core::Message& message) {
    const core::Messenger* sender = message.getSender();
    if (sender == this) {
        if (message.is("HintChanged")) {
            field->setHint(hint, false);
            arrow->setHint(hint, false);
        }
        // The box hears its own "Selected" and "ItemAdded" too; they end here.
        return;
    }
    if (!active) {
        return;
    }
    if (message.is("Pressed") && (sender == field.get() || sender == arrow.get())) {
        // The open list reaches beyond the box's own bounds, so the box is raised among its
        // siblings before it opens.
        bringToFront();
        toggle();
        return;
    }
    if (!list->isShown()) {
        return;
    }
    if (message.is("Scrolled") && sender == scrollBar.get()) {
        // The step has already changed; rebuilding gives the same rows the items from the new step
        // on.
        rebuild();
        return;
    }
    const int row = rowOfArea(sender);
    if (row < 0) {
        return;
    }
    if (message.is("Hovered")) {
        // Area and highlight both lie in the list, so the position can be copied without
        // conversion.
        hoverHighlight->setPosition(rowAreas[static_cast<unsigned int>(row)]->getPosition());
        hoverHighlight->setShown(true, true);
    } else if (message.is("Unhovered")) {
        hoverHighlight->setShown(false, true);
    } else if (message.is("Released")) {
        close();
        hoverHighlight->setShown(false, true);
        // Closing leaves the step alone, so it still tells which item the row showed: step 3 and
        // row 1 give item 4.
        const auto item = static_cast<unsigned int>(scrollBar->getStep() + row);
        if (item < items.size()) {
            selected = static_cast<int>(item);
            rebuild();
        }
        // Sent last, so that a listener asking for the selected item gets the new one. It is also
        // sent when the same item is chosen again.
        send("Selected");
    }
}

void DropList::setActive(bool value) {
    arrow->setActive(value);
    label->setColor(value ? Color::White : Color::DarkGray);
    // Setting the text again brings back the colours of the item's own text after the grey.
    if (value && selected >= 0) {
        label->setText(items[static_cast<unsigned int>(selected)].text, false);
    }
    active = value;
}

// The field comes first because layoutRows() takes the width of the rows from it when the scroll
// bar is shown. The row parts must number visibleRows before layoutRows() runs, as it indexes them
// without checking.
void DropList::rebuild() {
    layoutField();
    while (rowAreas.size() < visibleRows) {
        addRow();
    }
    while (rowAreas.size() > visibleRows) {
        removeLastRow();
    }
    layoutRows();
}

void DropList::addItem(const video::Text& text, const video::Text& hint, const std::string& name,
                       const std::string& image, const Color& imageColor, bool parseMarkup) {
    items.push_back(
        Item{parseMarkup ? parsed(text) : text, parseMarkup ? parsed(hint) : hint, image, imageColor, name});
    scrollBar->setTotalSteps(static_cast<int>(items.size()));
    rebuild();
    // Sent when the item is complete and can be found, so a listener may select it by name at
    // once.
    send("ItemAdded");
}

void DropList::clear() {
    items.clear();
    // The selection is an index into the items; left as it was, toggle() and setActive() would
    // still take it for a valid one.
    selected = -1;
    scrollBar->setTotalSteps(0);
    rebuild();
}

unsigned int DropList::getItemCount() const { return static_cast<unsigned int>(items.size()); }

// Names are not checked for duplicates when items are added; the earliest match wins.
int DropList::findItem(const std::string& name) const {
    const auto found =
        std::find_if(items.begin(), items.end(), [&](const Item& item) { return item.name == name; });
    return found == items.end() ? -1 : static_cast<int>(found - items.begin());
}

int DropList::findItemByText(const std::string& text) const {
    const auto found =
        std::find_if(items.begin(), items.end(), [&](const Item& item) { return item.text == text; });
    return found == items.end() ? -1 : static_cast<int>(found - items.begin());
}

// A selection of -1 cast to unsigned becomes a huge number, so the one comparison also catches
// "none selected".
std::string DropList::getItemName(unsigned int index) const {
    if (index >= items.size()) {
        NUVRA_ERROR("Invalid item ID.");
    }
    return items[index].name;
}

// The reference points into the vector: adding an item or clearing the list can leave it dangling,
// so it should not be kept.
const DropList::Item& DropList::getItem(unsigned int index) const {
    if (index >= items.size()) {
        NUVRA_ERROR("Invalid item ID.");
    }
    return items[index];
}

const video::Text& DropList::getItemHint(unsigned int index) const {
    if (index >= items.size()) {
        NUVRA_ERROR("Invalid item ID.");
    }
    return items[index].hint;
}

// Markup is applied here in any case, even for an item that was added with parseMarkup off. The
// rebuild shows the new text in the field as well when the item is the selected one.
void DropList::setItemText(unsigned int index, const video::Text& text) {
    if (index >= items.size()) {
        NUVRA_ERROR("Invalid item ID.");
    }
    items[index].text = parsed(text);
    rebuild();
}

void DropList::setItemHint(unsigned int index, const video::Text& text) {
    if (index >= items.size()) {
        NUVRA_ERROR("Invalid item ID.");
    }
    items[index].hint = parsed(text);
    // The row areas hold their own copy of the hint, which only layoutRows() refreshes.
    rebuild();
}

int DropList::getSelectedItem() const { return selected; }

// Leaves the scroll step as it is; toggle() moves it to the selection at the next opening.
void DropList::setSelectedItem(unsigned int index) {
    if (index < items.size()) {
        selected = static_cast<int>(index);
        rebuild();
    }
}

void DropList::setSelectedItem(const std::string& name) {
    const int index = findItem(name);
    if (index >= 0) {
        setSelectedItem(static_cast<unsigned int>(index));
    }
}

void DropList::setImagesShown(bool value) {
    imagesShown = value;
    rebuild();
}

void DropList::setImageSize(const Vector& value) {
    imageSize = value;
    rebuild();
}

Label* DropList::getLabel() const { return label.get(); }

void DropList::toggle() {
    if (list->isShown()) {
        close();
        return;
    }
    arrow->setDirection(ArrowButton::UP);
    // Must come before setStep(), because receive() drops "Scrolled" while the list is hidden and
    // the rows would keep their old contents.
    list->setShown(true, true);
    if (selected < 0) {
        rebuild();
    } else {
        // Its "Scrolled" rebuilds with the selected item as high up as the range allows.
        scrollBar->setStep(selected);
    }
}

// Touches neither the selection, the scroll step nor the hover highlight, so a caller can still
// work out the row's item afterwards.
void DropList::close() {
    arrow->setDirection(ArrowButton::DOWN);
    list->setShown(false, true);
}

// Compares addresses and gives the row on screen, not the item; the scroll step has to be added
// for that.
int DropList::rowOfArea(const core::Messenger* sender) const {
    for (unsigned int row = 0; row < rowAreas.size(); ++row) {
        if (rowAreas[row].get() == sender) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

void DropList::layoutField() {
    const Vector& size = getSize();
    // In a box 200 wide the field gets 182 and the arrow starts at 185, which leaves 3 between
    // them.
    field->setSize(Vector(size.getX() - ARROW_SPACE, size.getY()));
    arrow->setPosition(Vector(size.getX() - ARROW_WIDTH, 0));
    arrow->setSize(Vector(ARROW_WIDTH, size.getY()));
    const Vector& fieldSize = field->getSize();
    // Without a valid selection the field stays empty, and returning here keeps the index below
    // within the items.
    if (selected < 0 || selected >= static_cast<int>(items.size())) {
        label->setShown(false, true);
        image->setShown(false, true);
        return;
    }
    const Item& item = items[static_cast<unsigned int>(selected)];
    if (imagesShown) {
        // Centred and rounded to a whole coordinate: an image 15 high in a field 20 high gives
        // 2.5, so it is placed at 3.
        image->setPosition(Vector(MARGIN, nearest((fieldSize.getY() - imageSize.getY()) * 0.5f)));
        image->setSize(imageSize);
        image->setTexture(item.image);
        image->setColor(item.imageColor);
        // An image without a name would be an unknown texture at the next drawing.
        image->setShown(!item.image.empty(), true);
        label->setPosition(Vector(imageSize.getX() + 2 * MARGIN, 0));
        // Three margins: before the image, after it and at the right end. With a field of 182 and
        // an image of 15, the text starts at 25, is 152 wide and ends 5 before the edge.
        label->setSize(Vector(fieldSize.getX() - imageSize.getX() - 3 * MARGIN, fieldSize.getY()));
    } else {
        image->setShown(false, true);
        label->setPosition(Vector(MARGIN, 0));
        label->setSize(Vector(fieldSize.getX() - 2 * MARGIN, fieldSize.getY()));
    }
    // Keeps the text grey when the selection or an item changes while the box is inactive.
    if (!active) {
        label->setColor(Color::DarkGray);
    }
    label->setText(item.text, false);
    label->setShown(true, true);
}

void DropList::layoutRows() {
    const Vector& size = getSize();
    const auto rows = std::min(static_cast<unsigned int>(items.size()), visibleRows);
    // Placed below the field at every layout, even if it opened upwards before, because the check
    // at the end measures from this position.
    list->setPosition(Vector(0, size.getY() + LIST_GAP));
    list->setSize(Vector(size.getX(), static_cast<float>(rows) * rowHeight));
    const Vector& listSize = list->getSize();
    if (items.size() > visibleRows) {
        // The pane takes the field's width, so the scroll bar stands exactly under the arrow and
        // clear of the rows.
        pane->setSize(Vector(field->getSize().getX(), listSize.getY()));
        scrollBar->setPosition(Vector(listSize.getX() - SCROLL_BAR_WIDTH, 0));
        scrollBar->setSize(Vector(SCROLL_BAR_WIDTH, listSize.getY()));
        scrollBar->setShown(true, true);
    } else {
        pane->setSize(listSize);
        scrollBar->setShown(false, true);
    }
    const float width = pane->getSize().getX();
    selectionHighlight->setSize(Vector(width, rowHeight));
    hoverHighlight->setSize(Vector(width, rowHeight));
    // Hidden first and shown again only if the loop meets the selected item; scrolled out of view,
    // it has no highlight.
    selectionHighlight->setShown(false, true);
    const int step = scrollBar->getStep();
    for (unsigned int row = 0; row < visibleRows; ++row) {
        const float y = static_cast<float>(row) * rowHeight;
        Label& rowLabel = *rowLabels[row];
        Image& rowImage = *rowImages[row];
        Component& area = *rowAreas[row];
        if (imagesShown) {
            rowImage.setPosition(Vector(MARGIN, y + nearest((rowHeight - imageSize.getY()) * 0.5f)));
            rowImage.setSize(imageSize);
            rowLabel.setPosition(Vector(imageSize.getX() + 2 * MARGIN, y));
            rowLabel.setSize(Vector(width - imageSize.getX() - 3 * MARGIN, rowHeight));
        } else {
            rowLabel.setPosition(Vector(MARGIN, y));
            rowLabel.setSize(Vector(width - 2 * MARGIN, rowHeight));
        }
        area.setPosition(Vector(0, y));
        area.setSize(Vector(width, rowHeight));
        const auto index = static_cast<unsigned int>(step) + row;
        // Fewer items than rows: with 3 items rows 3 and 4 are hidden, and their areas with them,
        // so they cannot be hovered or chosen.
        if (index >= items.size()) {
            rowImage.setShown(false, true);
            rowLabel.setShown(false, true);
            area.setShown(false, true);
            continue;
        }
        const Item& item = items[index];
        if (imagesShown) {
            rowImage.setTexture(item.image);
            rowImage.setColor(item.imageColor);
        }
        rowImage.setShown(imagesShown && !item.image.empty(), true);
        rowLabel.setText(item.text, false);
        rowLabel.setShown(true, true);
        area.setHint(item.hint, false);
        area.setShown(true, true);
        if (static_cast<int>(index) == selected) {
            selectionHighlight->setPosition(Vector(0, y));
            selectionHighlight->setShown(true, true);
        }
    }
    // No room below in the root: the list opens upwards.
    if (list->getAbsolutePosition().getY() + listSize.getY() > getGUI().getSize().getY()) {
        // For a box 20 high with five rows the list is 100 high and goes from 23 to -103, so that
        // its lower edge ends 3 above the field.
        list->setPosition(Vector(0, -listSize.getY() - LIST_GAP));
    }
}

// Adds one entry to each of the three row vectors, since the same index must mean the same row in
// all of them. Position, text and hint are left to layoutRows(). The area is added last and so
// lies over the label and image.
void DropList::addRow() {
    auto rowLabel = makeTextLabel();
    list->add(rowLabel.get());
    rowLabels.push_back(std::move(rowLabel));
    auto rowImage = std::make_unique<Image>(ZERO_VECTOR, ZERO_VECTOR, EMPTY_STRING);
    rowImage->setEnabled(false);
    list->add(rowImage.get());
    rowImages.push_back(std::move(rowImage));
    auto area = std::make_unique<Component>(ZERO_VECTOR, DEFAULT_SIZE);
    // The scroll bar hears the wheel over the rows.
    area->connect(this);
    area->connect(scrollBar.get());
    list->add(area.get());
    rowAreas.push_back(std::move(area));
}

// Shortens the three row vectors together, which also destroys the parts. There must be at least
// one row; both callers check this.
void DropList::removeLastRow() {
    rowAreas.pop_back();
    rowImages.pop_back();
    rowLabels.pop_back();
}

}  // namespace nuvra::gui
