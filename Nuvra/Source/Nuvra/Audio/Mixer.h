#pragma once

#include <AL/al.h>

#include <exception>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "Nuvra/Audio/Playback.h"
#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Core/Vector.h"

namespace nuvra::system {
class Clock;
}

namespace nuvra::audio {

class Music;

// The client's one audio output over OpenAL: short sounds on a pool of 31
// sources, at most one streamed music piece, a listener, and volume groups
// that scale every gain ("" is the master volume). The play operations only
// queue a record; the per-frame update starts, places, limits and retires
// them. Everything runs on the main thread except the music thread, which
// shares only the music records and the playing piece, under the music lock.
class Mixer : public core::Singleton<Mixer> {
public:
    using Playbacks = std::list<Playback>;
    using Sources = std::vector<ALuint>;

    static constexpr unsigned int SOUND_SOURCES = 31;
    static constexpr unsigned int MUSIC_PASS_DELAY = 34;  // milliseconds between refills

    // Opens the default audio device; without one it warns and goes on silent.
    Mixer();
    ~Mixer() override;
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    void playSound(const std::string& name, const std::string& group, bool flag, const std::string& tag);
    void playSoundAt(const std::string& name, const core::Vector& position, const std::string& group,
                     bool flag, const std::string& tag);
    // Queued records go at once, playing ones at the next update.
    void stopSounds();
    bool isSoundPlaying() const;

    // The piece waits until nothing else plays; a piece queued while another
    // is queued or playing is dropped.
    void playMusic(const std::string& name, const std::string& group);
    void stopMusic();
    bool isMusicPlaying() const;
    // Stops the piece streamed when it is this one, which is about to be
    // deleted; its record ends at the next update, as a stopped one does.
    void stopStreaming(const Music& music);

    // Clamped to [0, 1].
    void setVolume(float volume, const std::string& group);
    // A group never set gives a warning and the master volume.
    float getVolume(const std::string& group) const;

    // Sounds without a position move with the listener; the others keep their
    // place and are ranked anew by distance. Music keeps the place it was queued at.
    void setListenerPosition(const core::Vector& position);
    const core::Vector& getListenerPosition() const { return listenerPosition; }
    void setListenerOrientation(const core::Vector& at, const core::Vector& up);
    // Applied to every position and orientation handed to the audio library.
    void setPositionScale(float scale);

    void update();

    // The sound and music managers bring these up and down with themselves.
    void initSound();
    void quitSound();
    void initMusic();
    void quitMusic();

    // The records as they stand, for inspection.
    const Playbacks& getSounds() const { return sounds; }
    Playbacks getMusics() const;

private:
    ALint getFreeSource(const Sources& sources, const Playbacks& playbacks) const;
    bool assignSource(Playback& playback, const Sources& sources, const Playbacks& playbacks) const;
    void updateSource(const Playback& playback) const;
    Playbacks removeFinished(Playbacks& playbacks) const;
    void limitPlaybacks(Playbacks& playbacks, unsigned int maximum) const;
    void updateListener() const;
    void updateSounds();
    void updateMusic();
    // The body of the music thread.
    void streamMusic();
    void refillMusic();
    void startMusic(Playback& music, Music& resource);
    // Stops the source, takes the piece's buffers off it and closes the piece.
    void closeStreamedMusic(ALuint source);

    system::Clock& clock;
    bool deviceOpen = false;

    core::Vector listenerAt{1, 0, 0};
    core::Vector listenerPosition{0, 0, 0};
    core::Vector listenerUp{0, 0, 1};
    float positionScale = 1;
    std::unordered_map<std::string, float> volumes;

    Sources soundSources;
    Playbacks sounds;

    // Changed only while no music thread runs.
    Sources musicSources;
    // These four are shared with the music thread and guarded by musicMutex.
    Playbacks musics;
    bool musicQuit = false;
    // The piece being streamed, kept so that the thread never looks it up in
    // the music registry, which the main thread may change meanwhile.
    Music* streamedMusic = nullptr;
    // What ended the music thread, handed to the main thread by the next update.
    std::exception_ptr musicFailure;
    mutable std::mutex musicMutex;
    std::thread musicThread;
};

}  // namespace nuvra::audio
