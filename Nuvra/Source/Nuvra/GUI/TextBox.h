#pragma once

#include <boost/regex.hpp>
#include <memory>
#include <string>

#include "Nuvra/GUI/Container.h"
#include "Nuvra/Video/Text.h"

namespace nuvra::gui {

class Field;
class Label;

// The one-line text input: a field with a label. A click on an active box
// starts editing, which shows a caret "|" at the end; typed characters go in
// before it and Backspace takes the last one out. Return or keypad Enter
// confirm, Escape or a left press anywhere end the editing; then the text
// loses its blanks at both ends and goes through the replacement. A pattern
// that the whole text must match keeps out every character that would break
// it, as do control characters and characters the box's 8-bit text cannot
// hold. The root holds the one editing box and hands it every key press
// first (see GUI.h); hiding or removing the box ends its editing. The text's
// end stays in view: what does not fit is cut off at its beginning. Events:
// "EditStarted", "Edited" after each change by typing, "EditEnded", and
// "EditConfirmed" after it when Return or keypad Enter ended the editing.
class TextBox : public Container {
public:
    static constexpr char CARET = '|';
    static constexpr char PASSWORD_CHARACTER = '*';

    TextBox(const core::Vector& position, const core::Vector& size, const std::string& text);
    ~TextBox() override;

    // The pointer's events; the left press that ended this box's editing passes it by.
    bool handleInput() override;
    // The field takes the size, the label the size less its margins.
    void setSize(const core::Vector& value) override;
    // Ends the editing.
    void letGo() override;

    // The current key press, which the root hands the editing box before
    // anyone else: Return or keypad Enter confirm, Escape ends the editing,
    // and every other key is typed, except Tab, which is left to a form that
    // moves the editing on; false for Tab alone.
    bool handleKey();

    // Shows the caret and raises the box, and becomes the root's editing box,
    // which ends any other box's editing; nothing while editing already.
    virtual void startEditing();
    // Trims and rewrites the text; nothing while not editing.
    virtual void endEditing();
    // Without the caret.
    virtual std::string getText() const;
    virtual bool isActive() const;
    virtual bool isEditing() const;
    virtual bool isPasswordMode() const;
    // Its own "Pressed" starts the editing of an active box.
    void receive(const core::Message& message) override;
    // Shows the end of the text that fits into the label.
    virtual void refreshText();
    // The text's characters, lines joined by "\n"; the caret stays while
    // editing. No event, no trimming, no pattern.
    virtual void setText(const video::Text& text);
    // White or dark grey text; an inactive box ignores clicks, but an edit under way goes on.
    virtual void setActive(bool value);
    // Takes effect with the next refresh.
    virtual void setPasswordMode(bool value);
    // An empty or faulty expression admits every text.
    virtual void setPattern(const boost::regex& expression);
    // Every match is replaced by the format when editing ends; an empty or faulty expression rewrites
    // nothing.
    virtual void setReplacement(const boost::regex& expression, const std::string& format);
    // The current key's character; 0 for a key without one, a control
    // character (below 0x20, and 0x7F), or one the text cannot hold.
    virtual char getCharacter() const;
    // Applies the current key press to the text.
    virtual void insertCharacter();

protected:
    std::string text;
    bool active = true;
    std::unique_ptr<Field> background;
    bool editing = false;
    std::unique_ptr<Label> label;
    bool passwordMode = false;
    boost::regex pattern;
    std::string replacementFormat;
    boost::regex replacementPattern;

private:
    // The text with its caret, each character a "*" in password mode but the caret.
    std::string getShownText() const;
    // endEditing's work; false when a listener of "EditEnded" destroyed the box.
    bool finishEditing();
};

}  // namespace nuvra::gui
