/*
 * Generates the sound bank and checks each listed clip for presence, level and length, then the
 * seams of the music loops and the reloading of an unloaded clip. The clip registry is shared, so
 * it is cleared first and last.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundBank.h"

using namespace engine::audio;

TEST(SoundBank, EverySoundIsMadeAudibleAndWithinRange) {
    AudioClips::Clear();
    SoundBank::Generate();
    EXPECT_EQ(SoundBank::InterfaceSound(kWinSound), "ui.win");
    EXPECT_EQ(SoundBank::InterfaceSound(kLossSound), "ui.loss");
    EXPECT_EQ(SoundBank::InterfaceSound(99), "");

    std::vector<std::string> all = SoundBank::InterfaceSounds();
    for (const auto& n : SoundBank::BattleSounds()) all.push_back(n);
    for (const auto& n : SoundBank::MusicLoops()) all.push_back(n);
    for (const auto& name : all) {
        auto clip = AudioClips::Find(name);
        ASSERT_NE(clip, nullptr) << name;
        const auto& s = clip->Samples();
        ASSERT_FALSE(s.empty()) << name;
        float peak = 0.f, energy = 0.f;
        for (float v : s) {
            peak = std::max(peak, std::abs(v));
            energy += v * v;
        }
        EXPECT_LE(peak, 1.f) << name;
        EXPECT_GT(peak, 0.3f) << name;
        // The root mean square catches a clip that is silent but for one loud sample, which the
        // peak check alone would pass.
        EXPECT_GT(std::sqrt(energy / s.size()), 0.01f) << name;
        EXPECT_LT(clip->Length(), 30.f) << name;
    }
    // Music loops last whole bars and start where they end.
    for (const auto& name : SoundBank::MusicLoops()) {
        auto clip = AudioClips::Find(name);
        EXPECT_GT(clip->Length(), 10.f) << name;
        const auto& s = clip->Samples();
        // Playback jumps from the last sample to the first, and a large step there would be heard
        // as a click.
        EXPECT_LT(std::abs(s.back() - s.front()), 0.2f) << name;
    }
    auto click = AudioClips::Find("ui.click");
    // Unloading drops the samples but keeps the clip usable.
    click->UnloadAudioData();
    EXPECT_FALSE(click->IsLoaded());
    EXPECT_FALSE(click->Samples().empty());  // made again on demand
    AudioClips::Clear();
}
