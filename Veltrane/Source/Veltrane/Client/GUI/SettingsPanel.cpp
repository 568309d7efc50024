/*
 * Builds the tabs of the settings dialog and applies a changed setting to the running program at
 * once. The forms load their controls from the settings of the same names and write changes back.
 * A control's message comes to receive(), which passes it on by kind; the apply methods then
 * recognise the control by its address and read the new value from the settings, not from the
 * control. Changes of the display run inside changeDisplay(), which hides the whole GUI meanwhile.
 * OK has nothing left to apply: it saves the settings and shows the panel to return to.
 */
#include "Veltrane/Client/GUI/SettingsPanel.h"

#include <SDL.h>

#include <initializer_list>
#include <limits>

#include "Nuvra/Audio/Mixer.h"
#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Core/StringUtilities.h"
#include "Nuvra/GUI/CheckBox.h"
#include "Nuvra/GUI/DropList.h"
#include "Nuvra/GUI/GUI.h"
#include "Nuvra/GUI/PercentageSlider.h"
#include "Nuvra/GUI/TextBox.h"
#include "Nuvra/Input/Mouse.h"
#include "Nuvra/Scene/MaterialEntityManager.h"
#include "Nuvra/Video/Display.h"
#include "Nuvra/Video/FBOManager.h"
#include "Nuvra/Video/MeshManager.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Nuvra/Video/Texture.h"
#include "Nuvra/Video/TextureManager.h"
#include "Veltrane/Client/GUI/ClientGUI.h"
#include "Veltrane/Client/GUI/Cursor.h"
#include "Veltrane/Client/GUI/DialogLayout.h"
#include "Veltrane/Client/GUI/PlayerChoiceItems.h"
#include "Veltrane/Client/GUI/WorldScreen.h"
#include "Veltrane/Client/Scene/GroundView.h"
#include "Veltrane/Client/Scene/WorldScene.h"
#include "Veltrane/Shared/Core/InputPatterns.h"
#include "Veltrane/Shared/Core/Settings.h"
#include "Veltrane/Shared/Core/SettingsSchema.h"
#include "Veltrane/Shared/World/Player.h"

namespace veltrane::client::gui {

namespace {

using nuvra::core::Singleton;
using nuvra::core::StringManager;
using nuvra::core::Vector;
using nuvra::video::Display;

const Vector TAB_SIZE(100, 20);
// The drop lists and the port box that need less than the form's half row.
const Vector NARROW_CONTROL_SIZE(70, 20);
const Vector EMPIRE_IMAGE_SIZE(42, 10);
// Sample counts, respectively anisotropy levels, offered: none, 2 and 4.
const char* const SAMPLE_CHOICES[] = {"0", "2", "4"};
constexpr unsigned int HIGHEST_PORT = std::numeric_limits<std::uint16_t>::max();

// A control of a tab: its setting, its caption's and its hint's language keys.
struct Control {
    const char* name;
    const char* label;
    const char* hint;
};

// The string manager holds both the settings and the language texts. The first letter of a key
// keeps them apart: "l" for texts, and "p", "g", "v" or "a" for the settings of the four tabs.
StringManager& settings() { return Singleton<StringManager>::getInstance(); }

std::string text(const std::string& key) { return settings().get(key); }

// A port the local server can listen on: 1 to 65535.
bool isUsablePort(const std::string& port) {
    // The empty text and the pattern are tested first, so that only text matching the pattern is
    // converted to a number. "0" and "70000" are both turned down, by the range if not already by
    // the pattern.
    return !port.empty() && nuvra::core::matchRegex(port, shared::core::PortPattern) &&
           nuvra::core::toUnsignedInt(port) >= 1 && nuvra::core::toUnsignedInt(port) <= HIGHEST_PORT;
}

}  // namespace

// The return panel is not owned and may be null, in which case closing the dialog shows nothing
// else. Without the player tab playerForm stays null, so code that goes through all the forms has
// to test for it.
SettingsPanel::SettingsPanel(nuvra::gui::Panel* returnPanel, bool withPlayerTab)
    : Panel(Vector(0, 0), Vector(WIDTH, HEIGHT), text("lSettings")),
      withPlayerTab(withPlayerTab),
      returnPanel(returnPanel) {
    tabView = std::make_unique<nuvra::gui::TabView>(DialogLayout::contentPosition(),
                                                    DialogLayout::contentSize(getSize()), TAB_SIZE);
    add(tabView.get());
    if (withPlayerTab) {
        createPlayerTab();
    }
    createGeneralTab();
    createVideoTab();
    createAudioTab();
    // The tab selected first must be one that was created above, and "Player" exists only with the
    // flag set.
    tabView->setSelectedTab(withPlayerTab ? "Player" : "General");
    okButton = std::make_unique<nuvra::gui::Button>(DialogLayout::buttonPosition(getSize(), 0), text("lOK"));
    add(okButton.get());
    okButton->connect(this);
    okButton->addShortcut(SDLK_o);
    okButton->addShortcut(SDLK_RETURN);
    okButton->addShortcut(SDLK_KP_ENTER);
    setShown(false, true);
    setAlpha(0);
}

// The forms were added by plain pointer to pages that come from the tab view, so they are
// destroyed before it. The view itself goes while the base panel, to which it was added, still
// exists.
SettingsPanel::~SettingsPanel() {
    okButton.reset();
    audioForm.reset();
    videoForm.reset();
    generalForm.reset();
    playerForm.reset();
    tabView.reset();
}

void SettingsPanel::refresh() {
    // The player form is null in the copy without that tab.
    for (nuvra::gui::Form* form : {playerForm.get(), generalForm.get(), videoForm.get(), audioForm.get()}) {
        if (form != nullptr) {
            form->readValues();
        }
    }
}

// Boxes send "Checked", lists "Selected", sliders "Slided" and text boxes the two edit messages.
// The forms are connected to this panel as a whole, but the sender compared further down is the
// single control inside the form.
void SettingsPanel::receive(const nuvra::core::Message& message) {
    Panel::receive(message);
    const nuvra::core::Messenger* sender = message.getSender();
    if (message.is("Checked")) {
        applyCheck(sender);
    } else if (message.is("Selected")) {
        applySelection(sender);
    } else if (message.is("Slided")) {
        applySlide(sender);
    } else if (message.is("EditStarted") || message.is("EditEnded")) {
        applyEdit(message);
    } else if (message.is("Clicked") && sender == okButton.get()) {
        confirm();
    } else if (message.is("Shown") && sender == this) {
        refresh();
    }
}

// Adds a page with a form that fills it and returns the form without controls. The caller owns the
// form and must keep it as long as the page, which holds a plain pointer. The two true flags bind
// the form to the settings, for loading and for writing, so each control added later must bear the
// name of a setting.
std::unique_ptr<nuvra::gui::Form> SettingsPanel::createTab(const std::string& name,
                                                           const std::string& captionKey) {
    tabView->addTab(name, nuvra::video::Text(text(captionKey)));
    nuvra::gui::Container* page = tabView->getTab(name);
    auto form = std::make_unique<nuvra::gui::Form>(Vector(0, 0), page->getSize(), true, true);
    page->add(form.get());
    form->connect(this);
    return form;
}

void SettingsPanel::createPlayerTab() {
    playerForm = createTab("Player", "lPlayer");
    playerForm->addTextBox("pName", "lName", "lNameHint");
    nuvra::gui::TextBox& name = *playerForm->getTextBox("pName");
    name.setPattern(shared::core::NamePattern);
    // Whatever the spaces pattern matches in the name is replaced with a single space.
    name.setReplacement(nuvra::core::SpacesPattern, " ");

    playerForm->addDropList("pEmpire", "lEmpire", "lEmpireHint", false);
    nuvra::gui::DropList& empires = *playerForm->getDropList("pEmpire");
    empires.setImagesShown(true);
    empires.setImageSize(EMPIRE_IMAGE_SIZE);
    empires.setSize(NARROW_CONTROL_SIZE);
    for (unsigned int empire = 0; empire < PlayerChoiceItems::EMPIRES; ++empire) {
        PlayerChoiceItems::addEmpire(empires, empire, shared::world::Player::getEmpireColor(empire));
    }

    playerForm->addDropList("pHandicap", "lHandicap", "lHandicapHint", false);
    nuvra::gui::DropList& handicaps = *playerForm->getDropList("pHandicap");
    handicaps.setSize(NARROW_CONTROL_SIZE);
    PlayerChoiceItems::addHandicaps(handicaps);
}

void SettingsPanel::createGeneralTab() {
    generalForm = createTab("General", "lGeneral");
    generalForm->addDropList("gLanguage", "lLanguage", "lLanguageHint", false);
    nuvra::gui::DropList& languages = *generalForm->getDropList("gLanguage");
    // The caption comes from a key built with the index, such as "lLanguage0" for the first entry,
    // while the setting stores the entry of LANGUAGES itself. A language added to that list
    // therefore needs a text under the next number.
    for (unsigned int index = 0; index < shared::core::LANGUAGES.size(); ++index) {
        languages.addItem(nuvra::video::Text(text("lLanguage" + nuvra::core::toString(index))),
                          nuvra::video::Text(), shared::core::LANGUAGES[index], "",
                          nuvra::core::Color::White);
    }
    generalForm->addPercentageSlider("gScrollSpeed", "lScrollSpeed", "lScrollSpeedHint");
    for (const Control& box : std::initializer_list<Control>{
             {"gGrabInput", "lGrabInput", "lGrabInputHint"},
             {"gSoftwareCursor", "lSoftwareCursor", "lSoftwareCursorHint"},
             {"gDetailedHints", "lDetailedHints", "lDetailedHintsHint"},
             {"gPopupTips", "lPopupTips", "lPopupTipsHint"},
             {"gAllianceColors", "lAllianceColors", "lAllianceColorsHint"},
             {"gGrid", "lGrid", "lGridHint"},
         }) {
        generalForm->addCheckBox(box.name, box.label, box.hint);
    }
    generalForm->addTextBox("gServerPort", "lServerPort", "lServerPortHint");
    nuvra::gui::TextBox& port = *generalForm->getTextBox("gServerPort");
    // The range from 1 to 65535 is checked apart from this pattern, in applyEdit(), once the edit
    // has ended.
    port.setPattern(shared::core::PortPattern);
    port.setSize(NARROW_CONTROL_SIZE);
}

void SettingsPanel::createVideoTab() {
    videoForm = createTab("Video", "lVideo");
    for (const Control& list : std::initializer_list<Control>{
             {"vFullScreenDisplayMode", "lFullScreenDisplayMode", "lFullScreenDisplayModeHint"},
             {"vWindowDisplayMode", "lWindowDisplayMode", "lWindowDisplayModeHint"},
         }) {
        videoForm->addDropList(list.name, list.label, list.hint, false);
        nuvra::gui::DropList& modes = *videoForm->getDropList(list.name);
        // Both lists offer the same modes. The display's own text for a mode serves as caption and
        // as stored value, so it can be handed back to Display::setMode() unchanged.
        for (const std::string& mode : Singleton<Display>::getInstance().getModes()) {
            modes.addItem(nuvra::video::Text(mode), nuvra::video::Text(), mode, "",
                          nuvra::core::Color::White);
        }
    }
    for (const Control& list : std::initializer_list<Control>{
             {"vAntiAliasing", "lAntiAliasing", "lAntiAliasingHint"},
             {"vAnisotropicFiltering", "lAnisotropicFiltering", "lAnisotropicFilteringHint"},
         }) {
        videoForm->addDropList(list.name, list.label, list.hint, false);
        nuvra::gui::DropList& levels = *videoForm->getDropList(list.name);
        // The copy into a std::string makes the comparison and the joining below work on
        // characters rather than on pointers. "0" reads "None" and "2" reads "2x", but the stored
        // value stays the bare number, because it is read back as an unsigned integer.
        for (const std::string choice : SAMPLE_CHOICES) {
            levels.addItem(nuvra::video::Text(choice == "0" ? "None" : choice + "x"), nuvra::video::Text(),
                           choice, "", nuvra::core::Color::White);
        }
    }
    for (const Control& box : std::initializer_list<Control>{
             {"vFullScreen", "lFullScreen", "lFullScreenHint"},
             {"vBumpMapping", "lBumpMapping", "lBumpMappingHint"},
             {"vShadows", "lShadows", "lShadowsHint"},
             {"vVegetation", "lVegetation", "lVegetationHint"},
             {"vEnvironmentalEffects", "lEnvironmentalEffects", "lEnvironmentalEffectsHint"},
             {"vBloom", "lBloom", "lBloomHint"},
             {"vDesaturation", "lDesaturation", "lDesaturationHint"},
             {"vVerticalSynchronization", "lVerticalSynchronization", "lVerticalSynchronizationHint"},
         }) {
        videoForm->addCheckBox(box.name, box.label, box.hint);
    }
}

void SettingsPanel::createAudioTab() {
    audioForm = createTab("Audio", "lAudio");
    for (const Control& slider : std::initializer_list<Control>{
             {"aMasterVolume", "lMasterVolume", "lMasterVolumeHint"},
             {"aEffectsVolume", "lEffectsVolume", "lEffectsVolumeHint"},
             {"aMusicVolume", "lMusicVolume", "lMusicVolumeHint"},
             {"aAnnouncerVolume", "lAnnouncerVolume", "lAnnouncerVolumeHint"},
         }) {
        audioForm->addPercentageSlider(slider.name, slider.label, slider.hint);
    }
}

// Brings a box's new state into effect. Some boxes have no branch here, such as those for the
// grid, the vegetation and the bloom; for them this panel does no more than store the setting.
void SettingsPanel::applyCheck(const nuvra::core::Messenger* sender) {
    const nuvra::gui::Form& general = *generalForm;
    const nuvra::gui::Form& video = *videoForm;
    if (sender == general.getCheckBox("gAllianceColors")) {
        Singleton<Cursor>::getInstance().updateColor();
        // Actors and panels of a running game take the new colours; the menus have none.
        if (!withPlayerTab) {
            Singleton<WorldScreen>::getInstance().refresh();
        }
    } else if (sender == general.getCheckBox("gDetailedHints")) {
        Singleton<WorldScreen>::getInstance().updateOperationsHint();
    } else if (sender == general.getCheckBox("gGrabInput")) {
        Singleton<Display>::getInstance().setInputGrabbed(settings().getBool("gGrabInput"));
    } else if (sender == general.getCheckBox("gSoftwareCursor")) {
        const bool drawn = settings().getBool("gSoftwareCursor");
        // The system's pointer and the drawn cursor exclude each other, so the two calls take
        // opposite values. Changing just one of them would leave two cursors on the screen or
        // none.
        nuvra::input::Mouse::setCursorVisible(!drawn);
        getGUI().setSoftwareCursor(drawn);
    } else if (sender == video.getCheckBox("vBumpMapping")) {
        rebuildShaders("BUMPMAPPING", "vBumpMapping", true);
    } else if (sender == video.getCheckBox("vEnvironmentalEffects")) {
        Singleton<scene::WorldScene>::getInstance().getGroundView()->updateEnvironmentalEffects();
    } else if (sender == video.getCheckBox("vFullScreen")) {
        changeDisplay([this] { setFullScreen(); });
    } else if (sender == video.getCheckBox("vShadows")) {
        rebuildShaders("SHADOWS", "vShadows", false);
    } else if (sender == video.getCheckBox("vVerticalSynchronization")) {
        changeDisplay([this] { setVerticalSync(); });
    }
}

void SettingsPanel::applySelection(const nuvra::core::Messenger* sender) {
    const nuvra::gui::Form& video = *videoForm;
    // Taken from the display rather than from the setting, as it decides which of the two mode
    // lists acts at once. A full-screen mode chosen while in a window is merely stored, and
    // setFullScreen() picks it up at the next switch.
    const bool fullScreen = Singleton<Display>::getInstance().isFullScreen();
    // Needs no changeDisplay(), since it rebuilds textures and leaves the display mode as it is.
    if (sender == video.getDropList("vAnisotropicFiltering")) {
        setAnisotropicFiltering();
    } else if (sender == video.getDropList("vAntiAliasing")) {
        changeDisplay([this] { setAntiAliasing(); });
    } else if (sender == video.getDropList("vFullScreenDisplayMode") && fullScreen) {
        changeDisplay([this] { setDisplayMode("vFullScreenDisplayMode"); });
    } else if (sender == video.getDropList("vWindowDisplayMode") && !fullScreen) {
        changeDisplay([this] { setDisplayMode("vWindowDisplayMode"); });
    }
}

void SettingsPanel::applySlide(const nuvra::core::Messenger* sender) {
    // Pairs each slider's setting with the mixer group it controls. The value goes to the mixer as
    // it is stored, with no scaling in between.
    static const std::pair<const char*, const char*> groups[] = {{"aMasterVolume", ""},
                                                                 {"aEffectsVolume", "Effects"},
                                                                 {"aMusicVolume", "Music"},
                                                                 {"aAnnouncerVolume", "Announcer"}};
    for (const auto& [key, group] : groups) {
        if (sender == audioForm->getPercentageSlider(key)) {
            Singleton<nuvra::audio::Mixer>::getInstance().setVolume(settings().getFloat(key), group);
        }
    }
}

void SettingsPanel::applyEdit(const nuvra::core::Message& message) {
    nuvra::gui::TextBox* port = generalForm->getTextBox("gServerPort");
    // The player's name box sends the same messages, but its edits need nothing beyond what the
    // form does.
    if (message.getSender() != port) {
        return;
    }
    if (message.is("EditStarted")) {
        // Kept because the form writes the edited text to the setting, so the old port would be
        // lost by the end of the edit. If 70000 is typed over 4000, 4000 returns to the setting
        // and to the box. If the remembered port is unusable too, there is nothing better to
        // restore and the typed text stays.
        portBeforeEdit = settings().get("gServerPort");
    } else if (!isUsablePort(port->getText()) && isUsablePort(portBeforeEdit)) {
        // The local server could not listen on it, and single player would
        // fail without telling the player why.
        settings().set("gServerPort", portBeforeEdit);
        // The box does not follow a setting changed from code, so it would go on showing the
        // refused port.
        port->setText(nuvra::video::Text(portBeforeEdit));
    }
}

void SettingsPanel::confirm() {
    // Saving happens here and not at each change, so the settings are written once for the whole
    // visit to the dialog.
    Singleton<shared::core::Settings>::getInstance().save();
    setShown(false, true);
    if (returnPanel != nullptr) {
        returnPanel->setShown(true, true);
    }
}

// The state is switched before the mode is set, and the mode comes from the list that belongs to
// the new state. The GUI takes its size last, from the resolution the display then reports, so
// that it fits what was really set.
void SettingsPanel::setFullScreen() {
    const bool fullScreen = settings().getBool("vFullScreen");
    Display& display = Singleton<Display>::getInstance();
    display.setFullScreen(fullScreen);
    display.setMode(settings().get(fullScreen ? "vFullScreenDisplayMode" : "vWindowDisplayMode"));
    getGUI().setSize(display.getResolution());
}

void SettingsPanel::setDisplayMode(const std::string& modeKey) {
    Display& display = Singleton<Display>::getInstance();
    display.setMode(settings().get(modeKey));
    getGUI().setSize(display.getResolution());
}

void SettingsPanel::setVerticalSync() {
    Display& display = Singleton<Display>::getInstance();
    display.setVerticalSync(settings().getBool("vVerticalSynchronization"));
    // Asks the display instead of the setting, so the frame limiter follows the state the display
    // reports after the call. Without synchronization the limiter is given 0.
    getGUI().getFrameLimiter().setFrameRate(display.isVerticalSync() ? ClientGUI::SYNCHRONIZED_FRAME_RATE
                                                                     : 0);
    display.resetMode();
}

void SettingsPanel::setAntiAliasing() {
    Display& display = Singleton<Display>::getInstance();
    display.setAntiAliasing(settings().getUnsignedInt("vAntiAliasing"));
    display.resetMode();
}

// The order matters: the textures are destroyed, the level is set for the texture class as a
// whole, and only then are they built again, so that all of them are created with the new level.
// The frame buffer objects are rebuilt after the textures.
void SettingsPanel::setAnisotropicFiltering() {
    nuvra::video::TextureManager& textures = Singleton<nuvra::video::TextureManager>::getInstance();
    textures.destroy();
    nuvra::video::Texture::setAnisotropicFiltering(
        static_cast<float>(settings().getUnsignedInt("vAnisotropicFiltering")));
    textures.build();
    Singleton<nuvra::video::FBOManager>::getInstance().build();
    // The world's maps are rendered again only after the buffers are rebuilt, and only while the
    // world screen is shown; in the menus this step is left out.
    if (Singleton<WorldScreen>::getInstance().isShown()) {
        Singleton<scene::WorldScene>::getInstance().renderMaps();
    }
}

// Puts a setting that is compiled into the shaders into effect. The define takes the setting's
// text and must be set before the build. Bump mapping also concerns the meshes and passes true for
// them; shadows pass false and spare that work. The materials are updated last, when the new
// shaders, and the meshes if asked for, are in place.
void SettingsPanel::rebuildShaders(const std::string& define, const std::string& settingKey,
                                   bool withMeshes) {
    nuvra::video::ShaderManager& shaders = Singleton<nuvra::video::ShaderManager>::getInstance();
    shaders.setDefine(define, settings().get(settingKey));
    shaders.build();
    if (withMeshes) {
        nuvra::video::MeshManager& meshes = Singleton<nuvra::video::MeshManager>::getInstance();
        meshes.setBumpMapping(settings().getBool(settingKey));
        meshes.build();
    }
    nuvra::scene::MaterialEntityManager& materials =
        Singleton<nuvra::scene::MaterialEntityManager>::getInstance();
    materials.updateShaders();
    materials.updateTextures();
}

// Runs a change of the display with the whole GUI hidden and shows it again afterwards, by which
// time the change has also given the GUI its new size, if that was needed. Each lambda passed in
// has a type of its own and so gets its own instance; since the callers are in this source file,
// the definition can stay here.
template <class Change>
void SettingsPanel::changeDisplay(Change change) {
    nuvra::gui::GUI& root = getGUI();
    root.setShown(false, true);
    change();
    root.setShown(true, true);
}

}  // namespace veltrane::client::gui
