/*
 * Follows a piece of music from its request through streaming to its end, and checks what Music
 * puts into its buffers. The mixer's update starts and removes pieces, while a music thread
 * refills the buffers of the playing source, so tests that wait for an end keep updating through
 * updateUntil. BrokenMusic makes decoding fail or throw on demand, to show how trouble on that
 * thread ends a piece or reaches the caller.
 */
#include <AL/al.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "AudioFixture.h"
#include "Nuvra/Core/Exception.h"
#include "Nuvra/Core/ExceptionManager.h"

namespace nuvra::audio::test {
namespace {

using namespace std::chrono_literals;

class MusicTest : public AudioFixture {
protected:
    // Gives 0 when no piece is listed. A piece that has not started has source -1, so callers
    // check isPlaying first where that matters.
    ALuint playingSource() {
        const Mixer::Playbacks musics = mixer().getMusics();
        return musics.empty() ? 0 : static_cast<ALuint>(musics.front().source);
    }

    // Demands exactly one listed piece, so a second one waiting beside it also fails the check.
    // The test for -1 comes before the query because -1 names no source.
    bool isPlaying(const std::string& name) {
        const Mixer::Playbacks musics = mixer().getMusics();
        return musics.size() == 1 && musics.front().name == name && musics.front().source != -1 &&
               getSourceInteger(musics.front().source, AL_SOURCE_STATE) == AL_PLAYING;
    }
};

// Buffers of mono 16-bit samples at 22050 Hz last 0.74 s each, so a music
// thread held up by a busy machine does not starve the source.
TEST_F(MusicTest, StopMusicRemovesAPieceNotYetStartedAtOnce) {
    writeTone("Music", "Tone", monoSeconds(3));
    loadMusic();
    mixer().playMusic("mTone", "Music");
    EXPECT_TRUE(mixer().isMusicPlaying());
    mixer().stopMusic();
    EXPECT_FALSE(mixer().isMusicPlaying());
}

TEST_F(MusicTest, MusicQueuedBeforeTheMusicManagerStartsAtTheFirstUpdateAfterIt) {
    writeTone("Music", "Tone", monoSeconds(3));
    mixer().playMusic("mTone", "Music");
    // No music manager exists yet, so this update cannot start the piece and must keep it for the
    // next one.
    mixer().update();
    loadMusic();
    ASSERT_TRUE(mixer().isMusicPlaying());
    mixer().update();
    EXPECT_TRUE(isPlaying("mTone"));
    // Three seconds are more than two buffers hold, so both are filled and queued at the start.
    EXPECT_EQ(getSourceInteger(playingSource(), AL_BUFFERS_QUEUED), 2);
}

TEST_F(MusicTest, OnePiecePlaysAtATimeAndAnotherStartsAfterAStop) {
    writeTone("Music", "First", monoSeconds(3));
    writeTone("Music", "Second", monoSeconds(3));
    loadMusic();
    mixer().playMusic("mFirst", "Music");
    mixer().playMusic("mSecond", "Music");
    mixer().update();
    EXPECT_TRUE(isPlaying("mFirst"));
    // Asking again while the first piece plays changes nothing; the request is not kept for later
    // either.
    mixer().playMusic("mSecond", "Music");
    mixer().update();
    EXPECT_TRUE(isPlaying("mFirst"));

    // After stopMusic a new piece is accepted at once, and a single update both ends the first and
    // starts the second.
    mixer().stopMusic();
    mixer().playMusic("mSecond", "Music");
    mixer().update();
    EXPECT_TRUE(isPlaying("mSecond"));
}

TEST_F(MusicTest, ASecondInitMusicDiscardsEveryPieceAndStreamsAgain) {
    writeTone("Music", "Tone", monoSeconds(3));
    loadMusic();
    mixer().playMusic("mTone", "Music");
    mixer().update();
    mixer().playMusic("mTone", "Music");
    mixer().initMusic();
    EXPECT_FALSE(mixer().isMusicPlaying());

    mixer().playMusic("mTone", "Music");
    mixer().update();
    EXPECT_TRUE(isPlaying("mTone"));
}

TEST_F(MusicTest, QuitMusicEndsTheThreadAndDeletesTheSource) {
    writeTone("Music", "Tone", monoSeconds(3));
    loadMusic();
    mixer().playMusic("mTone", "Music");
    mixer().update();
    ASSERT_TRUE(isPlaying("mTone"));
    // Read before quitMusic, which empties the list the source is taken from.
    const ALuint source = playingSource();
    mixer().quitMusic();
    EXPECT_FALSE(alIsSource(source));
    EXPECT_FALSE(mixer().isMusicPlaying());
}

TEST_F(MusicTest, APieceRemovedOrReplacedWhilePlayingStopsAndItsReplacementPlays) {
    const std::string path = writeTone("Music", "Tone", monoSeconds(3));
    MusicManager& music = loadMusic();
    // The passes build on each other: the first removes the piece, so the second has to add it
    // again before replacing it during playback.
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced" : "removed");
        if (!replaced) {
            mixer().playMusic("mTone", "Music");
            mixer().update();
            ASSERT_TRUE(isPlaying("mTone"));
            music.remove("mTone");
        } else {
            music.add("mTone", new Music("mTone", path));
            mixer().playMusic("mTone", "Music");
            mixer().update();
            ASSERT_TRUE(isPlaying("mTone"));
            // Adding under a name in use replaces the piece that is playing, and playback of the
            // old one must end.
            music.add("mTone", new Music("mTone", path));
        }
        // Neither the music thread nor the updates touch the piece that went.
        ASSERT_TRUE(updateUntil([this] { return !mixer().isMusicPlaying(); }));
    }
    mixer().playMusic("mTone", "Music");
    mixer().update();
    EXPECT_TRUE(isPlaying("mTone"));
    // OpenAL refuses to delete a buffer still attached to a source and records an error, so none
    // may be left over from the pieces that went.
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(MusicTest, StreamFillsWholeBuffersAndLeavesThemAloneAtTheEnd) {
    // Creates the mixer and with it the audio system, which the buffers of a Music made by hand
    // depend on.
    mixer();
    // 16384 stereo frames are exactly two buffers.
    Music exact("mExact", writeTone("Music", "Exact", makeTone(2, 44100, 16384)));
    // open returns the number of buffers it filled: 16384 frames * 4 bytes = 65536 bytes, twice
    // 32768.
    EXPECT_EQ(exact.open(), 2u);
    for (ALuint buffer : exact.getBuffers()) {
        EXPECT_EQ(getBufferInteger(buffer, AL_SIZE), 32768);
    }
    // The stream is at its end, so stream reports false and the buffer keeps its earlier contents.
    EXPECT_FALSE(exact.stream(exact.getBuffers().front()));
    EXPECT_EQ(getBufferInteger(exact.getBuffers().front(), AL_SIZE), 32768);

    Music shortPiece("mShort", writeTone("Music", "Short", makeTone(1, 22050, 5000)));
    // 5000 mono frames are 10000 bytes, less than one buffer, so the second is never filled.
    EXPECT_EQ(shortPiece.open(), 1u);
    EXPECT_EQ(getBufferInteger(shortPiece.getBuffers()[0], AL_SIZE), 10000);
    EXPECT_EQ(getBufferInteger(shortPiece.getBuffers()[1], AL_SIZE), 0);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(MusicTest, APiecePlayedAgainStartsFromItsBeginning) {
    // Its last buffer is cut, so it plays about 1.49 s; resumed at 1 s it
    // would end about 0.74 s after the restart.
    writeTone("Music", "Tone", monoSeconds(2));
    loadMusic();
    mixer().playMusic("mTone", "Music");
    mixer().update();
    ASSERT_TRUE(isPlaying("mTone"));
    updateFor(1s);
    mixer().stopMusic();
    // The stopped piece is still listed until this update, and a restart is only tested once it
    // has gone.
    mixer().update();
    ASSERT_FALSE(mixer().isMusicPlaying());

    mixer().playMusic("mTone", "Music");
    mixer().update();
    const auto restart = std::chrono::steady_clock::now();
    ASSERT_TRUE(isPlaying("mTone"));
    ASSERT_TRUE(updateUntil([this] { return !mixer().isMusicPlaying(); }));
    // 1.2 s lies between the 0.74 s of a resumed piece and the 1.49 s of one played from the
    // beginning.
    EXPECT_GE(std::chrono::steady_clock::now() - restart, 1200ms);
}

TEST_F(MusicTest, APieceWhoseFileIsGoneEndsUnheard) {
    const std::string path = writeTone("Music", "Gone", monoSeconds(3));
    loadMusic();
    // The file goes after the manager has taken in the folder, so the name is known and the
    // failure comes when the piece starts.
    std::filesystem::remove(path);
    mixer().playMusic("mGone", "Music");
    mixer().update();
    EXPECT_NE(getSourceInteger(playingSource(), AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_EQ(entriesWith("Warning: Could not load from file \"" + path + "\".").size(), 1u);
    // The piece was listed without sounding; the next update finds its source idle and removes it.
    mixer().update();
    EXPECT_FALSE(mixer().isMusicPlaying());
}

// Decodes the real file until the test makes it fail or throw.
class BrokenMusic : public Music {
public:
    using Music::Music;

    // Atomic because the test sets the switches while the music thread is decoding.
    std::atomic<bool> failing{false};
    std::atomic<bool> throwing{false};
    std::atomic<int> failedReads{0};

protected:
    long decode(char* data, int size) override {
        if (throwing) {
            throw core::Exception("The decoder broke.", false);
        }
        if (failing) {
            ++failedReads;
            // A negative result stands for a failed read, unlike 0, which would end the stream
            // normally.
            return OV_EREAD;
        }
        return Music::decode(data, size);
    }
};

class BrokenMusicTest : public MusicTest {
protected:
    // Adds the piece by hand so that the manager holds a BrokenMusic under this name. The
    // reference stays valid only as long as the manager keeps the piece.
    BrokenMusic& startBrokenMusic() {
        MusicManager& manager = loadMusic();
        auto* music = new BrokenMusic("mBroken", writeTone("Music", "Broken", monoSeconds(10)));
        manager.add("mBroken", music);
        mixer().playMusic("mBroken", "Music");
        mixer().update();
        // An ASSERT cannot be used here, because it returns without a value and this method has to
        // return one.
        EXPECT_TRUE(isPlaying("mBroken"));
        return *music;
    }
};

TEST_F(BrokenMusicTest, EightFailedReadsInARowEndThePiece) {
    BrokenMusic& music = startBrokenMusic();
    music.failing = true;
    EXPECT_TRUE(updateUntil([this] { return !mixer().isMusicPlaying(); }));
    // Exactly eight: the count must not go on after the piece has been given up.
    EXPECT_EQ(music.failedReads, 8);
}

// Counts its calls, to show whether an exception went to the handler instead of to update.
class RecordingHandler : public core::ExceptionHandler {
public:
    void handle(const std::exception&) override { ++calls; }
    std::atomic<int> calls{0};
};

TEST_F(BrokenMusicTest, AnExceptionOnTheMusicThreadReachesTheNextUpdate) {
    RecordingHandler handler;
    core::ExceptionManager::getInstance().setHandler(&handler);
    BrokenMusic& music = startBrokenMusic();
    music.throwing = true;
    std::string message;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    // Written out instead of using updateUntil, because the exception leaves update and has to be
    // caught around each call.
    while (message.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
        try {
            mixer().update();
        } catch (const core::Exception& exception) {
            message = exception.what();
        }
    }
    EXPECT_EQ(message, "The decoder broke.");
    EXPECT_EQ(handler.calls, 0);
    // The handler is a local variable, so the manager must let go of it before the test returns.
    core::ExceptionManager::getInstance().setHandler(nullptr);
}

}  // namespace
}  // namespace nuvra::audio::test
