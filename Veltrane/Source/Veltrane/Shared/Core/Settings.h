#pragma once

#include <string>

#include "Nuvra/Core/Singleton.h"

namespace veltrane::shared::core {

// The program's general settings file in the configuration directory, read
// and written with the general schema.
class Settings : public nuvra::core::Singleton<Settings> {
public:
    Settings();
    ~Settings() override;

    // Relative to the configuration directory; empty until the game sets it.
    const std::string& getFileName() const;
    void setFileName(const std::string& fileName);

    // Takes the file's valid values into the string table.
    void load();
    // Rewrites the file with every key of the schema, in key order.
    void save();

private:
    std::string getPath() const;

    std::string fileName;
};

}  // namespace veltrane::shared::core
