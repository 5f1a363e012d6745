#pragma once
// A sound that belongs to an object: played on demand or when the object becomes active,
// optionally looping, and stopped when the object goes inactive or is destroyed.
// Pausing the game (time scale 0) does not pause sources; menus keep their sounds.
#include <string>

#include "platform/GameObject.h"
#include "platform/audio/Audio.h"

namespace tv {

class AudioSource : public Component {
public:
    std::string m_Clip;  // sound name, as for Audio::PlayOneShot
    float m_Volume = 1;
    float m_Pitch = 1;
    bool m_Loop = false;
    bool m_PlayOnAwake = false;
    bool m_Mute = false;  // keeps playing, unheard

    void Play();
    void Stop();
    bool IsPlaying() const;
    // Another clip (or m_Clip when empty) once at this source's volume and pitch, over
    // whatever the source plays. One-shots ring out even if the source goes away.
    void PlayOneShot(const std::string& clip = {}, float volumeScale = 1);

    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    float EffectiveVolume() const { return m_Mute ? 0.0f : m_Volume; }
    SoundHandle m_Playing;
    float m_AppliedVolume = -1;
};

}  // namespace tv
