#pragma once

#include <boost/unordered_map.hpp>
#include <memory>
#include <string>
#include <vector>

#include "Nuvra/GUI/Container.h"

namespace nuvra::gui {

class CheckBox;
class DropList;
class Label;
class PercentageSlider;
class TextBox;

// Labelled controls in rows from the top, found again by name: each control
// row has its caption on the left half and the control (text box, check box,
// percentage slider or drop list) on the right; full-width labels and spaces
// go between the rows. Captions, labels and hints are language keys. The
// controls' names double as settings keys: a loading form sets each new
// control from its setting, a saving one writes each change back before it
// passes the control's event on. Every event of every control reaches the
// form's listeners, the control as sender. Tab moves the editing from one
// text box to the next. Rows are laid out for the width the form has when
// they are added.
class Form : public Container {
public:
    Form(const core::Vector& position, const core::Vector& size, bool loadsSettings, bool savesSettings);
    ~Form() override;

    // Tab goes to the text boxes while there are any.
    bool handleInput() override;

    // A full-width label, centred.
    void addLabel(const std::string& name, const std::string& textKey);
    // A caption on the left half of the current row, which it does not end.
    void addCaption(const std::string& textKey);
    void addTextBox(const std::string& name, const std::string& textKey, const std::string& hintKey);
    void addCheckBox(const std::string& name, const std::string& textKey, const std::string& hintKey);
    void addPercentageSlider(const std::string& name, const std::string& textKey, const std::string& hintKey);
    // With fill, the items are the texts of the text key followed by 0, 1, 2 ...
    // for as long as the language table has them.
    void addDropList(const std::string& name, const std::string& textKey, const std::string& hintKey,
                     bool fill);
    void addSpace(float height);

    // A name the form does not hold for that kind is an error.
    CheckBox* getCheckBox(const std::string& name) const;
    DropList* getDropList(const std::string& name) const;
    Label* getLabel(const std::string& name) const;
    PercentageSlider* getPercentageSlider(const std::string& name) const;
    TextBox* getTextBox(const std::string& name) const;

    // Every control from the setting of its name, whatever the flags; sends no change events.
    void readValues();
    void setLoadsSettings(bool value);
    void setSavesSettings(bool value);

    // A saving form writes the control's setting first; every event passes on.
    void receive(const core::Message& message) override;

protected:
    template <class T>
    using Controls = boost::unordered_map<std::string, std::unique_ptr<T>>;

    bool loadsSettings;
    bool savesSettings;
    Controls<CheckBox> checkBoxes;
    std::vector<std::unique_ptr<Label>> captions;
    Controls<DropList> dropLists;
    Controls<Label> labels;
    float insertionY = 0;
    Controls<PercentageSlider> percentageSliders;
    Controls<TextBox> textBoxes;
    // The Tab order.
    std::vector<std::string> textBoxOrder;

private:
    // The caption, then the control on the right half with its hint, heard by the form.
    template <class T>
    T& addControlComponent(const std::string& name, const std::string& textKey, const std::string& hintKey,
                           Controls<T>& controls);
    template <class T>
    T* getComponent(const std::string& name, const Controls<T>& controls) const;
    // The half width, rounded.
    float getControlX() const;
    // Moves the editing on to the next text box; false without text boxes.
    bool moveEditing();
    // The name of the control among them that sent the message, or null.
    template <class T>
    const std::string* findSender(const core::Message& message, const Controls<T>& controls) const;
    void saveSetting(const core::Message& message);
};

}  // namespace nuvra::gui
