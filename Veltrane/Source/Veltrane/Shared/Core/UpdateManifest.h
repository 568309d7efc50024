#pragma once

#include <string>
#include <vector>

namespace veltrane::shared::core {

// The files that a download brought into the temporary directory and that
// passed every check: the only files the temporary copy installs, whatever
// else lies in the temporary directory. Kept in the temporary directory's
// root, where no installed file lies, one path from the installation root a
// line. temporaryDirectory is that directory as the working directory sees
// it: "../Temp/" from the installed program, "../" from the temporary copy.
class UpdateManifest {
public:
    static const std::string FILE_NAME;

    // A file that cannot be written is an error, which throws.
    static void write(const std::string& temporaryDirectory, const std::vector<std::string>& paths);
    // The paths in the order written. A missing file is a warning and names
    // nothing; a line that no update list could name is refused with a warning.
    static std::vector<std::string> read(const std::string& temporaryDirectory);
};

}  // namespace veltrane::shared::core
