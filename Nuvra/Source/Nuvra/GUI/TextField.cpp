/*
 * Keeps a long text as wrapped lines and copies into the label just the stretch that begins at the
 * scroll bar's step. Changes to the text update both the stored lines and the bar's number of
 * steps, then lay out once. Scrolling by the user arrives as "Scrolled" and lays out again from
 * the same store. The scrolling flag silences that message while the code itself moves the bar,
 * when lines and steps may not agree yet.
 */
#include "Nuvra/GUI/TextField.h"

#include <algorithm>
#include <cmath>

#include "Nuvra/GUI/Field.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/ScrollBar.h"

namespace nuvra::gui {

using core::Vector;
using video::Text;

namespace {

constexpr float SCROLL_BAR_WIDTH = 15;

}  // namespace

TextField::TextField(const Vector& position, const Vector& size) : Container(position, size) {
    const float width = size.getX();
    const float height = size.getY();
    // The field ends 3 before the bar, which is 15 wide. The label starts 5 in and ends at width -
    // 25, 7 short of the field's right edge.
    background = std::make_unique<Field>(ZERO_VECTOR, Vector(width - 18, height));
    add(background.get());
    label = std::make_unique<Label>(Vector(5, 5), Text(), Vector(width - 30, height - 10), 0,
                                    Text::DEFAULT_SIZE, Text::DEFAULT_FONT);
    add(label.get());
    // The wheel over the text reaches the field behind it.
    label->setEnabled(false);
    label->setWordWrap(true);
    scrollBar = std::make_unique<ScrollBar>(Vector(width - SCROLL_BAR_WIDTH, 0),
                                            Vector(SCROLL_BAR_WIDTH, height), 5, 0, 0);
    add(scrollBar.get());
    scrollBar->connect(this);
    // Passes the field's messages on to the bar, which is how the wheel over the text scrolls.
    background->connect(scrollBar.get());
    // Rounded down, so a line that fits in part is not counted: with a LINE_HEIGHT of 12, a label
    // 90 high holds 7.5 lines and shows 7.
    visibleLines = static_cast<int>(std::floor(label->getSize().getY() * (1 / LINE_HEIGHT)));
    scrollBar->setVisibleSteps(visibleLines);
}

TextField::~TextField() {
    scrollBar.reset();
    label.reset();
    background.reset();
}

void TextField::receive(const core::Message& message) {
    if (message.is("Scrolled") && message.getSender() == scrollBar.get() && !scrolling) {
        layoutLines();
    }
}

void TextField::setText(const Text& text) {
    label->setText(text, true);
    // The label has parsed and wrapped the whole text; it must be read back before layoutLines
    // leaves just the visible lines there.
    lines = label->getText();
    setSteps(static_cast<int>(lines.getLines().size()), 0);
    layoutLines();
}

void TextField::addText(const Text& text, bool parseMarkup) {
    Text added = text;
    if (parseMarkup) {
        added.parse();
    }
    added.setStyle(label->getColor(), label->getFontSize(), label->getFont(), false);
    added.wrap(label->getSize().getX());
    if (added.getLines().empty()) {
        added.addLine();
    }
    const int addedLines = static_cast<int>(added.getLines().size());
    // The old total and step are read before setSteps changes them. With 50 lines, 10 of them
    // visible, step 40 is the last page; 3 more lines then move the view to step 43.
    const int before = scrollBar->getTotalSteps();
    const int total = before + addedLines;
    const int visible = scrollBar->getVisibleSteps();
    // With the last page in view the view follows the new lines.
    const bool lastPageInView = scrollBar->getStep() >= before - visible;
    setSteps(total,
             lastPageInView && !scrollBar->isDragged() ? std::optional<int>(total - visible) : std::nullopt);
    // The totals are equal when nothing was stored before; a line added then would leave an empty
    // one at the top.
    if (scrollBar->getTotalSteps() != addedLines) {
        // So that the new text does not continue the last stored line.
        lines.addLine();
    }
    lines += added;
    layoutLines();
}

void TextField::clear() {
    lines = Text();
    setSteps(0, 0);
    layoutLines();
}

Text& TextField::getText() { return lines; }

Label* TextField::getLabel() const { return label.get(); }

Field* TextField::getBackground() const { return background.get(); }

ScrollBar* TextField::getScrollBar() const { return scrollBar.get(); }

void TextField::setSteps(int totalSteps, std::optional<int> step) {
    scrolling = true;
    // The total goes first, since the step asked for may lie beyond the old range.
    scrollBar->setTotalSteps(totalSteps);
    if (step) {
        scrollBar->setStep(*step);
    }
    scrolling = false;
}

void TextField::layoutLines() {
    const std::vector<Text::Line>& all = lines.getLines();
    const std::size_t first = static_cast<std::size_t>(scrollBar->getStep());
    // A negative count would become a huge one in the unsigned type, hence the max. A first line
    // past the end shows nothing.
    const std::size_t end = std::min(all.size(), first + static_cast<std::size_t>(std::max(visibleLines, 0)));
    Text shown;
    for (std::size_t index = first; index < end; ++index) {
        if (index != first) {
            shown.addLine();
        }
        shown += Text(all[index]);
    }
    // The markup was dealt with when the text came in and must not be read a second time.
    label->setText(shown, false);
}

}  // namespace nuvra::gui
