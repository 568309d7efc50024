#pragma once

#include <boost/regex.hpp>
#include <string>

namespace veltrane::shared::core {

// Which files of a platform's program folder its publisher ships, and which
// of them compressed, chosen by the platform's name: "Win" the ".exe" and
// ".dll" files, "Linux" files without a "." and ".bin" and ".so" ones, "Mac"
// the same with ".dylib"; any other platform nothing. The operator programs
// (the master server's, the update signer) are never shipped, so an update
// never replaces nor removes them either.
class ProgramFilePatterns {
public:
    explicit ProgramFilePatterns(const std::string& platform);

    bool isPublished(const std::string& fileName) const;
    // Of the published files, those shipped compressed.
    bool isCompressed(const std::string& fileName) const;

private:
    boost::regex published;
    boost::regex compressed;
};

}  // namespace veltrane::shared::core
