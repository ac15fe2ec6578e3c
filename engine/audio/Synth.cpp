/*
 * Sums generated sounds into a float buffer. AddNote and AddNoise each work out one sample at a
 * time, smooth it with a one-pole low-pass and pass it to Put, which adds it to what is there, so
 * sounds overlap freely. Levels may run past 1 until Finish scales them together; it moves the
 * samples out, so it must be the last call on a buffer.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace engine::audio::synth {

// The release falls from the level reached at `hold`, even in mid-attack, so a short note doesn't
// jump: with Attack 0.1 and hold 0.05 it starts from 0.5. The fall is squared, leaving a quarter
// of that level halfway through.
float EnvelopeAt(const Envelope& e, float t, float hold) {
    if (t < 0.f) return 0.f;
    auto held = [&](float u) {
        if (u < e.Attack) return u / std::max(e.Attack, 1e-5f);
        u -= e.Attack;
        if (u < e.Decay) return 1.f + (e.Sustain - 1.f) * (u / std::max(e.Decay, 1e-5f));
        return e.Sustain;
    };
    if (t <= hold) return held(t);
    float r = (t - hold) / std::max(e.Release, 1e-5f);
    if (r >= 1.f) return 0.f;
    return held(hold) * (1.f - r) * (1.f - r);
}

namespace {

constexpr int kTable = 4096;

struct Tables {
    // Indexed by the value of Wave, so the order of the shapes must follow that enum.
    std::vector<float> wave[4];
    Tables() {
        constexpr double kTau = 6.283185307179586;
        // The extra entry closes the cycle, giving Oscillator a right-hand neighbour for entry
        // 4095.
        for (auto& v : wave) v.resize(kTable + 1);
        for (int i = 0; i <= kTable; ++i) {
            double p = static_cast<double>(i) / kTable;
            double saw = 0.0, square = 0.0;
            // A few partials only: bright enough, without the fizz of a raw ramp.
            for (int k = 1; k <= 7; ++k) saw += std::sin(kTau * k * p) / k;
            for (int k = 1; k <= 9; k += 2) square += std::sin(kTau * k * p) / k;
            wave[0][i] = static_cast<float>(std::sin(kTau * p));
            wave[1][i] = static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
            wave[2][i] = static_cast<float>(saw * 0.55);
            wave[3][i] = static_cast<float>(square * 0.9);
        }
    }
};

}  // namespace

// One cycle of each shape, read with linear interpolation.
float Oscillator(Wave w, double phase) {
    static const Tables tables;
    double p = (phase - std::floor(phase)) * kTable;
    int i = static_cast<int>(p);
    float t = static_cast<float>(p - i);
    const auto& tab = tables.wave[static_cast<int>(w)];
    return tab[i] + (tab[i + 1] - tab[i]) * t;
}

// Note 69 is 440 Hz and 12 notes double the pitch, so 81 gives 880.
float MidiHz(float note) { return 440.f * std::pow(2.f, (note - 69.f) / 12.f); }

// Xorshift: a state of 0 would stay 0, which is why the constructor replaces a zero seed.
float Noise::Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ & 0xffffff) / static_cast<float>(0x800000) - 1.f;
}

Buffer::Buffer(float seconds, bool loop) : s_(static_cast<std::size_t>(seconds * kRate) + 1), loop_(loop) {}

void Buffer::Put(long i, float v) {
    long n = static_cast<long>(s_.size());
    // The remainder of a negative number is negative in C++, hence the second step: with n = 100,
    // -1 becomes 99.
    if (loop_) i = ((i % n) + n) % n;
    if (i >= 0 && i < n) s_[static_cast<std::size_t>(i)] += v;
}

void Buffer::AddNote(const Note& n) {
    float total = n.Hold + n.Env.Release;
    long start = static_cast<long>(n.Start * kRate);
    long count = static_cast<long>(total * kRate);
    double phase = 0.0;
    float lp = 0.f;
    float a = std::clamp(n.Brightness, 0.01f, 1.f);
    for (long i = 0; i < count; ++i) {
        float t = static_cast<float>(i) / kRate;
        float hz = n.Hz;
        // The glide moves by equal ratios over hold and release together: 220 to 880 Hz passes 440
        // halfway.
        if (n.EndHz > 0.f) hz = n.Hz * std::pow(n.EndHz / n.Hz, std::min(1.f, t / std::max(total, 1e-4f)));
        if (n.Vibrato > 0.f) hz *= std::pow(2.f, n.Vibrato * std::sin(6.2831853f * 5.5f * t) / 12.f);
        // Phase is accumulated, not computed from t, so a changing pitch bends the wave without a
        // jump.
        phase += static_cast<double>(hz) / kRate;
        float v = Oscillator(n.Shape, phase) * EnvelopeAt(n.Env, t, n.Hold) * n.Amp;
        lp += a * (v - lp);
        Put(start + i, lp);
    }
}

void Buffer::AddNoise(float start, float length, float amp, float cutFrom, float cutTo, float decay, std::uint32_t seed) {
    Noise noise(seed);
    long s = static_cast<long>(start * kRate);
    long count = static_cast<long>(length * kRate);
    float lp = 0.f;
    for (long i = 0; i < count; ++i) {
        float u = static_cast<float>(i) / static_cast<float>(std::max(1L, count));
        float cut = cutFrom + (cutTo - cutFrom) * u;
        lp += std::clamp(cut, 0.005f, 1.f) * (noise.Next() - lp);
        // The second factor fades the burst in over its first 1/200, which avoids a click.
        float env = std::exp(-decay * u) * std::min(1.f, u * 200.f);
        Put(s + i, lp * env * amp);
    }
}

std::vector<float> Buffer::Finish(float peak) {
    float m = 0.f;
    for (float v : s_) m = std::max(m, std::abs(v));
    float k = m > 0.f ? peak / m : 0.f;
    // The curve is exact only at 0 and 1: a `peak` of 0.5 leaves the loudest sample at about 0.63.
    // A silent buffer has k = 0 and stays silent.
    for (float& v : s_) v = std::tanh(v * k * 1.1f) / std::tanh(1.1f);
    return std::move(s_);
}

}  // namespace engine::audio::synth
