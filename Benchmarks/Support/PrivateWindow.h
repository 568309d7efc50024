#pragma once

#include <memory>

#include "Nuvra/Core/SingletonManager.h"
#include "Nuvra/Video/Display.h"
#include "Support/PrivateXServer.h"

namespace veltrane::benchmarks {

// The display's window, 640 x 480 and windowed, with its OpenGL context, on
// an X server of the benchmark's own with Mesa's software renderer, as the
// window tests have it. The server serves the whole program; the window and
// every singleton go with the object.
class PrivateWindow {
public:
    PrivateWindow() {
        static const auto server = std::make_unique<test::PrivateXServer>();
        auto& display = nuvra::core::Singleton<nuvra::video::Display>::getInstance();
        display.setFullScreen(false);
        display.setMode("640x480x0");
    }
    ~PrivateWindow() { nuvra::core::SingletonManager::getInstance().destroyAll(); }
    PrivateWindow(const PrivateWindow&) = delete;
    PrivateWindow& operator=(const PrivateWindow&) = delete;
};

}  // namespace veltrane::benchmarks
