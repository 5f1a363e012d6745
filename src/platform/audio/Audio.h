#pragma once
// The process-wide mixer: one-shot sounds, looping sources, music and the listener volume.
//
// Clips are named by file: "pop1" is assets/sounds/pop1.wav (or .ogg). A clip loads on first
// use and stays cached until Shutdown; a name with no file logs one line, once.
//
// Without an audio device (none present, or Init never called) the mixer runs silent: every
// call is accepted and does nothing, so the game and its tests behave the same with or
// without sound. Music keeps its logical state while silent (IsMusicPlaying, CurrentMusic),
// because screens decide things by it.
//
// Main thread only.
#include <cstdint>
#include <string>
#include <string_view>

namespace tv {

// One playing sound, for stopping it or changing its volume later. Stays valid (and simply
// stops matching) once the sound ended and its channel went to another sound.
struct SoundHandle {
    int channel = -1;
    uint64_t serial = 0;
    bool valid() const { return channel >= 0; }
};

class Audio {
public:
    static constexpr int kChannels = 32;
    static constexpr float kPitchStep = 0.05f;
    static constexpr float kMinPitch = 0.1f;
    static constexpr float kMaxPitch = 4.0f;

    // Opens the default device; false (and silent mode) when none can be opened.
    // A second call does nothing and returns the current state.
    static bool Init();
    // Stops everything, frees the cached clips and closes the device.
    static void Shutdown();
    static bool IsSilent();

    // Plays a clip once on a free channel; overlapping one-shots do not cut each other.
    static SoundHandle PlayOneShot(std::string_view name, float volume = 1, float pitch = 1);
    // The same, looping until stopped when `loop` is set.
    static SoundHandle Play(std::string_view name, float volume, float pitch, bool loop);
    static void Stop(SoundHandle sound);
    static bool IsPlaying(SoundHandle sound);
    static void SetVolume(SoundHandle sound, float volume);
    static void StopAllSounds();
    // Channels sounding now (one-shots and loops, not the music).
    static int PlayingCount();

    // Music streams from assets/sounds like clips. `loop` false plays it once. A call always
    // (re)starts the track; to keep one running across scenes, compare CurrentMusic() first.
    static bool PlayMusic(std::string_view name, bool loop = true, float fadeSeconds = 0);
    static void StopMusic(float fadeSeconds = 0);
    static bool IsMusicPlaying();
    // The name given to the last PlayMusic that is still playing, "" otherwise.
    static std::string CurrentMusic();
    // The music's own level (0..1) under the listener volume.
    static void SetMusicVolume(float volume);

    // The level (0..1) of one-shots and loops under the listener volume.
    static void SetEffectsVolume(float volume);
    static float EffectsVolume();

    // Scales every sound and the music; 0 mutes the whole game.
    static void SetListenerVolume(float volume);
    static float ListenerVolume();

    // Whether assets/sounds holds a file for the name (no loading, no log line).
    static bool HasClip(std::string_view name);
    // Loads the clip into the cache now; false for an unknown name, a file the mixer cannot
    // decode, or silent mode.
    static bool Preload(std::string_view name);

    // The pitch a request is played at: clamped and rounded to kPitchStep steps.
    static float PitchBucket(float pitch);
    // How many resampled copies (pitch other than 1) of a clip are cached.
    static int CachedPitchCount(std::string_view name);

    // What the mixer itself reports (volumes 0..128), for checks and diagnostics.
    struct MixerLevels {
        int master = 0;
        int music = 0;
        int channels = 0;
    };
    static MixerLevels QueryMixer();
};

}  // namespace tv
