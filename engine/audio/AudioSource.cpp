/*
 * Plays named clips for a scene object through Audio and remembers the voice ids it gets back. The
 * main sound has one voice, replaced on each Play; one-shots collect in a list of their own so
 * that they can overlap. Disabling the object stops both kinds.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine::audio {

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.f, 1.f);
    // Only the main voice follows; one-shots keep the volume they started with.
    if (voice_) Audio::SetVolume(voice_, volume_);
}

void AudioSource::SetPitch(float pitch) { pitch_ = std::clamp(pitch, 0.1f, 3.f); }

void AudioSource::Play() {
    Stop();
    auto clip = AudioClips::Find(Clip);
    if (!clip) {
        // An empty name means no sound was chosen and stays quiet; an unknown one is logged.
        // Either way the previous sound has already stopped.
        if (!Clip.empty()) Log::Warning("No sound named " + Clip);
        return;
    }
    voice_ = Audio::Play(clip, volume_, pitch_, Loop, MixerGroup);
}

void AudioSource::Stop() {
    Audio::Stop(voice_);
    voice_ = 0;
}

void AudioSource::Pause() { Audio::Pause(voice_, true); }
void AudioSource::UnPause() { Audio::Pause(voice_, false); }

bool AudioSource::IsPlaying() const { return Audio::IsPlaying(voice_); }

void AudioSource::PlayOneShot(const std::string& name, float volumeScale) {
    auto clip = AudioClips::Find(name);
    if (!clip) {
        Log::Warning("No sound named " + name);
        return;
    }
    // Finished ids are dropped here, so the list does not grow with each one-shot over a long
    // life.
    std::erase_if(oneShots_, [](int v) { return !Audio::IsPlaying(v); });
    // Volume 0.8 with scale 0.5 plays at 0.4; a scale that would pass 1 is held at 1.
    int v = Audio::Play(clip, std::clamp(volume_ * volumeScale, 0.f, 1.f), pitch_, false, MixerGroup);
    if (v) oneShots_.push_back(v);
}

void AudioSource::OnEnable() {
    if (PlayOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
    for (int v : oneShots_) Audio::Stop(v);
    oneShots_.clear();
}

// Repeating this after OnDisable finds voice 0 and an empty list.
void AudioSource::OnDestroy() { OnDisable(); }

}  // namespace engine::audio
