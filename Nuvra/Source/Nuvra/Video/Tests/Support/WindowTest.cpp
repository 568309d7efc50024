/*
 * Opens the window for each test and reads back what was drawn and logged. SetUp starts the X
 * server, then the log, then the display, and TearDown destroys the singletons. Both frame readers
 * share readFrame, but only readPixels numbers its frames and can keep copies.
 */
#include "Nuvra/Video/Tests/Support/WindowTest.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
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
    // Comes before the first use of the display, so that lines logged while the window opens are
    // collected too.
    core::Singleton<core::Logger>::getInstance().setOutputList(&logLines);
    display().setFullScreen(false);
    display().setMode(windowMode());
    // Mesa's software driver takes the window's new size at the next swap.
    display().swapBuffers();
    drainEvents();
}

// Runs while logLines still exists, as the logger was given its address and must be gone before
// the fixture is.
void WindowTest::TearDown() { core::SingletonManager::getInstance().destroyAll(); }

PrivateXServer& WindowTest::screen() {
    // One per test process, for all its tests; ctest runs each test in a process of its own.
    static std::unique_ptr<PrivateXServer> server = std::make_unique<PrivateXServer>();
    return *server;
}

void WindowTest::drainEvents() {
    SDL_SysWMinfo window;
    // SDL_GetWMInfo needs the caller's SDL version in the structure before the call.
    SDL_VERSION(&window.version);
    ASSERT_EQ(SDL_GetWMInfo(&window), 1) << SDL_GetError();
    std::vector<SDL_Event> discarded(128);
    // Repeats until a round finds nothing, since one call takes at most 128 events: 200 waiting
    // events go as 128, then 72, and a third round ends the loop.
    do {
        // SDL requires its lock around direct Xlib calls on its own display connection.
        window.info.x11.lock_func();
        XSync(window.info.x11.display, False);
        window.info.x11.unlock_func();
        SDL_PumpEvents();
    } while (SDL_PeepEvents(discarded.data(), static_cast<int>(discarded.size()), SDL_GETEVENT,
                            SDL_ALLEVENTS) > 0);
}

ScreenImage WindowTest::readPixels() const {
    ScreenImage frame = readFrame();
    keepCheckedFrame(frame);
    return frame;
}

void WindowTest::saveScreenshot(const std::string& name) const {
    // Goes through readFrame, not readPixels, so a screenshot does not advance the count of
    // checked frames.
    readFrame().savePNG(veltrane::test::screenshotPath(name));
}

ScreenImage WindowTest::readFrame() const {
    const Display& shown = core::Singleton<Display>::getInstance();
    const std::vector<unsigned char> bytes = shown.readPixels();
    ScreenImage image(static_cast<int>(shown.getResolution().getX()),
                      static_cast<int>(shown.getResolution().getY()));
    const unsigned char* pixel = bytes.data();
    for (int y = 0; y < image.getHeight(); ++y) {
        // The pointer runs on from row to row, which relies on the display's bytes having 3 a
        // pixel and no padding between rows.
        for (int x = 0; x < image.getWidth(); ++x, pixel += 3) {
            image.set(x, y, Pixel{pixel[0], pixel[1], pixel[2]});
        }
    }
    return image;
}

void WindowTest::keepCheckedFrame(const ScreenImage& frame) const {
    const char* folder = std::getenv("VELTRANE_CHECKED_FRAMES");
    if (folder == nullptr || *folder == '\0') {
        return;
    }
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    // Parameterised tests carry "/" in their names.
    std::replace(name.begin(), name.end(), '/', '_');
    // The number goes up before use, so a test's first frame is 1: test "Draws/0" of suite "Fonts"
    // writes "Fonts.Draws_0.1.png".
    frame.savePNG(std::string(folder) + "/" + name + "." + std::to_string(++checkedFrames) + ".png");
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
    // Counts lines, not occurrences: a line holding the text twice counts once.
    return std::count_if(logLines.begin(), logLines.end(),
                         [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

}  // namespace nuvra::video::test
