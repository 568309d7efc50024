/*
 * Sets up one shared memory segment, lets both this process and the X server map it, and has the
 * server copy the root window into it at each read. Any step of the set-up that fails leaves image
 * null, which is how read() knows that it cannot work. The destructor still talks to the server,
 * so the connection must be closed only after this object is gone.
 */
#include "Support/SharedScreenCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace veltrane::test {

struct SharedScreenCapture::Segment {
    XShmSegmentInfo info{};
    bool attached = false;
};

SharedScreenCapture::SharedScreenCapture(_XDisplay* connection, int width, int height)
    : connection(connection), segment(std::make_unique<Segment>()) {
    segment->info.shmid = -1;
    if (XShmQueryExtension(connection) == False) {
        return;
    }
    const int screen = DefaultScreen(connection);
    // Created without data because the segment's size, bytes_per_line times height, is known only
    // from the image.
    image = XShmCreateImage(connection, DefaultVisual(connection, screen), DefaultDepth(connection, screen),
                            ZPixmap, nullptr, &segment->info, width, height);
    if (image == nullptr) {
        return;
    }
    segment->info.shmid =
        shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * image->height, IPC_CREAT | 0600);
    if (segment->info.shmid < 0) {
        release();
        return;
    }
    void* address = shmat(segment->info.shmid, nullptr, 0);
    // Marked for removal at once: it goes when the last process lets go of it,
    // also when the test dies.
    shmctl(segment->info.shmid, IPC_RMID, nullptr);
    if (address == reinterpret_cast<void*>(-1)) {
        release();
        return;
    }
    // The image and the segment description share one address, so what the server writes is what
    // the image's pixels show. The server needs write access for that, hence readOnly is False.
    segment->info.shmaddr = image->data = static_cast<char*>(address);
    segment->info.readOnly = False;
    segment->attached = XShmAttach(connection, &segment->info) != False;
    // XShmAttach only sends a request; this waits until the server has handled it.
    XSync(connection, False);
    if (!segment->attached) {
        release();
    }
}

SharedScreenCapture::~SharedScreenCapture() { release(); }

const _XImage* SharedScreenCapture::read() {
    if (image == nullptr ||
        XShmGetImage(connection, DefaultRootWindow(connection), image, 0, 0, AllPlanes) == False) {
        return nullptr;
    }
    return image;
}

// Undoes the set-up from any stage and may run twice, as each part is reset once released. The
// server detaches first, then this process unmaps the memory, and the data pointer is cleared so
// that XDestroyImage finds no address that is no longer mapped.
void SharedScreenCapture::release() {
    if (segment->attached) {
        XShmDetach(connection, &segment->info);
        XSync(connection, False);
        segment->attached = false;
    }
    if (image != nullptr) {
        if (image->data != nullptr) {
            shmdt(image->data);
            image->data = nullptr;
        }
        XDestroyImage(image);
        image = nullptr;
    }
}

}  // namespace veltrane::test
