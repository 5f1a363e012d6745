/*
 * Plays named clips and keeps one music track going across scenes. A gallery turns its clip names
 * into keys once, in Awake, and the static PlaySound looks keys up in whichever gallery woke last.
 * The music player picks a track in Start and lets HandleMute start or silence it after a short
 * delay. Volume levels reach the mixer through ApplySoundLevels, and button clicks reach the
 * gallery through the listener that InstallButtonSounds sets.
 */
#include "ui/Sound.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "core/Assets.h"
#include "core/Log.h"
#include "data/GameRecords.h"
#include "platform/ComponentRegistry.h"
#include "platform/Random.h"
#include "platform/audio/Audio.h"
#include "platform/ui/Button.h"

namespace tv {
namespace {

// The sound folder is listed once per process (per asset folder): every scene has a gallery.
const std::vector<std::string>& AllClipNames() {
    static std::map<std::string, std::vector<std::string>> listed;
    std::string folder = Assets::Path("sounds");
    if (auto it = listed.find(folder); it != listed.end()) return it->second;
    // The entry is created before the folder is read. If the folder can't be opened, the error
    // code keeps the iterator from throwing and the empty list is remembered.
    std::vector<std::string>& names = listed[folder];
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        auto ext = entry.path().extension().string();
        if (ext == ".wav" || ext == ".ogg") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    // A clip present as both .wav and .ogg gives the same stem twice; unique drops only
    // neighbours, so the sort must come first.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace

void SoundGallery::Reflect(FieldVisitor& v) { v.Field("sounds", sounds); }

void SoundGallery::Awake() {
    MainSoundGallery = this;
    if (sounds.empty()) sounds = AllClipNames();
    BuildList();
}

void SoundGallery::OnDestroy() {
    if (MainSoundGallery == this) MainSoundGallery = nullptr;
}

void SoundGallery::BuildList() {
    SoundList.clear();
    for (size_t i = 0; i < sounds.size(); ++i) {
        std::string key = sounds[i];
        // Keys depend on the order of the list: "a", "a", "a1" become "a", "a1" and "a12", because
        // the second entry has already taken "a1".
        if (SoundList.contains(key)) key += std::to_string(i);
        SoundList.emplace(key, sounds[i]);
    }
}

std::string SoundGallery::Resolve(const std::string& key) const {
    auto it = SoundList.find(key);
    return it == SoundList.end() ? std::string() : it->second;
}

bool SoundGallery::PlaySound(const std::string& sound) { return PlaySound(sound, 1); }

bool SoundGallery::PlaySound(const std::string& sound, float pitch) {
    if (!MainSoundGallery) return false;
    // The lookup yields the clip name, which differs from the key for a repeated entry.
    std::string clip = MainSoundGallery->Resolve(sound);
    if (clip.empty()) return false;
    Audio::PlayOneShot(clip, 1, pitch);
    return true;
}

void MusicPlayer::Reflect(FieldVisitor& v) { v.Field("Musics", Musics); }

void MusicPlayer::Awake() {
    Current = this;
    if (!m_DataStorage)
        if (auto* records = GameRecords::Current()) m_DataStorage = &records->m_DataStorage;
}

void MusicPlayer::Start() {
    // With no tracks m_Selected stays empty, and PlaySelected then leaves the audio as it is.
    if (!Musics.empty()) m_Selected = Musics[size_t(Random::Range(0, int(Musics.size())))];
    Invoke([this] { HandleMute(); }, kMuteDelay);
}

void MusicPlayer::OnDestroy() {
    if (Current == this) Current = nullptr;
}

bool MusicPlayer::Muted() const { return m_DataStorage && m_DataStorage->MuteMusic; }

void MusicPlayer::PlaySelected() {
    if (m_Selected.empty()) return;
    // The same track carries on across scenes instead of starting over.
    if (Audio::CurrentMusic() != m_Selected || !Audio::IsMusicPlaying()) Audio::PlayMusic(m_Selected, true);
}

void ApplySoundLevels(const DataStorage& storage) {
    float full = float(DataStorage::kMaxVolume);
    Audio::SetMusicVolume(float(storage.m_MusicVolume) / full);
    Audio::SetEffectsVolume(float(storage.m_SoundVolume) / full);
    // Muting touches the listener only, so the two volume levels set above are ready when it is
    // lifted.
    Audio::SetListenerVolume(storage.MuteMusic ? 0 : 1);
}

void MusicPlayer::HandleMute() {
    if (Muted()) Audio::StopMusic();
    else PlaySelected();
    if (m_DataStorage) ApplySoundLevels(*m_DataStorage);
    else Audio::SetListenerVolume(1);
}

void MusicPlayer::StopMusic() { Audio::StopMusic(); }

void MusicPlayer::StartMusic(int num) {
    // Stops before the number is checked, so a wrong number leaves silence while the earlier
    // selection is kept for the next HandleMute.
    Audio::StopMusic();
    if (num < 0 || size_t(num) >= Musics.size()) {
        Log::Infof("No music {}", num);
        return;
    }
    m_Selected = Musics[size_t(num)];
    Audio::PlayMusic(m_Selected, true);
}

namespace ui {
void InstallButtonSounds() {
    Button::SetClickListener([](Button& button) {
        if (button.m_Sound.empty()) return;
        // A gallery has the last word: a sound name missing from its list stays silent even if a
        // clip of that name exists.
        if (SoundGallery::MainSoundGallery) {
            SoundGallery::PlaySound(button.m_Sound);
        } else if (Audio::HasClip(button.m_Sound)) {
            Audio::PlayOneShot(button.m_Sound);
        }
    });
}
}  // namespace ui

TV_COMPONENT(SoundGallery);
TV_COMPONENT(MusicPlayer);

}  // namespace tv
