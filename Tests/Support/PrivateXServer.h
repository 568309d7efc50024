#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Support/ChildProcess.h"
#include "Support/ScreenImage.h"
#include "Support/SharedScreenCapture.h"

struct _XDisplay;

namespace veltrane::test {

// An X server of the test process's own: Xvfb on a display number it picks
// itself, one screen of 1280 x 1024 at 24 bits with a white root window, no
// TCP. Pointer and keyboard focus belong to one X server, so tests sharing one
// would disturb each other. Starting it points DISPLAY at it, with Mesa's
// software renderer chosen, for the test and the programs it starts; it ends
// by its pid with the object, and by itself once its last client has gone
// should the test die first.
class PrivateXServer {
public:
    static constexpr int WIDTH = 1280;
    static constexpr int HEIGHT = 1024;

    struct WindowFrame {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    // Throws when the server does not come up.
    PrivateXServer();
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // ":N".
    const std::string& getDisplayName() const { return displayName; }

    // What a person would see on the screen now.
    ScreenImage captureScreen() const;
    // The mapped top-level window of that title, where it stands on the screen.
    std::optional<WindowFrame> findWindow(const std::string& title) const;
    // How often a top-level window was shown since the server started,
    // whether it is still open or not.
    int countShownWindows();

private:
    std::unique_ptr<ChildProcess> server;
    std::string displayName;
    // The server's own connection, which watches the root window.
    _XDisplay* connection = nullptr;
    std::unique_ptr<SharedScreenCapture> sharedCapture;
    int shownWindows = 0;
};

}  // namespace veltrane::test
