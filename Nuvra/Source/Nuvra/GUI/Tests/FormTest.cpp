#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Nuvra/Core/StringManager.h"
#include "Nuvra/GUI/CheckBox.h"
#include "Nuvra/GUI/DropList.h"
#include "Nuvra/GUI/Form.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/PercentageSlider.h"
#include "Nuvra/GUI/Tests/ControlTest.h"
#include "Nuvra/GUI/TextBox.h"

namespace nuvra::gui::test {
namespace {

using core::Singleton;
using core::StringManager;
using core::Vector;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class InspectableForm : public Form {
public:
    using Form::captions;
    using Form::Form;
};

StringManager& strings() { return Singleton<StringManager>::getInstance(); }

// The change events the form's listener hears from the controls of
// addControls, with the setting the test names read at that moment.
class SettingProbe : public core::Messenger {
public:
    SettingProbe(Form& form, std::string setting)
        : senders{{form.getCheckBox("vShadows"), "check box"},
                  {form.getPercentageSlider("aMusicVolume"), "slider"},
                  {form.getTextBox("pName"), "text box"},
                  {form.getDropList("vQuality"), "drop list"}},
          setting(std::move(setting)) {
        form.connect(this);
    }
    // Hovers, hints and the rest pass on too, but are of no interest here.
    void receive(const core::Message& message) override {
        if (std::find(heard.begin(), heard.end(), message.getName()) == heard.end()) {
            return;
        }
        const auto found = senders.find(message.getSender());
        events.push_back(message.getName() + " from " + (found == senders.end() ? "?" : found->second) +
                         ": " + (strings().getBool(setting) ? "true" : "false"));
    }
    std::vector<std::string> take() {
        std::vector<std::string> taken;
        taken.swap(events);
        return taken;
    }

private:
    const std::vector<std::string> heard{"Checked", "Slided", "EditEnded", "Selected"};
    std::map<const core::Messenger*, std::string> senders;
    std::string setting;
    std::vector<std::string> events;
};

// Forms at (100, 100), with the language texts and settings they use.
class FormTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        for (const auto& [key, text] :
             std::vector<std::pair<std::string, std::string>>{{"lMusic", "Music"},
                                                              {"lMusicHint", "\\cgLouder"},
                                                              {"lQuality", "Quality"},
                                                              {"lQuality0", "Low"},
                                                              {"lQuality1", "\\cyHigh"},
                                                              {"lNote", "Changes apply at once"},
                                                              {"lName", "Name"},
                                                              {"lShadows", "Shadows"},
                                                              {"lPassword", "Password"}}) {
            strings().set(key, text);
        }
        strings().set("pName", "Ann");
        strings().set("vShadows", true);
        strings().set("aMusicVolume", 0.25f);
        strings().set("vQuality", "high");
    }

    // A text box, a check box, a slider and a drop list with named items,
    // rows 25 apart from y 100 on the screen.
    void addControls(Form& form) {
        root->add(&form);
        form.addTextBox("pName", "lName", "");
        form.addCheckBox("vShadows", "lShadows", "");
        form.addPercentageSlider("aMusicVolume", "lMusic", "lMusicHint");
        form.addDropList("vQuality", "lQuality", "", false);
        for (const char* name : {"low", "high"}) {
            form.getDropList("vQuality")
                ->addItem(video::Text(name), video::Text(), name, "", core::Color::White);
        }
    }
    // Edits each control once, as a player would.
    void useControls() {
        moveTo(230, 135);
        click();
        moveTo(332, 160);
        click();
        moveTo(250, 110);
        click();
        type(SDLK_b, 'b');
        type(SDLK_RETURN, '\r');
        moveTo(250, 185);
        deliver(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
        // Raised, as the root's next pass does, over any row below it.
        dispatch();
        moveTo(250, 208);
        deliver(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT));
        dispatch();
    }
};

TEST_F(FormTest, RowsStackCaptionsOnTheLeftHalfAndControlsOnTheRight) {
    InspectableForm form(Vector(100, 100), Vector(240, 300), false, false);
    root->add(&form);
    form.addPercentageSlider("aMusicVolume", "lMusic", "lMusicHint");
    Label& caption = *form.captions.front();
    EXPECT_EQ(caption.getPosition(), Vector(0, 0));
    EXPECT_EQ(caption.getSize(), Vector(115, 20));
    EXPECT_EQ(caption.getAlignment(), 3u);
    EXPECT_EQ(caption.getText(), video::Text("Music"));
    EXPECT_FALSE(caption.isEnabled());
    form.addDropList("vQuality", "lQuality", "", true);
    form.addSpace(15);
    form.addLabel("note", "lNote");

    PercentageSlider& slider = *form.getPercentageSlider("aMusicVolume");
    EXPECT_EQ(slider.getPosition(), Vector(120, 0));
    EXPECT_EQ(slider.getSize(), Vector(120, 20));
    EXPECT_EQ(slider.getHint(), video::Text("Louder"));
    EXPECT_EQ(slider.getValue(), 0.5f);
    DropList& dropList = *form.getDropList("vQuality");
    EXPECT_EQ(dropList.getPosition(), Vector(120, 25));
    EXPECT_EQ(dropList.getItemCount(), 2u);
    EXPECT_EQ(dropList.findItemByText("High"), 1);
    EXPECT_EQ(dropList.getHint(), video::Text());
    Label& note = *form.getLabel("note");
    EXPECT_EQ(note.getPosition(), Vector(0, 65));
    EXPECT_EQ(note.getSize(), Vector(240, 20));
    EXPECT_EQ(note.getAlignment(), 4u);
    // Two captions, two controls and the label.
    EXPECT_EQ(form.getComponentCount(), 5u);

    InspectableForm wider(Vector(100, 400), Vector(241, 100), false, false);
    root->add(&wider);
    wider.addCheckBox("vShadows", "lShadows", "");
    EXPECT_EQ(wider.captions.front()->getSize(), Vector(116, 20));
    EXPECT_EQ(wider.getCheckBox("vShadows")->getPosition(), Vector(121, 0));
    EXPECT_EQ(wider.getCheckBox("vShadows")->getSize(), CheckBox::STANDARD_SIZE);
    wider.addTextBox("pName", "lName", "");
    EXPECT_EQ(wider.getTextBox("pName")->getPosition(), Vector(121, 25));
    EXPECT_EQ(wider.getTextBox("pName")->getSize(), Vector(120, 20));
}

TEST_F(FormTest, CaptionsComeFromTheLanguageTableAndStayOutOfTheInput) {
    Form form(Vector(100, 100), Vector(240, 300), false, false);
    root->add(&form);
    form.addCaption("lMusic");
    EXPECT_EQ(form.getComponentCount(), 1u);
    form.addLabel("note", "lNote");
    // The caption shares the label's row.
    EXPECT_EQ(form.getLabel("note")->getPosition(), Vector(0, 0));
    EXPECT_THAT(thrownBy([&] { form.addLabel("other", "lNone"); }), HasSubstr("\"lNone\" does not exist."));
    EXPECT_THAT(thrownBy([&] { form.addCheckBox("vShadows", "lShadows", "lNone"); }),
                HasSubstr("\"lNone\" does not exist."));
    EXPECT_THAT(thrownBy([&] { form.addLabel("note", "lNote"); }),
                HasSubstr("Component with name \"note\" already exists."));
}

TEST_F(FormTest, NamesAreUniquePerKindOfControl) {
    Form form(Vector(100, 100), Vector(240, 300), false, false);
    root->add(&form);
    form.addCheckBox("vShadows", "lShadows", "");
    const unsigned int children = form.getComponentCount();
    EXPECT_THAT(thrownBy([&] { form.addCheckBox("vShadows", "lShadows", ""); }),
                HasSubstr("Component with name \"vShadows\" already exists."));
    EXPECT_EQ(form.getComponentCount(), children);
    EXPECT_THAT(thrownBy([&] { form.getTextBox("vShadows"); }),
                HasSubstr("Component with name \"vShadows\" not found."));
    // Another kind may share the name.
    form.addTextBox("vShadows", "lShadows", "");
    EXPECT_NE(form.getTextBox("vShadows"), nullptr);
}

TEST_F(FormTest, TabMovesTheEditingThroughTheTextBoxesInTheirOrder) {
    Form form(Vector(100, 100), Vector(240, 300), false, false);
    root->add(&form);
    form.addTextBox("p", "lName", "");
    form.addCheckBox("c", "lShadows", "");
    form.addTextBox("q", "lPassword", "");
    TextBox& p = *form.getTextBox("p");
    TextBox& q = *form.getTextBox("q");
    EventProbe listener({"EditStarted", "EditEnded"});
    p.connect(&listener);
    q.connect(&listener);
    auto editing = [&] { return std::to_string(p.isEditing()) + std::to_string(q.isEditing()); };
    type(SDLK_TAB, '\t');
    EXPECT_EQ(editing(), "10");
    type(SDLK_TAB, '\t');
    EXPECT_EQ(editing(), "01");
    type(SDLK_TAB, '\t');
    EXPECT_EQ(editing(), "10");
    EXPECT_THAT(listener.take(),
                ElementsAre("EditStarted", "EditEnded", "EditStarted", "EditEnded", "EditStarted"));
    // The key never reaches the box's own typing.
    EXPECT_EQ(p.getText(), "");

    // Without text boxes the key goes to the children.
    Form plain(Vector(500, 100), Vector(240, 300), false, false);
    root->add(&plain);
    std::vector<std::string> journal;
    ComponentProbe child("child", Vector(0, 0), Vector(10, 10), &journal);
    plain.add(&child);
    type(SDLK_TAB, '\t');
    EXPECT_THAT(journal, Contains("child.input"));
}

TEST_F(FormTest, ABoundFormShowsTheSettingsAndWritesEachChangeBeforePassingItOn) {
    Form form(Vector(100, 100), Vector(240, 300), true, true);
    addControls(form);
    EXPECT_EQ(form.getTextBox("pName")->getText(), "Ann");
    EXPECT_TRUE(form.getCheckBox("vShadows")->isChecked());
    EXPECT_EQ(form.getPercentageSlider("aMusicVolume")->getValue(), 0.25f);
    // The item named like the setting became selected when it was added.
    EXPECT_EQ(form.getDropList("vQuality")->getSelectedItem(), 1);
    form.addSpace(5);
    form.addLabel("note", "lNote");
    draw();
    saveScreenshot("Form");

    SettingProbe shadows(form, "vShadows");
    useControls();
    EXPECT_THAT(shadows.take(), Contains("Checked from check box: false"));
    form.disconnect(&shadows);
    EXPECT_FALSE(strings().getBool("vShadows"));
    EXPECT_FLOAT_EQ(strings().getFloat("aMusicVolume"), 0.26f);
    EXPECT_EQ(strings().get("pName"), "Annb");
    EXPECT_EQ(strings().get("vQuality"), "low");

    strings().set("vShadows", true);
    strings().set("pName", "Bo");
    form.readValues();
    EXPECT_TRUE(form.getCheckBox("vShadows")->isChecked());
    EXPECT_EQ(form.getTextBox("pName")->getText(), "Bo");
}

TEST_F(FormTest, AnUnboundFormChangesNoSettingButPassesEveryEventOn) {
    Form form(Vector(100, 100), Vector(240, 300), false, false);
    addControls(form);
    EXPECT_FALSE(form.getCheckBox("vShadows")->isChecked());
    EXPECT_EQ(form.getDropList("vQuality")->getSelectedItem(), -1);
    SettingProbe probe(form, "vShadows");
    useControls();
    EXPECT_THAT(probe.take(), ElementsAre("Checked from check box: true", "Slided from slider: true",
                                          "EditEnded from text box: true", "Selected from drop list: true"));
    EXPECT_EQ(strings().get("aMusicVolume"), "0.25");
    EXPECT_EQ(strings().get("pName"), "Ann");
    EXPECT_EQ(strings().get("vQuality"), "high");
}

}  // namespace
}  // namespace nuvra::gui::test
