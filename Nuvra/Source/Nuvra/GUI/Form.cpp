/*
 * Stacks captioned controls in rows and ties each to a setting of the StringManager through its
 * name, which is both its key in the form and the key of the setting. The running height
 * insertionY is where the next row goes, so the order of the add calls is the order on screen. The
 * controls send their messages to the form, which stores the changed value if it saves settings
 * and then passes the message on to its own listeners.
 */
#include "Nuvra/GUI/Form.h"

#include <cmath>
#include <type_traits>

#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/GUI/CheckBox.h"
#include "Nuvra/GUI/DropList.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/PercentageSlider.h"
#include "Nuvra/GUI/TextBox.h"
#include "Nuvra/Input/Keyboard.h"

namespace nuvra::gui {

using core::Singleton;
using core::StringManager;
using core::Vector;

namespace {

// Rows 20 high and 25 apart leave 5 free between them.
constexpr float ROW_HEIGHT = 20;
// From one row's top to the next one's.
constexpr float ROW_SPACING = 25;
// Between a caption and its control.
constexpr float CAPTION_GAP = 5;
// What a slider shows until a setting or a caller gives it another value.
constexpr float INITIAL_SLIDER_VALUE = 0.5f;

StringManager& strings() { return Singleton<StringManager>::getInstance(); }

// The key is looked up once, here; the label holds the resulting text and does not follow later
// changes of the string.
std::unique_ptr<Label> makeLabel(const Vector& position, const std::string& textKey, const Vector& size,
                                 unsigned int alignment) {
    auto label = std::make_unique<Label>(position, video::Text(strings().get(textKey)), size, 0,
                                         video::Text::DEFAULT_SIZE, video::Text::DEFAULT_FONT);
    label->setAlignment(alignment);
    return label;
}

// Only the branch for T is compiled, so each control may have its own constructor. A new kind
// needs either a constructor from position and size or a branch here.
template <class T>
std::unique_ptr<T> makeControl(const Vector& position, const Vector& size) {
    if constexpr (std::is_same_v<T, TextBox>) {
        return std::make_unique<TextBox>(position, size, "");
    } else if constexpr (std::is_same_v<T, PercentageSlider>) {
        return std::make_unique<PercentageSlider>(position, size, INITIAL_SLIDER_VALUE);
    } else {
        return std::make_unique<T>(position, size);
    }
}

}  // namespace

Form::Form(const Vector& position, const Vector& size, bool loadsSettings, bool savesSettings)
    : Container(position, size), loadsSettings(loadsSettings), savesSettings(savesSettings) {}

// The controls go while the form's other members and its receive() still exist.
Form::~Form() {
    checkBoxes.clear();
    dropLists.clear();
    percentageSliders.clear();
    textBoxes.clear();
    labels.clear();
    captions.clear();
}

bool Form::handleInput() {
    // Asked before the children, so a text box being edited does not get the Tab. In a form
    // without text boxes the key goes on to them as usual.
    if (Singleton<input::Keyboard>::getInstance().isPressed(SDLK_TAB) && moveEditing()) {
        return true;
    }
    return Container::handleInput();
}

void Form::addLabel(const std::string& name, const std::string& textKey) {
    if (labels.count(name) > 0) {
        NUVRA_ERROR("Component with name \"" + name + "\" already exists.");
    }
    auto label = makeLabel(Vector(0, insertionY), textKey, Vector(getSize().getX(), ROW_HEIGHT), 4);
    // The plain pointer is taken before the move, which leaves the unique_ptr empty.
    Label* added = label.get();
    labels[name] = std::move(label);
    insertionY += ROW_SPACING;
    add(added);
}

// Does not advance insertionY, because the control that follows belongs on the same row; its
// caller does that.
void Form::addCaption(const std::string& textKey) {
    auto caption =
        makeLabel(Vector(0, insertionY), textKey, Vector(getControlX() - CAPTION_GAP, ROW_HEIGHT), 3);
    caption->setEnabled(false);
    Label* added = caption.get();
    captions.push_back(std::move(caption));
    add(added);
}

void Form::addTextBox(const std::string& name, const std::string& textKey, const std::string& hintKey) {
    TextBox& textBox = addControlComponent(name, textKey, hintKey, textBoxes);
    if (loadsSettings) {
        textBox.setText(video::Text(strings().get(name)));
    }
    // Tab follows this list, which keeps the order of the rows whatever the order of the map.
    textBoxOrder.push_back(name);
}

void Form::addCheckBox(const std::string& name, const std::string& textKey, const std::string& hintKey) {
    CheckBox& checkBox = addControlComponent(name, textKey, hintKey, checkBoxes);
    // At the left of the control half.
    checkBox.setSize(CheckBox::STANDARD_SIZE);
    if (loadsSettings) {
        checkBox.setChecked(strings().getBool(name));
    }
}

void Form::addPercentageSlider(const std::string& name, const std::string& textKey,
                               const std::string& hintKey) {
    PercentageSlider& slider = addControlComponent(name, textKey, hintKey, percentageSliders);
    if (loadsSettings) {
        slider.setValue(strings().getFloat(name));
    }
}

void Form::addDropList(const std::string& name, const std::string& textKey, const std::string& hintKey,
                       bool fill) {
    DropList& dropList = addControlComponent(name, textKey, hintKey, dropLists);
    // Takes the texts under the key with 0, 1, 2 and so on appended and stops at the first number
    // missing, so a gap cuts off the rest. With fill off, no key is looked up.
    for (unsigned int index = 0; fill && strings().find(textKey + core::toString(index)) != nullptr;
         ++index) {
        dropList.addItem(video::Text(strings().get(textKey + core::toString(index))), video::Text(), "", "",
                         core::Color::White);
    }
    // Comes after the filling, since only an item already in the list can be selected.
    if (loadsSettings) {
        dropList.setSelectedItem(strings().get(name));
    }
}

// Comes on top of the spacing that the row before has already added.
void Form::addSpace(float height) { insertionY += height; }

CheckBox* Form::getCheckBox(const std::string& name) const { return getComponent(name, checkBoxes); }

DropList* Form::getDropList(const std::string& name) const { return getComponent(name, dropLists); }

Label* Form::getLabel(const std::string& name) const { return getComponent(name, labels); }

PercentageSlider* Form::getPercentageSlider(const std::string& name) const {
    return getComponent(name, percentageSliders);
}

TextBox* Form::getTextBox(const std::string& name) const { return getComponent(name, textBoxes); }

// Loads every control whatever loadsSettings says. A drop list whose setting names none of its
// items keeps its selection.
void Form::readValues() {
    for (const auto& [name, checkBox] : checkBoxes) {
        checkBox->setChecked(strings().getBool(name));
    }
    for (const auto& [name, dropList] : dropLists) {
        dropList->setSelectedItem(strings().get(name));
    }
    for (const auto& [name, slider] : percentageSliders) {
        slider->setValue(strings().getFloat(name));
    }
    for (const auto& [name, textBox] : textBoxes) {
        textBox->setText(video::Text(strings().get(name)));
    }
}

// Affects only controls added from now on; those already in the form need readValues().
void Form::setLoadsSettings(bool value) { loadsSettings = value; }

// Takes effect at once for all controls, as the flag is read at each message.
void Form::setSavesSettings(bool value) { savesSettings = value; }

// Saves before passing on, so that a listener finds the new value in the settings already.
void Form::receive(const core::Message& message) {
    if (savesSettings) {
        saveSetting(message);
    }
    send(message);
}

// Places caption and control on one row and only then moves insertionY on. The reference returned
// stays valid as long as the form keeps the control, since the map holds a pointer and not the
// control itself.
template <class T>
T& Form::addControlComponent(const std::string& name, const std::string& textKey, const std::string& hintKey,
                             Controls<T>& controls) {
    // Only controls of the same kind are compared; a check box and a slider may share a name and
    // would then share the setting.
    if (controls.count(name) > 0) {
        NUVRA_ERROR("Component with name \"" + name + "\" already exists.");
    }
    addCaption(textKey);
    const float x = getControlX();
    std::unique_ptr<T> control =
        makeControl<T>(Vector(x, insertionY), Vector(getSize().getX() - x, ROW_HEIGHT));
    if (!hintKey.empty()) {
        control->setHint(video::Text(strings().get(hintKey)), true);
    }
    control->connect(this);
    T& added = *control;
    controls[name] = std::move(control);
    insertionY += ROW_SPACING;
    add(&added);
    return added;
}

// Looks among one kind only: asking for a slider's name as a check box is an error.
template <class T>
T* Form::getComponent(const std::string& name, const Controls<T>& controls) const {
    const auto found = controls.find(name);
    if (found == controls.end()) {
        NUVRA_ERROR("Component with name \"" + name + "\" not found.");
    }
    return found->second.get();
}

// A form 301 wide gives 150.5, rounded to 151: the caption gets 146 and the control the remaining
// 150.
float Form::getControlX() const { return std::round(getSize().getX() * 0.5f); }

// Ends the editing of one box before starting the next, so that two are never edited at once.
// After the last box it wraps round: with three boxes, index 2 leads to 3 % 3 = 0. If none is
// being edited, the first one starts.
bool Form::moveEditing() {
    if (textBoxOrder.empty()) {
        return false;
    }
    for (std::size_t index = 0; index < textBoxOrder.size(); ++index) {
        TextBox& textBox = *textBoxes.at(textBoxOrder[index]);
        if (textBox.isEditing()) {
            textBox.endEditing();
            textBoxes.at(textBoxOrder[(index + 1) % textBoxOrder.size()])->startEditing();
            return true;
        }
    }
    textBoxes.at(textBoxOrder.front())->startEditing();
    return true;
}

// Returns a pointer to the key inside the map, valid while that entry exists; null when the sender
// is of another kind.
template <class T>
const std::string* Form::findSender(const core::Message& message, const Controls<T>& controls) const {
    for (const auto& [name, control] : controls) {
        if (message.getSender() == control.get()) {
            return &name;
        }
    }
    return nullptr;
}

// The message's name decides which kind of control to search; one from any other sender changes no
// setting.
void Form::saveSetting(const core::Message& message) {
    if (message.is("Checked")) {
        if (const std::string* name = findSender(message, checkBoxes)) {
            strings().set(*name, checkBoxes.at(*name)->isChecked());
        }
    } else if (message.is("EditEnded")) {
        if (const std::string* name = findSender(message, textBoxes)) {
            strings().set(*name, textBoxes.at(*name)->getText());
        }
    } else if (message.is("ItemAdded")) {
        if (const std::string* name = findSender(message, dropLists)) {
            // The one case that reads the setting instead of writing it: a list filled after the
            // form was built takes up its stored choice once the item of that name arrives.
            dropLists.at(*name)->setSelectedItem(strings().get(*name));
        }
    } else if (message.is("Selected")) {
        if (const std::string* name = findSender(message, dropLists)) {
            DropList& dropList = *dropLists.at(*name);
            // Stores the item's name, not its index, so the choice survives a change in the order
            // of the items.
            strings().set(*name, dropList.getItemName(static_cast<unsigned int>(dropList.getSelectedItem())));
        }
    } else if (message.is("Slided")) {
        if (const std::string* name = findSender(message, percentageSliders)) {
            strings().set(*name, percentageSliders.at(*name)->getValue());
        }
    }
}

}  // namespace nuvra::gui
