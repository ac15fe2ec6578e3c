#pragma once
// The few instruments the generated sounds are made of: oscillators, envelopes, noise and a
// one-pole filter, written into mono buffers. Loop buffers wrap notes that ring past their end
// back to their start, so the loop has no seam.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::audio::synth {

inline constexpr int kRate = 44100;

enum class Wave { Sine, Triangle, Saw, Square };

struct Envelope {
    float Attack = 0.005f, Decay = 0.1f, Sustain = 0.7f, Release = 0.1f;
};

// Level of an envelope at t seconds into a note held for `hold` seconds (the release follows).
float EnvelopeAt(const Envelope& e, float t, float hold);
float Oscillator(Wave w, double phase);  // phase in cycles
float MidiHz(float note);

class Noise {
public:
    explicit Noise(std::uint32_t seed = 0x9e3779b9u) : state_(seed ? seed : 1u) {}
    float Next();  // -1..1

private:
    std::uint32_t state_;
};

struct Note {
    float Start = 0.f;     // seconds
    float Hold = 0.1f;     // seconds held before the release
    float Hz = 440.f;
    float EndHz = 0.f;     // a glide to this pitch over the note (0: none)
    float Amp = 0.5f;
    Wave Shape = Wave::Sine;
    Envelope Env;
    float Vibrato = 0.f;   // depth in semitones, at 5.5 Hz
    float Brightness = 1.f;  // 0..1: a one-pole low-pass on the note
};

class Buffer {
public:
    Buffer(float seconds, bool loop);
    void AddNote(const Note& n);
    // A burst of noise through a low-pass whose cut-off glides between two values (0..1).
    void AddNoise(float start, float length, float amp, float cutFrom, float cutTo, float decay, std::uint32_t seed);
    std::vector<float> Finish(float peak);
    std::size_t Size() const { return s_.size(); }

private:
    void Put(long i, float v);
    std::vector<float> s_;
    bool loop_;
};

}  // namespace engine::audio::synth
