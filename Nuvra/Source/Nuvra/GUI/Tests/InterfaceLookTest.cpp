/*
 * Draws one settings dialog from the shipped textures and the built-in font, saves a screenshot
 * for the eye and checks a few things by pixel. The widgets are put straight into a list, without
 * a root, and rendered in the order they were added, so whatever belongs on top has to be added
 * later. The checks afterwards cover the log, the centring of the title and the shortening of a
 * row that is too long.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Nuvra/Core/Color.h"
#include "Nuvra/Core/Vector.h"
#include "Nuvra/GUI/Component.h"
#include "Nuvra/GUI/Field.h"
#include "Nuvra/GUI/Image.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/Pane.h"
#include "Nuvra/GUI/Surface.h"
#include "Nuvra/Video/Renderer.h"
#include "Nuvra/Video/TextureManager.h"
#include "Nuvra/Video/Tests/Support/BuiltInFont.h"
#include "Nuvra/Video/Tests/Support/WindowTest.h"
#include "Support/BuildPaths.h"

namespace nuvra::gui {
namespace {

using nuvra::core::Color;
using nuvra::core::Singleton;
using nuvra::core::Vector;
using nuvra::gui::Component;
using nuvra::gui::Field;
using nuvra::gui::Image;
using nuvra::gui::Label;
using nuvra::gui::Pane;
using nuvra::gui::Surface;
using nuvra::video::Text;
using veltrane::test::Pixel;

// The shipped skins, symbols and font together, laid out as a settings dialog.
class InterfaceLookTest : public nuvra::video::test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        nuvra::video::test::registerBuiltInFont();
        Singleton<nuvra::video::TextureManager>::getInstance().addDirectory(
            veltrane::test::sourcePath("Data/Textures/"));
    }

    template <class Widget, class... Arguments>
    Widget& add(Arguments&&... arguments) {
        // The list holds pointers, so the reference returned stays valid when the list grows and
        // its pointers move.
        auto widget = std::make_unique<Widget>(std::forward<Arguments>(arguments)...);
        Widget& added = *widget;
        widgets.push_back(std::move(widget));
        return added;
    }
    Label& caption(const Vector& position, const std::string& text, const Vector& size,
                   unsigned int alignment) {
        return add<Label>(position, Text(text), size, alignment);
    }
    // Only the look of a button: a pane with a centred caption over it, dark gray when it is not
    // active.
    void button(const Vector& position, const std::string& text, bool active) {
        add<Pane>(position, Vector(120, 20));
        caption(position, text, Vector(120, 20), 4).setColor(active ? Color::White : Color::DarkGray);
    }
    void drawAll() {
        // Later widgets cover earlier ones, which is why each field or pane is added before its
        // caption or symbol.
        for (const std::unique_ptr<Component>& widget : widgets) {
            widget->render();
        }
    }

    std::vector<std::unique_ptr<Component>> widgets;
};

TEST_F(InterfaceLookTest, ASettingsDialogReadsAsAPlayerSeesIt) {
    add<Pane>(Vector(110, 50), Vector(420, 350));
    add<Field>(Vector(120, 60), Vector(400, 24));
    // Kept for the check of its position at the end.
    Label& title = caption(Vector(120, 60), "Game Settings", Vector(400, 24), 4);

    caption(Vector(135, 100), "Commander", Vector(120, 20), 3);
    add<Field>(Vector(265, 100), Vector(240, 20));
    // The markup colours only the words between \cg and \cx; the rest has the label's own colour.
    caption(Vector(271, 100), "Admiral Vey of the \\cgOuter Rim\\cx", Vector(230, 20), 3);
    caption(Vector(135, 130), "Music volume", Vector(120, 20), 3);
    add<Field>(Vector(265, 134), Vector(240, 12));
    // Covers 160 of the field's 240 pixels, a volume of two thirds.
    add<Surface>(Vector(265, 134), Vector(160, 12), "tBar", Color::White);
    add<Field>(Vector(265, 160), Vector(16, 16));
    add<Image>(Vector(265, 160), Vector(16, 16), "tCross");
    caption(Vector(289, 158), "Show hints", Vector(200, 20), 3);

    add<Field>(Vector(135, 190), Vector(352, 140));
    // Lies behind the second row, whose label starts at 194 + 22 = 216, and is added before the
    // rows so that the text stays readable over it.
    add<Surface>(Vector(139, 216), Vector(344, 20), "tHighlight", Color::White);
    const char* rows[] = {"Twin Moons (2 players)", "\\cyAsteroid Belt\\cx (4 players)",
                          "Nebula Crossing (6 players)",
                          "A map whose long name does not fit into its row at all", "Frontier (8 players)"};
    for (int row = 0; row < 5; ++row) {
        // The fourth row, at y = 194 + 66 = 260, is the one too long for its 334 pixels. Its label
        // ends at x = 145 + 334 = 479, where the last check begins to look for stray white.
        caption(Vector(145, 194 + 22 * row), rows[row], Vector(334, 20), 3).setEllipsisMode(true);
    }
    add<Field>(Vector(491, 190), Vector(18, 140));
    add<Pane>(Vector(491, 190), Vector(18, 18));
    add<Image>(Vector(491, 190), Vector(18, 18), "tArrow");
    add<Pane>(Vector(491, 312), Vector(18, 18));
    // The same arrow texture serves both ends of the scroll bar; a half turn makes it point down.
    add<Image>(Vector(491, 312), Vector(18, 18), "tArrow").setOrientation(Image::HALF_TURN);
    add<Pane>(Vector(491, 230), Vector(18, 40));

    button(Vector(190, 360), "OK", true);
    button(Vector(330, 360), "Apply", false);

    Singleton<nuvra::video::Renderer>::getInstance().clear(GL_COLOR_BUFFER_BIT);
    drawAll();
    saveScreenshot("InterfaceSample");
    const auto image = readPixels();
    EXPECT_EQ(countLogLines("Warning"), 0);

    // The title is white on the title bar, centred in it.
    const Vector start = title.getTextPosition();
    const float width = title.getText().getWidth();
    // The title bar reaches from x = 120 to 520, so the gaps left and right of the text must be
    // equal to within a pixel.
    EXPECT_NEAR(start.getX() - 120, 520 - (start.getX() + width), 1);
    EXPECT_GT(image.count(Pixel{255, 255, 255}, 120, 60, 400, 24), 50);
    // Nothing white may stand left of where the label says its text begins, which ties
    // getTextPosition() to what is drawn.
    EXPECT_EQ(image.count(Pixel{255, 255, 255}, 120, 60, static_cast<int>(start.getX()) - 120, 24), 0);
    // The long row ends within its label.
    EXPECT_EQ(image.count(Pixel{255, 255, 255}, 479, 260, 8, 20), 0);
}

}  // namespace
}  // namespace nuvra::gui
