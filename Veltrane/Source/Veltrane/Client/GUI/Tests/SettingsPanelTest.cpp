/*
 * Exercises the settings panel through its widgets and checks what each change does to the
 * display, shaders, meshes, textures, mixer, cursor and settings file. The fixture puts a client
 * root on a real window with a scripted list of display modes, and opens the panel in its menu
 * form with a player tab or its world form without one. Some changes are made by setting a widget
 * and sending its message, others by SDL events that pass through the root, which also tests focus
 * and shortcuts. Settings live in the string manager singleton, which the panel reads when it is
 * shown and updates with each choice; only OK writes them to disk.
 */
#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "MenuBackdropData.h"
#include "Nuvra/Audio/Mixer.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/GUI/CheckBox.h"
#include "Nuvra/GUI/DropList.h"
#include "Nuvra/GUI/PercentageSlider.h"
#include "Nuvra/GUI/TextBox.h"
#include "Nuvra/Scene/MaterialEntity.h"
#include "Nuvra/Video/FBO.h"
#include "Nuvra/Video/FBOManager.h"
#include "Nuvra/Video/FontManager.h"
#include "Nuvra/Video/Mesh.h"
#include "Nuvra/Video/MeshManager.h"
#include "Nuvra/Video/Renderer.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Nuvra/Video/Tests/Support/InstalledResourceTest.h"
#include "Nuvra/Video/Tests/Support/ScriptedModeSource.h"
#include "Nuvra/Video/Texture.h"
#include "Nuvra/Video/TextureManager.h"
#include "Support/BuildPaths.h"
#include "Veltrane/Client/Core/ClientSettings.h"
#include "Veltrane/Client/GUI/ClientGUI.h"
#include "Veltrane/Client/GUI/Cursor.h"
#include "Veltrane/Client/GUI/MenuScreen.h"
#include "Veltrane/Client/GUI/SettingsPanel.h"
#include "Veltrane/Client/GUI/WorldScreen.h"
#include "Veltrane/Client/Scene/Ground.h"
#include "Veltrane/Client/Scene/GroundTopography.h"
#include "Veltrane/Client/Scene/GroundView.h"
#include "Veltrane/Client/Scene/HeightfieldManager.h"
#include "Veltrane/Client/Scene/HeightmapBuilder.h"
#include "Veltrane/Client/Scene/WorldScene.h"
#include "Veltrane/Shared/Core/Settings.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::gui {
namespace {

using nuvra::core::Color;
using nuvra::core::Singleton;
using nuvra::core::StringManager;
using nuvra::core::Vector;
using nuvra::gui::CheckBox;
using nuvra::gui::DropList;
using nuvra::gui::Form;
using nuvra::video::test::ScriptedModeSource;

// Mode names read width, height and colour depth. The depth of 0 keeps the two modes of this test
// apart from the listed ones, which carry the desktop's depth, so "1280x1024" appears twice in the
// lists under different names.
const char* const WINDOW_MODE = "1000x700x0";
// The private screen's own size, so that full screen needs no other size.
const char* const FULL_SCREEN_MODE = "1280x1024x0";

// The root's listeners' "Shown" and "Hidden", in order.
class ShownRecorder : public nuvra::core::Messenger {
public:
    // The names are kept in order because the tests compare the whole sequence: one change of the
    // display must give exactly one "Hidden" followed by one "Shown".
    void receive(const nuvra::core::Message& message) override {
        if (message.is("Shown") || message.is("Hidden")) {
            names.push_back(message.getName());
        }
    }
    std::vector<std::string> names;
};

// Stands in for the scene's materials: counts how often it is told to choose
// its shader and its textures again.
class CountingMaterial : public nuvra::scene::MaterialEntity {
public:
    // The test hands its instances to nobody, so the base class's construction is what lets the
    // panel's change reach them. They must therefore exist before the change and live until the
    // counts are checked.
    CountingMaterial()
        : MaterialEntity(Vector(0, 0, 0, 1), Vector(0, 0, 1, 0), Vector(1, 0, 0, 0), Vector(0, 1, 0, 0)) {}
    void updateShader() override { ++shaderUpdates; }
    void updateTextures() override { ++textureUpdates; }
    int shaderUpdates = 0;
    int textureUpdates = 0;
};

// The client's root with its settings, language table, textures and fonts on
// the test's window, which starts in the window mode; the display's mode list
// is the seam's. The panel under test lies in front of everything, shown, and
// returns to a panel of its own.
class SettingsPanelTest : public nuvra::video::test::InstalledResourceTest {
protected:
    void SetUp() override {
        // Chooses OpenAL Soft's null output before anything opens a sound device, so the mixer
        // works on machines without one.
        setenv("ALSOFT_DRIVERS", "null", 1);
        InstalledResourceTest::SetUp();
        core::registerClientSettings();
        settings().setFromFile(test::sourcePath("Data/Languages/English.lng"), nullptr);
        Singleton<nuvra::video::TextureManager>::getInstance().addDirectory(
            test::sourcePath("Data/Textures/"));
        Singleton<nuvra::video::FontManager>::getInstance().addDirectory(test::sourcePath("Data/Fonts/"));
        loadMenuBackdropData();
        // The settings file is written into this directory when OK is pressed; opening a file for
        // writing does not create missing directories.
        std::filesystem::create_directories(path("Config"));
        Singleton<shared::core::Settings>::getInstance().setFileName("Veltrane.cfg");
        // Set before any panel is made, so that its lists and boxes start from the window this
        // fixture is about to open.
        settings().set("vFullScreen", false);
        settings().set("vWindowDisplayMode", WINDOW_MODE);
        settings().set("vFullScreenDisplayMode", FULL_SCREEN_MODE);
        modes.offerModes({{1600, 1200}, {1280, 1024}, {1280, 720}});
        display().listModes();
        // Added after the listing, so the list holds both the offered modes and the two modes the
        // settings name. Without them the lists could not select the current setting.
        display().addMode(FULL_SCREEN_MODE);
        display().addMode(WINDOW_MODE);
        display().setFullScreen(false);
        display().setMode(std::string(WINDOW_MODE));
        display().swapBuffers();
        root = std::make_unique<ClientGUI>();
        // Taken after the mode is set, so the root covers the 1000 by 700 window from the start
        // and later size checks measure only what the panel did.
        root->setSize(display().getResolution());
        returnPanel = std::make_unique<nuvra::gui::Panel>(Vector(0, 0), Vector(100, 100), "Back");
        // Starts hidden, so that finding it shown proves that OK brought it back.
        returnPanel->setShown(false, false);
        root->add(returnPanel.get());
    }

    // The panel points to the return panel, and the root was given raw pointers to both, so they
    // go in the order panel, return panel, root.
    void TearDown() override {
        panel.reset();
        returnPanel.reset();
        root.reset();
        InstalledResourceTest::TearDown();
    }

    static StringManager& settings() { return Singleton<StringManager>::getInstance(); }
    // A world's terrain in the world scene with its weather, as a game shows it.
    static void buildGroundWithWeather() {
        shared::world::World& world = Singleton<shared::world::World>::getInstance();
        // A fixed size and seed give the same terrain in each run. The world has to exist before
        // the ground and its topography are built from it, and the view that draws them comes
        // last.
        world.setSize(0);
        world.createWorldFromSeed(4242);
        Singleton<scene::HeightfieldManager>::getInstance().addDirectory(
            test::sourcePath("Data/Heightfields/"));
        Singleton<scene::Ground>::getInstance().build();
        Singleton<scene::GroundTopography>::getInstance().build();
        // Switched on before the view is built, since the view makes its emitters while building.
        settings().set("vEnvironmentalEffects", true);
        scene::GroundView& ground = *Singleton<scene::WorldScene>::getInstance().getGroundView();
        ground.build();
        // One emitter for each mesh shows that there was weather to remove; otherwise an empty
        // list later on would prove nothing.
        ASSERT_EQ(ground.getEmitters().size(), ground.getMeshes().size());
    }

    // The panel of the menus (with the "Player" tab) or of the world, opened.
    SettingsPanel& open(bool withPlayerTab, bool returns = true) {
        // The assignment builds the new panel before it destroys an old one, so the tests reset
        // the panel before they open another and never have two under the root. Without a return
        // panel, OK has only to close the dialog.
        panel = std::make_unique<SettingsPanel>(returns ? returnPanel.get() : nullptr, withPlayerTab);
        root->add(panel.get());
        panel->setShown(true, true);
        panel->setAlpha(1);
        return *panel;
    }

    // What a click on the box does: it toggles and tells its listeners.
    static void toggle(CheckBox& box) {
        // Setting the state and telling the listeners are separate steps here; the message is what
        // makes the panel act on the new state.
        box.setChecked(!box.isChecked());
        box.send("Checked");
    }
    // What the player's choice in the open list does.
    static void choose(DropList& list, const std::string& name) {
        // A missing entry gives a negative index. The assertion leaves only this helper, so
        // nothing is selected or sent and the test goes on with the old choice.
        ASSERT_GE(list.findItem(name), 0) << name;
        list.setSelectedItem(name);
        list.send("Selected");
    }
    static void slide(nuvra::gui::PercentageSlider& slider, float value) {
        slider.setValue(value);
        slider.send("Slided");
    }

    // Whether the root consumed the event, handed to it as its loop would.
    bool deliver(const SDL_Event& event) {
        // Emptying the queue first makes sure that the event taken below is the one pushed here
        // and not a leftover from the window system or an earlier step.
        drainEvents();
        // SDL_PushEvent takes a pointer to a modifiable event, hence the copy of the constant one.
        SDL_Event pushed = event;
        EXPECT_EQ(SDL_PushEvent(&pushed), 0) << SDL_GetError();
        display().pumpEvents();
        EXPECT_TRUE(display().nextEvent());
        const bool consumed = root->handleInput();
        // What the components asked of the root (raising), as the loop's pass does.
        root->dispatchMessages();
        return consumed;
    }
    // Builds key events in SDL 1.2's form, where the typed character travels beside the key
    // symbol. A zero character stands for a key that types nothing, as with Backspace or Return
    // here.
    static SDL_Event key(Uint8 type, SDLKey symbol, Uint16 character = 0,
                         unsigned int modifiers = KMOD_NONE) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = symbol;
        event.key.keysym.mod = static_cast<SDLMod>(modifiers);
        event.key.keysym.unicode = character;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        return event;
    }
    // Each character as the key that types it, pressed and released.
    void type(const std::string& characters) {
        for (char character : characters) {
            // SDL 1.2 names letter keys by their lower-case ASCII code and has no symbol for
            // capitals, so "S" is sent as the key SDLK_s with the character "S". The cast to
            // unsigned char keeps tolower within the range it is defined for.
            const SDLKey symbol = static_cast<SDLKey>(std::tolower(static_cast<unsigned char>(character)));
            deliver(key(SDL_KEYDOWN, symbol, static_cast<Uint16>(character)));
            deliver(key(SDL_KEYUP, symbol));
        }
    }
    void press(SDLKey symbol, unsigned int modifiers = KMOD_NONE) {
        deliver(key(SDL_KEYDOWN, symbol, 0, modifiers));
        deliver(key(SDL_KEYUP, symbol, 0, modifiers));
    }
    // A left click in the middle of the component, the pointer moved there first.
    void click(const nuvra::gui::Component& component) {
        // Component positions are in the GUI's virtual units, while SDL reports window pixels, so
        // the middle is divided by the scale: at a scale of 2, a middle at 300 would be sent as
        // pixel 150. The component must be visible and uncovered, because the root finds the
        // target by position.
        const Vector middle = component.getAbsolutePosition() + component.getSize() * 0.5f;
        const Vector& scale = display().getVirtualScale();
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.x = static_cast<Uint16>(middle.getX() / scale.getX());
        motion.motion.y = static_cast<Uint16>(middle.getY() / scale.getY());
        deliver(motion);
        // The press and the release are delivered as two separate events, each handled by the root
        // before the next, as in its loop.
        for (Uint8 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event button{};
            button.type = type;
            button.button.button = SDL_BUTTON_LEFT;
            button.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            deliver(button);
        }
    }

    bool settingsFileExists() const { return std::filesystem::exists(path("Config/Veltrane.cfg")); }
    std::string settingsFile() const {
        // A missing file leaves the stream unopened and gives an empty string, so a search in the
        // contents fails instead of crashing.
        std::ifstream file(path("Config/Veltrane.cfg"));
        std::stringstream contents;
        contents << file.rdbuf();
        return contents.str();
    }

    // The panel in the middle of the window, opaque, on the page of the tab, drawn and saved.
    void saveTab(const std::string& tab, const std::string& name) {
        // The panel is drawn by itself on a cleared window, not through the root, so the picture
        // holds nothing else.
        panel->center();
        panel->getTabView()->setSelectedTab(tab);
        display().clear();
        panel->render();
        saveScreenshot(name);
    }

    // Declared first and so destroyed last, after the root and the panels that can still ask for
    // modes. It is built with the fixture, before SetUp offers its modes.
    ScriptedModeSource modes;
    std::unique_ptr<ClientGUI> root;
    std::unique_ptr<nuvra::gui::Panel> returnPanel;
    std::unique_ptr<SettingsPanel> panel;
};

// Checks the panels that the two screens build for themselves rather than ones made by the
// fixture, so it also covers which form each screen asks for.
TEST_F(SettingsPanelTest, TheMenusPanelHasFourTabsWithThePlayerTabSelectedTheWorldsThreeWithoutAPlayerForm) {
    struct Case {
        SettingsPanel* panel;
        std::vector<std::string> tabs;
        std::string selected;
    };
    const std::vector<Case> cases = {
        {Singleton<MenuScreen>::getInstance().getSettingsPanel(),
         {"Player", "General", "Video", "Audio"},
         "Player"},
        {Singleton<WorldScreen>::getInstance().getSettingsPanel(), {"General", "Video", "Audio"}, "General"},
    };
    for (const Case& dialog : cases) {
        SCOPED_TRACE(dialog.selected);
        SettingsPanel& settingsPanel = *dialog.panel;
        EXPECT_EQ(settingsPanel.getSize(), Vector(435, 405));
        EXPECT_EQ(settingsPanel.getTitle(), std::string("Settings"));
        EXPECT_FALSE(settingsPanel.isShown());
        nuvra::gui::TabView& tabs = *settingsPanel.getTabView();
        EXPECT_EQ(tabs.getPosition(), Vector(10, 35));
        EXPECT_EQ(tabs.getSize(), Vector(415, 330));
        // Starts below 0 so that the first button may sit at the left edge; each later one must
        // lie further right, which fixes the order of the tabs as well as their presence.
        float x = -1;
        // Goes through all four names for both panels, so that the world's panel is also checked
        // for the absence of "Player", where getTab has to give null.
        for (const std::string tab : {"Player", "General", "Video", "Audio"}) {
            const bool held = std::find(dialog.tabs.begin(), dialog.tabs.end(), tab) != dialog.tabs.end();
            ASSERT_EQ(tabs.getTab(tab) != nullptr, held) << tab;
            if (held) {
                nuvra::gui::Button& button = *tabs.getTabButton(tab);
                EXPECT_EQ(button.getCaption(), tab);
                EXPECT_EQ(button.getSize(), Vector(100, 20));
                EXPECT_GT(button.getPosition().getX(), x);
                x = button.getPosition().getX();
                EXPECT_EQ(tabs.getTab(tab)->isShown(), tab == dialog.selected) << tab;
            }
        }
        nuvra::gui::Button& ok = *settingsPanel.getOKButton();
        EXPECT_EQ(ok.getPosition(), Vector(305, 375));
        EXPECT_EQ(ok.getSize(), Vector(120, 20));
        EXPECT_EQ(ok.getCaption(), std::string("OK"));
        EXPECT_EQ(settingsPanel.getPlayerForm() != nullptr, dialog.panel->hasPlayerTab());
    }
    // Without a player form the refresh and the destructor leave it out.
    SettingsPanel& world = open(false);
    // The setting is changed behind the open panel's back; only refresh carries it into the box.
    settings().set("gGrid", false);
    world.refresh();
    EXPECT_FALSE(world.getGeneralForm()->getCheckBox("gGrid")->isChecked());
    // Destroyed here rather than in TearDown, so that a failure in the destructor belongs to this
    // test.
    panel.reset();
}

TEST_F(SettingsPanelTest, TheListsHoldTheLanguagesEmpiresHandicapsSamplesAndDisplayModes) {
    SettingsPanel& menus = open(true);
    const DropList& languages = *menus.getGeneralForm()->getDropList("gLanguage");
    ASSERT_EQ(languages.getItemCount(), 1u);
    // An item's name is the value stored in the settings and its text is what the player sees.
    // They agree for a language, while the sample lists further down store "2" and show "2x".
    EXPECT_EQ(languages.getItemName(0), "English");
    EXPECT_EQ(languages.getItem(0).text, std::string("English"));
    EXPECT_EQ(languages.getSelectedItem(), 0);

    const DropList& empires = *menus.getPlayerForm()->getDropList("pEmpire");
    ASSERT_EQ(empires.getItemCount(), 7u);
    EXPECT_TRUE(empires.isImagesShown());
    EXPECT_EQ(empires.getImageSize(), Vector(42, 10));
    EXPECT_EQ(empires.getSize(), Vector(70, 20));
    for (unsigned int empire = 0; empire < 7; ++empire) {
        const DropList::Item& item = empires.getItem(empire);
        EXPECT_EQ(item.name, std::to_string(empire));
        // Each entry shares one image and differs by its tint alone, so the item name, the
        // empire's number, is what identifies the choice.
        EXPECT_EQ(item.image, "tEmpire");
        EXPECT_EQ(item.imageColor, shared::world::Player::getEmpireColor(empire));
        EXPECT_EQ(item.text, std::string(""));
    }
    // The default empire is the one drawn at random.
    EXPECT_EQ(empires.getSelectedItem(), 6);

    const DropList& handicaps = *menus.getPlayerForm()->getDropList("pHandicap");
    ASSERT_EQ(handicaps.getItemCount(), 6u);
    EXPECT_EQ(handicaps.getSize(), Vector(70, 20));
    EXPECT_EQ(handicaps.getItem(0).text, std::string("None"));
    // The first handicap carries no colour of its own, so it takes whatever colour the list draws
    // with.
    EXPECT_EQ(handicaps.getItem(0).text.getLines().front().front().getColor(), Color::None);
    // From white a fifth at a time towards pure red.
    for (unsigned int level : {3u, 5u}) {
        const Color& color = handicaps.getItem(level).text.getLines().front().front().getColor();
        // Green and blue lose 0.2 for each level while red stays at 1: level 3 leaves 1 - 3 * 0.2
        // = 0.4 and level 5 leaves 0. The comparison allows a small error because the steps are
        // not exact in binary.
        const float fade = level == 3 ? 0.4f : 0.0f;
        EXPECT_EQ(color.getR(), 1.0f);
        EXPECT_NEAR(color.getG(), fade, 1e-6f);
        EXPECT_NEAR(color.getB(), fade, 1e-6f);
        EXPECT_EQ(color.getA(), 1.0f);
    }
    EXPECT_EQ(handicaps.getItem(5).text, std::string("Extreme"));

    for (const char* key : {"vAntiAliasing", "vAnisotropicFiltering"}) {
        const DropList& levels = *menus.getVideoForm()->getDropList(key);
        ASSERT_EQ(levels.getItemCount(), 3u) << key;
        for (unsigned int index = 0; index < 3; ++index) {
            EXPECT_EQ(levels.getItemName(index), (std::vector<std::string>{"0", "2", "4"})[index]);
            EXPECT_EQ(levels.getItem(index).text, (std::vector<std::string>{"None", "2x", "4x"})[index]);
        }
        // Index 2 is the entry named "4", the value in force when nothing has been chosen.
        EXPECT_EQ(levels.getSelectedItem(), 2) << key;
    }

    const std::string depth = std::to_string(display().getDesktopBitsPerPixel());
    // The order is that of the names compared as text, not of the sizes or of the offer:
    // "1280x1024" comes before "1280x720" because "1" sorts before "7", although 1600x1200 was
    // offered first.
    const std::vector<std::string> expected = {WINDOW_MODE, FULL_SCREEN_MODE, "1280x1024x" + depth,
                                               "1280x720x" + depth, "1600x1200x" + depth};
    // Both lists hold the same modes, whatever the current state of the display; they differ only
    // in the setting each one selects.
    for (const char* key : {"vFullScreenDisplayMode", "vWindowDisplayMode"}) {
        const DropList& modeList = *menus.getVideoForm()->getDropList(key);
        std::vector<std::string> names;
        for (unsigned int index = 0; index < modeList.getItemCount(); ++index) {
            names.push_back(modeList.getItemName(index));
            EXPECT_EQ(modeList.getItem(index).text, names.back());
        }
        EXPECT_EQ(names, expected) << key;
        EXPECT_EQ(modeList.getItemName(static_cast<unsigned int>(modeList.getSelectedItem())),
                  settings().get(key));
    }
    saveTab("Player", "SettingsPanelPlayer");
    saveTab("General", "SettingsPanelGeneral");
    saveTab("Video", "SettingsPanelVideo");
    saveTab("Audio", "SettingsPanelAudio");
}

TEST_F(SettingsPanelTest, TheNameAndThePortTakeOnlyWhatTheirRulesAdmit) {
    SettingsPanel& menus = open(true);
    nuvra::gui::TextBox& name = *menus.getPlayerForm()->getTextBox("pName");
    EXPECT_EQ(name.getText(), "Commander");
    // Clicking gives the box the focus, without which the keys below would go to the panel and its
    // shortcuts.
    click(name);
    ASSERT_TRUE(name.isEditing());
    // One Backspace for each of the nine letters of "Commander", so the typing starts in an empty
    // box.
    for (int character = 0; character < 9; ++character) {
        press(SDLK_BACKSPACE);
    }
    // A digit or a blank cannot start a name.
    type("1 Snow   Owl");
    EXPECT_EQ(name.getText(), "Snow   Owl");
    // "Snow   Owl" is 10 characters long and the box takes 16, so "abcdef" fits and the "g" is
    // dropped.
    type("abcdefg");
    EXPECT_EQ(name.getText(), "Snow   Owlabcdef");
    press(SDLK_BACKSPACE);
    press(SDLK_BACKSPACE);
    press(SDLK_BACKSPACE);
    press(SDLK_BACKSPACE);
    press(SDLK_BACKSPACE);
    press(SDLK_BACKSPACE);
    // The six Backspaces have removed "abcdef". Return ends the edit, and only then is the run of
    // three blanks reduced to one and the name stored.
    press(SDLK_RETURN);
    EXPECT_FALSE(name.isEditing());
    EXPECT_EQ(name.getText(), "Snow Owl");
    EXPECT_EQ(settings().get("pName"), "Snow Owl");
    // Neither the "o" nor Return reached OK while the name was edited.
    EXPECT_TRUE(menus.isShown());
    // A finished edit reaches the settings in memory at once, but the file is left alone until OK.
    EXPECT_FALSE(settingsFileExists());

    menus.getTabView()->setSelectedTab("General");
    nuvra::gui::TextBox& port = *menus.getGeneralForm()->getTextBox("gServerPort");
    EXPECT_EQ(port.getSize(), Vector(70, 20));
    struct Case {
        const char* typed;
        const char* stored;
    };
    // Each edit starts from "5121" or what the one before left.
    const std::vector<Case> cases = {
        {"", "5121"}, {"0", "5121"}, {"70000", "5121"}, {"6a2b0c0", "6200"}, {"123456", "12345"},
    };
    for (const Case& edit : cases) {
        SCOPED_TRACE(edit.typed);
        click(port);
        ASSERT_TRUE(port.isEditing());
        // Five is the most digits the box holds; with a shorter number the extra Backspaces find
        // it empty and do nothing.
        for (int character = 0; character < 5; ++character) {
            press(SDLK_BACKSPACE);
        }
        type(edit.typed);
        press(SDLK_KP_ENTER);
        EXPECT_EQ(port.getText(), edit.stored);
        EXPECT_EQ(settings().get("gServerPort"), edit.stored);
    }
    EXPECT_TRUE(menus.isShown());
}

TEST_F(SettingsPanelTest, FullScreenSyncAntiAliasingAndModesChangeTheDisplayBehindAHiddenRoot) {
    SettingsPanel& menus = open(true);
    const Form& video = *menus.getVideoForm();
    ShownRecorder listener;
    root->connect(&listener);
    // Requests are counted from here, because the fixture's own mode change is already among them.
    const std::size_t requestsBefore = modes.getRequests().size();

    toggle(*video.getCheckBox("vFullScreen"));
    EXPECT_TRUE(display().isFullScreen());
    EXPECT_EQ(display().getResolution(), Vector(1280, 1024, 0, 1));
    EXPECT_EQ(root->getSize(), display().getResolution());
    EXPECT_EQ(listener.names, (std::vector<std::string>{"Hidden", "Shown"}));
    // Exactly one request: the switch must not first set the mode in the window and then again in
    // full screen.
    ASSERT_EQ(modes.getRequests().size(), requestsBefore + 1);
    EXPECT_TRUE(modes.getRequests().back().fullScreen);

    // A window mode chosen in full screen waits for the window.
    choose(*video.getDropList("vWindowDisplayMode"),
           "1280x720x" + std::to_string(display().getDesktopBitsPerPixel()));
    EXPECT_EQ(modes.getRequests().size(), requestsBefore + 1);
    EXPECT_EQ(listener.names.size(), 2u);
    // Goes back to the fixture's mode, which is why leaving full screen below gives 1000 by 700
    // and not 1280 by 720.
    choose(*video.getDropList("vWindowDisplayMode"), WINDOW_MODE);

    listener.names.clear();
    toggle(*video.getCheckBox("vFullScreen"));
    EXPECT_FALSE(display().isFullScreen());
    EXPECT_EQ(display().getResolution(), Vector(1000, 700, 0, 1));
    EXPECT_EQ(root->getSize(), display().getResolution());
    EXPECT_EQ(listener.names, (std::vector<std::string>{"Hidden", "Shown"}));
    EXPECT_FALSE(modes.getRequests().back().fullScreen);
    display().swapBuffers();

    // And a full-screen mode chosen in the window waits for full screen.
    const std::size_t windowed = modes.getRequests().size();
    choose(*video.getDropList("vFullScreenDisplayMode"),
           "1600x1200x" + std::to_string(display().getDesktopBitsPerPixel()));
    EXPECT_EQ(modes.getRequests().size(), windowed);
    // The choice is stored although the display did not change, so it is there for the next switch
    // to full screen.
    EXPECT_EQ(settings().get("vFullScreenDisplayMode"),
              "1600x1200x" + std::to_string(display().getDesktopBitsPerPixel()));
    // A window mode chosen in the window is set at once.
    listener.names.clear();
    choose(*video.getDropList("vWindowDisplayMode"),
           "1280x720x" + std::to_string(display().getDesktopBitsPerPixel()));
    EXPECT_EQ(display().getResolution(), Vector(1280, 720, 0, 1));
    EXPECT_EQ(root->getSize(), display().getResolution());
    EXPECT_EQ(listener.names, (std::vector<std::string>{"Hidden", "Shown"}));

    struct Case {
        const char* name;
        std::function<void()> change;
        unsigned int frameRate;
        bool verticalSync;
        unsigned int samples;
    };
    CheckBox& sync = *video.getCheckBox("vVerticalSynchronization");
    DropList& antiAliasing = *video.getDropList("vAntiAliasing");
    // The rows build on each other: the first finds synchronization on and turns it off, the
    // second turns it on again, and the third must keep it. The frame limiter follows the box,
    // with a rate of 0 when it is off and 59 when it is on.
    const std::vector<Case> cases = {
        {"sync off", [&] { toggle(sync); }, 0, false, 0},
        {"sync on", [&] { toggle(sync); }, 59, true, 0},
        {"two samples", [&] { choose(antiAliasing, "2"); }, 59, true, 2},
    };
    // The first two rows expect no samples, so the display is set to that directly, whatever the
    // settings hold.
    display().setAntiAliasing(0);
    for (const Case& change : cases) {
        SCOPED_TRACE(change.name);
        listener.names.clear();
        const std::size_t before = modes.getRequests().size();
        change.change();
        EXPECT_EQ(root->getFrameLimiter().getFrameRate(), change.frameRate);
        EXPECT_EQ(display().isVerticalSync(), change.verticalSync);
        EXPECT_EQ(display().getAntiAliasing(), change.samples);
        // The mode set again, with the new samples asked for.
        ASSERT_GT(modes.getRequests().size(), before);
        // Looks at the first request the change made instead of the last, because the check above
        // allows a change to make more than one.
        EXPECT_EQ(modes.getRequests()[before].multisampleSamples, static_cast<int>(change.samples));
        EXPECT_EQ(display().getResolution(), Vector(1280, 720, 0, 1));
        EXPECT_EQ(listener.names, (std::vector<std::string>{"Hidden", "Shown"}));
    }
    // The listener is a local object while the root lives on until TearDown, and hiding or
    // destroying the root may still send messages.
    root->disconnect(&listener);
}

TEST_F(SettingsPanelTest, BumpMappingAndShadowsRebuildShadersMeshesAndMaterialsAnisotropyTheTextures) {
    const std::string vertex = "void main() { gl_Position = ftransform(); }\n";
    // Each shader draws red while its define is 1 and green while it is 0, so the colour of a
    // pixel tells which value it was last compiled with.
    for (const std::string define : {"BUMPMAPPING", "SHADOWS"}) {
        writeFile("Data/Shaders/" + define + ".gls",
                  "VertexShader = " + define + ".vert\nFragmentShader = " + define + ".frag\n");
        writeFile("Data/Shaders/" + define + ".vert", vertex);
        writeFile("Data/Shaders/" + define + ".frag",
                  "#if " + define +
                      "\nconst vec4 shade = vec4(1.0, 0.0, 0.0, 1.0);\n#else\n"
                      "const vec4 shade = vec4(0.0, 1.0, 0.0, 1.0);\n#endif\n"
                      "void main() { gl_FragColor = shade; }\n");
    }
    nuvra::video::ShaderManager& shaders = Singleton<nuvra::video::ShaderManager>::getInstance();
    // Both defines are set before the directory is added, so the shaders compile with them on and
    // the first draw is red.
    shaders.setDefine("BUMPMAPPING", "1");
    shaders.setDefine("SHADOWS", "1");
    shaders.addDirectory("../Data/Shaders/");
    // A square of two triangles with normals and one set of texture coordinates.
    const std::vector<float> square = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0};
    const std::vector<float> coordinates = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
    std::vector<float> normals;
    for (int vertex = 0; vertex < 6; ++vertex) {
        normals.insert(normals.end(), {0, 0, 1});
    }
    auto* mesh = new nuvra::video::Mesh("mshSquare", GL_TRIANGLES, square, coordinates, normals);
    Singleton<nuvra::video::MeshManager>::getInstance().add("mshSquare", mesh);
    // Asks the mesh for its buffer on each call, so it still measures the right one if a rebuild
    // replaces the buffer object.
    auto bufferSize = [mesh] {
        GLint size = 0;
        glBindBuffer(GL_ARRAY_BUFFER, mesh->getBuffer());
        glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return size;
    };
    // Fetches the shader by name each time for the same reason: a reference kept from before the
    // toggle could outlive a rebuild. The pixel read, at 20 by 20, is the centre of a square from
    // 10 to 30, well away from its edges.
    auto drawn = [this](const std::string& shader) {
        Singleton<nuvra::video::ShaderManager>::getInstance().get(shader).bind();
        const float corners[] = {10, 10, 30, 10, 30, 30, 10, 30};
        nuvra::video::Renderer& renderer = Singleton<nuvra::video::Renderer>::getInstance();
        display().clear();
        renderer.setVertexPointer(corners, 2);
        renderer.drawArrays(GL_QUADS, 4);
        // The corners are a local array, so the renderer's pointer to them is cleared before the
        // function returns.
        renderer.setVertexPointer(nullptr, 2);
        nuvra::video::Shader::unbind();
        return readPixels().at(20, 20);
    };
    // Positions, normals, one set and the tangents, in floats a vertex.
    EXPECT_EQ(bufferSize(), static_cast<GLint>(6 * (3 + 3 + 2 + 4) * sizeof(float)));
    EXPECT_EQ(drawn("glsBUMPMAPPING"), nuvra::video::test::RED);
    CountingMaterial first;
    CountingMaterial second;

    SettingsPanel& world = open(false);
    const Form& video = *world.getVideoForm();
    toggle(*video.getCheckBox("vBumpMapping"));
    EXPECT_EQ(shaders.getDefines(), "#define BUMPMAPPING 0\n#define SHADOWS 1\n");
    EXPECT_EQ(drawn("glsBUMPMAPPING"), nuvra::video::test::GREEN);
    EXPECT_EQ(bufferSize(), static_cast<GLint>(6 * (3 + 3 + 2) * sizeof(float)));
    EXPECT_FALSE(Singleton<nuvra::video::MeshManager>::getInstance().getBumpMapping());
    // Two materials, so that a change reaching just the first one is noticed; exactly one update
    // each, so that a doubled rebuild is noticed too.
    for (const CountingMaterial* material : {&first, &second}) {
        EXPECT_EQ(material->shaderUpdates, 1);
        EXPECT_EQ(material->textureUpdates, 1);
    }

    // Still red after the bump mapping toggle: rebuilding the shaders for one define must keep the
    // value of the other.
    EXPECT_EQ(drawn("glsSHADOWS"), nuvra::video::test::RED);
    toggle(*video.getCheckBox("vShadows"));
    EXPECT_EQ(shaders.getDefines(), "#define BUMPMAPPING 0\n#define SHADOWS 0\n");
    EXPECT_EQ(drawn("glsSHADOWS"), nuvra::video::test::GREEN);
    // Unchanged at 192 bytes, as the shadows rebuild must not bring the tangents back.
    EXPECT_EQ(bufferSize(), static_cast<GLint>(6 * (3 + 3 + 2) * sizeof(float)));
    for (const CountingMaterial* material : {&first, &second}) {
        EXPECT_EQ(material->shaderUpdates, 2);
        EXPECT_EQ(material->textureUpdates, 2);
    }

    // Textures are made anew with the level chosen, at least 1.
    ASSERT_TRUE(GLEW_EXT_texture_filter_anisotropic);
    nuvra::video::TextureManager& textures = Singleton<nuvra::video::TextureManager>::getInstance();
    const scene::WorldScene& worldScene = Singleton<scene::WorldScene>::getInstance();
    DropList& anisotropy = *video.getDropList("vAnisotropicFiltering");
    // A frame buffer drawing into one of them must take its new object.
    auto* frameBuffer = new nuvra::video::FBO("fboEmpire", "tEmpire", "");
    Singleton<nuvra::video::FBOManager>::getInstance().add("fboEmpire", frameBuffer);
    // Reads back which texture object the frame buffer really draws into. Remaking a texture may
    // give it a new object, and a frame buffer that kept the old one would go on drawing where
    // nobody looks.
    auto attached = [frameBuffer] {
        GLint name = 0;
        frameBuffer->bind();
        glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT,
                                                 GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_EXT, &name);
        nuvra::video::FBO::unbind();
        return static_cast<GLuint>(name);
    };
    struct Case {
        const char* level;
        bool inGame;
        float anisotropy;
        unsigned int mapRenders;
    };
    // The level "0" gives an anisotropy of 1, since OpenGL accepts no lower value. Only the last
    // row runs with the world screen shown, and only there are the maps drawn again, exactly once.
    for (const Case& change : std::vector<Case>{{"4", false, 4, 0}, {"0", false, 1, 0}, {"2", true, 2, 1}}) {
        SCOPED_TRACE(change.level);
        // Shown, the world screen draws the maps itself: the change must draw them once more.
        Singleton<WorldScreen>::getInstance().setShown(change.inGame, true);
        // The count keeps growing over the rows, so each row compares the difference. It is taken
        // after the screen is shown, which leaves out anything that showing it draws.
        const unsigned int mapRendersBefore = worldScene.getHeightmapBuilder().getRenderCount();
        choose(anisotropy, change.level);
        // Looked up again after the choice, because the old handle may belong to a deleted
        // texture.
        const GLuint handle = textures.get("tEmpire").getHandle();
        EXPECT_NE(handle, 0u);
        EXPECT_EQ(getFloatParameter(handle, GL_TEXTURE_MAX_ANISOTROPY_EXT), change.anisotropy);
        EXPECT_EQ(attached(), handle);
        EXPECT_EQ(worldScene.getHeightmapBuilder().getRenderCount() - mapRendersBefore, change.mapRenders);
    }
    // Still the two updates from the toggles above: anisotropy concerns the textures, so the
    // materials' shaders are left alone.
    EXPECT_EQ(first.shaderUpdates, 2);
}

TEST_F(SettingsPanelTest, VolumesGrabCursorColoursAndHintsTakeEffectAtOnce) {
    nuvra::audio::Mixer& mixer = Singleton<nuvra::audio::Mixer>::getInstance();
    // Each group starts at 0.5, a value no slider below is set to, so a slider that moved the
    // wrong group would show.
    for (const char* group : {"", "Effects", "Music", "Announcer"}) {
        mixer.setVolume(0.5f, group);
    }
    Cursor& cursor = Singleton<Cursor>::getInstance();
    WorldScreen& worldScreen = Singleton<WorldScreen>::getInstance();
    // The operations' hints gain the description with the detail of hints.
    auto operationsHintLines = [&worldScreen] {
        return worldScreen.getOperationsPanel()->getIcon(0)->getHint().getLines().size();
    };
    // The change runs on a freshly opened panel, and the check follows while that panel is still
    // open. The flag chooses the menus' form or the world's, because some settings act on the
    // world screen only from the latter.
    struct Case {
        const char* name;
        bool withPlayerTab;
        std::function<void(SettingsPanel&)> change;
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        {"master volume", true,
         [](SettingsPanel& settingsPanel) {
             slide(*settingsPanel.getAudioForm()->getPercentageSlider("aMasterVolume"), 0.25f);
         },
         [&] {
             EXPECT_EQ(mixer.getVolume(""), 0.25f);
             EXPECT_EQ(settings().get("aMasterVolume"), "0.25");
             for (const char* group : {"Effects", "Music", "Announcer"}) {
                 EXPECT_EQ(mixer.getVolume(group), 0.5f) << group;
             }
         }},
        {"music volume", false,
         [](SettingsPanel& settingsPanel) {
             slide(*settingsPanel.getAudioForm()->getPercentageSlider("aMusicVolume"), 0.75f);
         },
         [&] {
             EXPECT_EQ(mixer.getVolume("Music"), 0.75f);
             EXPECT_EQ(mixer.getVolume("Effects"), 0.5f);
         }},
        {"grab", true,
         [this](SettingsPanel& settingsPanel) {
             // This row uses a real click, and the menus' panel opens on "Player", so the box's
             // page has to be brought to the front first.
             settingsPanel.getTabView()->setSelectedTab("General");
             click(*settingsPanel.getGeneralForm()->getCheckBox("gGrabInput"));
         },
         [] {
             EXPECT_EQ(SDL_WM_GrabInput(SDL_GRAB_QUERY), SDL_GRAB_ON);
             EXPECT_EQ(settings().get("gGrabInput"), "1");
         }},
        {"software cursor", false,
         [](SettingsPanel& settingsPanel) {
             toggle(*settingsPanel.getGeneralForm()->getCheckBox("gSoftwareCursor"));
         },
         [this] {
             EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
             EXPECT_TRUE(root->isSoftwareCursor());
         }},
        {"alliance colours in the menus", true,
         [&](SettingsPanel& settingsPanel) {
             // Blue is a colour the tip does not get by itself, so finding grey afterwards proves
             // that the toggle reset it.
             cursor.getTip().setColor(Color(0, 0, 1, 1));
             toggle(*settingsPanel.getGeneralForm()->getCheckBox("gAllianceColors"));
         },
         [&] {
             EXPECT_EQ(cursor.getTip().getColor(), Color(0.75f, 0.75f, 0.75f, 1));
             // The refreshes of the world screen add up over the rows: this row must leave the
             // count at 0 and the next, from the world's panel, raises it to 1. Their order
             // matters.
             EXPECT_EQ(worldScreen.getRefreshCount(), 0u);
         }},
        {"alliance colours in a game", false,
         [&](SettingsPanel& settingsPanel) {
             cursor.getTip().setColor(Color(0, 0, 1, 1));
             toggle(*settingsPanel.getGeneralForm()->getCheckBox("gAllianceColors"));
         },
         [&] {
             EXPECT_EQ(cursor.getTip().getColor(), Color(0.75f, 0.75f, 0.75f, 1));
             EXPECT_EQ(worldScreen.getRefreshCount(), 1u);
         }},
        {"detailed hints in the menus", true,
         [](SettingsPanel& settingsPanel) {
             toggle(*settingsPanel.getGeneralForm()->getCheckBox("gDetailedHints"));
         },
         [&] { EXPECT_EQ(operationsHintLines(), settings().getBool("gDetailedHints") ? 2u : 1u); }},
        {"detailed hints in a game", false,
         [](SettingsPanel& settingsPanel) {
             toggle(*settingsPanel.getGeneralForm()->getCheckBox("gDetailedHints"));
         },
         [&] { EXPECT_EQ(operationsHintLines(), settings().getBool("gDetailedHints") ? 2u : 1u); }},
        {"environmental effects", false,
         [](SettingsPanel& settingsPanel) {
             // The weather is built once the panel is open. The box was checked from the setting
             // at that point, so the toggle switches the effects off.
             buildGroundWithWeather();
             toggle(*settingsPanel.getVideoForm()->getCheckBox("vEnvironmentalEffects"));
         },
         [] {
             const scene::GroundView& ground = *Singleton<scene::WorldScene>::getInstance().getGroundView();
             EXPECT_FALSE(settings().getBool("vEnvironmentalEffects"));
             // The meshes must survive, which shows that only the weather was removed and the
             // terrain was not simply cleared.
             EXPECT_FALSE(ground.getMeshes().empty());
             EXPECT_TRUE(ground.getEmitters().empty());
         }},
    };
    for (const Case& change : cases) {
        SCOPED_TRACE(change.name);
        change.change(open(change.withPlayerTab));
        change.check();
        // Closes the dialog of this row before the next one opens its own.
        panel.reset();
    }
    // The grab and the pointer's visibility belong to SDL and not to the root, so they would carry
    // over into the tests that follow.
    SDL_WM_GrabInput(SDL_GRAB_OFF);
    SDL_ShowCursor(SDL_ENABLE);
}

TEST_F(SettingsPanelTest, OKWritesTheFileAndReturnsAndShowingReloadsWithoutChanges) {
    // Here no text box is being edited, so the keys reach OK, unlike the "o" and Return typed into
    // the name in the test above.
    for (SDLKey shortcut : {SDLK_o, SDLK_RETURN, SDLK_KP_ENTER}) {
        SCOPED_TRACE(shortcut);
        // Removed in each round, so that the file found afterwards can only come from this round's
        // key.
        std::filesystem::remove(path("Config/Veltrane.cfg"));
        SettingsPanel& menus = open(true);
        // The round before has shown it again, so it is hidden anew to make the check below count.
        returnPanel->setShown(false, false);
        slide(*menus.getAudioForm()->getPercentageSlider("aMusicVolume"), 0.25f);
        press(shortcut);
        EXPECT_NE(settingsFile().find("aMusicVolume = 0.25\n"), std::string::npos) << settingsFile();
        EXPECT_FALSE(menus.isShown());
        EXPECT_TRUE(returnPanel->isShown());
        panel.reset();
    }
    // Without a panel to return to it only closes.
    returnPanel->setShown(false, false);
    // The panel gets null to return to, and the hidden return panel, still under the root, must
    // stay hidden.
    SettingsPanel& world = open(false, false);
    click(*world.getOKButton());
    EXPECT_FALSE(world.isShown());
    EXPECT_FALSE(returnPanel->isShown());

    // The hot key changes the display while the dialog is closed; opening it
    // shows the change and changes nothing more.
    CheckBox& fullScreen = *world.getVideoForm()->getCheckBox("vFullScreen");
    EXPECT_FALSE(fullScreen.isChecked());
    // Alt and Return are handled by the root itself, which is why they work while the dialog is
    // hidden and its own shortcuts are not in play.
    press(SDLK_RETURN, KMOD_LALT);
    ASSERT_TRUE(display().isFullScreen());
    // Counted after the hot key's own request. Showing the panel checks the box to match the
    // display, and if that counted as a player's choice it would ask for a mode again or switch
    // full screen back off.
    const std::size_t requests = modes.getRequests().size();
    world.setShown(true, true);
    EXPECT_TRUE(fullScreen.isChecked());
    EXPECT_EQ(modes.getRequests().size(), requests);
    EXPECT_TRUE(display().isFullScreen());
}

}  // namespace
}  // namespace veltrane::client::gui
