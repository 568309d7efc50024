/*
 * Tests how a container orders, places, draws and asks its children. The components list runs from
 * back to front: drawing walks it forwards and input walks it backwards, stopping at the first
 * child that consumes the event. Probes write their name into a shared journal whenever they are
 * drawn or asked, so the order of a walk can be compared as a list of names, and their coloured
 * squares confirm it in the pixels. Further tests cover absolute positions in nested containers
 * and children deleted during a walk or outside one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "Nuvra/GUI/Tests/GUIFixture.h"

namespace nuvra::gui::test {
namespace {

using core::Color;
using core::Vector;
using veltrane::test::Pixel;
using Names = std::vector<std::string>;

// Holds a window-sized container that stands alone, outside any root; a test that needs a root
// makes its own.
class GUIContainerTest : public GUIFixture {
protected:
    // Adds in the given order, so later children end up in front of earlier ones of the same kind.
    void addAll(std::initializer_list<Component*> children) {
        for (Component* child : children) {
            container.add(child);
        }
    }
    // The container drawn on a cleared frame, its walk journaled afresh and its picture kept.
    veltrane::test::ScreenImage drawFrame(const std::string& screenshot) {
        journal.clear();
        display().clear();
        container.render();
        saveScreenshot(screenshot);
        return readPixels();
    }

    ContainerProbe container{"container", Vector(0, 0), Vector(1024, 768), &journal};
    std::vector<std::string> journal;
};

TEST_F(GUIContainerTest, KeptOnTopChildrenStayInFrontOfTheOthers) {
    ComponentProbe n1("N1", Vector(0, 0), Vector(10, 10));
    ComponentProbe n2("N2", Vector(0, 0), Vector(10, 10));
    ComponentProbe k1("K1", Vector(0, 0), Vector(10, 10));
    ComponentProbe k2("K2", Vector(0, 0), Vector(10, 10));
    // Set before the children have a parent: the flag belongs to the child and takes effect when
    // it is added.
    k1.setKeptOnTop(true);
    k2.setKeptOnTop(true);
    ComponentProbe stranger("stranger", Vector(0, 0), Vector(10, 10));

    struct Step {
        const char* name;
        std::function<void()> change;
        Names order;
    };
    // The steps build on each other, each starting from the order the last one left. The list has
    // two groups, ordinary children first and kept-on-top ones after them, and moving to the front
    // or back stays within the child's own group. So N1, while kept on top, goes to the back only
    // as far as just behind K1, and stays in front of N2. Adding a child that is already there
    // moves it to the front of its group.
    const Step steps[] = {
        {"add N1, K1, N2",
         [&] {
             addAll({&n1, &k1, &n2});
         },
         {"N1", "N2", "K1"}},
        {"N1 kept on top", [&] { n1.setKeptOnTop(true); }, {"N2", "K1", "N1"}},
        {"N1 to the back", [&] { container.sendChildToBack(&n1); }, {"N2", "N1", "K1"}},
        {"N2 to the back", [&] { container.sendChildToBack(&n2); }, {"N2", "N1", "K1"}},
        {"N1 no longer on top, to the front", [&] { n1.setKeptOnTop(false); }, {"N2", "N1", "K1"}},
        {"N2 to the front", [&] { container.bringChildToFront(&n2); }, {"N1", "N2", "K1"}},
        {"add K2", [&] { container.add(&k2); }, {"N1", "N2", "K1", "K2"}},
        {"K1 to the front", [&] { container.bringChildToFront(&k1); }, {"N1", "N2", "K2", "K1"}},
        {"K1 to the back", [&] { container.sendChildToBack(&k1); }, {"N1", "N2", "K1", "K2"}},
        {"add N1 again", [&] { container.add(&n1); }, {"N2", "N1", "K1", "K2"}},
        {"strangers are ignored",
         [&] {
             container.bringChildToFront(&stranger);
             container.sendChildToBack(&stranger);
             container.remove(&stranger);
         },
         {"N2", "N1", "K1", "K2"}},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(namesOf(container.components), step.order) << step.name;
    }
    // Adding N1 a second time must not have listed it twice.
    EXPECT_EQ(container.getComponentCount(), 4u);

    // Adding a child of another container takes it from there.
    ContainerProbe other("other", Vector(0, 0), Vector(10, 10));
    // No remove() beforehand: add() itself takes the child out of its old container.
    other.add(&n2);
    EXPECT_EQ(namesOf(container.components), (Names{"N1", "K1", "K2"}));
    EXPECT_EQ(namesOf(other.components), Names{"N2"});
    EXPECT_EQ(n2.getParent(), &other);
}

TEST_F(GUIContainerTest, SubtreesMoveWithTheirContainer) {
    ContainerProbe middle("middle", Vector(10, 10), Vector(50, 50));
    ComponentProbe leaf("leaf", Vector(5, 7), Vector(10, 10));
    middle.add(&leaf);
    container.add(&middle);
    EXPECT_EQ(middle.getAbsolutePosition(), Vector(10, 10));
    EXPECT_EQ(leaf.getAbsolutePosition(), Vector(15, 17));

    container.setPosition(Vector(100, 50));
    // Positions add up along the chain as soon as the top one moves: the leaf is at 100 + 10 + 5 =
    // 115 and 50 + 10 + 7 = 67.
    EXPECT_EQ(middle.getAbsolutePosition(), Vector(110, 60));
    EXPECT_EQ(leaf.getAbsolutePosition(), Vector(115, 67));
    container.move(Vector(1, 2));
    EXPECT_EQ(leaf.getAbsolutePosition(), Vector(116, 69));

    // A parent set alone changes nothing until the position is worked out again.
    ComponentProbe loose("loose", Vector(3, 3), Vector(1, 1));
    // This links the child to its parent without putting it into the parent's list, so it is
    // neither placed nor counted there.
    loose.setParent(&middle);
    EXPECT_EQ(loose.getAbsolutePosition(), Vector(3, 3));
    loose.updateAbsolutePosition();
    // The container stands at (101, 52) by now, so middle is at (111, 62) and adding (3, 3) gives
    // (114, 65).
    EXPECT_EQ(loose.getAbsolutePosition(), Vector(114, 65));
    // Undone by hand, just as it was set by hand.
    loose.setParent(nullptr);

    middle.remove(&leaf);
    EXPECT_EQ(leaf.getParent(), nullptr);
    // remove() works the position out again, so without a parent the leaf is back at its own (5,
    // 7).
    EXPECT_EQ(leaf.getAbsolutePosition(), Vector(5, 7));

    middle.add(&leaf);
    container.removeAll();
    EXPECT_EQ(middle.getParent(), nullptr);
    EXPECT_EQ(container.getComponentCount(), 0u);
    // Unlike remove(), removeAll() leaves the absolute positions as they were, (101 + 10, 52 + 10)
    // for middle. The leaf is still a child of middle and stays at (116, 69).
    EXPECT_EQ(middle.getAbsolutePosition(), Vector(111, 62));
    EXPECT_EQ(leaf.getAbsolutePosition(), Vector(116, 69));
}

TEST_F(GUIContainerTest, DrawsBackToFrontAndOffersInputFrontToBack) {
    ComponentProbe a("A", Vector(100, 100), Vector(200, 200), &journal);
    ComponentProbe b("B", Vector(150, 150), Vector(200, 200), &journal);
    ComponentProbe c("C", Vector(200, 200), Vector(200, 200), &journal);
    a.color = Color(1, 0, 0, 1);
    b.color = Color(0, 1, 0, 1);
    c.color = Color(0, 0, 1, 1);
    addAll({&a, &b, &c});
    const veltrane::test::ScreenImage frame = drawFrame("ContainerDrawsBackToFront");
    EXPECT_EQ(journal, (Names{"container.render", "A.render", "B.render", "C.render"}));
    // The squares overlap along the diagonal, so each point shows the frontmost of those covering
    // it: A alone at 120, B over A at 170, C over both at 250, and the cleared background at 50.
    EXPECT_EQ(frame.at(120, 120), (Pixel{255, 0, 0}));
    EXPECT_EQ(frame.at(170, 170), (Pixel{0, 255, 0}));
    EXPECT_EQ(frame.at(250, 250), (Pixel{0, 0, 255}));
    EXPECT_EQ(frame.at(50, 50), (Pixel{0, 0, 0}));

    journal.clear();
    // The qualified call runs Container's own walk directly instead of the probe's version, so the
    // container does not appear in the journal itself.
    EXPECT_FALSE(container.Container::handleInput());
    EXPECT_EQ(journal, (Names{"C.input", "B.input", "A.input"}));
    journal.clear();
    b.consumes = true;
    EXPECT_TRUE(container.Container::handleInput());
    // C is in front and has declined already; B takes the event, so A is not asked.
    EXPECT_EQ(journal, (Names{"C.input", "B.input"}));
}

TEST_F(GUIContainerTest, AChildMayDeleteSiblingsAndItselfWhileTheWalksGoOn) {
    ComponentProbe back("back", Vector(100, 100), Vector(100, 100), &journal);
    back.color = Color(1, 0, 0, 1);
    auto middle = std::make_unique<ComponentProbe>("middle", Vector(250, 100), Vector(100, 100), &journal);
    middle->color = Color(0, 1, 0, 1);
    // Builds the same front child twice, because the first one is deleted during the input walk
    // and the drawing walk needs another.
    const auto makeFront = [this] {
        auto made = std::make_unique<ComponentProbe>("front", Vector(400, 100), Vector(100, 100), &journal);
        made->color = Color(0, 0, 1, 1);
        return made;
    };
    std::unique_ptr<ComponentProbe> front = makeFront();
    addAll({&back, middle.get(), front.get()});
    // The front child was asked already; the middle one declines after deleting it.
    middle->onInput = [&] { front.reset(); };
    // The walk must still reach the back child although the list became shorter under it.
    EXPECT_FALSE(container.Container::handleInput());
    EXPECT_EQ(journal, (Names{"front.input", "middle.input", "back.input"}));
    EXPECT_EQ(namesOf(container.components), (Names{"back", "middle"}));

    // While drawing: the middle child deletes the one still to come, then itself.
    front = makeFront();
    container.add(front.get());
    // The middle child is reset last, as it owns the onRender that is running.
    middle->onRender = [&] {
        front.reset();
        middle.reset();
    };
    const veltrane::test::ScreenImage frame = drawFrame("ContainerWalksOnAfterDeletions");
    EXPECT_EQ(journal, (Names{"container.render", "back.render", "middle.render"}));
    EXPECT_EQ(namesOf(container.components), Names{"back"});
    EXPECT_EQ(frame.at(150, 150), (Pixel{255, 0, 0}));
    // The middle child had been drawn by the time it was deleted, so its square stays in the
    // frame. The front one was gone before its turn and leaves (450, 150) black.
    EXPECT_EQ(frame.at(300, 150), (Pixel{0, 255, 0}));
    EXPECT_EQ(frame.at(450, 150), (Pixel{0, 0, 0}));
}

TEST_F(GUIContainerTest, HiddenDisabledAndOffScreenChildren) {
    // Needed by setAlpha(), which throws without a root.
    InspectableGUI root;
    ComponentProbe hidden("hidden", Vector(10, 10), Vector(100, 100), &journal);
    hidden.color = Color(1, 1, 1, 1);
    hidden.setAlpha(0.3f);
    // Hidden, but with an alpha of 0.3 still left to fade out, so it goes on being drawn. The
    // child named gone has reached 0 and is skipped.
    hidden.setShown(false, false);
    ComponentProbe disabled("disabled", Vector(200, 10), Vector(100, 100), &journal);
    disabled.color = Color(1, 1, 0, 1);
    disabled.setEnabled(false);
    ComponentProbe gone("gone", Vector(400, 10), Vector(100, 100), &journal);
    gone.color = Color(0, 1, 1, 1);
    gone.setAlpha(0);
    gone.setShown(false, false);
    ComponentProbe far("far", Vector(2000, 0), Vector(100, 100), &journal);
    ContainerProbe farContainer("farContainer", Vector(2000, 0), Vector(100, 100), &journal);
    ContainerProbe neverCulled("neverCulled", Vector(2000, 0), Vector(100, 100), &journal);
    neverCulled.setNeverCulled(true);
    // The last three lie at x = 2000, far beyond the right edge of the screen. Only the one marked
    // as never culled is still visited.
    addAll({&hidden, &disabled, &gone, &far, &farContainer, &neverCulled});
    const veltrane::test::ScreenImage frame = drawFrame("ContainerDrawsFadingAndDisabledChildren");
    EXPECT_EQ(journal, (Names{"container.render", "hidden.render", "disabled.render", "neverCulled.render"}));
    // White at 0.3 over black.
    EXPECT_NEAR(frame.at(50, 50).red, 77, 1);
    EXPECT_EQ(frame.at(250, 50), (Pixel{255, 255, 0}));
    EXPECT_EQ(frame.at(450, 50), (Pixel{0, 0, 0}));

    journal.clear();
    EXPECT_FALSE(container.Container::handleInput());
    // Being drawn is not enough to be asked: the hidden child, though still fading, and the
    // disabled one are both passed over.
    EXPECT_EQ(journal, Names{"neverCulled.input"});

    // With no child to ask, the container's own switch answers.
    ContainerProbe empty("empty", Vector(0, 0), Vector(10, 10));
    EXPECT_FALSE(empty.Container::handleInput());
    empty.setBlockingInput(true);
    EXPECT_TRUE(empty.Container::handleInput());
}

TEST_F(GUIContainerTest, DeletedChildrenAndContainersLeaveNoLinksBehind) {
    auto doomed = std::make_unique<ComponentProbe>("doomed", Vector(0, 0), Vector(10, 10));
    ComponentProbe kept("kept", Vector(0, 0), Vector(10, 10));
    container.add(doomed.get());
    container.add(&kept);
    // Deleting a child directly, without remove(), must take it off its container's list as well.
    doomed.reset();
    EXPECT_EQ(container.getComponentCount(), 1u);
    EXPECT_EQ(namesOf(container.components), Names{"kept"});

    auto box = std::make_unique<ContainerProbe>("box", Vector(10, 10), Vector(50, 50));
    ComponentProbe inside("inside", Vector(5, 5), Vector(10, 10));
    box->add(&inside);
    container.add(box.get());
    // Both links have to go: the child's pointer to its parent and the outer container's entry for
    // the box.
    box.reset();
    EXPECT_EQ(inside.getParent(), nullptr);
    EXPECT_EQ(namesOf(container.components), Names{"kept"});
    // Moving the orphan must not reach the freed container.
    inside.move(Vector(1, 1));
    // Worked out from the child's own position alone, (5, 5) + (1, 1), with nothing left of the
    // box's (10, 10).
    EXPECT_EQ(inside.getAbsolutePosition(), Vector(6, 6));
    // An orphan is an ordinary component again and can join another container.
    container.add(&inside);
    EXPECT_EQ(container.getComponentCount(), 2u);
}

}  // namespace
}  // namespace nuvra::gui::test
