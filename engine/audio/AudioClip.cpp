/*
 * Makes a sound's samples on demand and keeps a table of clips by name. Registering stores the
 * generator without running it; Samples and Length both go through LoadAudioData, which runs it
 * once until the data is unloaded. The table shares ownership with its callers, so a clip someone
 * still holds outlives Clear.
 */
#include "engine/audio/AudioClip.h"

#include <map>

namespace engine::audio {

AudioClip::AudioClip(std::string name, int sampleRate, Generator generator)
    : name_(std::move(name)), rate_(sampleRate > 0 ? sampleRate : 44100), generator_(std::move(generator)) {}

const std::vector<float>& AudioClip::Samples() {
    LoadAudioData();
    return samples_;
}

// Seconds at pitch 1: 22050 samples at 44100 Hz give 0.5. The constructor turns a rate of 0 or
// less into 44100, so the divisor is above zero.
float AudioClip::Length() { return static_cast<float>(Samples().size()) / static_cast<float>(rate_); }

void AudioClip::LoadAudioData() {
    if (loaded_) return;
    samples_ = generator_ ? generator_() : std::vector<float>{};
    loaded_ = true;
}

// References handed out earlier by Samples see the emptied vector until the next load fills it
// again.
void AudioClip::UnloadAudioData() {
    samples_.clear();
    samples_.shrink_to_fit();
    loaded_ = false;
}

namespace {
std::map<std::string, std::shared_ptr<AudioClip>, std::less<>>& All() {
    static std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> m;
    return m;
}
}  // namespace

std::shared_ptr<AudioClip> AudioClips::Register(std::string name, int sampleRate, AudioClip::Generator generator) {
    auto clip = std::make_shared<AudioClip>(name, sampleRate, std::move(generator));
    // A name already in the table gets the new clip, while holders of the old one keep it.
    All()[std::move(name)] = clip;
    return clip;
}

std::shared_ptr<AudioClip> AudioClips::Find(std::string_view name) {
    auto it = All().find(name);
    return it == All().end() ? nullptr : it->second;
}

std::vector<std::string> AudioClips::Names() {
    std::vector<std::string> out;
    for (const auto& [name, clip] : All()) out.push_back(name);
    return out;
}

void AudioClips::Clear() { All().clear(); }

}  // namespace engine::audio
