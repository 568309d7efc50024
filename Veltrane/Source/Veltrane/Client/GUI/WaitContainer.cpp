/*
 * Builds the waiting overlay from a pane and a label and fits both to the text: setText measures
 * the label, then sizes and places the rest around it.
 */
#include "Veltrane/Client/GUI/WaitContainer.h"

namespace veltrane::client::gui {

namespace {

using nuvra::core::Vector;

const Vector INITIAL_SIZE(180, 60);
// Room around the text: 30 left and right, 20 above and below.
const Vector TEXT_MARGIN(60, 40);
// Below the middle, clear of the panels' titles.
const Vector BELOW_CENTRE(0, 30);

}  // namespace

WaitContainer::WaitContainer(const std::string& text)
    : Container(Vector(0, 0), INITIAL_SIZE),
      textLabel(std::make_unique<nuvra::gui::Label>(Vector(0, 0), nuvra::video::Text(),
                                                    nuvra::gui::Component::DEFAULT_SIZE, 4)),
      backgroundPane(std::make_unique<nuvra::gui::Pane>(Vector(0, 0), INITIAL_SIZE)) {
    // Added before the label, so that the pane lies under the text.
    add(backgroundPane.get());
    add(textLabel.get());
    textLabel->setAutoSize(true);
    textLabel->setMaximumWidth(MAXIMUM_TEXT_WIDTH);
    setText(text, true);
}

WaitContainer::~WaitContainer() {
    textLabel.reset();
    backgroundPane.reset();
}

void WaitContainer::setText(const nuvra::video::Text& text, bool parseMarkup) {
    textLabel->setText(text, parseMarkup);
    // The label needs its new text first, since its size is measured here: a text of 100 by 20
    // gives an overlay of 160 by 60.
    setSize(textLabel->getSize() + TEXT_MARGIN);
    backgroundPane->setSize(getSize());
    textLabel->center();
    center();
    move(BELOW_CENTRE);
}

}  // namespace veltrane::client::gui
