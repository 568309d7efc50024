#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <string>

#include "Nuvra/Video/Display.h"
#include "Support/PrivateXServer.h"
#include "Support/ScreenImage.h"

namespace nuvra::video::test {

// Pure colours, as the tests draw them and read them back.
inline const veltrane::test::Pixel BLACK{0, 0, 0};
inline const veltrane::test::Pixel RED{255, 0, 0};
inline const veltrane::test::Pixel GREEN{0, 255, 0};
inline const veltrane::test::Pixel BLUE{0, 0, 255};
inline const veltrane::test::Pixel WHITE{255, 255, 255};
inline const veltrane::test::Pixel YELLOW{255, 255, 0};
inline const veltrane::test::Pixel TEAL{0, 255, 255};
inline const veltrane::test::Pixel PURPLE{255, 0, 255};

// A test with the display's window open on the test process's own X server:
// windowed, 640 x 480 at the desktop's depth unless the fixture asks for
// another mode, its start-up events drained, the log's lines collected. Every
// singleton is destroyed at the end, which closes the window. A test that
// cannot open its screen or its window fails.
class WindowTest : public ::testing::Test {
protected:
    static constexpr const char* INITIAL_MODE = "640x480x0";

    void SetUp() override;
    void TearDown() override;
    // The mode the window opens in. A fixture gives its window its size here,
    // before it loads any resource, since every later mode change builds all
    // of them again.
    virtual std::string windowMode() const { return INITIAL_MODE; }

    Display& display() { return core::Singleton<Display>::getInstance(); }
    static veltrane::test::PrivateXServer& screen();

    // Drops every event the window got so far: a round trip to the X server
    // first, so that none is still on its way.
    static void drainEvents();
    // The frame being drawn, before the swap, top row first, as the display
    // reads it. When the environment variable VELTRANE_CHECKED_FRAMES names a
    // folder, every frame read here is also written into it as a PNG file
    // named after the test and numbered, so a person can look at what each
    // pixel check saw.
    veltrane::test::ScreenImage readPixels() const;
    // Leaves the frame being drawn where a person can look at it.
    void saveScreenshot(const std::string& name) const;

    // The text of the engine's exception that the step throws; empty when it throws none.
    static std::string failureOf(const std::function<void()>& step);

    // Log lines, from the start of the test, that hold the text.
    long countLogLines(const std::string& text) const;
    const std::list<std::string>& getLogLines() const { return logLines; }

private:
    veltrane::test::ScreenImage readFrame() const;
    void keepCheckedFrame(const veltrane::test::ScreenImage& frame) const;

    std::list<std::string> logLines;
    mutable int checkedFrames = 0;
};

}  // namespace nuvra::video::test
