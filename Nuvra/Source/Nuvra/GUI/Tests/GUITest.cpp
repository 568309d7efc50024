/*
 * Checks the root of the component tree: its request queue, its set of updaters, the stacking
 * order, the hover with its hint, the polled screen and what remains after a deletion. Components
 * ask for changes by posting messages, which wait until dispatchMessages, or the dispatch at the
 * end of update, carries them out. Many checks therefore come in pairs, one before the dispatch
 * and one after. Probes count the calls they get, and an EventLog shows which events were sent and
 * in what order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <unordered_set>

#include "Nuvra/GUI/Tests/GUIFixture.h"

namespace nuvra::gui::test {
namespace {

using core::Message;
using core::Messenger;
using core::Vector;
using Events = std::vector<std::string>;
using Names = std::vector<std::string>;

class GUIRootTest : public GUIFixture {
protected:
    // Gives the base pointer that messages carry as sender and receiver; the root fits too, being
    // a component itself.
    const Messenger* messengerOf(const Component& component) { return &component; }
    // Reads the queue without dispatching it, so a check leaves the pending requests in place.
    std::vector<std::string> queuedNames() {
        std::vector<std::string> names;
        for (const Message& message : root().messages) {
            names.push_back(message.getName());
        }
        return names;
    }

    // The updaters beside the root's own context menu and hint box.
    std::unordered_set<Component*> componentUpdaters() {
        // A copy, so that the erasing below leaves the root's own set untouched.
        std::unordered_set<Component*> others = root().updaters;
        others.erase(root().contextMenu.get());
        others.erase(root().hintBox.get());
        return others;
    }

    void SetUp() override {
        GUIFixture::SetUp();
        rootHolder = std::make_unique<InspectableGUI>();
        // The root's own parts join the updaters first.
        root().dispatchMessages();
    }
    void makeNewRoot() {
        // The old root is destroyed first. Assigning alone would build the new one while the old
        // still existed, though components reach a single root.
        rootHolder.reset();
        rootHolder = std::make_unique<InspectableGUI>();
    }
    void TearDown() override {
        rootHolder.reset();
        GUIFixture::TearDown();
    }
    InspectableGUI& root() { return *rootHolder; }

    // Made once the window has its size.
    std::unique_ptr<InspectableGUI> rootHolder;
};

TEST_F(GUIRootTest, TheRootCoversTheVirtualResolutionAndIsTheOneEveryComponentReaches) {
    EXPECT_EQ(root().getPosition(), Vector(0, 0));
    EXPECT_EQ(root().getSize(), Vector(1024, 768));
    EXPECT_EQ(root().getAlpha(), 1);
    for (unsigned int system : {GUI::AUDIO, GUI::INPUT, GUI::NETWORK, GUI::RENDER}) {
        EXPECT_TRUE(root().isSystemEnabled(system)) << system;
    }
    // Zero names no system, so it does not count as enabled.
    EXPECT_FALSE(root().isSystemEnabled(0));
    Component component(Vector(0, 0), Vector(1, 1));
    EXPECT_EQ(&component.getGUI(), &root());
    EXPECT_TRUE(root().areHintsEnabled());
    EXPECT_FALSE(root().isQuitting());

    // Its own menu and hint box ask to be updated; both start hidden and transparent.
    makeNewRoot();
    // The new root has not dispatched yet, unlike the one from SetUp, so its first requests can
    // still be read from the queue.
    std::vector<std::pair<std::string, const Messenger*>> requests;
    for (const Message& message : root().messages) {
        requests.emplace_back(message.getName(), message.getSender());
    }
    using Request = std::pair<std::string, const Messenger*>;
    // The hint box asks twice, but the updaters are a set: three requests leave two entries.
    EXPECT_EQ(requests, (std::vector<Request>{{"InsertUpdater", root().contextMenu.get()},
                                              {"InsertUpdater", root().hintBox.get()},
                                              {"InsertUpdater", root().hintBox.get()}}));
    root().dispatchMessages();
    EXPECT_EQ(root().updaters,
              (std::unordered_set<Component*>{root().contextMenu.get(), root().hintBox.get()}));
    EXPECT_FALSE(root().getContextMenu().isShown());
    EXPECT_EQ(root().getContextMenu().getAlpha(), 0);
    EXPECT_EQ(root().getContextMenu().getSize(), Vector(120, 20));
    EXPECT_FALSE(root().hintBox->isShown());
    EXPECT_EQ(root().hintBox->getAlpha(), 0);
    EXPECT_EQ(root().hintBox->getFadeTime(), 125u);
    EXPECT_EQ(root().hintBox->getParent(), nullptr);
    EXPECT_EQ(root().hintLabel->getParent(), root().hintBox.get());
    EXPECT_EQ(root().hintLabel->getPosition(), Vector(5, 2));
    EXPECT_EQ(root().hintLabel->getAlignment(), 3u);
    EXPECT_EQ(root().hintOffset, Vector(14, 14));
    // The menu and the hint box belong to the root without being its children, so the count starts
    // at zero.
    EXPECT_EQ(root().getComponentCount(), 0u);
}

TEST_F(GUIRootTest, EveryResizeIsAnnouncedAndTheTreeOutlivesTheRoot) {
    EventLog log;
    root().connect(&log);
    root().setSize(Vector(900, 700));
    // Setting the same size again is announced as well; the root does not compare it with the old
    // one.
    root().setSize(Vector(900, 700));
    EXPECT_EQ(log.take(), (Events{"Resized", "Resized"}));
    EXPECT_EQ(root().getSize(), Vector(900, 700));

    // The client owns the children and the screen: they stay when the root goes.
    Container screen(Vector(0, 0), Vector(900, 700));
    Component child(Vector(10, 10), Vector(20, 20));
    screen.add(&child);
    root().add(&screen);
    root().setScreen(&screen);
    // From here on root() has nothing to refer to and must not be called; TearDown copes, as
    // resetting an empty holder does nothing.
    rootHolder.reset();
    EXPECT_EQ(screen.getParent(), nullptr);
    // Just the root's direct child loses its parent; the links further down stay whole.
    EXPECT_EQ(child.getParent(), &screen);
    EXPECT_EQ(screen.getComponentCount(), 1u);
    // Changing the alpha needs the root, as it may have to post an updater request, so without one
    // it fails.
    EXPECT_THAT(failureOf([&] { child.setAlpha(0.5f); }), ::testing::EndsWith("GUI not available."));
}

TEST_F(GUIRootTest, RequestsTakeEffectOnlyWhenTheRootDispatchesThem) {
    ComponentProbe component("component", Vector(0, 0), Vector(10, 10));
    component.setAlpha(0.5f);
    ASSERT_EQ(root().messages.size(), 1u);
    // Refers to an element of the queue, so it may be used only up to the dispatch below.
    const Message& request = root().messages.front();
    EXPECT_TRUE(request.is("InsertUpdater"));
    EXPECT_EQ(request.getSender(), messengerOf(component));
    EXPECT_EQ(request.getReceiver(), messengerOf(root()));
    EXPECT_EQ(request.getData(), nullptr);
    EXPECT_TRUE(componentUpdaters().empty());

    component.setAlpha(0.5f);
    root().dispatchMessages();
    EXPECT_TRUE(root().messages.empty());
    EXPECT_EQ(componentUpdaters().size(), 1u);
    // The component was never added to the root as a child; being in the updaters is enough to be
    // updated.
    root().update(10);
    EXPECT_EQ(component.updates, 1);

    // The flag was already off, so nothing is posted.
    component.setAlwaysUpdated(false);
    EXPECT_TRUE(root().messages.empty());
    component.setAlpha(-1);
    EXPECT_EQ(queuedNames(), Names{"RemoveUpdater"});
    root().dispatchMessages();
    EXPECT_TRUE(componentUpdaters().empty());

    // The toggle's own request arrives in the same dispatch.
    root().postMessage(Message("ToggleProgressive", &component, &root(), nullptr));
    root().dispatchMessages();
    EXPECT_TRUE(component.isAlwaysUpdated());
    EXPECT_EQ(root().updaters.count(&component), 1u);
    EXPECT_TRUE(root().messages.empty());
    root().postMessage(Message("ToggleProgressive", &component, &root(), nullptr));
    root().dispatchMessages();
    EXPECT_FALSE(component.isAlwaysUpdated());
    EXPECT_TRUE(componentUpdaters().empty());

    // Without a receiver nothing is queued; other names and strangers are ignored.
    root().postMessage(Message("InsertUpdater", &component, nullptr, nullptr));
    EXPECT_TRUE(root().messages.empty());
    // A plain Messenger is no Component, so it cannot become an updater even though the message
    // name is right.
    Messenger stranger;
    root().postMessage(Message("InsertUpdater", &stranger, &root(), nullptr));
    root().postMessage(Message("Insert", &component, &root(), nullptr));
    root().dispatchMessages();
    EXPECT_TRUE(componentUpdaters().empty());
}

TEST_F(GUIRootTest, QueuedMessagesReachTheirReceiversInOrderAfterTheUpdaters) {
    ComponentProbe first("first", Vector(0, 0), Vector(10, 10));
    ComponentProbe second("second", Vector(0, 0), Vector(10, 10));
    EventLog log;
    log.listenTo(first, "first");
    log.listenTo(second, "second");
    first.setAlwaysUpdated(true);
    // The updaters run before the queue is dispatched, so this pass merely admits the probe; its
    // first update comes with the next one.
    root().update(0);
    // An updater that leaves from its own update is updated in that pass still.
    first.onUpdate = [&] {
        root().postMessage(Message("One", &first, &log, nullptr));
        root().postMessage(Message("Two", &second, &log, nullptr));
        // The removal is queued behind the two messages, so the pass delivers "One" and "Two" and
        // then drops the probe, which the last update no longer reaches.
        first.setAlwaysUpdated(false);
    };
    root().update(10);
    EXPECT_EQ(first.updates, 1);
    EXPECT_EQ(log.take(), (Events{"first:One", "second:Two"}));
    root().update(10);
    EXPECT_EQ(first.updates, 1);
    EXPECT_EQ(log.take(), Events{});
}

// The tree is root[X, P], P[Q, Y] and Q[B, C], listed back-most first. Raising B moves B within Q
// and Q within P, but stops there while P does not pass the request on. With P passing it on,
// raising C also moves P in front of X.
TEST_F(GUIRootTest, BringingToFrontClimbsWhileContainersPassTheRequestOn) {
    ContainerProbe x("X", Vector(0, 0), Vector(10, 10));
    ContainerProbe p("P", Vector(0, 0), Vector(10, 10));
    ContainerProbe q("Q", Vector(0, 0), Vector(10, 10));
    ContainerProbe y("Y", Vector(0, 0), Vector(10, 10));
    ComponentProbe b("B", Vector(0, 0), Vector(10, 10));
    ComponentProbe c("C", Vector(0, 0), Vector(10, 10));
    root().add(&x);
    root().add(&p);
    p.add(&q);
    p.add(&y);
    q.add(&b);
    q.add(&c);
    p.setPropagatesBringToFront(false);
    EXPECT_TRUE(q.propagatesBringToFront());

    b.bringToFront();
    // Nothing has moved yet, since raising is a queued request too.
    EXPECT_EQ(namesOf(q.components), (Names{"B", "C"}));
    EXPECT_EQ(namesOf(p.components), (Names{"Q", "Y"}));
    root().dispatchMessages();
    EXPECT_EQ(namesOf(q.components), (Names{"C", "B"}));
    EXPECT_EQ(namesOf(p.components), (Names{"Y", "Q"}));
    EXPECT_EQ(namesOf(root().components), (Names{"X", "P"}));

    x.bringToFront();
    root().dispatchMessages();
    EXPECT_EQ(namesOf(root().components), (Names{"P", "X"}));
    p.setPropagatesBringToFront(true);
    c.bringToFront();
    root().dispatchMessages();
    EXPECT_EQ(namesOf(q.components), (Names{"B", "C"}));
    EXPECT_EQ(namesOf(root().components), (Names{"X", "P"}));
}

TEST_F(GUIRootTest, TheHoverFollowsThePointerAndCarriesTheHint) {
    Component a(Vector(0, 0), Vector(100, 100));
    Component b(Vector(200, 0), Vector(100, 100));
    root().add(&a);
    root().add(&b);
    // Set before the log listens, so no HintChanged shows up in the first check.
    b.setHint(video::Text("Hint of B"), false);
    EventLog log;
    log.listenTo(a, "A");
    log.listenTo(b, "B");

    EXPECT_TRUE(deliver(root(), motion(250, 50)));
    EXPECT_EQ(log.take(), (Events{"B:Hovered"}));
    EXPECT_EQ(root().getHint(), std::string("Hint of B"));
    EXPECT_TRUE(b.isHoveredComponent());
    // Still inside B, so the motion is taken but the hover does not change and no event follows.
    EXPECT_TRUE(deliver(root(), motion(260, 60)));
    EXPECT_EQ(log.take(), Events{});
    EXPECT_TRUE(deliver(root(), motion(50, 50)));
    // The old component hears of its loss before the new one hears of its gain.
    EXPECT_EQ(log.take(), (Events{"B:Unhovered", "A:Hovered"}));
    EXPECT_EQ(root().getHint(), std::string());
    EXPECT_TRUE(deliver(root(), motion(250, 50)));
    EXPECT_EQ(log.take(), (Events{"A:Unhovered", "B:Hovered"}));

    // A new hint shows at once while hovered; the hover ends where no component takes the pointer.
    b.setHint(video::Text("New"), false);
    EXPECT_EQ(root().getHint(), std::string("New"));
    // The point lies within the root but in neither child; the root does not become the hovered
    // component itself.
    EXPECT_FALSE(deliver(root(), motion(500, 500)));
    EXPECT_EQ(log.take(), (Events{"B:HintChanged", "B:Unhovered"}));
    EXPECT_EQ(root().getHoveredComponent(), nullptr);
    EXPECT_EQ(root().getHint(), std::string());
    EXPECT_FALSE(deliver(root(), key(SDL_KEYDOWN, SDLK_a)));

    b.hover();
    // Hovering what is already hovered sends nothing, so the log below holds a single Hovered.
    b.hover();
    b.clearHover();
    EXPECT_EQ(log.take(), (Events{"B:Hovered", "B:Unhovered"}));
    EXPECT_EQ(root().getHoveredComponent(), nullptr);
}

TEST_F(GUIRootTest, TheScreenIsPolledUntilItGoes) {
    auto screen = std::make_unique<ComponentProbe>("screen", Vector(0, 0), Vector(10, 10));
    // No screen is set yet, and polling must cope with that, just as it must after the screen's
    // deletion below.
    root().communicate();
    root().setScreen(screen.get());
    EXPECT_EQ(root().getScreen(), screen.get());
    root().communicate();
    EXPECT_EQ(screen->polls, 1);
    screen.reset();
    EXPECT_EQ(root().getScreen(), nullptr);
    root().communicate();
}

TEST_F(GUIRootTest, ADeletedComponentLeavesNothingBehindInTheRoot) {
    // Its request is still queued when it goes.
    auto fading = std::make_unique<ComponentProbe>("fading", Vector(0, 0), Vector(10, 10));
    ComponentProbe survivor("survivor", Vector(0, 0), Vector(10, 10));
    fading->setAlpha(0.5f);
    fading->bringToFront();
    survivor.setAlpha(0.5f);
    fading.reset();
    // The survivor's request is left; those of the deleted component went with it, so the dispatch
    // meets no dangling sender.
    EXPECT_EQ(root().messages.size(), 1u);
    root().update(10);
    EXPECT_EQ(componentUpdaters().size(), 1u);
    // The update before only admitted the survivor, so this is the first one it gets.
    root().update(10);
    EXPECT_EQ(survivor.updates, 1);

    // Or it is an updater already, and hovered, and a child of the root().
    auto hovered = std::make_unique<Component>(Vector(0, 0), Vector(100, 100));
    root().add(hovered.get());
    hovered->setAlwaysUpdated(true);
    root().update(10);
    EventLog log;
    // Listening without a label makes the events below bare names.
    log.listenTo(*hovered);
    ASSERT_TRUE(deliver(root(), motion(10, 10)));
    EXPECT_EQ(log.take(), Events{"Hovered"});
    const unsigned int children = root().getComponentCount();
    hovered.reset();
    // The destructor ends the hover itself, and listeners still hear of it while the component
    // goes.
    EXPECT_EQ(log.take(), Events{"Unhovered"});
    EXPECT_EQ(root().getHoveredComponent(), nullptr);
    EXPECT_EQ(root().getComponentCount(), children - 1);
    EXPECT_EQ(componentUpdaters().size(), 1u);
    root().update(10);
    // One update from the second pass, one from the pass that admitted the hovered component and
    // one from this last pass make three.
    EXPECT_EQ(survivor.updates, 3);
}

}  // namespace
}  // namespace nuvra::gui::test
