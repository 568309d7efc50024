/*
 * Edits one line of text whose caret is a real last character of the string while editing lasts,
 * so the string is then never empty and typing works just before its end. Key presses enter
 * through handleKey, which ends the editing or lets insertCharacter change the text; refreshText
 * then copies the end that fits into the label. Return, Escape and letGo all come to
 * finishEditing, which takes the caret out again. Events are sent as the last step of a change,
 * because a listener may destroy the box.
 */
#include "Nuvra/GUI/TextBox.h"

#include <SDL.h>

#include <cctype>
#include <sstream>

#include "Nuvra/Core/Color.h"
#include "Nuvra/Core/StringUtilities.h"
#include "Nuvra/GUI/Field.h"
#include "Nuvra/GUI/GUI.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/Input/Keyboard.h"
#include "Nuvra/Input/Mouse.h"
#include "Nuvra/Video/FontManager.h"

namespace nuvra::gui {

using core::Color;
using core::Singleton;
using core::Vector;

namespace {

// Between the field's left edge and the text.
constexpr float MARGIN = 5;

// Set and valid: anything else is no restriction.
bool isInEffect(const boost::regex& expression) { return !expression.empty() && expression.status() == 0; }

// Blank, tab and line breaks, as the classic locale's space class has them.
bool isSpace(char character) { return std::isspace(static_cast<unsigned char>(character)) != 0; }

// The end is cut first, so a text of blanks alone stops with both indexes at 0 and gives an empty
// string. For " ab " end stops at 3 and start at 1, which leaves "ab".
std::string trim(const std::string& text) {
    std::string::size_type end = text.size();
    while (end > 0 && isSpace(text[end - 1])) {
        --end;
    }
    std::string::size_type start = 0;
    while (start < end && isSpace(text[start])) {
        ++start;
    }
    return text.substr(start, end - start);
}

}  // namespace

TextBox::TextBox(const Vector& position, const Vector& size, const std::string& text)
    : Container(position, size), text(text) {
    // The box listens to itself: its own "Pressed" comes back through receive and starts the
    // editing.
    connect(this);
    background = std::make_unique<Field>(ZERO_VECTOR, size);
    add(background.get());
    background->setEnabled(false);
    // Given its text by the refresh below, which reads no markup in it.
    label = std::make_unique<Label>(Vector(MARGIN, 0), video::Text(), size - Vector(2 * MARGIN, 0, 0, 0), 0,
                                    video::Text::DEFAULT_SIZE, video::Text::DEFAULT_FONT);
    add(label.get());
    label->setAlignment(3);
    label->setEnabled(false);
    refreshText();
}

TextBox::~TextBox() {
    label.reset();
    background.reset();
}

bool TextBox::handleInput() {
    // Ended by the root before the press reached the tree, as a press anywhere ends it.
    if (Singleton<input::Mouse>::getInstance().isPressed(SDL_BUTTON_LEFT) &&
        getGUI().getBoxEndedByPress() == this) {
        return false;
    }
    return Component::handleInput();
}

// Counts on the current event being a key press, since the last branch types the key without
// looking at the event's type. A key that changes nothing, such as one the pattern refuses, is
// still used up and gives true.
bool TextBox::handleKey() {
    const input::Keyboard& keyboard = Singleton<input::Keyboard>::getInstance();
    if (keyboard.isPressed(SDLK_RETURN) || keyboard.isPressed(SDLK_KP_ENTER)) {
        // False means that the box is gone, so no member may be touched after it; the return below
        // uses none.
        if (finishEditing()) {
            send("EditConfirmed");
        }
    } else if (keyboard.isPressed(SDLK_ESCAPE)) {
        endEditing();
    } else if (keyboard.isPressed(SDLK_TAB) ||
               (keyboard.getKey() >= SDLK_F1 && keyboard.getKey() <= SDLK_F15)) {
        // Tab moves on, and function keys type nothing: both go to the components.
        return false;
    } else {
        insertCharacter();
    }
    return true;
}

void TextBox::setSize(const Vector& value) {
    Component::setSize(value);
    background->setSize(value);
    label->setSize(value - Vector(2 * MARGIN, 0, 0, 0));
}

void TextBox::letGo() { endEditing(); }

void TextBox::startEditing() {
    if (editing) {
        return;
    }
    editing = true;
    // From here on the caret is part of the text, and code that needs the plain text has to cut
    // one character off.
    text += CARET;
    getGUI().setEditingBox(this);
    refreshText();
    bringToFront();
    send("EditStarted");
}

void TextBox::endEditing() { finishEditing(); }

// The flag is cleared before anything else, so a call that comes back here from the root or a
// listener finds no editing and returns at once instead of taking off a second character.
bool TextBox::finishEditing() {
    if (!editing) {
        return true;
    }
    editing = false;
    // The box may have no root, or the root may already hold another box, whose editing must not
    // be cleared here.
    if (gui != nullptr && gui->getEditingBox() == this) {
        gui->setEditingBox(nullptr);
    }
    // The caret goes before the trimming: in "ab |" it would shield the blank in front of it.
    text.pop_back();
    text = trim(text);
    if (isInEffect(replacementPattern)) {
        // Runs after the trimming, so blanks that the format puts at the ends stay.
        text = core::replaceRegex(text, replacementPattern, replacementFormat);
    }
    refreshText();
    // The result tells whether the box outlived its listeners, so nothing may follow this call.
    return send("EditEnded");
}

std::string TextBox::getText() const { return editing ? text.substr(0, text.size() - 1) : text; }

bool TextBox::isActive() const { return active; }

bool TextBox::isEditing() const { return editing; }

bool TextBox::isPasswordMode() const { return passwordMode; }

void TextBox::receive(const core::Message& message) {
    if (message.is("Pressed") && message.getSender() == this && !editing && active) {
        startEditing();
    }
}

// Walks back from the last character, adding widths until the next one would pass the room; a
// width equal to the room still fits. With a room of 100 and 12 characters of 9 each, 11 take 99
// and the twelfth would make 108, so start stays at 1 and the first character is cut off. The
// caret is measured like the others.
void TextBox::refreshText() {
    const video::Font& font = Singleton<video::FontManager>::getInstance().get(label->getFont());
    const std::string shown = getShownText();
    const float room = label->getSize().getX();
    const float fontSize = label->getFontSize();
    float width = 0;
    std::string::size_type start = shown.size();
    while (start > 0) {
        width += font.getWidth(shown[start - 1], fontSize);
        if (width > room) {
            break;
        }
        --start;
    }
    label->setText(video::Text(shown.substr(start)), false);
}

void TextBox::setText(const video::Text& value) {
    std::ostringstream characters;
    characters << value;
    text = characters.str();
    if (editing) {
        text += CARET;
    }
    refreshText();
}

void TextBox::setActive(bool value) {
    label->setColor(value ? Color::White : Color::DarkGray);
    active = value;
}

void TextBox::setPasswordMode(bool value) { passwordMode = value; }

void TextBox::setPattern(const boost::regex& expression) { pattern = expression; }

void TextBox::setReplacement(const boost::regex& expression, const std::string& format) {
    replacementPattern = expression;
    replacementFormat = format;
}

char TextBox::getCharacter() const {
    const Uint16 character = Singleton<input::Keyboard>::getInstance().getCharacter();
    // Cut to 8 bits, a character beyond them would arrive as another one.
    if (character > 0xff) {
        return 0;
    }
    // Delete, Tab and Ctrl with a letter type these: they would reach the
    // server and other players' screens as they are.
    if (character < 0x20 || character == 0x7f) {
        return 0;
    }
    // Characters from 0x80 on turn negative where char is signed, 0xE9 into -23, but never 0, so
    // the caller does not take them for a missing character.
    return static_cast<char>(character);
}

// Needs the caret at the end of the text, so it may run only while editing.
void TextBox::insertCharacter() {
    // Tested by key, since Backspace types a control character, which getCharacter turns into 0.
    if (Singleton<input::Keyboard>::getInstance().isKey(SDLK_BACKSPACE)) {
        // A size of 1 is the caret alone. Otherwise the character before it goes: "ab|" has size
        // 3, index 1 is erased and "a|" is left.
        if (text.size() > 1) {
            text.erase(text.size() - 2, 1);
            refreshText();
            send("Edited");
        }
        return;
    }
    const char character = getCharacter();
    if (character == 0) {
        return;
    }
    // The new character takes the caret's place, so the pattern sees the text without a caret:
    // "ab|" and a typed c give "abc", and the caret is put back once it is accepted.
    std::string candidate = text;
    candidate.back() = character;
    // Tested at each character, so a pattern has to admit the beginnings of a text too: one for
    // exactly four digits would refuse the first digit, one for up to four would not.
    if (isInEffect(pattern) && !core::matchRegex(candidate, pattern)) {
        return;
    }
    text = candidate + CARET;
    refreshText();
    send("Edited");
}

std::string TextBox::getShownText() const {
    if (!passwordMode) {
        return text;
    }
    std::string masked(text.size(), PASSWORD_CHARACTER);
    if (editing) {
        masked.back() = CARET;
    }
    return masked;
}

}  // namespace nuvra::gui
