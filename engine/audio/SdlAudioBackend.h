#pragma once
// The sound card through SDL_mixer: each voice is a mixer channel playing a chunk made from the
// clip's samples, resampled for its pitch to the device's rate and format.

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace engine::audio {

class SdlAudioBackend : public AudioBackend {
public:
    SdlAudioBackend() = default;
    ~SdlAudioBackend() override;
    // False (and a log line) when there is no device.
    bool Open();

    const char* Name() const override { return "sdl-mixer"; }
    int Play(const VoiceRequest& request) override;
    void SetGain(int voice, float gain) override;
    void Stop(int voice) override;
    void Pause(int voice, bool paused) override;
    bool IsPlaying(int voice) override;
    void Forget(const AudioClip& clip) override;

private:
    struct Chunk {
        std::vector<unsigned char> bytes;
        Mix_Chunk* chunk = nullptr;
    };
    Mix_Chunk* ChunkFor(AudioClip& clip, float pitch);
    int ChannelOf(int voice);

    bool open_ = false;
    int rate_ = 44100;
    unsigned short format_ = 0;
    int channels_ = 2;
    std::map<std::pair<const AudioClip*, int>, std::unique_ptr<Chunk>> chunks_;
    std::vector<int> owner_;  // voice id playing on each channel
    int next_ = 1;
};

}  // namespace engine::audio
