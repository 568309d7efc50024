/*
 * Moves settings between the string table and one file, with the general schema deciding which
 * keys and values pass. setFileName has to come before load and save, since both build the path
 * from the name afresh.
 */
#include "Veltrane/Shared/Core/Settings.h"

#include "Nuvra/Core/StringManager.h"
#include "Veltrane/Shared/Core/Paths.h"
#include "Veltrane/Shared/Core/SettingsSchema.h"

namespace veltrane::shared::core {

Settings::Settings() = default;

Settings::~Settings() = default;

const std::string& Settings::getFileName() const { return fileName; }

void Settings::setFileName(const std::string& fileName) { this->fileName = fileName; }

void Settings::load() {
    nuvra::core::Singleton<nuvra::core::StringManager>::getInstance().setFromFile(getPath(),
                                                                                  &getGeneralValidator());
}

void Settings::save() {
    nuvra::core::Singleton<nuvra::core::StringManager>::getInstance().setToFile(getPath(),
                                                                                getGeneralValidator());
}

// Joins the two texts without a separator, so CONFIG_DIRECTORY has to end with one.
std::string Settings::getPath() const { return CONFIG_DIRECTORY + fileName; }

}  // namespace veltrane::shared::core
