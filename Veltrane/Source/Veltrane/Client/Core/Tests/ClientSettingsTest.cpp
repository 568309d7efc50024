/*
 * Checks the general settings after registerClientSettings: which keys have a rule, what their
 * defaults are, and which values from a settings file the rules let through. Each test starts by
 * registering the settings and ends by destroying the singletons, so values set in the string
 * manager do not pass from one test to the next.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Nuvra/Core/SingletonManager.h"
#include "Nuvra/Core/StringManager.h"
#include "Support/TemporaryDirectory.h"
#include "Veltrane/Client/Core/ClientSettings.h"
#include "Veltrane/Shared/Core/SettingsSchema.h"

namespace veltrane::client::core {
namespace {

using nuvra::core::Singleton;
using nuvra::core::StringManager;

// Compared as a whole map, so a key added, dropped or given another default must be changed here
// too. The second test also looks up here what a refused line must leave behind.
const std::map<std::string, std::string> DEFAULTS = {
    {"aAnnouncerVolume", "1"},
    {"aEffectsVolume", "1"},
    {"aMasterVolume", "0.5"},
    {"aMusicVolume", "1"},
    {"gAllianceColors", "0"},
    {"gDetailedHints", "1"},
    {"gGrabInput", "0"},
    {"gGrid", "1"},
    {"gLanguage", "English"},
    {"gPopupTips", "1"},
    {"gScreenShotCounter", "1"},
    {"gScrollSpeed", "0.5"},
    {"gServerName", "Veltrane Game"},
    {"gServerPassword", ""},
    {"gServerPort", "5121"},
    {"gSoftwareCursor", "0"},
    {"pEmpire", "6"},
    {"pFirstGame", "1"},
    {"pHandicap", "0"},
    {"pName", "Commander"},
    {"pSavePassword", "0"},
    {"vAnisotropicFiltering", "4"},
    {"vAntiAliasing", "4"},
    {"vBloom", "1"},
    {"vBumpMapping", "1"},
    {"vDesaturation", "1"},
    {"vEnvironmentalEffects", "1"},
    {"vFullScreen", "1"},
    {"vFullScreenDisplayMode", "0x0x0"},
    {"vShadows", "1"},
    {"vVegetation", "1"},
    {"vVerticalSynchronization", "1"},
    {"vWindowDisplayMode", "1024x720x32"},
};

class ClientSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { registerClientSettings(); }
    void TearDown() override { nuvra::core::SingletonManager::getInstance().destroyAll(); }

    // The value the key holds after reading a settings file with that one line.
    std::string read(const std::string& key, const std::string& value) {
        // Registering again puts the defaults back between cases: after "Major Tom" was taken, the
        // refused "7th Legion" must leave "Commander" and not the earlier name.
        registerClientSettings();
        directory.writeFile("Veltrane.cfg", key + " = " + value + "\n");
        strings().setFromFile(directory / "Veltrane.cfg", &shared::core::getGeneralValidator());
        return strings().get(key);
    }

    StringManager& strings() { return Singleton<StringManager>::getInstance(); }

    veltrane::test::TemporaryDirectory directory;
};

TEST_F(ClientSettingsTest, TheGeneralFileHoldsTheSharedAndTheClientsKeysWithTheirDefaults) {
    std::map<std::string, std::string> registered;
    // The keys come from the validator's rules and the values from the string manager, so a string
    // set without a rule would not show up in this comparison.
    for (const auto& rule : shared::core::getGeneralValidator().getRules()) {
        registered[rule.first] = strings().get(rule.first);
    }
    EXPECT_EQ(registered, DEFAULTS);
}

TEST_F(ClientSettingsTest, AFileValueReplacesTheDefaultOnlyWhenItsRuleAdmitsIt) {
    struct Case {
        const char* key;
        const char* value;
        bool taken;
    };
    // Most refused values miss their rule by one detail: "Abcdefghijklmnopq" has 17 letters, "7th
    // Legion" begins with a digit and "1152x864" lacks the third number. A volume of 2 is taken,
    // so 1 is not the upper limit.
    const Case cases[] = {
        {"pName", "Major Tom", true},
        {"pName", "7th Legion", false},
        {"pName", "Abcdefghijklmnopq", false},
        {"vWindowDisplayMode", "1152x864x32", true},
        {"vWindowDisplayMode", "1152x864", false},
        {"vAntiAliasing", "+8", true},
        {"vAntiAliasing", "-4", false},
        {"vFullScreen", "0", true},
        {"vFullScreen", "true", false},
        {"aMasterVolume", ".25", true},
        {"aMasterVolume", "2", true},
        {"aMasterVolume", "loud", false},
    };
    for (const Case& line : cases) {
        SCOPED_TRACE(std::string(line.key) + " = " + line.value);
        // The value is compared as text, so an admitted "+8" or ".25" must be kept just as it was
        // written, without being turned into "8" or "0.25".
        EXPECT_EQ(read(line.key, line.value), line.taken ? line.value : DEFAULTS.at(line.key));
    }
}

}  // namespace
}  // namespace veltrane::client::core
