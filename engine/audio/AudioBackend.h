#pragma once
// Where voices play. The null back end plays nothing and records what would have played (servers,
// tests); the device back end plays through the sound card.

#include <memory>
#include <string>
#include <vector>

namespace engine::audio {

class AudioClip;

struct VoiceRequest {
    std::shared_ptr<AudioClip> Clip;
    float Gain = 1.f;  // source volume times the mixer's gain
    float Pitch = 1.f;
    bool Loop = false;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* Name() const = 0;
    // A voice id above 0, or 0 when nothing could play.
    virtual int Play(const VoiceRequest& request) = 0;
    virtual void SetGain(int voice, float gain) = 0;
    virtual void Stop(int voice) = 0;
    virtual void Pause(int voice, bool paused) = 0;
    virtual bool IsPlaying(int voice) = 0;
    // Drops whatever the back end made from the clip's samples.
    virtual void Forget(const AudioClip& clip) = 0;
};

// One voice the null back end was asked to play.
struct PlayRecord {
    int Voice = 0;
    std::string Clip;
    float Volume = 1.f;  // the source's volume (times a one-shot's scale)
    float Gain = 1.f;    // what reached the output, mixer included
    float Pitch = 1.f;
    bool Loop = false;
    std::string Mixer;
    double StartedAt = 0.0;  // real seconds since start-up
    double Length = 0.0;     // seconds it plays (the clip's length over the pitch)
    bool Stopped = false;
    bool Paused = false;
};

class NullAudioBackend : public AudioBackend {
public:
    const char* Name() const override { return "null"; }
    int Play(const VoiceRequest& request) override;
    void SetGain(int voice, float gain) override;
    void Stop(int voice) override;
    void Pause(int voice, bool paused) override;
    bool IsPlaying(int voice) override;
    void Forget(const AudioClip&) override {}

    const std::vector<PlayRecord>& Plays() const { return plays_; }
    const PlayRecord* Find(int voice) const;
    // The last play of a clip, or null.
    const PlayRecord* Last(const std::string& clip) const;
    int CountOf(const std::string& clip) const;
    void Clear() { plays_.clear(); }

private:
    friend class Audio;
    PlayRecord* Mutable(int voice);
    std::vector<PlayRecord> plays_;
    int next_ = 1;
};

}  // namespace engine::audio
