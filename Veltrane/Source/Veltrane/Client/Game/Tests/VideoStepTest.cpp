/*
 * Repeats the client's video step on the test's window and checks that SDL's cursor state follows
 * the software cursor setting.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Video/Tests/Support/WindowTest.h"
#include "Veltrane/Client/Core/ClientSettings.h"
#include "Veltrane/Client/Game/Game.h"

namespace veltrane::client::game {
namespace {

class VideoStepUnderTest : public Game {
public:
    using Game::initVideo;
};

class VideoStepTest : public nuvra::video::test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        core::registerClientSettings();
    }

    VideoStepUnderTest game;
};

TEST_F(VideoStepTest, TheSystemCursorShowsExactlyWhileTheSoftwareCursorIsOff) {
    // Going on, off and on again makes the step prove that it can bring the system cursor back as
    // well as hide it. SDL_QUERY reads the state without changing it.
    for (const bool software : {true, false, true}) {
        nuvra::core::Singleton<nuvra::core::StringManager>::getInstance().set("gSoftwareCursor", software);
        game.initVideo();
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), software ? SDL_DISABLE : SDL_ENABLE) << software;
    }
}

}  // namespace
}  // namespace veltrane::client::game
