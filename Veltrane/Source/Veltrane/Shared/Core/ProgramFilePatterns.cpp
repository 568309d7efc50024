/*
 * Sorts file names with regular expressions that the constructor chooses once from the platform's
 * name. Each question has to match the whole name, not a part of it.
 */
#include "Veltrane/Shared/Core/ProgramFilePatterns.h"

namespace veltrane::shared::core {

namespace {

const boost::regex OPERATOR_PROGRAMS(".*Master.*|VeltraneUpdateSigner");

}  // namespace

ProgramFilePatterns::ProgramFilePatterns(const std::string& platform) {
    if (platform.find("Win") != std::string::npos) {
        published = compressed = boost::regex(R"(.+\.(exe|dll))");
    } else if (platform.find("Linux") != std::string::npos) {
        // A Linux name without a dot is published but not compressed. "so.*" takes versioned
        // libraries too, so "libx.so.1" matches both expressions.
        published = boost::regex(R"(([^\.]+)|(.+\.(bin|so.*)))");
        compressed = boost::regex(R"(.+\.(bin|so.*))");
    } else if (platform.find("Mac") != std::string::npos) {
        published = boost::regex(R"(([^\.]+)|(.+\.(bin|dylib)))");
        compressed = boost::regex(R"(.+\.(bin|dylib))");
    } else {
        // The empty expression matches no file name.
        published = compressed = boost::regex("");
    }
}

bool ProgramFilePatterns::isPublished(const std::string& fileName) const {
    return boost::regex_match(fileName, published) && !boost::regex_match(fileName, OPERATOR_PROGRAMS);
}

// Does not look at the operator programs, so the answer counts only for a name that isPublished
// accepts.
bool ProgramFilePatterns::isCompressed(const std::string& fileName) const {
    return boost::regex_match(fileName, compressed);
}

}  // namespace veltrane::shared::core
