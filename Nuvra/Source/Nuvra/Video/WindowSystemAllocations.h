#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace nuvra::video {

// While one lives, what the window system's libraries allocate is no leak to
// the leak checker of a sanitizer build: libX11 and the GL driver keep what
// they allocate for the window (visual lists, locale and input-method names)
// until the process ends, and SDL never hands it back. Told apart here, those
// blocks cost the checker no look-up of their allocation's stack at every
// program's end.
class WindowSystemAllocations {
public:
    WindowSystemAllocations() = default;
    WindowSystemAllocations(const WindowSystemAllocations&) = delete;
    WindowSystemAllocations& operator=(const WindowSystemAllocations&) = delete;

private:
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler disabler;
#endif
};

}  // namespace nuvra::video
