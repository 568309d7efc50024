/*
 * Hands a list of paths from one run of the program to another through a text file. write replaces
 * the file as a whole, and read tests the lines again, so an altered line does not count just
 * because it stands there.
 */
#include "Veltrane/Shared/Core/UpdateManifest.h"

#include <fstream>

#include "Nuvra/Core/Logger.h"
#include "Veltrane/Shared/Core/UpdateFileList.h"

namespace veltrane::shared::core {

const std::string UpdateManifest::FILE_NAME = "Update.files";

void UpdateManifest::write(const std::string& temporaryDirectory, const std::vector<std::string>& paths) {
    const std::string file = temporaryDirectory + FILE_NAME;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (const std::string& path : paths) {
        out << path << '\n';
    }
    // Closing flushes the last lines; a failed open or write also still shows in the stream's
    // state afterwards.
    out.close();
    if (!out) {
        NUVRA_ERROR("Could not write \"" + file + "\".");
    }
}

std::vector<std::string> UpdateManifest::read(const std::string& temporaryDirectory) {
    const std::string file = temporaryDirectory + FILE_NAME;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        NUVRA_WARNING("Could not open \"" + file + "\".");
        return {};
    }
    std::vector<std::string> paths;
    // Binary mode keeps a "\r" as part of the path.
    for (std::string path; std::getline(in, path);) {
        if (UpdateFileList::isPublished(path)) {
            paths.push_back(path);
        } else {
            NUVRA_WARNING("Refused file \"" + UpdateFileList::showKey(path) + "\" in \"" + file + "\".");
        }
    }
    return paths;
}

}  // namespace veltrane::shared::core
