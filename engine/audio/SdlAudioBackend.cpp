/*
 * Plays clips on SDL_mixer channels. Open must succeed first; Play then gets a chunk from
 * ChunkFor, which converts the clip once per pitch and caches it, and starts it on a free channel.
 * owner_ ties each channel to the voice id it plays, with 0 for none, and the other calls look the
 * channel up through it. Chunks are raw memory to SDL_mixer, so channels are halted before their
 * chunk is freed.
 */
#include "engine/audio/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine::audio {
namespace {

constexpr int kChannels = 32;

// Rounds to hundredths so that near-equal pitches share a chunk: 1.0 and 1.004 both give 100. The
// clamp keeps the key at 5 or more, so the step in ChunkFor is above zero.
int PitchKey(float pitch) { return static_cast<int>(std::lround(std::clamp(pitch, 0.05f, 4.f) * 100.f)); }

// The sound libraries below SDL print their own complaints to standard error when a machine has
// no sound device; while the device opens, standard error goes nowhere, and the game says what
// failed in one line of its own.
class QuietStandardError {
public:
    QuietStandardError() {
        // Text already buffered goes out to the real standard error before the switch.
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        // Descriptor 2 now refers to the same target, so this extra one can go.
        if (null >= 0) ::close(null);
    }
    ~QuietStandardError() {
        // Anything still buffered is flushed while output goes nowhere, before the real target
        // returns.
        std::fflush(stderr);
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    // A copy would restore and close the same saved descriptor twice.
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};

}  // namespace

// Halts, then frees the chunks, then closes the device, because a playing channel reads the
// chunk's memory. Without a successful Open there is nothing to undo.
SdlAudioBackend::~SdlAudioBackend() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [key, c] : chunks_) Mix_FreeChunk(c->chunk);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioBackend::Open() {
    bool failed = false;
    std::string failure;
    {
        // The inner scope ends before the warning below, so standard error is back by then. The
        // error text is copied at once, as later SDL calls may change it.
        QuietStandardError quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            failed = true;
            failure = SDL_GetError();
        } else if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
            failed = true;
            failure = Mix_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    if (failed) {
        Log::Warning("No audio device, the game plays without sound: " + failure);
        return false;
    }
    // The device may differ from what was asked for, so ChunkFor converts to the values read here.
    Mix_QuerySpec(&rate_, &format_, &channels_);
    Mix_AllocateChannels(kChannels);
    owner_.assign(kChannels, 0);
    open_ = true;
    Log::Info("Audio device open: " + std::to_string(rate_) + " Hz, " + std::to_string(channels_) + " channels");
    return true;
}

// The cache key is the clip's address and the rounded pitch. It does not keep the clip alive, so
// Forget has to run before a clip goes away or its samples change. Null means no samples or a
// failed conversion.
Mix_Chunk* SdlAudioBackend::ChunkFor(AudioClip& clip, float pitch) {
    auto key = std::make_pair(static_cast<const AudioClip*>(&clip), PitchKey(pitch));
    if (auto it = chunks_.find(key); it != chunks_.end()) return it->second->chunk;

    const std::vector<float>& src = clip.Samples();
    if (src.empty()) return nullptr;
    // Source samples per output frame: a 22050 Hz clip at pitch 1 on a 44100 Hz device steps 0.5,
    // so 1000 samples become 2000 frames. Pitch 2 steps 1.0 and halves that.
    double step = static_cast<double>(clip.SampleRate()) * (key.second / 100.0) / rate_;
    std::size_t frames = static_cast<std::size_t>(static_cast<double>(src.size()) / step);
    std::vector<Sint16> pcm(frames * static_cast<std::size_t>(channels_));
    for (std::size_t i = 0; i < frames; ++i) {
        double pos = static_cast<double>(i) * step;
        std::size_t a = static_cast<std::size_t>(pos);
        // At the last sample there is no next one, so it blends with itself.
        std::size_t b = std::min(a + 1, src.size() - 1);
        float t = static_cast<float>(pos - static_cast<double>(a));
        float v = std::clamp(src[a] + (src[b] - src[a]) * t, -1.f, 1.f);
        Sint16 s = static_cast<Sint16>(std::lround(v * 32767.f));
        for (int c = 0; c < channels_; ++c) pcm[i * channels_ + c] = s;
    }
    auto chunk = std::make_unique<Chunk>();
    std::size_t bytes = pcm.size() * sizeof(Sint16);
    if (format_ == AUDIO_S16SYS) {
        chunk->bytes.resize(bytes);
        std::memcpy(chunk->bytes.data(), pcm.data(), bytes);
    } else {
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(channels_), rate_, format_,
                              static_cast<Uint8>(channels_), rate_) < 0)
            return nullptr;
        cvt.len = static_cast<int>(bytes);
        // SDL converts in place and may need len_mult times the input size on the way; the buffer
        // is cut to the real result afterwards.
        chunk->bytes.resize(bytes * static_cast<std::size_t>(std::max(1, cvt.len_mult)));
        std::memcpy(chunk->bytes.data(), pcm.data(), bytes);
        cvt.buf = chunk->bytes.data();
        if (SDL_ConvertAudio(&cvt) != 0) return nullptr;
        chunk->bytes.resize(static_cast<std::size_t>(cvt.len_cvt));
    }
    // SDL_mixer keeps a pointer to these bytes rather than a copy, so they are stored beside the
    // chunk and must not be resized while it exists.
    chunk->chunk = Mix_QuickLoad_RAW(chunk->bytes.data(), static_cast<Uint32>(chunk->bytes.size()));
    if (!chunk->chunk) return nullptr;
    Mix_Chunk* out = chunk->chunk;
    chunks_[key] = std::move(chunk);
    return out;
}

// Linear search over the 32 channels. A finished voice still matches until IsPlaying clears it or
// a new voice takes the channel.
int SdlAudioBackend::ChannelOf(int voice) {
    for (int c = 0; c < static_cast<int>(owner_.size()); ++c)
        if (owner_[c] == voice) return c;
    return -1;
}

int SdlAudioBackend::Play(const VoiceRequest& r) {
    if (!open_ || !r.Clip) return 0;
    Mix_Chunk* chunk = ChunkFor(*r.Clip, r.Pitch);
    if (!chunk) return 0;
    // -1 takes the first free channel, and the call fails when all are busy. A loop count of -1
    // repeats forever, 0 plays once.
    int channel = Mix_PlayChannel(-1, chunk, r.Loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(owner_.size())) return 0;
    // A channel keeps its volume between sounds, so it is set on every play. Gain 0.5 gives 64 of
    // 128; a mixer boost past 1 is cut to full.
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(r.Gain, 0.f, 1.f) * MIX_MAX_VOLUME)));
    int id = next_++;
    // Overwrites the id of a voice that ended here, so that old id no longer reaches this channel.
    owner_[channel] = id;
    return id;
}

void SdlAudioBackend::SetGain(int voice, float gain) {
    int c = ChannelOf(voice);
    if (c >= 0) Mix_Volume(c, static_cast<int>(std::lround(std::clamp(gain, 0.f, 1.f) * MIX_MAX_VOLUME)));
}

void SdlAudioBackend::Stop(int voice) {
    int c = ChannelOf(voice);
    if (c < 0) return;
    Mix_HaltChannel(c);
    owner_[c] = 0;
}

void SdlAudioBackend::Pause(int voice, bool paused) {
    int c = ChannelOf(voice);
    if (c < 0) return;
    if (paused) Mix_Pause(c);
    else Mix_Resume(c);
}

bool SdlAudioBackend::IsPlaying(int voice) {
    int c = ChannelOf(voice);
    if (c < 0) return false;
    // SDL_mixer reports a paused channel as playing, so a paused voice keeps its channel.
    if (Mix_Playing(c)) return true;
    owner_[c] = 0;  // finished: the channel is free for other voices
    return false;
}

// A clip may have several chunks, one per pitch played, so the whole cache is walked.
void SdlAudioBackend::Forget(const AudioClip& clip) {
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        if (it->first.first != &clip) {
            ++it;
            continue;
        }
        for (int c = 0; c < static_cast<int>(owner_.size()); ++c) {
            // A channel remembers its last chunk after it ends, so it must also be playing to be
            // halted.
            if (Mix_GetChunk(c) == it->second->chunk && Mix_Playing(c)) {
                Mix_HaltChannel(c);
                owner_[c] = 0;
            }
        }
        Mix_FreeChunk(it->second->chunk);
        it = chunks_.erase(it);
    }
}

}  // namespace engine::audio
