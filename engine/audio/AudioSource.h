#pragma once
// A sound player on a scene object: one clip played (once or looping) at a volume and pitch into
// a mixer group, plus overlapping one-shots. Disabling or destroying the object stops it.

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine::audio {

class AudioSource : public Component {
public:
    std::string Clip;  // name of a registered clip
    std::string MixerGroup = "Effects";
    bool Loop = false;
    bool PlayOnAwake = false;

    float Volume() const { return volume_; }
    void SetVolume(float volume);  // kept within 0..1; reaches the playing sound at once
    float Pitch() const { return pitch_; }
    void SetPitch(float pitch);  // kept within 0.1..3; applies from the next play

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool IsPlaying() const;
    // Plays a clip once over whatever the source plays; the one-shot is not cut by the next.
    void PlayOneShot(const std::string& clip, float volumeScale = 1.f);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    int voice_ = 0;
    std::vector<int> oneShots_;
    float volume_ = 1.f;
    float pitch_ = 1.f;
};

}  // namespace engine::audio
