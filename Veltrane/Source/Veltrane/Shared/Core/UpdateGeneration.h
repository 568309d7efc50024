#pragma once

#include <ostream>
#include <string>

namespace veltrane::shared::core {

// What a publisher makes of a complete installation for the update hosts:
// the file list platform + ".4.fl" and the upload directory platform + "/"
// with a copy of every listed file, both in the working directory. The
// platform "Generic" publishes the data below "../Data/", "../Docs/" and
// "../ModData/"; any other publishes the program files that
// "../" + platform + "_Binaries" holds under "Binaries/", libraries compressed,
// but never the operator programs. Program files are published as they are,
// so they are signed beforehand; the list is signed here, with the same key.
class UpdateGeneration {
public:
    // Replaces the upload directory and the list, which it signs with the
    // Ed25519 private key in the PEM file signingKey; "development" points
    // the list to the development download path. A platform name of anything
    // but letters, digits, "_" and "-", and a key that cannot sign, are
    // errors before anything is touched.
    static void generateUpdate(const std::string& platform, bool development, const std::string& signingKey);
    // Publishes one file under key, or under its path without the leading
    // "../" when key is empty: the list line and the copy below outputDirectory.
    static void addUpdateFile(const std::string& source, std::ostream& list,
                              const std::string& outputDirectory, std::string key);
    // Publishes every regular file below the directory; ".svn" directories
    // are left out.
    static void addUpdateDirectory(const std::string& directory, std::ostream& list,
                                   const std::string& outputDirectory);

private:
    static void addProgramFiles(const std::string& platform, std::ostream& list,
                                const std::string& outputDirectory);
};

}  // namespace veltrane::shared::core
