#include "Support/PrivateXServer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <thread>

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
    XSync(connection, False);
    setenv("DISPLAY", displayName.c_str(), 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
}

PrivateXServer::~PrivateXServer() {
    if (connection != nullptr) {
        XCloseDisplay(connection);
    }
    server->signal(SIGTERM);
    server->wait(std::chrono::seconds(10));
}

ScreenImage PrivateXServer::captureScreen() const {
    XImage* image =
        XGetImage(connection, DefaultRootWindow(connection), 0, 0, WIDTH, HEIGHT, AllPlanes, ZPixmap);
    if (image == nullptr) {
        throw std::runtime_error("Could not read the screen of " + displayName + ".");
    }
    ScreenImage screen(WIDTH, HEIGHT);
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            unsigned long value = XGetPixel(image, x, y);
            screen.set(x, y,
                       Pixel{static_cast<std::uint8_t>((value & image->red_mask) >> 16),
                             static_cast<std::uint8_t>((value & image->green_mask) >> 8),
                             static_cast<std::uint8_t>(value & image->blue_mask)});
        }
    }
    XDestroyImage(image);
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
