#include "Nuvra/Video/Tests/Support/WindowTest.h"

#include <GL/glew.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Nuvra/Core/Exception.h"
#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/SingletonManager.h"

namespace nuvra::video::test {

using veltrane::test::Pixel;
using veltrane::test::PrivateXServer;
using veltrane::test::ScreenImage;

void WindowTest::SetUp() {
    screen();
    core::Singleton<core::Logger>::getInstance().setOutputList(&logLines);
    display().setFullScreen(false);
    display().setMode(INITIAL_MODE);
    drainEvents();
}

void WindowTest::TearDown() { core::SingletonManager::getInstance().destroyAll(); }

PrivateXServer& WindowTest::screen() {
    // One per test process, for all its tests; ctest runs each test in a process of its own.
    static std::unique_ptr<PrivateXServer> server = std::make_unique<PrivateXServer>();
    return *server;
}

void WindowTest::drainEvents() {
    SDL_SysWMinfo window;
    SDL_VERSION(&window.version);
    ASSERT_EQ(SDL_GetWMInfo(&window), 1) << SDL_GetError();
    std::vector<SDL_Event> discarded(128);
    do {
        window.info.x11.lock_func();
        XSync(window.info.x11.display, False);
        window.info.x11.unlock_func();
        SDL_PumpEvents();
    } while (SDL_PeepEvents(discarded.data(), static_cast<int>(discarded.size()), SDL_GETEVENT,
                            SDL_ALLEVENTS) > 0);
}

ScreenImage WindowTest::readPixels() const {
    const int width = static_cast<int>(core::Singleton<Display>::getInstance().getResolution().getX());
    const int height = static_cast<int>(core::Singleton<Display>::getInstance().getResolution().getY());
    std::vector<Pixel> rows(static_cast<std::size_t>(width) * height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    // OpenGL's rows start at the bottom.
    ScreenImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.set(x, y, rows[static_cast<std::size_t>(height - 1 - y) * width + x]);
        }
    }
    return image;
}

void WindowTest::saveScreenshot(const std::string& name) const {
    readPixels().savePNG(veltrane::test::screenshotPath(name));
}

std::string WindowTest::failureOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const core::Exception& failure) {
        return failure.what();
    }
    return "";
}

long WindowTest::countLogLines(const std::string& text) const {
    return std::count_if(logLines.begin(), logLines.end(),
                         [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

}  // namespace nuvra::video::test
