#include "Veltrane/Shared/Core/AccountSettings.h"

#include <filesystem>

#include "Nuvra/Core/StringManager.h"
#include "Veltrane/Shared/Core/Paths.h"
#include "Veltrane/Shared/Core/SettingsSchema.h"

namespace veltrane::shared::core {

namespace {

nuvra::core::StringManager& getStrings() {
    return nuvra::core::Singleton<nuvra::core::StringManager>::getInstance();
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
    strings.setToFile(getPath(), getAccountValidator(),
                      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    for (const auto& [key, value] : replaced) {
        strings.set(key, value);
    }
}

}  // namespace veltrane::shared::core
