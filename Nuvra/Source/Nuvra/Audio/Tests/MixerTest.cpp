/*
 * Checks how the mixer hands out its limited sources, computes gains and positions, and starts and
 * ends sounds. Calls to playSound and playSoundAt only queue; the following update sorts the
 * sounds, drops those beyond 31 and starts the rest, so the tests look at getSounds and the OpenAL
 * sources after an update. Sounds are told apart by their tags, and a source of -1 marks a sound
 * that has not started.
 */
#include <AL/al.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "AudioFixture.h"
#include "Nuvra/Core/Exception.h"

namespace nuvra::audio::test {
namespace {

using core::Vector;
using ::testing::ElementsAre;
using ::testing::FloatNear;
using ::testing::Pointwise;

class MixerTest : public AudioFixture {
protected:
    // Five seconds keep a tone playing through the checks, so a sound missing from the list was
    // dropped and did not just finish.
    void SetUp() override { writeTone("Sounds", "Tone", monoSeconds(5)); }

    // Hides the fixture's method to give the Effects group a volume first; asking for a group that
    // was never set logs a warning and falls back to the master.
    SoundManager& loadSounds() {
        mixer().setVolume(1, "Effects");
        return AudioFixture::loadSounds();
    }

    std::vector<std::string> tagsOfSounds() {
        std::vector<std::string> tags;
        for (const Playback& sound : mixer().getSounds()) {
            tags.push_back(sound.tag);
        }
        return tags;
    }

    // Both ends are included: numbers(1, 3) gives "1", "2", "3", matching the tags the tests
    // assign.
    std::vector<std::string> numbers(int first, int last) {
        std::vector<std::string> texts;
        for (int number = first; number <= last; ++number) {
            texts.push_back(std::to_string(number));
        }
        return texts;
    }

    void expectEverySoundPlaysOnItsOwnSource() {
        std::set<ALint> sources;
        for (const Playback& sound : mixer().getSounds()) {
            EXPECT_EQ(getSourceInteger(sound.source, AL_SOURCE_STATE), AL_PLAYING) << sound.tag;
            sources.insert(sound.source);
        }
        // The set swallows duplicates, so two sounds sharing a source make it smaller than the
        // list.
        EXPECT_EQ(sources.size(), mixer().getSounds().size());
        EXPECT_EQ(sources.count(-1), 0u);
    }
};

TEST_F(MixerTest, KeepsTheFirst31SoundsQueuedInOneFrame) {
    loadSounds();
    for (const std::string& tag : numbers(1, 33)) {
        mixer().playSound("sTone", "Effects", false, tag);
    }
    mixer().update();
    // Sounds at equal distance keep the order they were queued in, so 32 and 33 are the ones to
    // go.
    EXPECT_EQ(tagsOfSounds(), numbers(1, 31));
    expectEverySoundPlaysOnItsOwnSource();
}

TEST_F(MixerTest, DropsAPositionalSoundBeforeSoundsWithoutPosition) {
    loadSounds();
    // Queued first, yet it is the one dropped out of 32: it lies 2 units away, while sounds
    // without position play at the listener.
    mixer().playSoundAt("sTone", Vector(2, 0, 0), "Effects", false, "positional");
    for (const std::string& tag : numbers(1, 31)) {
        mixer().playSound("sTone", "Effects", false, tag);
    }
    mixer().update();
    EXPECT_EQ(tagsOfSounds(), numbers(1, 31));
}

TEST_F(MixerTest, ANearerSoundTakesTheSourceOfTheFarthest) {
    loadSounds();
    for (int distance = 1; distance <= 31; ++distance) {
        mixer().playSoundAt("sTone", Vector(0, static_cast<float>(distance), 0), "Effects", false,
                            std::to_string(distance));
    }
    mixer().update();
    expectEverySoundPlaysOnItsOwnSource();
    // The list runs from nearest to farthest, so the last entry is the sound at distance 31.
    const ALint farthestSource = mixer().getSounds().back().source;

    mixer().playSoundAt("sTone", Vector(0.5f, 0, 0), "Effects", false, "near");
    mixer().update();
    // At distance 0.5 the new sound sorts to the front and pushes out "31", leaving "near" and 1
    // to 30.
    std::vector<std::string> expected = numbers(1, 30);
    expected.insert(expected.begin(), "near");
    EXPECT_EQ(tagsOfSounds(), expected);
    // No source is free, so the new sound can only start on the one that "31" gave up.
    EXPECT_EQ(mixer().getSounds().front().source, farthestSource);
    expectEverySoundPlaysOnItsOwnSource();
}

TEST_F(MixerTest, GainIsTheGroupVolumeTimesTheMasterVolume) {
    loadSounds();
    mixer().setVolume(0.8f, "");
    mixer().setVolume(0.5f, "Announcer");
    mixer().playSound("sTone", "Announcer", false, "");
    mixer().playSound("sTone", "", false, "");
    mixer().update();
    const ALuint announcer = mixer().getSounds().front().source;
    const ALuint master = mixer().getSounds().back().source;
    auto gain = [](ALuint source) {
        float value = -1;
        alGetSourcef(source, AL_GAIN, &value);
        return value;
    };
    // 0.5 for the group times 0.8 for the master.
    EXPECT_FLOAT_EQ(gain(announcer), 0.4f);
    // The empty name is the master itself, which then counts as group and as master: 0.8 * 0.8 =
    // 0.64.
    EXPECT_FLOAT_EQ(gain(master), 0.64f);

    // A volume change also reaches sounds already playing, at the next update: 0.25 * 0.8 = 0.2.
    mixer().setVolume(0.25f, "Announcer");
    mixer().update();
    EXPECT_FLOAT_EQ(gain(announcer), 0.2f);
    EXPECT_TRUE(entriesWith("Warning").empty());
}

TEST_F(MixerTest, VolumesStayWithinZeroAndOneAndUnknownGroupsFallBackToTheMaster) {
    // Values outside the range are clamped without a warning: 3 becomes 1 and -1 becomes 0.
    mixer().setVolume(3, "Effects");
    mixer().setVolume(-1, "Music");
    mixer().setVolume(0.8f, "");
    EXPECT_FLOAT_EQ(mixer().getVolume("Effects"), 1);
    EXPECT_FLOAT_EQ(mixer().getVolume("Music"), 0);
    EXPECT_TRUE(entriesWith("Warning").empty());

    // No volume was ever set for "Voice", so the master's 0.8 comes back along with a single
    // warning.
    EXPECT_FLOAT_EQ(mixer().getVolume("Voice"), 0.8f);
    const std::vector<std::string> warnings = entriesWith("Warning");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings.front(), ::testing::HasSubstr("Mixer::getVolume("));
    EXPECT_THAT(warnings.front(), ::testing::EndsWith(": Warning: Unknown volume name \"Voice\"."));
}

TEST_F(MixerTest, PlacesListenerAndSourcesInScaledUnits) {
    loadSounds();
    mixer().setPositionScale(0.0025f);
    mixer().playSoundAt("sTone", Vector(4, 3, 0), "Effects", false, "positional");
    mixer().playSound("sTone", "Effects", false, "listener");
    // The listener moves after the sounds are queued but before the update, and the update works
    // with the new position.
    mixer().setListenerOrientation(Vector(0, -1, 0), Vector(0, 0, 1));
    mixer().setListenerPosition(Vector(10, 0, 0));
    mixer().update();

    const Playback& positional = mixer().getSounds().back();
    const Playback& atListener = mixer().getSounds().front();
    ASSERT_EQ(positional.tag, "positional");
    // Distance is measured in unscaled units: from (4, 3, 0) to (10, 0, 0) it is the root of 36 +
    // 9, about 6.7082.
    EXPECT_NEAR(positional.distance, 6.7082f, 1e-4f);
    // Positions reach OpenAL multiplied by the scale: 4 * 0.0025 = 0.01 and 3 * 0.0025 = 0.0075.
    // The sound without position gets the listener's 10 * 0.0025 = 0.025.
    EXPECT_THAT(getSourceVector(positional.source, AL_POSITION),
                Pointwise(FloatNear(1e-6f), {0.01f, 0.0075f, 0.0f}));
    EXPECT_THAT(getSourceVector(atListener.source, AL_POSITION),
                Pointwise(FloatNear(1e-6f), {0.025f, 0.0f, 0.0f}));

    std::vector<float> listener(3, -1);
    alGetListenerfv(AL_POSITION, listener.data());
    EXPECT_THAT(listener, Pointwise(FloatNear(1e-6f), {0.025f, 0.0f, 0.0f}));
    // OpenAL returns six values here, the forward vector followed by the up vector; both carry the
    // scale too.
    std::vector<float> orientation(6, -1);
    alGetListenerfv(AL_ORIENTATION, orientation.data());
    EXPECT_THAT(orientation, Pointwise(FloatNear(1e-6f), {0.0f, -0.0025f, 0.0f, 0.0f, 0.0f, 0.0025f}));
}

TEST_F(MixerTest, StopSoundsDropsQueuedSoundsAtOnceAndPlayingOnesAtTheNextUpdate) {
    loadSounds();
    mixer().playSound("sTone", "Effects", false, "playing");
    mixer().update();
    // Remembered now, because the sound leaves the list before the state of its source is checked.
    const ALuint source = mixer().getSounds().front().source;
    mixer().playSound("sTone", "Effects", false, "queued");

    mixer().stopSounds();
    EXPECT_EQ(tagsOfSounds(), std::vector<std::string>{"playing"});
    EXPECT_TRUE(mixer().isSoundPlaying());
    mixer().update();
    EXPECT_FALSE(mixer().isSoundPlaying());
    EXPECT_EQ(getSourceInteger(source, AL_SOURCE_STATE), AL_STOPPED);
}

TEST_F(MixerTest, SoundsQueuedBeforeTheSoundManagerStartAtTheFirstUpdateAfterIt) {
    mixer().playSound("sTone", "Effects", false, "1");
    mixer().playSoundAt("sTone", Vector(3, 0, 0), "Effects", false, "2");
    mixer().update();
    ASSERT_EQ(tagsOfSounds(), numbers(1, 2));
    // Without a sound manager the update keeps the sounds waiting in the list and gives them no
    // source.
    EXPECT_EQ(mixer().getSounds().front().source, -1);

    loadSounds();
    mixer().update();
    EXPECT_EQ(tagsOfSounds(), numbers(1, 2));
    expectEverySoundPlaysOnItsOwnSource();
}

TEST_F(MixerTest, ASecondInitSoundDiscardsTheSoundsAndRebuildsThePool) {
    loadSounds();
    mixer().playSound("sTone", "Effects", false, "before");
    mixer().update();

    mixer().initSound();
    EXPECT_FALSE(mixer().isSoundPlaying());
    // All 31 have to start, which shows that the discarded sound no longer takes up a place in the
    // pool.
    for (const std::string& tag : numbers(1, 31)) {
        mixer().playSound("sTone", "Effects", false, tag);
    }
    mixer().update();
    EXPECT_EQ(tagsOfSounds(), numbers(1, 31));
    expectEverySoundPlaysOnItsOwnSource();
}

TEST_F(MixerTest, ASilentSoundAndATonePlayOnSourcesOfTheirOwn) {
    SoundManager& sounds = loadSounds();
    sounds.add("sMissing", new Sound("sMissing", directory / "Sounds/Missing.ogg"));
    mixer().playSound("sMissing", "Effects", false, "missing");
    mixer().playSound("sTone", "Effects", false, "tone");
    mixer().update();
    ASSERT_EQ(mixer().getSounds().size(), 2u);
    EXPECT_NE(mixer().getSounds().front().source, mixer().getSounds().back().source);

    // The silent sound has nothing to play, so this update removes it while the tone goes on.
    mixer().update();
    ASSERT_EQ(tagsOfSounds(), std::vector<std::string>{"tone"});
    const ALuint tone = mixer().getSounds().front().source;
    EXPECT_EQ(getSourceInteger(tone, AL_SOURCE_STATE), AL_PLAYING);
    // The tone's source must still hold the tone's buffer, untouched by the start and removal of
    // the silent sound.
    EXPECT_EQ(getSourceInteger(tone, AL_BUFFER), static_cast<ALint>(sounds.get("sTone").getBuffer()));
}

TEST_F(MixerTest, ASoundWithoutResourceIsAnErrorWhenItStarts) {
    loadSounds();
    mixer().playSound("sNothing", "Effects", false, "");
    // Queuing does not look the name up; the missing resource only comes to light when the update
    // tries to start the sound.
    EXPECT_TRUE(entriesWith("Error").empty());
    EXPECT_THROW(mixer().update(), core::Exception);
    EXPECT_EQ(entriesWith("Error: \"sNothing\" does not exist.").size(), 1u);
    // The failed sound is still in the list after the exception, without a source.
    EXPECT_EQ(mixer().getSounds().front().source, -1);
}

TEST_F(MixerTest, WithoutAnAudioDeviceSoundsAndMusicStillComeAndGo) {
    if (!useDriver("no-such-backend")) {
        GTEST_SKIP() << "needs a process of its own";
    }
    writeTone("Music", "Tone", monoSeconds(1));
    loadSounds();
    loadMusic();
    const std::vector<std::string> warnings = entriesWith("Warning");
    // The mixer's constructor warns once; loading sounds and music without a device adds nothing.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings.front(),
                ::testing::EndsWith("Mixer::Mixer(): Warning: Could not initialize audio system."));

    mixer().playSound("sTone", "Effects", false, "");
    mixer().playSoundAt("sTone", Vector(5, 0, 0), "Effects", false, "");
    mixer().playMusic("mTone", "Music");
    mixer().update();
    EXPECT_TRUE(mixer().isSoundPlaying());
    // The sounds and the music must leave the list through updates alone, or game code waiting for
    // their end would hang.
    EXPECT_TRUE(updateUntil([this] { return !mixer().isSoundPlaying() && !mixer().isMusicPlaying(); }));
}

}  // namespace
}  // namespace nuvra::audio::test
