/*
 * Shows one of several pages that share a rectangle and switches between them by the buttons above
 * it. A tab is one name in two maps, for its button and its page, which addTab fills together. A
 * click arrives as a message in receive, which finds the name of the sending button and hands it
 * to setSelectedTab, where the highlight moves and the pages are shown or hidden.
 */
#include "Nuvra/GUI/TabView.h"

#include "Nuvra/Core/Color.h"
#include "Nuvra/Core/Logger.h"
#include "Nuvra/GUI/Button.h"
#include "Nuvra/GUI/Field.h"
#include "Nuvra/GUI/Surface.h"

namespace nuvra::gui {

using core::Vector;

TabView::TabView(const Vector& position, const Vector& size, const Vector& tabSize)
    : Container(position, size), tabSize(tabSize) {
    // With tabs 20 high in a view of 300 x 200, the background starts at 25 and is 175 high, so it
    // ends at the view's lower edge.
    const float top = tabSize.getY() + SPACING;
    background = std::make_unique<Field>(Vector(0, top), Vector(size.getX(), size.getY() - top));
    add(background.get());
    highlight = std::make_unique<Surface>(ZERO_VECTOR, ZERO_VECTOR, "tHighlight", core::Color::White);
    add(highlight.get());
    // Laid over the selected button, it must not take the clicks meant for it.
    highlight->setEnabled(false);
    highlight->setShown(false, true);
}

// Left to the members' own destruction, which runs in reverse order of declaration, the pages
// would go before the buttons.
TabView::~TabView() {
    buttons.clear();
    tabs.clear();
    highlight.reset();
    background.reset();
}

void TabView::receive(const core::Message& message) {
    if (!message.is("Clicked")) {
        return;
    }
    for (const auto& [name, button] : buttons) {
        if (message.getSender() == button.get()) {
            setSelectedTab(name);
            return;
        }
    }
}

void TabView::addTab(const std::string& name, const video::Text& caption) {
    if (getTab(name) != nullptr) {
        NUVRA_WARNING("Tab \"" + name + "\" already exists. Doing nothing.");
        return;
    }
    // Taken off the size twice, the margin insets the page on all four sides: a background of 300
    // x 175 leaves 290 x 165.
    const Vector margin(SPACING, SPACING, 0, 0);
    auto page = std::make_unique<Container>(background->getPosition() + margin,
                                            background->getSize() - margin - margin);
    add(page.get());
    page->setShown(false, true);
    tabs[name] = std::move(page);
    auto button = std::make_unique<Button>(Vector(nextTabX, 0), caption, tabSize);
    add(button.get());
    button->connect(this);
    buttons[name] = std::move(button);
    // Tabs 80 wide start at 0, 85, 170.
    nextTabX += SPACING + tabSize.getX();
}

void TabView::setSelectedTab(const std::string& name) {
    if (getTab(name) == nullptr) {
        NUVRA_WARNING("Tab \"" + name + "\" does not exist. Doing nothing.");
        return;
    }
    if (Button* button = getTabButton(name)) {
        highlight->setPosition(button->getPosition());
        highlight->setSize(button->getSize());
        highlight->setShown(true, true);
        // The buttons were added after the highlight, so it has to be raised above them.
        highlight->bringToFront();
    } else {
        highlight->setShown(false, true);
    }
    for (const auto& [tabName, page] : tabs) {
        page->setShown(tabName == name, true);
    }
    selectedTab = name;
}

Container* TabView::getTab(const std::string& name) const {
    const auto found = tabs.find(name);
    return found == tabs.end() ? nullptr : found->second.get();
}

Button* TabView::getTabButton(const std::string& name) const {
    const auto found = buttons.find(name);
    return found == buttons.end() ? nullptr : found->second.get();
}

const Vector& TabView::getTabSize() const { return tabSize; }

Field* TabView::getBackground() const { return background.get(); }

}  // namespace nuvra::gui
