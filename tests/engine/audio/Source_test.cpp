// Sources play into the null back end, which records what would be heard.

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Application.h"
#include "engine/core/TestWorld.h"

using namespace engine;
using namespace engine::audio;

namespace {

// Gives each test the null back end, mixer groups at their defaults and one clip, "beep". Its 500
// samples at 1000 per second last half a second, and the timing checks below rely on that length.
class AudioWorld : public ::testing::Test {
protected:
    void SetUp() override {
        Audio::UseNullBackend();
        AudioMixer::ResetAll();
        // Half a second of a quiet tone.
        AudioClips::Register("beep", 1000, [] { return std::vector<float>(500, 0.25f); });
    }
    // Runs while w and its sources still exist, as members are destroyed after TearDown.
    void TearDown() override { AudioClips::Clear(); }
    // Valid only while the null back end is in use, which SetUp arranges; the pointer is not
    // checked here.
    NullAudioBackend& Rec() { return *Audio::Recorder(); }
    test::World w;
};

}  // namespace

TEST_F(AudioWorld, NullBackEndRecordsPlaysWithPitchVolumeAndMixer) {
    AudioSource& src = w.Spawn<AudioSource>();
    src.Clip = "beep";
    src.MixerGroup = kMusicGroup;
    src.SetVolume(0.8f);
    src.SetPitch(2.f);
    src.Play();
    const PlayRecord* r = Rec().Last("beep");
    ASSERT_NE(r, nullptr);
    EXPECT_FLOAT_EQ(r->Pitch, 2.f);
    EXPECT_FLOAT_EQ(r->Volume, 0.8f);
    // Gain is the source volume times the mixer's gain. The music group was reset to a gain of 1,
    // so 0.8 comes through unchanged.
    EXPECT_FLOAT_EQ(r->Gain, 0.8f);
    EXPECT_EQ(r->Mixer, "Music");
    EXPECT_FALSE(r->Loop);
    EXPECT_TRUE(src.IsPlaying());

    // At double pitch the half-second clip ends after a quarter second.
    w.Advance(0.2f);
    EXPECT_TRUE(src.IsPlaying());
    // 0.3 seconds have now passed, beyond the 0.25 the clip needs at this pitch.
    w.Advance(0.1f);
    EXPECT_FALSE(src.IsPlaying());

    // Setters clamp instead of refusing: pitch stops at 3 and volume at 0.
    src.SetPitch(50.f);
    EXPECT_FLOAT_EQ(src.Pitch(), 3.f);
    src.SetVolume(-1.f);
    EXPECT_FLOAT_EQ(src.Volume(), 0.f);
}

TEST_F(AudioWorld, VolumeAndMixerChangesReachAPlayingLoop) {
    AudioSource& music = w.Spawn<AudioSource>();
    music.Clip = "beep";
    music.Loop = true;
    music.MixerGroup = kMusicGroup;
    music.SetVolume(0.f);
    music.Play();
    // Keep the voice number and look the record up again each time, so that later checks read its
    // current gain.
    int voice = Rec().Plays().back().Voice;
    // Two seconds is four times the clip's length, so only looping can keep it playing. Zero
    // volume must not end it either.
    w.Advance(2.f);
    EXPECT_TRUE(music.IsPlaying());

    music.SetVolume(0.5f);  // a fade-in step
    EXPECT_FLOAT_EQ(Rec().Find(voice)->Gain, 0.5f);
    AudioMixer::Get(kMusicGroup).SetFloat("Volume", -80.f);
    EXPECT_FLOAT_EQ(Rec().Find(voice)->Gain, 0.f);
    AudioMixer::Get(kMusicGroup).SetFloat("Volume", -6.0206f);
    // The source's 0.5 times the group's 0.5 gives 0.25, though neither call named the voice.
    EXPECT_NEAR(Rec().Find(voice)->Gain, 0.25f, 1e-4f);

    music.Stop();
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_TRUE(Rec().Find(voice)->Stopped);
}

TEST_F(AudioWorld, OneShotsOverlapAndADisabledSourceFallsSilent) {
    AudioSource& ui = w.Spawn<AudioSource>();
    ui.MixerGroup = kInterfaceGroup;
    ui.PlayOneShot("beep", 0.5f);
    ui.PlayOneShot("beep");
    EXPECT_EQ(Rec().CountOf("beep"), 2);
    EXPECT_FALSE(Rec().Plays()[0].Stopped);  // the second did not cut the first
    EXPECT_FLOAT_EQ(Rec().Plays()[0].Volume, 0.5f);

    // An unknown name is logged and starts nothing, so the number of plays stays at two.
    ui.PlayOneShot("nothing");
    EXPECT_TRUE(w.Logged("No sound named nothing"));
    EXPECT_EQ(Rec().Plays().size(), 2u);

    // Switching the object off must stop every one-shot it started, not just the latest.
    ui.gameObject().SetActive(false);
    EXPECT_TRUE(Rec().Plays()[0].Stopped);
    EXPECT_TRUE(Rec().Plays()[1].Stopped);
}

TEST_F(AudioWorld, PlayOnceUsesTheInterfaceGroup) {
    SoundBank::Generate();
    int v = Audio::PlayOnce(SoundBank::InterfaceSound(kWinSound));
    ASSERT_GT(v, 0);
    EXPECT_EQ(Rec().Find(v)->Clip, "ui.win");
    EXPECT_EQ(Rec().Find(v)->Mixer, "Interface");
}

TEST_F(AudioWorld, ServersNeverOpenTheDevice) {
    // Batch mode is a process-wide flag, so it is switched back below or later tests would run as
    // a server.
    Application::SetBatchMode(true);
    EXPECT_FALSE(Audio::OpenDevice());
    EXPECT_NE(Audio::Recorder(), nullptr);
    Application::SetBatchMode(false);
}

TEST_F(AudioWorld, DeviceBackEndPlaysPitchedVoicesOnTheDummyDriver) {
    // Must be set before Open, since SDL picks its driver when audio is initialised.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlAudioBackend sdl;
    if (!sdl.Open()) GTEST_SKIP() << "no audio driver";
    auto clip = AudioClips::Find("beep");
    int a = sdl.Play({clip, 0.5f, 1.5f, true});
    int b = sdl.Play({clip, 1.f, 1.f, false});
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_NE(a, b);
    EXPECT_TRUE(sdl.IsPlaying(a));
    sdl.SetGain(a, 0.1f);
    sdl.Stop(a);
    EXPECT_FALSE(sdl.IsPlaying(a));
    // Voice a was stopped by hand, but b was not: forgetting the clip must end it as well.
    sdl.Forget(*clip);
    EXPECT_FALSE(sdl.IsPlaying(b));
}
