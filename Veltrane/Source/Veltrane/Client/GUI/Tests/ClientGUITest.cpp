#include <SDL.h>
#include <gtest/gtest.h>

#include "ClientGUIFixture.h"
#include "Veltrane/Client/GUI/ClientGUI.h"

namespace veltrane::client::gui {
namespace {

using nuvra::gui::GUI;

// The client's root closed after one pass, with time that moves only by the
// frame limiter's sleep.
class ClientGUITest : public test::ClientGUIFixture {
protected:
    // The time the frame limiter slept in a pass that the window's close button ended.
    unsigned int runOnePass(bool verticalSync) {
        display().setVerticalSync(verticalSync);
        ClientGUI root;
        SDL_Event quit{SDL_QUIT};
        EXPECT_EQ(SDL_PushEvent(&quit), 0);
        root.run();
        EXPECT_TRUE(root.isQuitting());
        return ticks.getSleptTime();
    }
};

TEST_F(ClientGUITest, RunsEverySystemOfTheLoop) {
    display().setVerticalSync(false);
    ClientGUI root;
    for (unsigned int system : {GUI::AUDIO, GUI::INPUT, GUI::NETWORK, GUI::RENDER}) {
        EXPECT_TRUE(root.isSystemEnabled(system)) << system;
    }
    EXPECT_EQ(root.getSize(), display().getVirtualResolution());
}

TEST_F(ClientGUITest, PacesItsLoopAt59PassesASecondWithVerticalSync) {
    // A 59th of a second, rounded to the millisecond.
    EXPECT_EQ(runOnePass(true), 17u);
}

TEST_F(ClientGUITest, RunsUnpacedWithoutVerticalSync) { EXPECT_EQ(runOnePass(false), 0u); }

}  // namespace
}  // namespace veltrane::client::gui
