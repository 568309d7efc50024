#pragma once

#include <filesystem>
#include <string>

#include "Support/TemporaryDirectory.h"

namespace veltrane::shared::core::test {

// A temporary installation with Binaries/ as the working directory and
// Config/ beside it, for code that reads and writes "../Config/". The previous
// working directory comes back when it goes.
class ConfigTree {
public:
    ConfigTree() : previous(std::filesystem::current_path()) {
        std::filesystem::create_directories(root / "Binaries");
        std::filesystem::create_directories(root / "Config");
        std::filesystem::current_path(root / "Binaries");
    }
    ~ConfigTree() { std::filesystem::current_path(previous); }
    ConfigTree(const ConfigTree&) = delete;
    ConfigTree& operator=(const ConfigTree&) = delete;

    std::string configPath(const std::string& name) const { return root / ("Config/" + name); }
    void writeConfig(const std::string& name, const std::string& contents) const {
        veltrane::test::writeWholeFile(configPath(name), contents);
    }
    std::string readConfig(const std::string& name) const {
        return veltrane::test::readWholeFile(configPath(name));
    }

private:
    veltrane::test::TemporaryDirectory root;
    std::filesystem::path previous;
};

}  // namespace veltrane::shared::core::test
