/*
 * Formats and compares the shared version numbers and keeps the outdated flag, which starts false
 * and changes through setOutdated alone.
 */
#include "Veltrane/Shared/Core/Version.h"

#include "Nuvra/Core/LexicalCast.h"

namespace veltrane::shared::core {

Version::Version() = default;

Version::~Version() = default;

std::string Version::getText() const {
    using nuvra::core::toString;
    return toString(MAJOR) + "." + toString(MINOR) + "." + toString(PATCH);
}

bool Version::isCompatible(int major, int minor, int patch) const {
    // All three must match: 1.2.2 accepts neither 1.2.1 nor 1.2.3.
    return major == MAJOR && minor == MINOR && patch == PATCH;
}

bool Version::isOutdated() const { return outdated; }

void Version::setOutdated(bool outdated) { this->outdated = outdated; }

}  // namespace veltrane::shared::core
