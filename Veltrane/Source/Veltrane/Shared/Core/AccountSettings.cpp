#include "Veltrane/Shared/Core/AccountSettings.h"

#include <filesystem>

#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/StringManager.h"
#include "Veltrane/Shared/Core/Paths.h"
#include "Veltrane/Shared/Core/SettingsSchema.h"

namespace veltrane::shared::core {

namespace {

nuvra::core::StringManager& getStrings() {
    return nuvra::core::Singleton<nuvra::core::StringManager>::getInstance();
}

// The reader ends a line at a line break and cuts it at "//", so such a
// value would come back as something else.
bool isCutWhenRead(const std::string& value) {
    return value.find("//") != std::string::npos || value.find_first_of("\r\n") != std::string::npos;
}

}  // namespace

AccountSettings::AccountSettings() = default;

AccountSettings::~AccountSettings() = default;

std::string AccountSettings::getPath() { return CONFIG_DIRECTORY + ACCOUNT_SETTINGS_FILE; }

void AccountSettings::load() { getStrings().setFromFile(getPath(), &getAccountValidator()); }

void AccountSettings::setOverride(const std::string& key, const std::string& value) {
    nuvra::core::StringManager& strings = getStrings();
    auto known = replacements.find(key);
    if (known == replacements.end()) {
        const std::string* held = static_cast<const std::string*>(strings.find(key));
        known = replacements.emplace(key, Replacement{held != nullptr ? *held : std::string(), value}).first;
    }
    known->second.value = value;
    strings.set(key, value);
}

void AccountSettings::save() {
    nuvra::core::StringManager& strings = getStrings();
    // The file is written from the string table, so replacements still in
    // place give way to the held values while it is written.
    std::map<std::string, std::string> replaced;
    for (const auto& [key, replacement] : replacements) {
        std::string& stored = strings.get(key);
        if (stored == replacement.value) {
            replaced[key] = stored;
            stored = replacement.heldValue;
        }
    }
    // A value the file cannot give back is written empty; the program keeps
    // it for this run. The warning names the key only: the value may be the
    // password's hash.
    for (const auto& rule : getAccountValidator().getRules()) {
        std::string& stored = strings.get(rule.first);
        if (isCutWhenRead(stored)) {
            NUVRA_WARNING("\"" + rule.first + "\" cannot be saved as it is and is saved empty.");
            replaced.emplace(rule.first, stored);
            stored.clear();
        }
    }
    strings.setToFile(getPath(), getAccountValidator(),
                      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    for (const auto& [key, value] : replaced) {
        strings.set(key, value);
    }
}

}  // namespace veltrane::shared::core
