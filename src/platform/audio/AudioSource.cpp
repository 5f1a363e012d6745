#include "platform/audio/AudioSource.h"

#include "platform/ComponentRegistry.h"

namespace tv {

TV_COMPONENT(AudioSource);

void AudioSource::Reflect(FieldVisitor& v) {
    v.Field("m_Clip", m_Clip);
    v.Field("m_Volume", m_Volume);
    v.Field("m_Pitch", m_Pitch);
    v.Field("m_Loop", m_Loop);
    v.Field("m_PlayOnAwake", m_PlayOnAwake);
    v.Field("m_Mute", m_Mute);
}

void AudioSource::Play() {
    Stop();
    m_AppliedVolume = EffectiveVolume();
    m_Playing = Audio::Play(m_Clip, m_AppliedVolume, m_Pitch, m_Loop);
}

void AudioSource::Stop() {
    Audio::Stop(m_Playing);
    m_Playing = {};
}

bool AudioSource::IsPlaying() const { return Audio::IsPlaying(m_Playing); }

void AudioSource::PlayOneShot(const std::string& clip, float volumeScale) {
    Audio::PlayOneShot(clip.empty() ? m_Clip : clip, EffectiveVolume() * volumeScale, m_Pitch);
}

void AudioSource::OnEnable() {
    if (m_PlayOnAwake) Play();
}

// Volume and mute changes take effect on the running sound; a pitch change waits for the
// next Play, since pitch is baked into the clip copy.
void AudioSource::Update() {
    if (!m_Playing.valid()) return;
    float volume = EffectiveVolume();
    if (volume != m_AppliedVolume) {
        Audio::SetVolume(m_Playing, volume);
        m_AppliedVolume = volume;
    }
}

void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

}  // namespace tv
