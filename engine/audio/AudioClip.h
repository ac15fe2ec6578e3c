#pragma once
// A sound: mono samples (-1..1) at a sample rate, made by a generator. Its sample data can be
// unloaded and is made again the next time it is needed.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::audio {

class AudioClip {
public:
    using Generator = std::function<std::vector<float>()>;

    AudioClip(std::string name, int sampleRate, Generator generator);

    const std::string& Name() const { return name_; }
    int SampleRate() const { return rate_; }
    // Samples, made on first use.
    const std::vector<float>& Samples();
    float Length();
    bool IsLoaded() const { return loaded_; }
    void LoadAudioData();
    void UnloadAudioData();

private:
    std::string name_;
    int rate_;
    Generator generator_;
    std::vector<float> samples_;
    bool loaded_ = false;
};

// Clips by name.
class AudioClips {
public:
    static std::shared_ptr<AudioClip> Register(std::string name, int sampleRate, AudioClip::Generator generator);
    static std::shared_ptr<AudioClip> Find(std::string_view name);
    static std::vector<std::string> Names();
    static void Clear();
};

}  // namespace engine::audio
