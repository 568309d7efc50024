#include <gtest/gtest.h>

#include <cstdlib>

#include "Nuvra/Core/StringManager.h"
#include "Nuvra/GUI/Button.h"
#include "Nuvra/GUI/Image.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/Network/TCPClient.h"
#include "Nuvra/Video/Tests/Support/DecodedImage.h"
#include "Support/BuildPaths.h"
#include "Veltrane/Client/GUI/Connections.h"
#include "Veltrane/Client/Scene/WorldScene.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/World/World.h"
#include "WorldScreenFixture.h"

namespace veltrane::client::gui::test {
namespace {

using nuvra::core::Singleton;

shared::world::World& firstGameWorld() { return Singleton<shared::world::World>::getInstance(); }
nuvra::core::StringManager& firstGameStrings() {
    return Singleton<nuvra::core::StringManager>::getInstance();
}

// The player's first game: "pFirstGame" on, as a new installation has it.
class FirstGameTest : public WorldScreenFixture {
protected:
    // Until the batch of the turn has been applied and the scene runs again.
    void playIntoTurn(unsigned int turn) {
        ASSERT_TRUE(playUntil([turn] {
            return firstGameWorld().getTurn() == turn && worldScreen().getRefreshCount() >= 1 &&
                   Singleton<scene::WorldScene>::getInstance().isActive();
        })) << readServerLog();
    }

    // Passes until the panel has faded in: after the world's long load the root
    // counts only short passes for a while.
    void fadeIn(const nuvra::gui::Component& panel) {
        for (int i = 0; i < 1000 && panel.getAlpha() < 1; ++i) {
            pass(100);
        }
        ASSERT_EQ(panel.getAlpha(), 1);
    }

    // The picture as drawn against the decoded texture, texel by texel where
    // the texture does not change nearby, so filtering cannot blur the
    // comparison; the number of texels compared.
    int expectCommanderDrawn(const nuvra::gui::Image& image) {
        const nuvra::video::test::DecodedImage texture =
            nuvra::video::test::decode(veltrane::test::sourcePath("Data/Textures/Commander.png"));
        const veltrane::test::ScreenImage frame = readPixels();
        const nuvra::core::Vector& scale = display().getVirtualScale();
        const nuvra::core::Vector corner = image.getAbsolutePosition();
        const float stretch = image.getSize().getX() / static_cast<float>(texture.width);
        int compared = 0;
        for (int v = 2; v + 2 < texture.height; v += 6) {
            for (int u = 2; u + 2 < texture.width; u += 6) {
                bool flat = true;
                for (int dv = -2; dv <= 2; ++dv) {
                    for (int du = -2; du <= 2; ++du) {
                        flat = flat && texture.at(u + du, v + dv) == texture.at(u, v);
                    }
                }
                if (!flat) {
                    continue;
                }
                const int x = static_cast<int>((corner.getX() + (u + 0.5f) * stretch) / scale.getX());
                const int y = static_cast<int>((corner.getY() + v + 0.5f) / scale.getY());
                const veltrane::test::Pixel drawn = frame.at(x, y);
                const veltrane::test::Pixel stored = texture.at(u, v);
                const bool close = std::abs(drawn.red - stored.red) <= 8 &&
                                   std::abs(drawn.green - stored.green) <= 8 &&
                                   std::abs(drawn.blue - stored.blue) <= 8;
                EXPECT_TRUE(close) << "texel " << u << ", " << v << " drawn " << int(drawn.red) << " "
                                   << int(drawn.green) << " " << int(drawn.blue) << " stored "
                                   << int(stored.red) << " " << int(stored.green) << " " << int(stored.blue);
                ++compared;
            }
        }
        return compared;
    }
};

TEST_F(FirstGameTest, TheIntroductionOpensOnceAndTheFirstTurnsTipComesWithIt) {
    playIntoTurn(1);
    IntroductionPanel& introduction = *worldScreen().getIntroductionPanel();
    TipPanel& tips = *worldScreen().getTipPanel();
    EXPECT_TRUE(introduction.isShown());
    EXPECT_EQ(introduction.getCurrentPage(), 0);
    EXPECT_EQ(words(introduction.getPageLabel()->getText()), languageWords("lIntroductionPage0"));
    EXPECT_EQ(firstGameStrings().get("pFirstGame"), "0");
    EXPECT_TRUE(tips.isShown());
    EXPECT_EQ(words(tips.getTipLabel()->getText()), languageWords("lTip0"));
    fadeIn(introduction);
    fadeIn(tips);
    draw();
    EXPECT_GT(expectCommanderDrawn(*introduction.getCommanderImage()), 100);
    saveScreenshot("FirstGameIntroductionAndTip");

    // The player reads on and closes the tip, with the pointer.
    click(*introduction.getNextButton());
    EXPECT_EQ(introduction.getCurrentPage(), 1);
    click(*tips.getCloseButton());
    EXPECT_FALSE(tips.isShown());
    EXPECT_TRUE(tips.wasShown(0));

    // Heron's request refreshes everybody again in the same turn: no tip is chosen.
    heron->send(veltrane::test::WORLD_STATE_REQUEST);
    ASSERT_TRUE(playUntil([] {
        return worldScreen().getRefreshCount() == 2 && Singleton<scene::WorldScene>::getInstance().isActive();
    }));
    EXPECT_FALSE(tips.isShown());
    for (unsigned int tip = 1; tip < TipPanel::TIP_COUNT; ++tip) {
        EXPECT_FALSE(tips.wasShown(tip)) << tip;
    }

    Singleton<nuvra::network::TCPClient>::getInstance().sendMessage(
        shared::core::MessageType::Ready, nuvra::core::Packet(), GAME_SERVER_CONNECTION);
    heron->send(veltrane::test::READY);
    playIntoTurn(2);
    EXPECT_TRUE(introduction.isShown());
    EXPECT_EQ(introduction.getCurrentPage(), 1);
    EXPECT_EQ(firstGameStrings().get("pFirstGame"), "0");
    // Another tip of this turn, or none.
    EXPECT_TRUE(!tips.isShown() || words(tips.getTipLabel()->getText()) != languageWords("lTip0"));
    fadeIn(introduction);
    draw();
    saveScreenshot("FirstGameSecondTurn");
}

}  // namespace
}  // namespace veltrane::client::gui::test
