#pragma once
// Named sounds and the background music of a scene.
//
// SoundGallery: one per scene (MainSoundGallery). `sounds` lists the clip names the scene
// plays; each becomes a key, and a name already taken is keyed as the name followed by its
// index in the list ("pop1" twice: "pop1" and "pop13"). An empty list takes every clip in
// assets/sounds. PlaySound plays one-shots that overlap; an unknown name plays nothing.
//
// MusicPlayer: picks one of `Musics` at random and, 0.1 s after it starts, applies the
// player's MuteMusic switch: muted stops the music and sets the listener volume to 0, so
// every sound of the game is silent; otherwise the music plays and the volume is 1, with
// the music and the sounds each at the player's own volume level.
#include <map>
#include <string>
#include <vector>

#include "platform/GameObject.h"

namespace tv {

class DataStorage;

class SoundGallery : public Component {
public:
    static inline SoundGallery* MainSoundGallery = nullptr;

    std::vector<std::string> sounds;
    std::map<std::string, std::string> SoundList;  // key → clip name

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;

    // Builds SoundList from `sounds` (done in Awake).
    void BuildList();
    // The clip a key names, or "" when it is not in the list.
    std::string Resolve(const std::string& key) const;

    // On the scene's gallery; false when nothing was played (unknown name, no gallery).
    static bool PlaySound(const std::string& sound);
    static bool PlaySound(const std::string& sound, float pitch);
};

// Gives the mixer the player's switch and volume levels (listener, music, sounds) at once.
void ApplySoundLevels(const DataStorage& storage);

class MusicPlayer : public Component {
public:
    static inline MusicPlayer* Current = nullptr;
    static constexpr float kMuteDelay = 0.1f;

    std::vector<std::string> Musics;  // clip names under assets/sounds
    DataStorage* m_DataStorage = nullptr;  // the run's progress record when there is one

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Applies MuteMusic: stop and silence everything, or play at the player's levels.
    void HandleMute();
    void StopMusic();
    // Stops, selects music clip num, plays.
    void StartMusic(int num);
    const std::string& SelectedMusic() const { return m_Selected; }

private:
    bool Muted() const;
    void PlaySelected();
    std::string m_Selected;
};

namespace ui {
// Makes every Button click play its m_Sound through the scene's SoundGallery (or straight
// from assets/sounds when the scene has none). The program calls this once at start.
void InstallButtonSounds();
}  // namespace ui

}  // namespace tv
