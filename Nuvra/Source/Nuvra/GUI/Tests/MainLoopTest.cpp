/*
 * Runs the root's main loop for a bounded number of passes and checks which steps run, in which
 * order and with what elapsed time. The flags given to the root choose among polling, input, sound
 * and drawing, while updates run regardless. Probes write their calls to one shared journal, and a
 * callback in a poll or an update ends the loop by setting the quitting flag. Within a pass the
 * poll and the input come before the update, the mixer and the drawing after it, so quitting from
 * an update cuts those last steps off.
 */
#include <AL/al.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Nuvra/Audio/Mixer.h"
#include "Nuvra/Audio/SoundManager.h"
#include "Nuvra/GUI/Tests/GUIFixture.h"
#include "Nuvra/Network/MessageType.h"
#include "Nuvra/Network/TCPClient.h"
#include "Nuvra/Network/TCPServer.h"
#include "Support/InstallationTree.h"
#include "ToneEncoder/ToneEncoder.h"

namespace nuvra::gui::test {
namespace {

using core::Singleton;
using core::Vector;
using Events = std::vector<std::string>;
using Names = std::vector<std::string>;

// The loop updates this same instance, so a sound queued here is one the loop would start.
audio::Mixer& mixer() { return Singleton<audio::Mixer>::getInstance(); }

// Whether an audio source of the mixer's has started: OpenAL Soft names its
// sources with small numbers.
bool anySourceStarted() {
    // Each name is tested first, since asking for the state of a name that is no source is an
    // OpenAL error. A sound that has played and stopped counts as well, because its source is then
    // no longer in the initial state.
    for (ALuint source = 1; source <= 256; ++source) {
        if (alIsSource(source) == AL_TRUE) {
            ALint state = AL_INITIAL;
            alGetSourcei(source, AL_SOURCE_STATE, &state);
            if (state != AL_INITIAL) {
                return true;
            }
        }
    }
    return false;
}

// A root made with the systems of the test, with the frame limiter off, a
// screen that journals its polls, a child that journals its drawing and input,
// and an updater that journals each pass and ends the loop after a number of
// them.
class MainLoopTest : public GUIFixture {
protected:
    // A test calls this before anything that uses the root, with the flags of the systems that the
    // loop should serve.
    void makeRoot(unsigned int systems) {
        root = std::make_unique<InspectableGUI>(systems);
        root->getFrameLimiter().setFrameRate(0);
        root->add(&screen);
        // Adding the screen puts it in the tree for input and drawing; naming it as the screen as
        // well makes it the one polled.
        root->setScreen(&screen);
        screen.add(&child);
        // The updater is added to no container. This flag alone brings it into the passes, so it
        // draws nothing and hears no input.
        pass.setAlwaysUpdated(true);
        // The updater takes part from the first pass on.
        root->dispatchMessages();
    }
    // The root goes while the fixture's own setup still stands. Left to the members' destruction,
    // it would go after the fixture's teardown.
    void TearDown() override {
        root.reset();
        GUIFixture::TearDown();
    }
    // The loop ends in the update of that pass.
    void quitInPass(int last) {
        // The count of updates already includes the one under way, so 20 ends the loop in the
        // twentieth update, with twenty counted.
        pass.onUpdate = [this, last] {
            if (pass.updates == last) {
                root->setQuitting(true);
            }
        };
    }
    long count(const std::string& walk) const { return std::count(journal.begin(), journal.end(), walk); }

    // A long sound "sTone", queued in the master group.
    void queueSound() {
        writeFile("Data/Sounds/.keep", "");
        veltrane::tone::Tone tone;
        // Five times the rate in frames makes five seconds, so the sound is still playing when a
        // test looks at it right after the start.
        tone.frames = 5 * tone.rate;
        veltrane::tone::ToneEncoder::write(path("Data/Sounds/Tone.ogg"), tone);
        Singleton<audio::SoundManager>::getInstance().addDirectory("../Data/Sounds/");
        mixer().setVolume(1, "");
        mixer().playSound("sTone", "", false, "queued");
    }
    // The sound queued last has a source, which plays.
    bool soundStarted() const {
        // The sound must have been queued before, as the last entry is read unchecked. A source of
        // -1 means that the mixer has not given it one yet; the state then stays initial and the
        // answer is false.
        const ALint source = mixer().getSounds().back().source;
        ALint state = AL_INITIAL;
        if (source >= 0) {
            alGetSourcei(static_cast<ALuint>(source), AL_SOURCE_STATE, &state);
        }
        return state == AL_PLAYING;
    }

    // The probes keep a pointer to the journal, so it is declared before them. The root comes last
    // and is destroyed before the components it holds.
    std::vector<std::string> journal;
    ContainerProbe screen{"screen", Vector(0, 0), Vector(1024, 768), &journal};
    ComponentProbe child{"child", Vector(0, 0), Vector(100, 100), &journal};
    ComponentProbe pass{"pass", Vector(0, 0), Vector(0, 0), &journal};
    std::unique_ptr<InspectableGUI> root;
};

TEST_F(MainLoopTest, AllSystemsPollTheNetworkThroughTheScreen) {
    const std::uint16_t port = veltrane::test::findFreePort();
    network::TCPServer& server = Singleton<network::TCPServer>::getInstance();
    server.init(port, 1, true);
    // A connection made before the server listens would only be refused.
    const auto listening = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    network::NetworkMessage notice = server.receiveMessage(network::TCPCommunicator::ANY_CONNECTION);
    // The server starts on its own time, so its notices are polled every 5 ms for up to 20
    // seconds. Other notices are dropped, and the assertion after the loop tells a start from a
    // timeout.
    while (notice.getType() != network::MessageType::ServerStarted &&
           std::chrono::steady_clock::now() < listening) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        notice = server.receiveMessage(network::TCPCommunicator::ANY_CONNECTION);
    }
    ASSERT_EQ(notice.getType(), network::MessageType::ServerStarted);
    network::TCPClient& client = Singleton<network::TCPClient>::getInstance();
    client.connect("127.0.0.1", port, 0);

    makeRoot(GUI::AUDIO | GUI::INPUT | GUI::NETWORK | GUI::RENDER);
    std::vector<unsigned short> received;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The loop ends in the pass after the one that received something, so that
    // a whole pass with input and drawing has run.
    bool receivedBefore = false;
    // The poll that receives something only remembers it, which lets its pass go on to the input
    // and the drawing. The next poll quits. The deadline ends the loop too, so a lost connection
    // fails the expectations instead of hanging the test.
    screen.onCommunicate = [&] {
        if (receivedBefore || std::chrono::steady_clock::now() > deadline) {
            root->setQuitting(true);
            return;
        }
        // Type 0 stands for an empty queue, so this takes all that is waiting.
        for (network::NetworkMessage message = client.receiveMessage(0); message.getType() != 0;
             message = client.receiveMessage(0)) {
            received.push_back(message.getType());
        }
        receivedBefore = !received.empty();
    };
    root->run();
    EXPECT_EQ(received, std::vector<unsigned short>{network::MessageType::Connected});
    EXPECT_GE(count("screen.render"), 1);
    EXPECT_GE(count("screen.input"), 1);
    server.quit();
}

TEST_F(MainLoopTest, InputAndRenderAloneNeitherPollNorPlay) {
    queueSound();
    makeRoot(GUI::INPUT | GUI::RENDER);
    quitInPass(20);
    root->run();
    EXPECT_EQ(screen.polls, 0);
    // The last pass quits in its update, which comes before the drawing, so 20 passes draw 19
    // times. Input comes before the update: the pointer motion of each pass arrives 20 times.
    EXPECT_EQ(count("screen.render"), 19);
    EXPECT_EQ(count("screen.input"), 20);
    EXPECT_EQ(mixer().getSounds().back().source, -1);
    // This asks OpenAL itself, besides the mixer's own record that the sound has no source.
    EXPECT_FALSE(anySourceStarted());
    // What the loop left out was all that kept the sound waiting.
    mixer().update();
    EXPECT_TRUE(soundStarted());
}

TEST_F(MainLoopTest, NoSystemsOnlyUpdateAndLeaveTheEventsQueued) {
    makeRoot(0);
    quitInPass(20);
    SDL_Event pushed = key(SDL_KEYDOWN, SDLK_a);
    ASSERT_EQ(SDL_PushEvent(&pushed), 0);
    root->run();
    EXPECT_EQ(pass.updates, 20);
    // The whole journal is compared, so a single poll, input or drawing of the screen would fail
    // this.
    EXPECT_EQ(journal, Names(20, "pass.update"));
    SDL_Event waiting{};
    // Peeking copies the event and leaves it queued. The first one waiting is the key pushed
    // above, so the loop neither took it nor put one before it.
    ASSERT_EQ(SDL_PeepEvents(&waiting, 1, SDL_PEEKEVENT, SDL_ALLEVENTS), 1);
    EXPECT_EQ(waiting.type, SDL_KEYDOWN);
    EXPECT_EQ(waiting.key.keysym.sym, SDLK_a);
}

TEST_F(MainLoopTest, AnInterruptedPassSkipsTheMixerAndTheDrawingAndStartsAgain) {
    makeRoot(GUI::AUDIO | GUI::NETWORK | GUI::RENDER);
    bool soundWaitedThroughPassFour = false;
    long drawnBeforePassFour = -1;
    pass.onUpdate = [&] {
        // Queued and interrupted in the same update, the sound could start only if the rest of
        // pass three still ran.
        if (pass.updates == 3) {
            queueSound();
            root->interruptPass();
        } else if (pass.updates == 4) {
            root->setQuitting(true);
        }
    };
    screen.onCommunicate = [&] {
        // The fourth poll is the first look after the interrupted pass: two drawings, from passes
        // one and two, and a sound still without a source.
        if (screen.polls == 4) {
            drawnBeforePassFour = count("screen.render");
            soundWaitedThroughPassFour = mixer().getSounds().back().source == -1;
        }
    };
    root->run();
    EXPECT_EQ(drawnBeforePassFour, 2);
    EXPECT_TRUE(soundWaitedThroughPassFour);
    const Names oneWholePass{"screen.communicate", "pass.update", "screen.render", "child.render"};
    Names expected;
    for (int whole = 0; whole < 2; ++whole) {
        expected.insert(expected.end(), oneWholePass.begin(), oneWholePass.end());
    }
    // Two whole passes give eight entries. Pass three, interrupted, and pass four, quitting, add a
    // poll and an update each, so twelve are expected.
    expected.insert(expected.end(),
                    {"screen.communicate", "pass.update", "screen.communicate", "pass.update"});
    EXPECT_EQ(journal, expected);
    // Quitting from the update left the mixer and the drawing out as well.
    EXPECT_EQ(mixer().getSounds().back().source, -1);
    EXPECT_TRUE(root->isQuitting());

    // Once it is no longer quitting the loop runs again.
    root->setQuitting(false);
    journal.clear();
    // The probe's counter goes on from the first run, so this callback quits at once instead of
    // waiting for a number.
    pass.onUpdate = [&] { root->setQuitting(true); };
    root->run();
    EXPECT_EQ(journal, (Names{"screen.communicate", "pass.update"}));
}

TEST_F(MainLoopTest, ClosingTheWindowQuitsAfterTheWholePassAndItsWait) {
    makeRoot(GUI::INPUT | GUI::RENDER);
    root->getFrameLimiter().setFrameRate(10);
    EventLog log;
    root->connect(&log);
    // The close request comes first in the queue, so the keys behind it show that the rest of the
    // queue is still delivered. The braces set the first member of the SDL_Event union, its type.
    for (const SDL_Event& event : {SDL_Event{SDL_QUIT}, key(SDL_KEYDOWN, SDLK_a), key(SDL_KEYUP, SDLK_a)}) {
        SDL_Event pushed = event;
        ASSERT_EQ(SDL_PushEvent(&pushed), 0);
    }
    root->run();
    EXPECT_EQ(log.take(), Events{"Quit"});
    // Both keys and the pass's own pointer motion reached the tree; the close request did not.
    EXPECT_EQ(count("screen.input"), 3);
    // A quit that comes with the input lets the pass finish, unlike one set in an update. At 10
    // passes a second the wait is 1000 / 10 = 100 ms, read from the test's tick source.
    EXPECT_EQ(pass.updates, 1);
    EXPECT_EQ(count("screen.render"), 1);
    EXPECT_EQ(ticks.getSleptTime(), 100u);
}

TEST_F(MainLoopTest, OnlyF4WithTheLeftAltKeyQuits) {
    struct Case {
        Uint8 type;
        SDLKey key;
        int modifiers;
        bool quits;
    };
    // The left Alt bit has to be among the modifiers, not alone: left Ctrl with left Alt quits,
    // left Ctrl or right Alt without it does not. The release of F4 and the press of F3 leave the
    // loop running.
    const Case cases[] = {
        {SDL_KEYDOWN, SDLK_F4, KMOD_LALT, true},   {SDL_KEYDOWN, SDLK_F4, KMOD_LCTRL | KMOD_LALT, true},
        {SDL_KEYDOWN, SDLK_F4, KMOD_LCTRL, false}, {SDL_KEYDOWN, SDLK_F4, KMOD_RALT, false},
        {SDL_KEYDOWN, SDLK_F4, KMOD_NONE, false},  {SDL_KEYUP, SDLK_F4, KMOD_LALT, false},
        {SDL_KEYDOWN, SDLK_F3, KMOD_LALT, false},
    };
    makeRoot(GUI::INPUT);
    EventLog log;
    root->connect(&log);
    for (const Case& tried : cases) {
        // The flag and the journal outlast a case, so both are reset, or a quitting case would
        // spoil the one after it.
        root->setQuitting(false);
        journal.clear();
        const bool consumed =
            deliver(*root, key(tried.type, tried.key, static_cast<SDLMod>(tried.modifiers)));
        SCOPED_TRACE(std::to_string(tried.key) + " with " + std::to_string(tried.modifiers));
        // The press that quits is consumed by the root, so the screen hears nothing of it; the
        // other keys are passed on to the screen once.
        EXPECT_EQ(consumed, tried.quits);
        EXPECT_EQ(root->isQuitting(), tried.quits);
        EXPECT_EQ(log.take(), tried.quits ? Events{"Quit"} : Events{});
        EXPECT_EQ(count("screen.input"), tried.quits ? 0 : 1);
    }
}

TEST_F(MainLoopTest, PassesSeeTheElapsedTimeWithinTheLimit) {
    // Set before the root is made, so that the first pass measures its 40 from 1000.
    ticks.set(1000);
    makeRoot(GUI::NETWORK);
    // Times are cut to 100 until the times handed out reach 250. After 40 + 100 + 100 = 240 the
    // limit still holds, the fourth pass brings 340, and the fifth gets its full 300.
    root->limitElapsedTime(100, 250);
    screen.onCommunicate = [&] { ticks.advance(screen.polls == 1 ? 40 : 300); };
    quitInPass(5);
    root->run();
    EXPECT_EQ(pass.elapsedTimes, (std::vector<unsigned int>{40, 100, 100, 100, 300}));

    // Across the wrap of the tick count.
    ticks.set(4294967200u);
    // The result is dropped; the call moves the last reading to 4294967200. From there it is 96 to
    // the wrap and 100 beyond it, 196 in unsigned arithmetic.
    root->getElapsedTime();
    ticks.set(100);
    EXPECT_EQ(root->getElapsedTime(), 196u);

    // A limit of nothing holds every pass still until a new limit comes.
    root->limitElapsedTime(0, 10);
    // Each query hands out 0, so the 10 are never used up and the limit cannot run out by itself.
    // The time held back is lost: once the limit is lifted, the next query gives 50, not 200.
    for (int query = 0; query < 3; ++query) {
        ticks.advance(50);
        EXPECT_EQ(root->getElapsedTime(), 0u);
    }
    root->limitElapsedTime(0, 0);
    ticks.advance(50);
    EXPECT_EQ(root->getElapsedTime(), 50u);
}

TEST_F(MainLoopTest, RequestsFromUpdatesTakeEffectAfterEveryUpdaterOfThePass) {
    makeRoot(GUI::INPUT | GUI::RENDER);
    ComponentProbe first("first", Vector(200, 0), Vector(10, 10));
    ComponentProbe second("second", Vector(300, 0), Vector(10, 10));
    ComponentProbe leaving("leaving", Vector(400, 0), Vector(10, 10));
    for (ComponentProbe* component : {&first, &second, &leaving}) {
        screen.add(component);
        component->setAlwaysUpdated(true);
    }
    root->dispatchMessages();
    Names posted;
    std::vector<Names> ordersSeen;
    // Builds the update callback of one component. In its first update it notes the order it sees,
    // asks to come to the front and adds its name to the list of requests, so the test need not
    // assume which updater runs first.
    auto bringToFront = [&](ComponentProbe& component) {
        return [&] {
            if (component.updates == 1) {
                ordersSeen.push_back(namesOf(screen.components));
                component.bringToFront();
                posted.push_back(component.getName());
            }
        };
    };
    first.onUpdate = bringToFront(first);
    second.onUpdate = bringToFront(second);
    leaving.onUpdate = [&] { leaving.setAlwaysUpdated(false); };
    quitInPass(3);
    root->run();

    const Names before{"child", "first", "second", "leaving"};
    // The second updater sees the old order although the first has already asked to be raised.
    EXPECT_EQ(ordersSeen, (std::vector<Names>{before, before}));
    Names after{"child", "leaving"};
    // Requests are carried out in the order they were made, so the one who asked last ends at the
    // back of the container's list, which is the front on the screen.
    after.insert(after.end(), posted.begin(), posted.end());
    EXPECT_EQ(namesOf(screen.components), after);
    // Leaving during its own first update, the component is gone from pass two on. The others
    // still get their third update, in the pass that quits.
    EXPECT_EQ(leaving.updates, 1);
    EXPECT_EQ(first.updates, 3);
}

}  // namespace
}  // namespace nuvra::gui::test
