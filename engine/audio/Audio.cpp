/*
 * Keeps one audio back end and a table of the voices started on it. Play hands the back end a
 * single gain, while the table holds the source volume and mixer name it came from. SetVolume and
 * RefreshGains can therefore work out the gain again for a voice that is already playing.
 * Switching the back end clears the table, because voice ids belong to the back end that issued
 * them.
 */
#include "engine/audio/Audio.h"

#include <map>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace engine::audio {
namespace {

struct Voice {
    std::string mixer;
    float volume = 1.f;
};

struct AudioState {
    // Starts with the null back end, so calls made before any device is opened have something to
    // go to.
    std::unique_ptr<AudioBackend> backend = std::make_unique<NullAudioBackend>();
    bool device = false;
    std::map<int, Voice> voices;
};

AudioState& A() {
    static AudioState a;
    return a;
}

// A volume of 0.5 in a group with a gain of 0.8 gives 0.4.
float GainOf(const Voice& v) { return v.volume * AudioMixer::Get(v.mixer).EffectiveGain(); }

void Prune() {
    auto& voices = A().voices;
    // Finished voices stay in the table until it reaches 64 entries, which spares most calls the
    // scan.
    if (voices.size() < 64) return;
    std::erase_if(voices, [](const auto& kv) { return !A().backend->IsPlaying(kv.first); });
}

}  // namespace

AudioBackend& Audio::Backend() { return *A().backend; }

// The cast relies on device being false exactly when a NullAudioBackend is installed, so change
// the two together.
NullAudioBackend* Audio::Recorder() { return A().device ? nullptr : static_cast<NullAudioBackend*>(A().backend.get()); }

void Audio::UseNullBackend() {
    A().backend = std::make_unique<NullAudioBackend>();
    A().device = false;
    A().voices.clear();
}

bool Audio::OpenDevice() {
    if (A().device) return true;
    if (Application::IsBatchMode()) return false;
    auto sdl = std::make_unique<SdlAudioBackend>();
    // Opened before anything is replaced: on failure the current back end and its voices stay as
    // they were.
    if (!sdl->Open()) return false;
    A().backend = std::move(sdl);
    A().device = true;
    A().voices.clear();
    return true;
}

bool Audio::DeviceOpen() { return A().device; }

void Audio::Close() { UseNullBackend(); }

int Audio::Play(const std::shared_ptr<AudioClip>& clip, float volume, float pitch, bool loop, const std::string& mixer) {
    if (!clip) return 0;
    Prune();
    Voice v{mixer, volume};
    int id = A().backend->Play({clip, GainOf(v), pitch, loop});
    if (id <= 0) return 0;
    A().voices[id] = v;
    if (NullAudioBackend* rec = Recorder()) {
        if (PlayRecord* r = rec->Mutable(id)) {
            // Records the source volume and group, since the back end was given only the combined
            // gain.
            r->Volume = volume;
            r->Mixer = mixer;
        }
    }
    return id;
}

int Audio::PlayOnce(const std::string& clip, float volume, const std::string& mixer) {
    auto c = AudioClips::Find(clip);
    if (!c) {
        Log::Warning("No sound named " + clip);
        return 0;
    }
    return Play(c, volume, 1.f, false, mixer);
}

void Audio::SetVolume(int voice, float volume) {
    auto it = A().voices.find(voice);
    // Ids that were stopped, pruned or never issued are ignored.
    if (it == A().voices.end()) return;
    it->second.volume = volume;
    A().backend->SetGain(voice, GainOf(it->second));
    if (NullAudioBackend* rec = Recorder())
        if (PlayRecord* r = rec->Mutable(voice)) r->Volume = volume;
}

void Audio::Stop(int voice) {
    if (voice <= 0) return;
    A().backend->Stop(voice);
    A().voices.erase(voice);
}

void Audio::Pause(int voice, bool paused) {
    if (voice > 0) A().backend->Pause(voice, paused);
}

bool Audio::IsPlaying(int voice) { return voice > 0 && A().backend->IsPlaying(voice); }

void Audio::UnloadClip(AudioClip& clip) {
    // The back end lets go of what it made from the clip before the samples are unloaded.
    A().backend->Forget(clip);
    clip.UnloadAudioData();
}

void Audio::RefreshGains() {
    for (const auto& [id, v] : A().voices) A().backend->SetGain(id, GainOf(v));
}

}  // namespace engine::audio
