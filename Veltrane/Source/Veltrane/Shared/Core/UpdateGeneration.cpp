/*
 * Builds what a publisher uploads: a signed list of checksums and a directory with the files it
 * names. generateUpdate tests the platform name and the key, clears the old output, writes the
 * list's header lines and then walks either the data folders or one platform's program directory.
 * Both walks share the open list stream and the output directory, and a published file adds a line
 * to the one and a copy to the other. Signing comes last, because the signature covers the
 * finished list as it lies on disk.
 */
#include "Veltrane/Shared/Core/UpdateGeneration.h"

#include <boost/filesystem.hpp>
#include <boost/regex.hpp>
#include <ctime>
#include <fstream>

#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Logger.h"
#include "Nuvra/System/CRC.h"
#include "Nuvra/System/Compressor.h"
#include "Veltrane/Shared/Core/Paths.h"
#include "Veltrane/Shared/Core/ProgramFilePatterns.h"
#include "Veltrane/Shared/Core/UpdateFileList.h"
#include "Veltrane/Shared/Core/UpdateSignature.h"

namespace veltrane::shared::core {

namespace fs = boost::filesystem;

namespace {

using nuvra::core::toString;

const std::string DOWNLOAD_HOST = VELTRANE_UPDATE_HOST;
// The name becomes a directory that is deleted with all its content.
const boost::regex PLATFORM_NAME("[A-Za-z0-9_-]+");

std::string checksumOf(const std::string& file) { return toString(nuvra::system::CRC::computeCRC32(file)); }

}  // namespace

void UpdateGeneration::generateUpdate(const std::string& platform, bool development,
                                      const std::string& signingKey) {
    const std::time_t start = std::time(nullptr);
    // regex_match has to cover the whole name, so an empty one, "../Data" or "a/b" throws here,
    // before remove_all could reach a directory outside this one.
    if (!boost::regex_match(platform, PLATFORM_NAME)) {
        NUVRA_ERROR("Invalid platform \"" + platform + "\".");
    }
    // Installations take no unsigned list, so without the key there is nothing to publish.
    if (signingKey.empty()) {
        NUVRA_ERROR(
            "No signing key: give the publisher's Ed25519 private key with --signing-key=PRIVATE_KEY_PEM.");
    }
    // append reads the key again later; testing it here makes a wrong key fail while the previous
    // output still exists.
    if (!UpdateSignature::isSigningKey(signingKey)) {
        NUVRA_ERROR("Could not read an Ed25519 private key from \"" + signingKey + "\".");
    }
    const std::string outputDirectory = platform + "/";
    // Leftovers must go first: copy_file throws when its target exists, and a stale file would be
    // uploaded without a line in the list. A directory that does not exist yet is no error.
    fs::remove_all(outputDirectory);
    fs::create_directory(outputDirectory);
    const std::string listName = UpdateFileList::getFileName(platform);
    std::ofstream list(listName, std::ios::binary | std::ios::trunc);
    if (!list) {
        NUVRA_ERROR("Could not open \"" + listName + "\" for writing.");
    }
    list << "Host = " << DOWNLOAD_HOST << '\n';
    // For "Generic" with development set this gives "URI = /.dev-updater/Generic/".
    list << "URI = " << (development ? "/.dev-updater/" : "/.updater/") << platform << "/\n";
    if (platform == UpdateFileList::DATA_PLATFORM) {
        // Exactly the folders that installations take the data list's files from.
        for (const std::string& folder : UpdateFileList::getPublishedFolders(listName)) {
            addUpdateDirectory("../" + folder, list, outputDirectory);
        }
    } else {
        addProgramFiles(platform, list, outputDirectory);
    }
    // Closing flushes the buffer, so that append reads the whole list back from disk. A write that
    // failed earlier leaves the stream failed, so one test here covers all lines.
    list.close();
    if (!list || !UpdateSignature::append(listName, signingKey)) {
        NUVRA_ERROR("Could not write the signed list \"" + listName + "\".");
    }
    const long seconds = static_cast<long>(std::time(nullptr) - start);
    NUVRA_LOG("Generated update in " + toString(static_cast<int>(seconds / 60)) + ":" +
              toString(static_cast<int>(seconds % 60)) + ".");
}

void UpdateGeneration::addUpdateFile(const std::string& source, std::ostream& list,
                                     const std::string& outputDirectory, std::string key) {
    NUVRA_LOG(source);
    if (key.empty()) {
        // Drops a leading "../": "../Data/a.txt" becomes "Data/a.txt". The three characters are
        // cut unchecked, so a source without that prefix needs an explicit key.
        key = source.substr(3);
    }
    list << key << " = " << checksumOf(source) << '\n';
    const fs::path target = outputDirectory + key;
    // copy_file creates no directories, so those within the key are made first. It also refuses an
    // existing target, so publishing one key twice throws.
    fs::create_directories(target.parent_path());
    fs::copy_file(source, target);
}

void UpdateGeneration::addUpdateDirectory(const std::string& directory, std::ostream& list,
                                          const std::string& outputDirectory) {
    for (fs::recursive_directory_iterator entry(directory), end; entry != end; ++entry) {
        if (fs::is_directory(entry->status()) && entry->path().filename() == ".svn") {
            // Affects just the next increment: the walk steps over this directory and still
            // descends into its siblings.
            entry.disable_recursion_pending();
        } else if (fs::is_regular_file(entry->status())) {
            // generic_string puts "/" between the parts on every platform, so the keys in the list
            // do not depend on where it was made.
            addUpdateFile(entry->path().generic_string(), list, outputDirectory, "");
        }
    }
}

void UpdateGeneration::addProgramFiles(const std::string& platform, std::ostream& list,
                                       const std::string& outputDirectory) {
    const ProgramFilePatterns patterns(platform);
    const std::string programDirectory = BINARIES_DIRECTORY.substr(3);
    // The loop below writes straight into this directory without addUpdateFile, which would have
    // created it.
    fs::create_directory(outputDirectory + programDirectory);
    nuvra::system::Compressor compressor;
    for (const fs::directory_entry& entry : fs::directory_iterator("../" + platform + "_Binaries")) {
        const std::string name = entry.path().filename().string();
        // The walk is not recursive, and subdirectories are passed over here together with the
        // names that the patterns hold back.
        if (!fs::is_regular_file(entry.status()) || !patterns.isPublished(name)) {
            continue;
        }
        const std::string source = entry.path().string();
        const std::string key = programDirectory + name;
        NUVRA_LOG(source);
        if (patterns.isCompressed(name)) {
            compressor.compressFile(source, outputDirectory + key + ".gz",
                                    nuvra::system::Compressor::DEFAULT_COMPRESSION);
            // The key names the packed file, but the checksum is taken before packing:
            // "Binaries/a.gz" stands beside the checksum of "a".
            list << key << ".gz = " << checksumOf(source) << '\n';
        } else {
            list << key << " = " << checksumOf(source) << '\n';
            fs::copy_file(source, outputDirectory + key);
        }
    }
    // Matches "Win" anywhere in the name, with a capital W, so "Darwin" does not count. The key is
    // given because the source path would yield "Resources/Windows/VeltraneWebsite.url".
    if (platform.find("Win") != std::string::npos) {
        addUpdateFile("../Resources/Windows/VeltraneWebsite.url", list, outputDirectory,
                      "Docs/VeltraneWebsite.url");
    }
}

}  // namespace veltrane::shared::core
