#pragma once

#include <string>

#include "Nuvra/Core/Singleton.h"
#include "Veltrane/Shared/Core/VersionNumbers.h"

namespace veltrane::shared::core {

// The version both programs share, and whether a peer has turned it down.
class Version : public nuvra::core::Singleton<Version> {
public:
    static constexpr int MAJOR = VERSION_MAJOR;
    static constexpr int MINOR = VERSION_MINOR;
    static constexpr int PATCH = VERSION_PATCH;

    Version();
    ~Version() override;

    // "1.2.2": major, minor and patch joined by dots.
    std::string getText() const;
    // Only this exact version is compatible, older and newer ones are not.
    bool isCompatible(int major, int minor, int patch) const;

    bool isOutdated() const;
    void setOutdated(bool outdated);

private:
    bool outdated = false;
};

}  // namespace veltrane::shared::core
