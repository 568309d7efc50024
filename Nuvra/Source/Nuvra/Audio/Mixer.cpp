/*
 * Turns queued play requests into OpenAL playback. A play call appends a record without a source;
 * update() then retires ended records, drops those beyond the limit, gives waiting ones a source,
 * sets place and gain, and starts them. Sounds are played from a finished buffer, while music is
 * fed by a thread that refills used buffers under musicMutex, the lock the main thread takes for
 * the music records. Sources exist between an init and its quit call; without them the sound and
 * music updates do nothing and records wait.
 */
#include "Nuvra/Audio/Mixer.h"

#include <AL/alut.h>

#include <algorithm>
#include <system_error>

#include "Nuvra/Audio/Music.h"
#include "Nuvra/Audio/MusicManager.h"
#include "Nuvra/Audio/SoundManager.h"
#include "Nuvra/Core/Logger.h"
#include "Nuvra/System/Clock.h"

namespace nuvra::audio {

namespace {

const std::string MASTER_GROUP;

// Without an audio device nothing answers, and a source counts as stopped:
// records then still start and retire as usual.
ALint getSourceState(ALuint source) {
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

// Queued records go at once; playing ones are stopped by the next update.
void requestStop(Mixer::Playbacks& playbacks) {
    for (auto playback = playbacks.begin(); playback != playbacks.end();) {
        if (playback->source == -1) {
            playback = playbacks.erase(playback);
        } else {
            playback->stopRequested = true;
            ++playback;
        }
    }
}

void generateSources(Mixer::Sources& sources, unsigned int count) {
    // The list gets its full size even when generation fails, because the quit and update methods
    // take an empty list to mean that init has not run.
    sources.assign(count, 0);
    // Clears an error left by an earlier call, so that the test below sees the outcome of
    // alGenSources alone.
    alGetError();
    alGenSources(static_cast<ALsizei>(count), sources.data());
    if (alGetError() == AL_OUT_OF_MEMORY) {
        NUVRA_WARNING("Audio library out of memory.");
    }
}

// Leaves source at -1 and distance at 0, so the record counts as waiting and ranks as near as
// possible until a caller sets a distance.
Playback makePlayback(const std::string& name, const core::Vector& position, const std::string& group) {
    Playback playback;
    playback.name = name;
    playback.position = position;
    playback.group = group;
    return playback;
}

}  // namespace

Mixer::Mixer() : clock(system::Clock::getInstance()) {
    deviceOpen = alutInit(nullptr, nullptr) == AL_TRUE;
    if (!deviceOpen) {
        NUVRA_WARNING("Could not initialize audio system.");
    }
    // The master entry must exist from the start: getVolume falls back to it with at(), which
    // would throw without it.
    setVolume(1, MASTER_GROUP);
}

Mixer::~Mixer() {
    // The managers have done this before, unless someone used the mixer
    // without them; a music thread left running would end the program.
    quitMusic();
    quitSound();
    // Comes after both quit calls, since alutExit destroys the context that their sources belong
    // to, and is skipped when alutInit failed.
    if (deviceOpen) {
        alutExit();
    }
}

void Mixer::playSound(const std::string& name, const std::string& group, bool flag, const std::string& tag) {
    Playback playback = makePlayback(name, listenerPosition, group);
    playback.flag = flag;
    playback.tag = tag;
    sounds.push_back(playback);
}

// The distance is taken at once so that the next update can rank the record. With the listener at
// (1, 0, 0) and the sound at (4, 4, 0) the difference is (3, 4, 0) and the distance 5.
void Mixer::playSoundAt(const std::string& name, const core::Vector& position, const std::string& group,
                        bool flag, const std::string& tag) {
    Playback playback = makePlayback(name, position, group);
    playback.flag = flag;
    playback.tag = tag;
    playback.positional = true;
    playback.distance = (position - listenerPosition).length();
    sounds.push_back(playback);
}

void Mixer::stopSounds() { requestStop(sounds); }

// Also true for records still waiting for a source, and for ended sounds until an update retires
// them.
bool Mixer::isSoundPlaying() const { return !sounds.empty(); }

void Mixer::playMusic(const std::string& name, const std::string& group) {
    std::lock_guard<std::mutex> lock(musicMutex);
    musics.push_back(makePlayback(name, listenerPosition, group));
}

void Mixer::stopMusic() {
    std::lock_guard<std::mutex> lock(musicMutex);
    requestStop(musics);
}

void Mixer::stopStreaming(const Music& music) {
    // Waits for the music thread's pass, which may be reading the piece.
    std::lock_guard<std::mutex> lock(musicMutex);
    if (streamedMusic == &music) {
        // The source list cannot be empty here: streamedMusic is set by updateMusic, which needs a
        // source, and quitMusic resets it before clearing the list.
        closeStreamedMusic(musicSources.front());
    }
}

bool Mixer::isMusicPlaying() const {
    std::lock_guard<std::mutex> lock(musicMutex);
    return !musics.empty();
}

// Nothing is sent to OpenAL here; the next update works the value into the gains, also of what
// already plays. A volume of 1.5 is stored as 1.
void Mixer::setVolume(float volume, const std::string& group) {
    volumes[group] = std::clamp(volume, 0.0f, 1.0f);
}

float Mixer::getVolume(const std::string& group) const {
    auto volume = volumes.find(group);
    if (volume == volumes.end()) {
        NUVRA_WARNING("Unknown volume name \"" + group + "\".");
        return volumes.at(MASTER_GROUP);
    }
    return volume->second;
}

void Mixer::setListenerPosition(const core::Vector& position) {
    listenerPosition = position;
    for (Playback& sound : sounds) {
        if (sound.positional) {
            sound.distance = (sound.position - listenerPosition).length();
        } else {
            sound.position = listenerPosition;
        }
    }
}

void Mixer::setListenerOrientation(const core::Vector& at, const core::Vector& up) {
    listenerAt = at;
    listenerUp = up;
}

void Mixer::setPositionScale(float scale) { positionScale = scale; }

// Music comes last because updateMusic may rethrow what ended the music thread; the listener and
// the sounds have had their update by then.
void Mixer::update() {
    updateListener();
    updateSounds();
    updateMusic();
}

void Mixer::initSound() {
    // Frees the sources of an earlier init. On a first init it returns early, so sounds queued
    // before then are kept.
    quitSound();
    generateSources(soundSources, SOUND_SOURCES);
}

void Mixer::quitSound() {
    if (soundSources.empty()) {
        return;
    }
    alDeleteSources(static_cast<ALsizei>(soundSources.size()), soundSources.data());
    soundSources.clear();
    sounds.clear();
}

void Mixer::initMusic() {
    quitMusic();
    generateSources(musicSources, 1);
    try {
        musicThread = std::thread(&Mixer::streamMusic, this);
    } catch (const std::system_error& error) {
        // Without the thread a piece still starts, but nothing refills its buffers, so it ends
        // after the part that startMusic queued.
        NUVRA_ERROR(error.what());
    }
}

void Mixer::quitMusic() {
    if (musicSources.empty()) {
        return;
    }
    {
        // The lock must be released before the join below: the thread needs it to see musicQuit,
        // and joining while holding it would block both threads for ever.
        std::lock_guard<std::mutex> lock(musicMutex);
        musicQuit = true;
    }
    if (musicThread.joinable()) {
        musicThread.join();
    }
    // The thread is gone: nothing shares the music state any more.
    if (streamedMusic != nullptr) {
        closeStreamedMusic(musicSources.front());
    }
    alDeleteSources(static_cast<ALsizei>(musicSources.size()), musicSources.data());
    musicSources.clear();
    musics.clear();
    musicFailure = nullptr;
    // Reset for the next initMusic, whose thread would otherwise return on its first pass.
    musicQuit = false;
}

Mixer::Playbacks Mixer::getMusics() const {
    std::lock_guard<std::mutex> lock(musicMutex);
    return musics;
}

ALint Mixer::getFreeSource(const Sources& sources, const Playbacks& playbacks) const {
    for (ALuint source : sources) {
        // A source whose sound has just ended still belongs to its record
        // until the next update takes the record out.
        const bool held = std::any_of(playbacks.begin(), playbacks.end(), [source](const Playback& playback) {
            return playback.source == static_cast<ALint>(source);
        });
        if (held) {
            continue;
        }
        const ALint state = getSourceState(source);
        // AL_INITIAL is the state of a source that has never played; playing and paused sources
        // are passed over.
        if (state == AL_STOPPED || state == AL_INITIAL) {
            return static_cast<ALint>(source);
        }
    }
    return -1;
}

// True only when this call gave the record its source, which tells the caller to start playback.
// False covers both a record that already plays and one that found no source, so callers test
// source for -1 as well.
bool Mixer::assignSource(Playback& playback, const Sources& sources, const Playbacks& playbacks) const {
    if (playback.source != -1) {
        return false;
    }
    playback.source = getFreeSource(sources, playbacks);
    return playback.source != -1;
}

void Mixer::updateSource(const Playback& playback) const {
    const core::Vector position = playback.position * positionScale;
    // Repeated at every update for records with a source, so moves and volume changes reach them
    // while they play. A group at 0.5 under a master at 0.5 gives a gain of 0.25.
    alSourcefv(static_cast<ALuint>(playback.source), AL_POSITION, position.getData());
    alSourcef(static_cast<ALuint>(playback.source), AL_GAIN,
              getVolume(playback.group) * getVolume(MASTER_GROUP));
}

Mixer::Playbacks Mixer::removeFinished(Playbacks& playbacks) const {
    Playbacks finished;
    for (auto playback = playbacks.begin(); playback != playbacks.end();) {
        // Taken before the splice, which moves the record into the other list; stepping on from it
        // afterwards would walk that list instead.
        auto next = std::next(playback);
        if (playback->source != -1) {
            const ALuint source = static_cast<ALuint>(playback->source);
            if (playback->stopRequested) {
                alSourceStop(source);
            }
            if (playback->stopRequested || getSourceState(source) == AL_STOPPED) {
                finished.splice(finished.end(), playbacks, playback);
            }
        }
        playback = next;
    }
    return finished;
}

void Mixer::limitPlaybacks(Playbacks& playbacks, unsigned int maximum) const {
    // Stable: among records of one distance the ones queued last go first.
    playbacks.sort();
    // With 33 records and a maximum of 31 the two farthest go, even if they are playing. Their
    // sources are stopped first, so getFreeSource can hand them out again in the same update.
    while (playbacks.size() > maximum) {
        if (playbacks.back().source != -1) {
            alSourceStop(static_cast<ALuint>(playbacks.back().source));
        }
        playbacks.pop_back();
    }
}

void Mixer::updateListener() const {
    const core::Vector position = listenerPosition * positionScale;
    alListenerfv(AL_POSITION, position.getData());
    const core::Vector at = listenerAt * positionScale;
    const core::Vector up = listenerUp * positionScale;
    // OpenAL expects the six values in this order, the viewing direction before the up vector.
    const ALfloat orientation[6] = {at.getX(), at.getY(), at.getZ(), up.getX(), up.getY(), up.getZ()};
    alListenerfv(AL_ORIENTATION, orientation);
}

void Mixer::updateSounds() {
    if (soundSources.empty()) {
        return;
    }
    // The order matters: retiring first frees sources and places under the limit, and cutting to
    // 31 records before the loop leaves the sources to the nearest sounds.
    removeFinished(sounds);
    limitPlaybacks(sounds, SOUND_SOURCES);
    for (Playback& sound : sounds) {
        // Looked up first, so that a missing name leaves its record waiting
        // instead of holding a source it never plays.
        const Sound* resource = sound.source == -1 ? &SoundManager::getInstance().get(sound.name) : nullptr;
        const bool started = assignSource(sound, soundSources, sounds);
        if (sound.source == -1) {
            continue;
        }
        updateSource(sound);
        // A record started now had no source before, so resource was looked up above and is not
        // null.
        if (started) {
            alSourcei(static_cast<ALuint>(sound.source), AL_BUFFER,
                      static_cast<ALint>(resource->getBuffer()));
            alSourcePlay(static_cast<ALuint>(sound.source));
        }
    }
}

void Mixer::updateMusic() {
    if (musicSources.empty()) {
        return;
    }
    // Held for the whole method. The mutex is not recursive and stopStreaming locks it too, so no
    // Music may be deleted from here.
    std::lock_guard<std::mutex> lock(musicMutex);
    if (musicFailure) {
        std::exception_ptr failure = musicFailure;
        // Cleared before the throw so that the failure is reported once. The thread has ended by
        // then, and refills resume only after another initMusic.
        musicFailure = nullptr;
        std::rethrow_exception(failure);
    }
    for (const Playback& finished : removeFinished(musics)) {
        closeStreamedMusic(static_cast<ALuint>(finished.source));
    }
    // Every music record has distance 0: the one queued first stays.
    limitPlaybacks(musics, 1);
    for (Playback& music : musics) {
        Music* resource = music.source == -1 ? &MusicManager::getInstance().get(music.name) : nullptr;
        const bool started = assignSource(music, musicSources, musics);
        if (music.source == -1) {
            continue;
        }
        updateSource(music);
        if (started) {
            startMusic(music, *resource);
        }
    }
}

void Mixer::startMusic(Playback& music, Music& resource) {
    const ALuint source = static_cast<ALuint>(music.source);
    streamedMusic = &resource;
    // Only buffers that received this piece are queued: the others may still
    // hold the end of an earlier play.
    const unsigned int filled = resource.open();
    if (filled == 0) {
        // Needed to get rid of the record: a source that has never played stays in AL_INITIAL,
        // which removeFinished does not take for ended. The next update then also closes the
        // piece.
        music.stopRequested = true;
        return;
    }
    alSourceQueueBuffers(source, static_cast<ALsizei>(filled), resource.getBuffers().data());
    alSourcePlay(source);
}

void Mixer::closeStreamedMusic(ALuint source) {
    // Must precede the next call, since OpenAL refuses to change the buffer of a playing source.
    alSourceStop(source);
    // Takes every queued buffer off, also one that a failed refill left half done.
    alSourcei(source, AL_BUFFER, 0);
    // Null when stopStreaming has already closed the piece and its record is retired afterwards.
    if (streamedMusic != nullptr) {
        streamedMusic->close();
        streamedMusic = nullptr;
    }
}

void Mixer::streamMusic() {
    while (true) {
        // Waits without the lock, so the main thread can take it between passes. A full buffer of
        // 16-bit stereo at 44100 Hz lasts 32768 / 176400 = 0.19 seconds, about five passes.
        clock.delay(MUSIC_PASS_DELAY);
        std::lock_guard<std::mutex> lock(musicMutex);
        if (musicQuit) {
            return;
        }
        try {
            refillMusic();
        } catch (...) {
            // The exception handler would end the program from this thread
            // while the main thread runs on; the main thread rethrows it instead.
            musicFailure = std::current_exception();
            return;
        }
    }
}

void Mixer::refillMusic() {
    for (const Playback& music : musics) {
        if (music.source == -1 || streamedMusic == nullptr) {
            continue;
        }
        const ALuint source = static_cast<ALuint>(music.source);
        ALint processed = 0;
        alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
        // Used buffers come off oldest first and go back to the end of the queue, which keeps the
        // parts of the piece in order.
        for (; processed > 0; --processed) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(source, 1, &buffer);
            const bool delivered = streamedMusic->stream(buffer);
            alSourceQueueBuffers(source, 1, &buffer);
            if (!delivered) {
                // What is still queued is not played: the piece ends here.
                alSourceStop(source);
                break;
            }
        }
    }
}

}  // namespace nuvra::audio
