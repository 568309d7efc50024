#include "Veltrane/Client/Game/Game.h"

#include "Nuvra/Audio/Mixer.h"
#include "Nuvra/Audio/MusicManager.h"
#include "Nuvra/Audio/SoundManager.h"
#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Input/Mouse.h"
#include "Nuvra/Network/FileTransfer.h"
#include "Nuvra/Network/TCPClient.h"
#include "Nuvra/System/Executable.h"
#include "Nuvra/System/Process.h"
#include "Nuvra/System/QuitSignal.h"
#include "Nuvra/Video/AnimationManager.h"
#include "Nuvra/Video/Display.h"
#include "Nuvra/Video/FontManager.h"
#include "Nuvra/Video/MeshManager.h"
#include "Nuvra/Video/ModelManager.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Nuvra/Video/Texture.h"
#include "Nuvra/Video/TextureManager.h"
#include "Veltrane/Client/Core/ClientSettings.h"
#include "Veltrane/Client/Core/Splash.h"
#include "Veltrane/Client/GUI/ClientGUI.h"
#include "Veltrane/Client/GUI/Connections.h"
#include "Veltrane/Client/GUI/UpdaterGUI.h"
#include "Veltrane/Client/GUI/UpdaterResources.h"
#include "Veltrane/Client/Scene/HeightfieldManager.h"
#include "Veltrane/Shared/Core/AccountSettings.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/Core/Paths.h"
#include "Veltrane/Shared/Core/Platform.h"
#include "Veltrane/Shared/Core/ProcessControl.h"
#include "Veltrane/Shared/Core/Updater.h"

namespace veltrane::client::game {

namespace {

using nuvra::core::Singleton;
using nuvra::core::StringManager;
using nuvra::video::Display;

const std::string UPDATER_CAPTION = "Veltrane Updater";
const std::string UPDATER_MODE = "512x384x32";

// Smaller windows cut off the menus.
const nuvra::core::Vector MINIMUM_RESOLUTION(1024, 720, 0, 1);

unsigned int currentProcess() { return static_cast<unsigned int>(nuvra::system::Process::getCurrentPid()); }

// The mod data directory first, so that its files win over the data directory's.
template <typename Manager>
void addResources(const std::string& text, const std::string& subdirectory) {
    NUVRA_LOG(text);
    Manager& manager = Singleton<Manager>::getInstance();
    manager.addDirectory(shared::core::MOD_DATA_DIRECTORY + subdirectory);
    manager.addDirectory(shared::core::DATA_DIRECTORY + subdirectory);
}

// A player who quits tells the game server so, and the word goes out before
// the connection closes: the server then sees its player leave, not a
// connection lost that it would hold his seat for, and a local server ends.
void leaveGameServer() {
    nuvra::network::TCPClient& client = Singleton<nuvra::network::TCPClient>::getInstance();
    if (!client.isConnected(gui::GAME_SERVER_CONNECTION)) {
        return;
    }
    client.sendMessage(shared::core::MessageType::Disconnect, nuvra::core::Packet(),
                       gui::GAME_SERVER_CONNECTION);
    client.disconnectAfterWrites(gui::GAME_SERVER_CONNECTION);
    // A server that has stopped reading holds the end for the keep-alive time at most.
    client.flush();
}

}  // namespace

void Game::handle(const std::exception& exception) {
    if (shared::core::Updater::removeCache("")) {
        NUVRA_LOG("Updater cache removed. Try restarting.");
    }
    // The registry itself may be what failed: the error being handled goes on regardless.
    try {
        Singleton<shared::core::ProcessControl>::getInstance().removeClient(currentProcess());
    } catch (const std::exception&) {
    }
    shared::game::Game::handle(exception);
}

Game::Game()
    : shared::game::Game(shared::core::CLIENT_LOG_FILE, shared::core::CLIENT_SETTINGS_FILE, true, false) {}

void Game::init() {
    // First, so that a failure in any later step leaves an error log.
    Singleton<nuvra::core::Logger>::getInstance().setErrorLogFile(shared::core::LOGS_DIRECTORY +
                                                                  shared::core::CLIENT_ERROR_LOG_FILE);
    // From here on SIGINT and SIGTERM end the client through its main loop,
    // as closing the window does: the game is left and the settings written.
    nuvra::system::QuitSignal::install();
    Singleton<nuvra::system::Executable>::getInstance().setName(shared::core::CLIENT_NAME);
    shared::game::Game::init();
    initUpdater();
    initClient();
}

void Game::registerArguments() { core::registerClientArguments(); }

void Game::registerSettings() {
    core::registerClientSettings();
    shared::game::Game::registerSettings();
}

void Game::finish() {
    Singleton<shared::core::AccountSettings>::getInstance().save();
    shared::game::Game::finish();
}

void Game::initUpdater() {
    NUVRA_LOG("Initializing updater...");
    shared::core::Updater updater;
    if (updater.getStatus() != 1) {
        return;
    }
    NUVRA_LOG("Initializing display...");
    Display& display = Singleton<Display>::getInstance();
    display.setCaption(UPDATER_CAPTION);
    display.setFullScreen(false);
    display.setMode(UPDATER_MODE);
    // The window reads no data file: its pictures and font are built in.
    NUVRA_LOG("Initializing textures...");
    gui::UpdaterResources::addTextures();
    NUVRA_LOG("Initializing fonts...");
    gui::UpdaterResources::addFont();
    NUVRA_LOG("Initializing GUI...");
    // Goes before the updater, whose end waits for its thread.
    gui::UpdaterGUI window(updater);
    NUVRA_LOG("Complete.");
    window.run();
}

void Game::initClient() {
    NUVRA_LOG("Initializing client...");
    shared::core::ProcessControl& processes = Singleton<shared::core::ProcessControl>::getInstance();
    if (!processes.addClient(currentProcess())) {
        NUVRA_ERROR("Maximum number of clients running.");
    }
    initNetwork();
    initVideo();
    initAudio();
    initResources();
    initGUI();
    processes.removeClient(currentProcess());
}

void Game::initNetwork() {
    NUVRA_LOG("Initializing network...");
    nuvra::network::FileTransfer::setUserAgent(Singleton<nuvra::system::Executable>::getInstance().getName() +
                                               " (" + shared::core::PLATFORM + ")");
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
    // Every shader is built later with the choices the scene's materials make.
    nuvra::video::ShaderManager& shaders = Singleton<nuvra::video::ShaderManager>::getInstance();
    shaders.setDefine("BUMPMAPPING", settings.get("vBumpMapping"));
    shaders.setDefine("SHADOWS", settings.get("vShadows"));
    Singleton<nuvra::video::MeshManager>::getInstance().setBumpMapping(settings.getBool("vBumpMapping"));
    nuvra::video::Texture::setAnisotropicFiltering(settings.getFloat("vAnisotropicFiltering"));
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

void Game::initResources() {
    using namespace shared::core;
    core::Splash& splash = Singleton<core::Splash>::getInstance();
    splash.setStepCount(3);
    splash.setLogoShown(true);
    splash.render(0);
    splash.render(1);
    addResources<nuvra::video::TextureManager>("Initializing textures...", TEXTURES_DIRECTORY);
    splash.render(2);
    addResources<nuvra::video::FontManager>("Initializing fonts...", FONTS_DIRECTORY);
    addResources<nuvra::video::ShaderManager>("Initializing shaders...", SHADERS_DIRECTORY);
    addResources<nuvra::video::ModelManager>("Initializing models...", MODELS_DIRECTORY);
    addResources<nuvra::video::AnimationManager>("Initializing animations...", ANIMATIONS_DIRECTORY);
    addResources<nuvra::audio::SoundManager>("Initializing sounds...", SOUNDS_DIRECTORY);
    addResources<nuvra::audio::MusicManager>("Initializing music...", MUSIC_DIRECTORY);
    NUVRA_LOG("Initializing heightfields...");
    Singleton<scene::HeightfieldManager>::getInstance().addDirectory(DATA_DIRECTORY + HEIGHTFIELDS_DIRECTORY);
    splash.render(3);
}

void Game::initGUI() {
    NUVRA_LOG("Initializing GUI...");
    gui::ClientGUI root;
    NUVRA_LOG("Complete.");
    root.run();
    leaveGameServer();
}

}  // namespace veltrane::client::game
