/*
 * Gathers the new content in memory and writes it in commit, through a descriptor opened at
 * construction. For a regular or absent target that descriptor belongs to a temporary file,
 * renamed over the target at the end; otherwise it is the target itself. The descriptor and the
 * temporary name record what is left to clean up, and both are reset after a failure or a finished
 * commit, so the destructor then has nothing to do.
 */
#include "Nuvra/Core/FileReplacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace nuvra::core {

namespace {

namespace fs = std::filesystem;

constexpr int NAME_ATTEMPTS = 100;

// Keeps names distinct within the process, across threads too; the process id in the name
// separates processes.
std::atomic<unsigned int> temporaryCount{0};

// Where the content belongs: the file that a symbolic link names.
std::string resolveLinks(const std::string& path) {
    std::error_code error;
    if (!fs::is_symlink(path, error)) {
        return path;
    }
    fs::path resolved = fs::canonical(path, error);
    return error ? path : resolved.string();
}

std::string makeTemporaryName(const std::string& target) {
    return target + ".new-" + std::to_string(getpid()) + "-" + std::to_string(temporaryCount++);
}

}  // namespace

FileReplacement::FileReplacement(const std::string& path, fs::perms permissions)
    : target(resolveLinks(path)) {
    open(permissions);
}

FileReplacement::~FileReplacement() {
    if (descriptor >= 0) {
        ::close(descriptor);
    }
    removeTemporary();
}

void FileReplacement::open(fs::perms permissions) {
    struct stat old {};
    bool exists = ::stat(target.c_str(), &old) == 0;
    // A directory comes this way too: opening it for writing fails, and the reason is kept.
    if (exists && !S_ISREG(old.st_mode)) {
        descriptor = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
        if (descriptor < 0) {
            fail();
        }
        return;
    }
    bool exact = permissions != fs::perms::unknown || exists;
    // The mask keeps the permission bits and drops the file type: an old mode of 0100644 gives
    // 0644.
    mode_t mode = permissions != fs::perms::unknown ? static_cast<mode_t>(permissions) & 07777
                  : exists                          ? old.st_mode & 07777
                                                    : 0666;
    // O_EXCL refuses a name that exists already, and only then is the next one tried; any other
    // error would recur and ends the loop.
    for (int attempt = 0; attempt < NAME_ATTEMPTS && descriptor < 0; ++attempt) {
        std::string candidate = makeTemporaryName(target);
        // Without an exact mode the umask shapes it, as for any new file.
        descriptor = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                            exact ? S_IRUSR | S_IWUSR : mode);
        if (descriptor >= 0) {
            temporary = candidate;
        } else if (errno != EEXIST) {
            break;
        }
    }
    if (descriptor < 0) {
        fail();
        return;
    }
    // The umask does not apply to fchmod, so the exact bits arrive. Until here the file is open to
    // its owner alone.
    if (exact && fchmod(descriptor, mode) != 0) {
        fail();
    }
}

bool FileReplacement::isOpen() const { return descriptor >= 0; }

void FileReplacement::write(const std::string& text) { content += text; }

bool FileReplacement::commit() {
    // After an earlier failure its text is kept; a second commit after a successful one has none
    // and reports a bad descriptor.
    if (descriptor < 0) {
        if (error.empty()) {
            error = std::strerror(EBADF);
        }
        return false;
    }
    // One write may take only part: if 4 of 10 bytes went out, the next starts at offset 4 with 6
    // left. An interrupted one is repeated from the same offset.
    for (std::size_t written = 0; written < content.size();) {
        ssize_t result = ::write(descriptor, content.data() + written, content.size() - written);
        if (result < 0 && errno == EINTR) {
            continue;
        }
        if (result <= 0) {
            // A result of 0 sets no errno, so one is supplied for fail to report.
            errno = result == 0 ? EIO : errno;
            return fail();
        }
        written += static_cast<std::size_t>(result);
    }
    // On the disk before it takes the old file's place, so that a crash right
    // after the rename cannot leave an empty file behind.
    if (!temporary.empty() && fsync(descriptor) != 0) {
        return fail();
    }
    int closed = ::close(descriptor);
    // Reset before the result is looked at, so that neither fail nor the destructor closes the
    // number again, which may by then belong to another file.
    descriptor = -1;
    // Linux has released the descriptor even when the close was interrupted.
    if (closed != 0 && errno != EINTR) {
        return fail();
    }
    if (!temporary.empty()) {
        if (std::rename(temporary.c_str(), target.c_str()) != 0) {
            return fail();
        }
        // The temporary name no longer exists after the rename, so there is nothing left to
        // unlink.
        temporary.clear();
    }
    return true;
}

const std::string& FileReplacement::getError() const { return error; }

bool FileReplacement::fail() {
    // Saved first, because the calls below may change errno.
    int number = errno;
    if (error.empty()) {
        error = std::strerror(number);
    }
    if (descriptor >= 0) {
        ::close(descriptor);
        descriptor = -1;
    }
    removeTemporary();
    return false;
}

void FileReplacement::removeTemporary() {
    if (!temporary.empty()) {
        ::unlink(temporary.c_str());
        temporary.clear();
    }
}

}  // namespace nuvra::core
