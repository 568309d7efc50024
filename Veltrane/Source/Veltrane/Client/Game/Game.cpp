#include "Veltrane/Client/Game/Game.h"

#include "Nuvra/Audio/Mixer.h"
#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Input/Mouse.h"
#include "Nuvra/System/Executable.h"
#include "Nuvra/Video/Display.h"
#include "Nuvra/Video/MeshManager.h"
#include "Veltrane/Client/Core/ClientSettings.h"
#include "Veltrane/Client/GUI/ClientGUI.h"
#include "Veltrane/Shared/Core/Paths.h"

namespace veltrane::client::game {

namespace {

using nuvra::core::Singleton;
using nuvra::core::StringManager;
using nuvra::video::Display;

// Smaller windows cut off the menus.
const nuvra::core::Vector MINIMUM_RESOLUTION(1024, 720, 0, 1);

}  // namespace

Game::Game()
    : shared::game::Game(shared::core::CLIENT_LOG_FILE, shared::core::CLIENT_SETTINGS_FILE, true, false) {}

void Game::init() {
    // First, so that a failure in any later step leaves an error log.
    Singleton<nuvra::core::Logger>::getInstance().setErrorLogFile(shared::core::LOGS_DIRECTORY +
                                                                  shared::core::CLIENT_ERROR_LOG_FILE);
    Singleton<nuvra::system::Executable>::getInstance().setName(shared::core::CLIENT_NAME);
    shared::game::Game::init();
    initClient();
}

void Game::registerArguments() { core::registerClientArguments(); }

void Game::registerSettings() {
    core::registerClientSettings();
    shared::game::Game::registerSettings();
}

void Game::initClient() {
    NUVRA_LOG("Initializing client...");
    initVideo();
    initAudio();
    initGUI();
}

void Game::initVideo() {
    NUVRA_LOG("Initializing video...");
    StringManager& settings = Singleton<StringManager>::getInstance();
    Display& display = Singleton<Display>::getInstance();
    display.setCaption(shared::core::CLIENT_NAME);
    display.setMinimumResolution(MINIMUM_RESOLUTION);
    display.setInputGrabbed(settings.getBool("gGrabInput"));
    display.setAntiAliasing(settings.getUnsignedInt("vAntiAliasing"));
    display.setFullScreen(settings.getBool("vFullScreen"));
    display.setVerticalSync(settings.getBool("vVerticalSynchronization"));
    // The mode actually set is stored, so "0x0x0" becomes the desktop's mode.
    const std::string modeKey = display.isFullScreen() ? "vFullScreenDisplayMode" : "vWindowDisplayMode";
    display.setMode(settings.get(modeKey));
    settings.set(modeKey, display.getMode());
    // Offered by the settings even when the system does not list them.
    display.addMode(settings.get("vFullScreenDisplayMode"));
    display.addMode(settings.get("vWindowDisplayMode"));
    nuvra::input::Mouse::setCursorVisible(!settings.getBool("gSoftwareCursor"));
    Singleton<nuvra::video::MeshManager>::getInstance().setBumpMapping(settings.getBool("vBumpMapping"));
}

void Game::initAudio() {
    NUVRA_LOG("Initializing audio...");
    const StringManager& settings = Singleton<StringManager>::getInstance();
    nuvra::audio::Mixer& mixer = Singleton<nuvra::audio::Mixer>::getInstance();
    mixer.setVolume(settings.getFloat("aMasterVolume"), "");
    mixer.setVolume(settings.getFloat("aEffectsVolume"), "Effects");
    mixer.setVolume(settings.getFloat("aMusicVolume"), "Music");
    mixer.setVolume(settings.getFloat("aAnnouncerVolume"), "Announcer");
}

void Game::initGUI() {
    NUVRA_LOG("Initializing GUI...");
    gui::ClientGUI root;
    NUVRA_LOG("Complete.");
    root.run();
}

}  // namespace veltrane::client::game
