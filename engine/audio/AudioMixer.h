#pragma once
// The mixer: named groups that sources play into ("Music", "Effects", "Interface"), each with an
// exposed parameter "Volume" in decibels (0 full, -80 silent) and a linear form of it. A group
// plays through its output group: "Interface" goes through "Effects", so switching the effects
// off silences the interface sounds too.

#include <string>
#include <string_view>

namespace engine::audio {

inline constexpr const char* kMusicGroup = "Music";
inline constexpr const char* kEffectsGroup = "Effects";
inline constexpr const char* kInterfaceGroup = "Interface";

inline constexpr float kSilentDb = -80.f;
inline constexpr float kMaxDb = 20.f;

float DbToLinear(float db);  // -80 dB and below is 0
float LinearToDb(float linear);  // 0 is -80 dB

class AudioMixer {
public:
    // The group of that name; made on first use (playing straight to the output).
    static AudioMixer& Get(std::string_view name);
    static AudioMixer* Find(std::string_view name);
    // Every group back to 0 dB with its usual routing.
    static void ResetAll();

    const std::string& Name() const { return name_; }

    // Exposed parameters; false for a name the group does not expose.
    bool SetFloat(std::string_view parameter, float value);
    bool GetFloat(std::string_view parameter, float& value) const;

    float VolumeDb() const { return volumeDb_; }
    void SetVolumeDb(float db);  // kept within -80..20
    float VolumeLinear() const { return DbToLinear(volumeDb_); }
    void SetVolumeLinear(float linear);

    AudioMixer* Output() const { return output_; }
    void SetOutput(AudioMixer* output);
    // The linear gain of this group through its outputs.
    float EffectiveGain() const;

    explicit AudioMixer(std::string name) : name_(std::move(name)) {}

private:
    std::string name_;
    float volumeDb_ = 0.f;
    AudioMixer* output_ = nullptr;
};

}  // namespace engine::audio
