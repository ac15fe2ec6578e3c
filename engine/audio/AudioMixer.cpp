/*
 * Keeps the mixer groups in one table and turns their decibel volumes into the linear gain a voice
 * is played with. A group's gain is its own volume times that of each group along its output
 * chain. Setters that change a volume or a route end in Audio::RefreshGains, so voices already
 * playing can follow. Groups are not removed from the table here, which keeps the raw output
 * pointers valid.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "engine/audio/Audio.h"

namespace engine::audio {
namespace {

std::map<std::string, std::unique_ptr<AudioMixer>, std::less<>>& Groups() {
    static std::map<std::string, std::unique_ptr<AudioMixer>, std::less<>> g;
    return g;
}

// Runs before each lookup, so the three usual groups exist whichever call comes first. The table
// is already filled when SetOutput runs, so a nested call returns at once.
void EnsureDefaults() {
    auto& g = Groups();
    if (!g.empty()) return;
    for (const char* n : {kMusicGroup, kEffectsGroup, kInterfaceGroup}) g[n] = std::make_unique<AudioMixer>(n);
    g[kInterfaceGroup]->SetOutput(g[kEffectsGroup].get());
}

}  // namespace

float DbToLinear(float db) {
    if (db <= kSilentDb) return 0.f;
    return std::pow(10.f, std::min(db, kMaxDb) / 20.f);
}

// Inverse of DbToLinear within the range: 0.5 gives about -6 dB and 10 gives 20. Zero and below
// are caught first because they have no logarithm.
float LinearToDb(float linear) {
    if (linear <= 0.f) return kSilentDb;
    return std::clamp(20.f * std::log10(linear), kSilentDb, kMaxDb);
}

AudioMixer& AudioMixer::Get(std::string_view name) {
    EnsureDefaults();
    auto& g = Groups();
    auto it = g.find(name);
    if (it != g.end()) return *it->second;
    auto& slot = g[std::string(name)];
    slot = std::make_unique<AudioMixer>(std::string(name));
    return *slot;
}

AudioMixer* AudioMixer::Find(std::string_view name) {
    EnsureDefaults();
    auto it = Groups().find(name);
    return it == Groups().end() ? nullptr : it->second.get();
}

void AudioMixer::ResetAll() {
    EnsureDefaults();
    // Fields are written directly, so gains are refreshed once, after the routing is whole again.
    for (auto& [name, m] : Groups()) {
        m->volumeDb_ = 0.f;
        m->output_ = nullptr;
    }
    Groups()[kInterfaceGroup]->output_ = Groups()[kEffectsGroup].get();
    Audio::RefreshGains();
}

bool AudioMixer::SetFloat(std::string_view parameter, float value) {
    if (parameter != "Volume") return false;
    SetVolumeDb(value);
    return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& value) const {
    if (parameter != "Volume") return false;
    value = volumeDb_;
    return true;
}

void AudioMixer::SetVolumeDb(float db) {
    volumeDb_ = std::clamp(db, kSilentDb, kMaxDb);
    Audio::RefreshGains();
}

void AudioMixer::SetVolumeLinear(float linear) { SetVolumeDb(LinearToDb(linear)); }

// Walks the chain from the new output and leaves the route unchanged if it leads back here, since
// EffectiveGain would never end on a loop. Null plays straight to the output.
void AudioMixer::SetOutput(AudioMixer* output) {
    for (AudioMixer* m = output; m; m = m->output_)
        if (m == this) return;  // no loops
    output_ = output;
    Audio::RefreshGains();
}

float AudioMixer::EffectiveGain() const {
    float gain = 1.f;
    // With "Interface" and "Effects" both at -20 dB, an interface sound gets 0.1 * 0.1 = 0.01.
    for (const AudioMixer* m = this; m; m = m->output_) gain *= m->VolumeLinear();
    return gain;
}

}  // namespace engine::audio
