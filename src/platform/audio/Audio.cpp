/*
 * Plays sound effects and music by name through SDL_mixer, with all functions working on one
 * shared state. A name is resolved to a file under sounds/, decoded on first use and kept until
 * Shutdown; an effect may also get resampled copies, one per pitch step. Playing an effect returns
 * a handle of channel and serial number, and later calls act only while that pair still matches.
 * Init opens the device; before it, after Shutdown or when opening fails, effects return an empty
 * handle, while music keeps its name so that queries answer as if it played.
 */
#include "platform/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/Assets.h"
#include "core/Log.h"

namespace tv {
namespace {

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kChunkSize = 1024;

// A resampled copy owns its samples; the mixer chunk only points at them.
struct PitchedCopy {
    std::vector<Uint8> samples;
    Mix_Chunk* chunk = nullptr;
};

struct Clip {
    Mix_Chunk* chunk = nullptr;  // nullptr: the file exists but could not be decoded
    std::map<int, PitchedCopy> pitched;  // by pitch in kPitchStep units
};

struct State {
    bool initialised = false;
    bool open = false;
    bool subsystemStarted = false;
    Uint16 format = 0;
    int outputChannels = 0;

    std::unordered_map<std::string, Clip> clips;
    std::unordered_map<std::string, Mix_Music*> music;  // nullptr: could not be decoded
    std::unordered_set<std::string> reported;           // names already logged as unknown

    // Which play currently owns each channel, so an old handle never stops a newer sound.
    std::array<uint64_t, Audio::kChannels> channelSerial{};
    // Starts at 1 because 0 in channelSerial marks a channel that no sound has used yet.
    uint64_t nextSerial = 1;

    float listener = 1;
    float musicVolume = 1;
    float effectsVolume = 1;
    std::string currentMusic;
};

State& S() {
    static State s;
    return s;
}

// Maps 0..1 to the mixer's 0..128, clamping first: 0.5 gives 64, and 1.7 gives 128.
int ToMixerVolume(float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

void ApplyMusicVolume() {
    if (S().open) Mix_VolumeMusic(ToMixerVolume(S().musicVolume * S().listener));
}

// The mixer's master volume scales the channels only, not the music.
void ApplyEffectsVolume() {
    if (S().open) Mix_MasterVolume(ToMixerVolume(S().effectsVolume * S().listener));
}

// The file for a name, or "" (logged once per name) when there is none.
std::string ResolvePath(std::string_view name) {
    if (name.empty()) return {};
    for (const char* ext : {".wav", ".ogg"}) {
        std::string rel = "sounds/" + std::string(name) + ext;
        if (Assets::Exists(rel)) return Assets::Path(rel);
    }
    // The insert succeeds only the first time a name is seen, which keeps a sound requested every
    // frame from filling the log.
    if (S().reported.insert(std::string(name)).second)
        Log::Infof("Audio: unknown sound \"{}\" (no sounds/{}.wav or .ogg)", name, name);
    return {};
}

Clip* FindOrLoadClip(std::string_view name) {
    auto& s = S();
    if (auto it = s.clips.find(std::string(name)); it != s.clips.end()) return &it->second;
    std::string path = ResolvePath(name);
    // The path is resolved before the open check so that a missing file is logged even when there
    // is no device.
    if (path.empty() || !s.open) return nullptr;
    // The entry is made before decoding, so a file that fails stays cached with a null chunk and
    // is neither read nor logged again. The returned pointer survives later insertions, since an
    // unordered_map does not move its elements.
    Clip& clip = s.clips[std::string(name)];
    clip.chunk = Mix_LoadWAV(path.c_str());
    if (!clip.chunk) Log::Infof("Audio: cannot load \"{}\": {}", path, Mix_GetError());
    return &clip;
}

// Turns a pitch into a whole number of steps, so the cache is keyed by an exact integer rather
// than by a float.
int BucketIndex(float pitch) { return int(std::lround(Audio::PitchBucket(pitch) / Audio::kPitchStep)); }

// Linear-interpolation resampling of 16-bit interleaved samples: pitch 2 is an octave up
// and half as long.
bool Resample(const Mix_Chunk& source, float pitch, int channels, std::vector<Uint8>& out) {
    const auto* in = reinterpret_cast<const Sint16*>(source.abuf);
    const size_t frames = source.alen / (sizeof(Sint16) * channels);
    // Interpolation needs two frames, and with none at all the unsigned `frames - 1` below would
    // wrap round. The caller falls back to the unchanged chunk.
    if (frames < 2) return false;
    // Counts the output positions that land on or before the last input frame: 101 frames at pitch
    // 2 give 100 / 2 + 1 = 51, and at pitch 0.5 they give 201.
    const size_t outFrames = size_t(double(frames - 1) / pitch) + 1;
    out.resize(outFrames * channels * sizeof(Sint16));
    auto* dst = reinterpret_cast<Sint16*>(out.data());
    for (size_t i = 0; i < outFrames; ++i) {
        double pos = double(i) * pitch;
        // Position 2.5 blends frames 2 and 3 half and half. On the last frame there is no right
        // neighbour, so both indices are held at `frames - 1`.
        size_t a = std::min(size_t(pos), frames - 1);
        size_t b = std::min(a + 1, frames - 1);
        double t = pos - double(a);
        for (int c = 0; c < channels; ++c) {
            double v = in[a * channels + c] * (1.0 - t) + in[b * channels + c] * t;
            dst[i * channels + c] = Sint16(std::lround(std::clamp(v, -32768.0, 32767.0)));
        }
    }
    return true;
}

Mix_Chunk* ChunkAtPitch(Clip& clip, float pitch) {
    if (!clip.chunk) return nullptr;
    int bucket = BucketIndex(pitch);
    if (bucket == BucketIndex(1.0f)) return clip.chunk;
    // Only the 16-bit format this mixer opens with can be resampled; anything else plays as is.
    if (S().format != AUDIO_S16SYS) return clip.chunk;
    auto it = clip.pitched.find(bucket);
    if (it == clip.pitched.end()) {
        PitchedCopy copy;
        // Resamples at the step's own pitch, not the requested one, because all pitches that round
        // to this step share the copy.
        if (!Resample(*clip.chunk, bucket * Audio::kPitchStep, S().outputChannels, copy.samples))
            return clip.chunk;
        // This chunk borrows the sample buffer, so the vector must not be resized from here on.
        copy.chunk = Mix_QuickLoad_RAW(copy.samples.data(), Uint32(copy.samples.size()));
        if (!copy.chunk) return clip.chunk;
        // Moving the vector hands over its heap buffer without relocating it, so the chunk's
        // pointer stays valid inside the map.
        it = clip.pitched.emplace(bucket, std::move(copy)).first;
    }
    return it->second.chunk;
}

// Chunks are freed before the maps are cleared, because clearing destroys the sample buffers that
// pitched chunks point into.
void FreeClips() {
    auto& s = S();
    for (auto& [name, clip] : s.clips) {
        for (auto& [bucket, copy] : clip.pitched)
            if (copy.chunk) Mix_FreeChunk(copy.chunk);
        if (clip.chunk) Mix_FreeChunk(clip.chunk);
    }
    s.clips.clear();
    for (auto& [name, music] : s.music)
        if (music) Mix_FreeMusic(music);
    s.music.clear();
}

}  // namespace

bool Audio::Init() {
    auto& s = S();
    // A repeated call returns the first outcome, even a failure; only Shutdown allows another
    // attempt.
    if (s.initialised) return s.open;
    s.initialised = true;
    s.channelSerial.fill(0);

    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Infof("Audio: no audio ({}); running silent", SDL_GetError());
        return false;
    }
    s.subsystemStarted = true;
    // Ask for exactly this format (no changes allowed): SDL converts for the device, and
    // every cached chunk is 16-bit stereo, which the pitch resampler relies on.
    if (Mix_OpenAudioDevice(kFrequency, AUDIO_S16SYS, kOutputChannels, kChunkSize, nullptr, 0) != 0) {
        Log::Infof("Audio: cannot open a device ({}); running silent", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // Cleared so that Shutdown does not quit the subsystem a second time.
        s.subsystemStarted = false;
        return false;
    }
    // Ogg support is optional: the game's own clips are WAV.
    Mix_Init(MIX_INIT_OGG);
    int frequency = 0, channels = 0;
    // The queried format and channel count decide later whether and how chunks are resampled.
    Mix_QuerySpec(&frequency, &s.format, &channels);
    s.outputChannels = channels;
    Mix_AllocateChannels(kChannels);
    // Must be set before the two volume calls, which do nothing while closed. Volumes chosen
    // before Init reach the mixer here.
    s.open = true;
    ApplyEffectsVolume();
    ApplyMusicVolume();
    Log::Infof("Audio: {} Hz, {} channels, driver {}", frequency, channels,
               SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?");
    return true;
}

void Audio::Shutdown() {
    auto& s = S();
    if (s.open) {
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
        FreeClips();
        Mix_CloseAudio();
        Mix_Quit();
    }
    if (s.subsystemStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Also puts the volumes back to 1 and forgets the reported names, and lets Init run afresh.
    s = State{};
}

bool Audio::IsSilent() { return !S().open; }

SoundHandle Audio::PlayOneShot(std::string_view name, float volume, float pitch) {
    return Play(name, volume, pitch, false);
}

SoundHandle Audio::Play(std::string_view name, float volume, float pitch, bool loop) {
    auto& s = S();
    if (!s.open) {
        ResolvePath(name);  // still reports a missing clip
        return {};
    }
    Clip* clip = FindOrLoadClip(name);
    if (!clip) return {};
    Mix_Chunk* chunk = ChunkAtPitch(*clip, pitch);
    if (!chunk) return {};
    // Channel -1 takes any free one; a loop count of -1 repeats until stopped, and 0 plays once.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) return {};  // every channel busy: drop it
    // Set on every play because a channel keeps the volume of the sound it carried before.
    Mix_Volume(channel, ToMixerVolume(volume));
    uint64_t serial = s.nextSerial++;
    // Retires older handles to this channel: if serial 7 played on channel 3 and serial 12 now
    // does, the handle {3, 7} no longer matches.
    s.channelSerial[channel] = serial;
    return {channel, serial};
}

namespace {
// A sound that has ended still owns its channel until another takes it, which is why IsPlaying
// also asks the mixer.
bool Owns(SoundHandle h) {
    return S().open && h.channel >= 0 && h.channel < Audio::kChannels &&
           S().channelSerial[h.channel] == h.serial;
}
}  // namespace

void Audio::Stop(SoundHandle sound) {
    if (Owns(sound)) Mix_HaltChannel(sound.channel);
}

bool Audio::IsPlaying(SoundHandle sound) { return Owns(sound) && Mix_Playing(sound.channel) != 0; }

void Audio::SetVolume(SoundHandle sound, float volume) {
    if (Owns(sound)) Mix_Volume(sound.channel, ToMixerVolume(volume));
}

void Audio::StopAllSounds() {
    if (S().open) Mix_HaltChannel(-1);
}

int Audio::PlayingCount() { return S().open ? Mix_Playing(-1) : 0; }

bool Audio::PlayMusic(std::string_view name, bool loop, float fadeSeconds) {
    auto& s = S();
    std::string key(name);
    if (!s.open) {
        // Without a device the track is only remembered, and only if its file exists.
        if (ResolvePath(name).empty()) return false;
        s.currentMusic = key;
        return true;
    }
    auto it = s.music.find(key);
    if (it == s.music.end()) {
        std::string path = ResolvePath(name);
        if (path.empty()) return false;
        Mix_Music* music = Mix_LoadMUS(path.c_str());
        if (!music) Log::Infof("Audio: cannot load music \"{}\": {}", path, Mix_GetError());
        it = s.music.emplace(key, music).first;
    }
    // Up to this point a failure leaves the previous track playing and its name in place.
    if (!it->second) return false;
    // Starting while an old track fades out would block until the fade ends.
    Mix_HaltMusic();
    ApplyMusicVolume();
    int loops = loop ? -1 : 0;
    // Whole milliseconds: 0.5 s gives 500, and a negative fade counts as 0, which starts at once.
    int ms = int(std::max(0.0f, fadeSeconds) * 1000);
    int result = ms > 0 ? Mix_FadeInMusic(it->second, loops, ms) : Mix_PlayMusic(it->second, loops);
    if (result != 0) {
        Log::Infof("Audio: cannot play music \"{}\": {}", key, Mix_GetError());
        // The old track was already halted above, so no name may remain.
        s.currentMusic.clear();
        return false;
    }
    s.currentMusic = key;
    return true;
}

void Audio::StopMusic(float fadeSeconds) {
    auto& s = S();
    // Cleared before the fade, so IsMusicPlaying is false at once even while the track can still
    // be heard fading.
    s.currentMusic.clear();
    if (!s.open) return;
    int ms = int(std::max(0.0f, fadeSeconds) * 1000);
    // A fade-out already under way is left to finish instead of being restarted with a new length.
    if (ms > 0 && Mix_PlayingMusic() && Mix_FadingMusic() != MIX_FADING_OUT)
        Mix_FadeOutMusic(ms);
    else if (ms <= 0)
        Mix_HaltMusic();
}

bool Audio::IsMusicPlaying() {
    auto& s = S();
    if (s.currentMusic.empty()) return false;
    // With no device there is no end to detect, so even a track started without looping counts as
    // playing until StopMusic.
    if (!s.open) return true;
    if (Mix_PlayingMusic()) return true;
    s.currentMusic.clear();  // a track played once has ended
    return false;
}

std::string Audio::CurrentMusic() { return IsMusicPlaying() ? S().currentMusic : std::string(); }

void Audio::SetMusicVolume(float volume) {
    S().musicVolume = std::clamp(volume, 0.0f, 1.0f);
    ApplyMusicVolume();
}

void Audio::SetEffectsVolume(float volume) {
    S().effectsVolume = std::clamp(volume, 0.0f, 1.0f);
    ApplyEffectsVolume();
}

float Audio::EffectsVolume() { return S().effectsVolume; }

// Scales effects and music alike: effects at 0.5 with a listener of 0.5 give a master volume of
// 0.25 × 128 = 32.
void Audio::SetListenerVolume(float volume) {
    S().listener = std::clamp(volume, 0.0f, 1.0f);
    ApplyEffectsVolume();
    ApplyMusicVolume();
}

float Audio::ListenerVolume() { return S().listener; }

// Unlike ResolvePath, this logs nothing for a missing name, so it suits probing for optional
// sounds.
bool Audio::HasClip(std::string_view name) {
    if (name.empty()) return false;
    return Assets::Exists("sounds/" + std::string(name) + ".wav") ||
           Assets::Exists("sounds/" + std::string(name) + ".ogg");
}

// Decodes only the original pitch; resampled copies are still made on first play. False without an
// open device.
bool Audio::Preload(std::string_view name) {
    Clip* clip = FindOrLoadClip(name);
    return clip && clip->chunk;
}

float Audio::PitchBucket(float pitch) {
    // Needed before the clamp, which lets NaN through to the rounding below.
    if (!std::isfinite(pitch)) pitch = 1;
    float clamped = std::clamp(pitch, kMinPitch, kMaxPitch);
    // Rounds to the nearest step: were the step 0.05, a pitch of 1.07 would be 21.4 steps, so 21,
    // giving 1.05.
    return float(std::lround(clamped / kPitchStep)) * kPitchStep;
}

int Audio::CachedPitchCount(std::string_view name) {
    auto it = S().clips.find(std::string(name));
    return it == S().clips.end() ? 0 : int(it->second.pitched.size());
}

Audio::MixerLevels Audio::QueryMixer() {
    if (!S().open) return {};
    // Passing -1 reads each value without changing it.
    return {Mix_MasterVolume(-1), Mix_VolumeMusic(-1), Mix_AllocateChannels(-1)};
}

}  // namespace tv
