#pragma once

#include <memory>

struct _XDisplay;
struct _XImage;

namespace veltrane::test {

// The root window's pixels read through memory shared with the X server
// (MIT-SHM) into one segment kept for every read: nothing crosses the socket
// and nothing is allocated anew, which a test that polls the screen while
// the programs it watches draw would otherwise pay in copies and page faults.
class SharedScreenCapture {
public:
    // Unusable (read gives nothing) when the server offers no shared memory.
    SharedScreenCapture(_XDisplay* connection, int width, int height);
    ~SharedScreenCapture();
    SharedScreenCapture(const SharedScreenCapture&) = delete;
    SharedScreenCapture& operator=(const SharedScreenCapture&) = delete;

    // The screen as it is now, valid until the next read; nullptr when it
    // cannot be read this way.
    const _XImage* read();

private:
    void release();

    _XDisplay* connection;
    _XImage* image = nullptr;
    // The shared segment as the extension describes it.
    struct Segment;
    std::unique_ptr<Segment> segment;
};

}  // namespace veltrane::test
