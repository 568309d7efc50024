/*
 * Lowers the file size limit of the process and ignores SIGXFSZ, then puts both back on
 * destruction.
 */
#include "Support/FileSizeLimit.h"

#include <stdexcept>

namespace veltrane::test {

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &savedSignal);
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    // Only the soft limit moves, so the destructor may raise it again without privileges.
    limited.rlim_cur = bytes;
    if (setrlimit(RLIMIT_FSIZE, &limited) != 0) {
        sigaction(SIGXFSZ, &savedSignal, nullptr);
        throw std::runtime_error("Could not limit the file size.");
    }
}

FileSizeLimit::~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &savedSignal, nullptr);
}

}  // namespace veltrane::test
