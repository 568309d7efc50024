/*
 * Registers the client's settings and command line options with the shared registry code. Each
 * setting is a key, a default and a pattern, the default being given as text whatever kind of
 * value it holds. Nothing is read or stored here, and the shared registrations are called from
 * here as well, so a caller needs only these two functions.
 */
#include "Veltrane/Client/Core/ClientSettings.h"

#include "Nuvra/Core/StringUtilities.h"
#include "Veltrane/Shared/Core/CommandLineOptions.h"
#include "Veltrane/Shared/Core/InputPatterns.h"
#include "Veltrane/Shared/Core/SettingsSchema.h"

namespace veltrane::client::core {

namespace {

using nuvra::core::BooleanPattern;
using nuvra::core::RealPattern;
using nuvra::core::UnsignedIntegerPattern;
using shared::core::NamePattern;
using shared::core::registerSetting;
using shared::core::ResolutionPattern;

// These strings are built during static initialisation. registerClientSettings must therefore not
// be called from another file's static initialiser, which could run before they exist.
const std::string DEFAULT_PLAYER_NAME = "Commander";
// All zeros describe no real mode, but the text has the same three-part form as the window's mode
// below, so both keys can share one pattern.
const std::string DESKTOP_DISPLAY_MODE = "0x0x0";
const std::string DEFAULT_WINDOW_DISPLAY_MODE = "1024x720x32";

}  // namespace

void registerClientSettings() {
    shared::core::registerGeneralSettings();
    // The defaults are text, so a real number is written as "1" or "0.5".
    registerSetting("aAnnouncerVolume", "1", RealPattern);
    registerSetting("aEffectsVolume", "1", RealPattern);
    registerSetting("aMasterVolume", "0.5", RealPattern);
    registerSetting("aMusicVolume", "1", RealPattern);
    // Switches are written as "0" for off and "1" for on.
    registerSetting("gAllianceColors", "0", BooleanPattern);
    registerSetting("gDetailedHints", "1", BooleanPattern);
    registerSetting("gGrabInput", "0", BooleanPattern);
    registerSetting("gGrid", "1", BooleanPattern);
    registerSetting("gPopupTips", "1", BooleanPattern);
    // The counter's first value is 1, not 0.
    registerSetting("gScreenShotCounter", "1", UnsignedIntegerPattern);
    registerSetting("gScrollSpeed", "0.5", RealPattern);
    registerSetting("gSoftwareCursor", "0", BooleanPattern);
    // 0 to 5, or 6 for an empire drawn at random.
    registerSetting("pEmpire", "6", UnsignedIntegerPattern);
    registerSetting("pFirstGame", "1", BooleanPattern);
    registerSetting("pHandicap", "0", UnsignedIntegerPattern);
    // The default is registered together with the name pattern, so a new default has to be a valid
    // name too.
    registerSetting("pName", DEFAULT_PLAYER_NAME, NamePattern);
    registerSetting("pSavePassword", "0", BooleanPattern);
    registerSetting("vAnisotropicFiltering", "4", UnsignedIntegerPattern);
    registerSetting("vAntiAliasing", "4", UnsignedIntegerPattern);
    registerSetting("vBloom", "1", BooleanPattern);
    registerSetting("vBumpMapping", "1", BooleanPattern);
    registerSetting("vDesaturation", "1", BooleanPattern);
    registerSetting("vEnvironmentalEffects", "1", BooleanPattern);
    // The mode for the full screen and the one for the window have separate keys, so storing one
    // leaves the other unchanged.
    registerSetting("vFullScreen", "1", BooleanPattern);
    // The desktop's mode until the first start stores the mode it used.
    registerSetting("vFullScreenDisplayMode", DESKTOP_DISPLAY_MODE, ResolutionPattern);
    registerSetting("vShadows", "1", BooleanPattern);
    registerSetting("vVegetation", "1", BooleanPattern);
    registerSetting("vVerticalSynchronization", "1", BooleanPattern);
    registerSetting("vWindowDisplayMode", DEFAULT_WINDOW_DISPLAY_MODE, ResolutionPattern);
}

// Forwards to the shared registration; an option for the client alone would be added here.
void registerClientArguments() { shared::core::registerUpdaterArguments(); }

}  // namespace veltrane::client::core
