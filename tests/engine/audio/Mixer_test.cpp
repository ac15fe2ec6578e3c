/*
 * Checks the decibel conversions and how mixer groups combine their volumes along their outputs.
 * Groups are looked up by name and shared by the whole process, so the routing test resets them
 * before and after.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"

using namespace engine::audio;

TEST(Mixer, VolumesInDecibelsAndTheirLinearForm) {
    struct Case {
        float db;
        float linear;
    } cases[] = {{0.f, 1.f}, {-6.0206f, 0.5f}, {-20.f, 0.1f}, {-80.f, 0.f}, {-200.f, 0.f}, {20.f, 10.f}};
    for (const auto& c : cases) {
        EXPECT_NEAR(DbToLinear(c.db), c.linear, 1e-4f) << c.db;
        // Gain is 10^(dB/20), so -6.0206 gives 0.5. Both -80 and -200 give zero, so zero has no
        // single way back and is checked apart.
        if (c.linear > 0.f) {
            EXPECT_NEAR(LinearToDb(c.linear), c.db, 1e-3f) << c.linear;
        }
    }
    EXPECT_FLOAT_EQ(LinearToDb(0.f), -80.f);
}

TEST(Mixer, ExposedVolumeParameterAndRouting) {
    AudioMixer::ResetAll();
    AudioMixer& fx = AudioMixer::Get(kEffectsGroup);
    EXPECT_TRUE(fx.SetFloat("Volume", -80.f));
    float v = 1.f;
    EXPECT_TRUE(fx.GetFloat("Volume", v));
    EXPECT_FLOAT_EQ(v, -80.f);
    EXPECT_FALSE(fx.SetFloat("Pitch", 1.f));
    EXPECT_FALSE(fx.GetFloat("Pitch", v));
    // Interface sounds play through the effects group: effects off silences them too.
    EXPECT_FLOAT_EQ(AudioMixer::Get(kInterfaceGroup).EffectiveGain(), 0.f);
    EXPECT_FLOAT_EQ(AudioMixer::Get(kMusicGroup).EffectiveGain(), 1.f);
    // At 0 dB the effects group multiplies by 1, which leaves the interface group's own 0.5.
    fx.SetFloat("Volume", 0.f);
    AudioMixer::Get(kInterfaceGroup).SetVolumeLinear(0.5f);
    EXPECT_NEAR(AudioMixer::Get(kInterfaceGroup).EffectiveGain(), 0.5f, 1e-5f);
    // Volume is capped at 20 dB.
    fx.SetVolumeDb(300.f);
    EXPECT_FLOAT_EQ(fx.VolumeDb(), 20.f);
    // A group cannot feed itself.
    fx.SetOutput(&AudioMixer::Get(kInterfaceGroup));
    EXPECT_EQ(fx.Output(), nullptr);
    AudioMixer::ResetAll();
    EXPECT_FLOAT_EQ(AudioMixer::Get(kInterfaceGroup).VolumeDb(), 0.f);
}
