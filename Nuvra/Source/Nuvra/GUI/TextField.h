#pragma once

#include <memory>
#include <optional>

#include "Nuvra/GUI/Container.h"
#include "Nuvra/Video/Text.h"

namespace nuvra::gui {

class Field;
class Label;
class ScrollBar;

// A read-only, scrolling text of many lines, the view of chats and logs: a
// field, a label that shows the lines in view, wrapped to its width, and a
// scroll bar whose steps are the lines. Appended text starts on a line of its
// own and is styled and wrapped once, when it arrives; a view that was at the
// bottom stays there, unless the thumb is being dragged. The wheel over the
// text scrolls. The parts keep the layout of the size it was made with.
class TextField : public Container {
public:
    // The lines of the standard text size that fit into a height.
    static constexpr float LINE_HEIGHT = 0.75f * video::Text::DEFAULT_SIZE;

    TextField(const core::Vector& position, const core::Vector& size);
    ~TextField() override;

    // Follows its scroll bar.
    void receive(const core::Message& message) override;

    // Replaces every line, with markup, and shows the first.
    void setText(const video::Text& text);
    // Appends the text as lines of their own; an empty text appends an empty line.
    void addText(const video::Text& text, bool parseMarkup);
    void clear();
    // Every line, styled and wrapped.
    video::Text& getText();
    Label* getLabel() const;
    Field* getBackground() const;
    ScrollBar* getScrollBar() const;

protected:
    // Shows the lines from the scroll bar's step on.
    void layoutLines();

    std::unique_ptr<Field> background;
    std::unique_ptr<Label> label;
    video::Text lines;
    std::unique_ptr<ScrollBar> scrollBar;
    int visibleLines = 0;

private:
    // Sets the scroll bar's total and, when given, its step, without laying
    // the lines out at each "Scrolled" on the way: the caller does it once.
    void setSteps(int totalSteps, std::optional<int> step);

    bool scrolling = false;
};

}  // namespace nuvra::gui
