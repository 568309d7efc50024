/*
 * Registers a setting in two places: its default in the string table and its rule in the schema of
 * its file. General and account settings share the one table but have a schema each, so a key is
 * checked and saved with its own file only. Registering again puts the defaults back over the
 * current values, so it belongs before a load.
 */
#include "Veltrane/Shared/Core/SettingsSchema.h"

#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/StringManager.h"
#include "Veltrane/Shared/Core/InputPatterns.h"

namespace veltrane::shared::core {

namespace {

const boost::regex ANY_VALUE;

void registerKey(nuvra::core::Validator& schema, const std::string& key, const std::string& defaultValue,
                 const boost::regex& rule) {
    nuvra::core::Singleton<nuvra::core::StringManager>::getInstance().set(key, defaultValue);
    schema.setRule(key, rule);
}

}  // namespace

void registerSetting(const std::string& key, const std::string& defaultValue, const boost::regex& rule) {
    registerKey(getGeneralValidator(), key, defaultValue, rule);
}

nuvra::core::Validator& getGeneralValidator() {
    // Created at the first call, so a rule can be set however early that call comes.
    static nuvra::core::Validator schema;
    return schema;
}

void registerGeneralSettings() {
    registerSetting("gLanguage", DEFAULT_LANGUAGE, ANY_VALUE);
    registerSetting("gServerName", "Veltrane Game", ServerNamePattern);
    registerSetting("gServerPassword", "", ServerPasswordPattern);
    // The table holds text, so the port goes in as "5121".
    registerSetting("gServerPort", nuvra::core::toString(DEFAULT_SERVER_PORT), PortPattern);
}

void registerAccountSetting(const std::string& key, const std::string& defaultValue,
                            const boost::regex& rule) {
    registerKey(getAccountValidator(), key, defaultValue, rule);
}

nuvra::core::Validator& getAccountValidator() {
    static nuvra::core::Validator schema;
    return schema;
}

void registerAccountSettings() {
    registerAccountSetting("pAccountName", "", NamePattern);
    // The saved password hash: Base64 text, taken as it is.
    registerAccountSetting("pAccountPassword", "", ANY_VALUE);
}

}  // namespace veltrane::shared::core
