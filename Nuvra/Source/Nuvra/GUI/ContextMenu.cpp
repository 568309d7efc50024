/*
 * Shows a list of entries beside the pointer and reports the one pressed. Each item has a caption,
 * an icon and a plain component that catches the pointer, held in three vectors that share the
 * item's index; rebuild keeps them in step with the items. Messages from the catching components
 * come to receive, which finds the index by the sender and moves the highlight or makes the
 * selection. Items have to be added before setOwner, which opens the menu only when there are any.
 */
#include "Nuvra/GUI/ContextMenu.h"

#include <algorithm>

#include "Nuvra/GUI/GUI.h"
#include "Nuvra/GUI/Image.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/Pane.h"
#include "Nuvra/GUI/Placement.h"
#include "Nuvra/Input/Mouse.h"

namespace nuvra::gui {

using core::Message;
using core::Singleton;
using core::Vector;

namespace {

// Room between a caption and the menu's right edge.
constexpr float CAPTION_MARGIN = 5;
// The menu opens just beside the pointer's tip.
const Vector POINTER_OFFSET(1, 1);

}  // namespace

ContextMenu::ContextMenu(const Vector& position, const Vector& size, float itemHeight, bool imagesShown,
                         const Vector& imageSize)
    : Container(position, size), imagesShown(imagesShown), imageSize(imageSize), itemHeight(itemHeight) {
    setShown(false, true);
    // An own alpha makes the menu fade in from 0 when it is shown.
    setAlpha(0);
    // Children added later lie in front, so the order is background, highlight, then the entries
    // that rebuild adds.
    background = std::make_unique<Pane>(Vector(0, 0), DEFAULT_SIZE);
    add(background.get());
    highlight = std::make_unique<Surface>(Vector(0, 0), Vector(0, 0), "tHighlight", core::Color::White);
    add(highlight.get());
    highlight->setEnabled(false);
    highlight->setShown(false, true);
}

ContextMenu::~ContextMenu() {
    // Each part takes itself out of the container when destroyed, so this runs while the Container
    // base still exists.
    for (std::size_t index = 0; index < labels.size(); ++index) {
        itemAreas[index].reset();
        images[index].reset();
        labels[index].reset();
    }
    highlight.reset();
    background.reset();
}

bool ContextMenu::handleInput() {
    if (Container::handleInput()) {
        return true;
    }
    if (!isShown()) {
        return false;
    }
    clearHover();
    // A press beside the menu closes it and still reaches what lies beneath.
    if (Singleton<input::Mouse>::getInstance().isPressed()) {
        setShown(false, true);
        return false;
    }
    return true;
}

void ContextMenu::receive(const Message& message) {
    Container::receive(message);
    const int entry = findSender(message);
    if (entry < 0) {
        return;
    }
    if (message.is("Hovered")) {
        highlight->setPosition(itemAreas[entry]->getPosition());
        highlight->setShown(true, true);
    } else if (message.is("Unhovered")) {
        highlight->setShown(false, true);
    } else if (message.is("Pressed")) {
        // Selection and hiding come before the event, so a listener finds the item through
        // getSelectedItem and the menu already closed.
        selectedIndex = entry;
        highlight->setShown(false, true);
        setShown(false, true);
        send("Selected");
    }
}

void ContextMenu::addItem(const Item& item) {
    items.push_back(item);
    refresh();
}

void ContextMenu::clear() {
    items.clear();
    // The old index would name nothing now, and a different item once the menu is filled again.
    selectedIndex = -1;
    refresh();
}

ContextMenu::Item* ContextMenu::getItem(unsigned int index) {
    return index < items.size() ? &items[index] : nullptr;
}

unsigned int ContextMenu::getItemCount() const { return static_cast<unsigned int>(items.size()); }

ContextMenu::Item* ContextMenu::findItem(const std::string& name) {
    auto found =
        std::find_if(items.begin(), items.end(), [&name](const Item& item) { return item.name == name; });
    return found != items.end() ? &*found : nullptr;
}

ContextMenu::Item* ContextMenu::getSelectedItem() {
    // The sign is tested before the cast, which would turn -1 into a huge index.
    return selectedIndex >= 0 ? getItem(static_cast<unsigned int>(selectedIndex)) : nullptr;
}

int ContextMenu::getSelectedIndex() const { return selectedIndex; }

void ContextMenu::setOwner(Component* value) {
    // Done before the owner changes, so listeners to "Shown" or "Hidden" still get the former one
    // from getOwner.
    setShown(value != nullptr && !items.empty(), true);
    owner = value;
}

Component* ContextMenu::getOwner() const { return owner; }

void ContextMenu::rebuild() {
    // Parts are reused; only the difference in count is made or destroyed.
    while (labels.size() < items.size()) {
        labels.push_back(std::make_unique<Label>(Vector(0, 0), video::Text(""), DEFAULT_SIZE));
        Label& caption = *labels.back();
        add(&caption);
        caption.setAlignment(3);
        caption.setEllipsisMode(true);
        caption.setEnabled(false);
        images.push_back(std::make_unique<Image>(Vector(0, 0), Vector(0, 0), ""));
        add(images.back().get());
        images.back()->setEnabled(false);
        itemAreas.push_back(std::make_unique<Component>(Vector(0, 0), DEFAULT_SIZE));
        // Added after the caption and the icon, so it lies in front of them and gets the pointer.
        add(itemAreas.back().get());
        itemAreas.back()->connect(this);
    }
    while (labels.size() > items.size()) {
        itemAreas.pop_back();
        images.pop_back();
        labels.pop_back();
    }

    const float width = getSize().getX();
    Component::setSize(Vector(width, items.size() * itemHeight));
    background->setSize(getSize());
    highlight->setSize(Vector(width, itemHeight));
    // With a width of 120, an item height of 20 and icons of 16 by 16, the third entry starts at
    // (0, 40), its icon at (2, 42) and its caption at (20, 40), 95 wide.
    for (std::size_t index = 0; index < items.size(); ++index) {
        const Vector top(0, index * itemHeight);
        // Captions keep their place whether icons are shown or not.
        labels[index]->setPosition(top + Vector(itemHeight, 0));
        labels[index]->setSize(Vector(width - itemHeight - CAPTION_MARGIN, itemHeight));
        labels[index]->setText(items[index].text, true);
        Image& icon = *images[index];
        icon.setPosition(top + (Vector(itemHeight, itemHeight) - imageSize) / 2);
        icon.setTexture(items[index].image);
        icon.setSize(imageSize);
        // An entry without an icon draws none, also in a menu of icons.
        icon.setShown(imagesShown && !items[index].image.empty(), true);
        itemAreas[index]->setPosition(top);
        itemAreas[index]->setSize(Vector(width, itemHeight));
    }
}

void ContextMenu::placeAtPointer() {
    // The menu has no parent, so this is a window position.
    setPosition(keepInsideBottomRight(Singleton<input::Mouse>::getInstance().getPosition() + POINTER_OFFSET,
                                      getSize(), getGUI().getSize()));
}

void ContextMenu::refresh() {
    // Comes first, because the placement needs the new size.
    rebuild();
    placeAtPointer();
}

// The index found also fits items, labels and images; -1 means the message came from something
// else.
int ContextMenu::findSender(const Message& message) const {
    for (std::size_t index = 0; index < itemAreas.size(); ++index) {
        if (message.getSender() == itemAreas[index].get()) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

}  // namespace nuvra::gui
