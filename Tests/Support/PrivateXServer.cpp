#include "Support/PrivateXServer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace veltrane::test {

namespace {

constexpr auto START_TIMEOUT = std::chrono::seconds(30);

// The display number Xvfb writes once it accepts connections, or nothing yet.
std::optional<std::string> readDisplayNumber(const std::string& output) {
    std::size_t end = output.find('\n');
    if (end == std::string::npos || end == 0) {
        return std::nullopt;
    }
    return output.substr(0, end);
}

std::string windowTitle(::Display* connection, Window window) {
    XTextProperty property{};
    if (XGetWMName(connection, window, &property) == 0 || property.value == nullptr) {
        return "";
    }
    std::string title(reinterpret_cast<const char*>(property.value), property.nitems);
    XFree(property.value);
    return title;
}

// The image's pixels. Tests poll the screen while the programs they watch
// draw, so the common layout (four bytes a pixel, blue first) is read
// straight from the image's rows; any other takes the pixels one by one.
ScreenImage pixelsOf(const XImage& image) {
    const bool blueGreenRedBytes = image.bits_per_pixel == 32 && image.byte_order == LSBFirst &&
                                   image.red_mask == 0xff0000 && image.green_mask == 0xff00 &&
                                   image.blue_mask == 0xff;
    std::vector<Pixel> pixels(static_cast<std::size_t>(image.width) * image.height);
    Pixel* pixel = pixels.data();
    for (int y = 0; y < image.height; ++y) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(image.data) +
                            static_cast<std::ptrdiff_t>(y) * image.bytes_per_line;
        for (int x = 0; x < image.width; ++x, ++pixel) {
            if (blueGreenRedBytes) {
                *pixel = Pixel{bytes[4 * x + 2], bytes[4 * x + 1], bytes[4 * x]};
            } else {
                const unsigned long value = XGetPixel(const_cast<XImage*>(&image), x, y);
                *pixel = Pixel{static_cast<std::uint8_t>((value & image.red_mask) >> 16),
                               static_cast<std::uint8_t>((value & image.green_mask) >> 8),
                               static_cast<std::uint8_t>(value & image.blue_mask)};
            }
        }
    }
    return ScreenImage(image.width, image.height, std::move(pixels));
}

// Xlib's default handler ends the process on any error.
int ignoreError(::Display*, XErrorEvent*) { return 0; }

}  // namespace

PrivateXServer::PrivateXServer() {
    // "-displayfd 1": the display number arrives on standard output once the
    // server is ready. "-terminate": it ends itself after its last client,
    // so a test that dies leaves no server behind.
    server = std::make_unique<ChildProcess>(
        "/usr/bin/Xvfb", std::vector<std::string>{"-displayfd", "1", "-screen", "0", "1280x1024x24",
                                                  "-nolisten", "tcp", "-wr", "-terminate"});
    auto deadline = std::chrono::steady_clock::now() + START_TIMEOUT;
    std::optional<std::string> number;
    while (!(number = readDisplayNumber(server->getStandardOutput()))) {
        if (!server->isRunning() || std::chrono::steady_clock::now() >= deadline) {
            throw std::runtime_error("Could not start Xvfb: " + server->getStandardError());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    displayName = ":" + *number;
    connection = XOpenDisplay(displayName.c_str());
    if (connection == nullptr) {
        throw std::runtime_error("Could not connect to Xvfb on " + displayName + ".");
    }
    XSelectInput(connection, DefaultRootWindow(connection), SubstructureNotifyMask);
    sharedCapture = std::make_unique<SharedScreenCapture>(connection, WIDTH, HEIGHT);
    XSync(connection, False);
    setenv("DISPLAY", displayName.c_str(), 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
}

PrivateXServer::~PrivateXServer() {
    sharedCapture.reset();
    if (connection != nullptr) {
        XCloseDisplay(connection);
    }
    server->signal(SIGTERM);
    server->wait(std::chrono::seconds(10));
}

ScreenImage PrivateXServer::captureScreen() const {
    XImage* copied = nullptr;
    const XImage* image = sharedCapture->read();
    if (image == nullptr) {
        image = copied =
            XGetImage(connection, DefaultRootWindow(connection), 0, 0, WIDTH, HEIGHT, AllPlanes, ZPixmap);
    }
    if (image == nullptr) {
        throw std::runtime_error("Could not read the screen of " + displayName + ".");
    }
    ScreenImage screen = pixelsOf(*image);
    if (copied != nullptr) {
        XDestroyImage(copied);
    }
    return screen;
}

std::optional<PrivateXServer::WindowFrame> PrivateXServer::findWindow(const std::string& title) const {
    Window root = DefaultRootWindow(connection);
    Window parent = 0;
    Window* children = nullptr;
    unsigned int childCount = 0;
    std::optional<WindowFrame> found;
    if (XQueryTree(connection, root, &root, &parent, &children, &childCount) == 0) {
        return found;
    }
    // A window listed may be gone by the time it is read (programs create
    // and destroy windows while they start); it then simply does not match.
    XErrorHandler previousHandler = XSetErrorHandler(ignoreError);
    for (unsigned int index = 0; index < childCount && !found; ++index) {
        XWindowAttributes attributes{};
        if (windowTitle(connection, children[index]) == title &&
            XGetWindowAttributes(connection, children[index], &attributes) != 0 &&
            attributes.map_state == IsViewable) {
            found = WindowFrame{attributes.x, attributes.y, attributes.width, attributes.height};
        }
    }
    XSync(connection, False);
    XSetErrorHandler(previousHandler);
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

int PrivateXServer::countShownWindows() {
    XSync(connection, False);
    while (XPending(connection) > 0) {
        XEvent event;
        XNextEvent(connection, &event);
        shownWindows += event.type == MapNotify ? 1 : 0;
    }
    return shownWindows;
}

}  // namespace veltrane::test
