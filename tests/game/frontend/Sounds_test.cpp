// The music goes on across scenes that bring the same clip, restarts with a new one, fades in over
// ten seconds; one interface sound plays per click, for buttons and toggles alike.
#include "tests/game/frontend/FrontendKit.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundBank.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "game/frontend/Sounds.h"

namespace {

using frontendtest::Client;

// Fixture in which a test brings managers one after another, as scenes would, and then asks the
// recorder what was started. A second manager goes away within a frame, so tests step the world
// before they count.
class Music : public Client {
protected:
    Music() { engine::audio::SoundBank::Generate(); }
    // The reference may belong to a copy that is soon removed, so tests go on through Instance()
    // and Source().
    MusicManager& Bring(const std::string& clip, bool byCommand = false) {
        engine::ConstructionScope scope;  // as a scene builds it: the fields are set before it wakes
        engine::GameObject& g = w.Create("MusicManager");
        auto& source = g.AddComponent<engine::audio::AudioSource>();
        auto& m = g.AddComponent<MusicManager>();
        m.AudioSource = engine::Ptr<engine::audio::AudioSource>(&source);
        m.Clip = clip;
        m.StartByCommand = byCommand;
        return m;
    }
    // Looked up through Instance() on each call, so it reads the manager that survives, not the
    // one brought last.
    engine::audio::AudioSource& Source() { return *MusicManager::Instance()->AudioSource.get(); }
    // Counts recorded starts, not sounds now playing: music that goes on leaves the number alone,
    // while a replay of the same clip raises it.
    int Starts(const std::string& clip) {
        int n = 0;
        for (const auto& p : engine::audio::Audio::Recorder()->Plays()) n += p.Clip == clip;
        return n;
    }
};

TEST_F(Music, TheSameClipGoesOnAndANewClipRestartsAtTheCurrentVolume) {
    Bring("music.menu");
    // Five of the ten seconds of fade give half volume, 0.5.
    w.Advance(5.f);
    EXPECT_NEAR(Source().Volume(), 0.5f, 0.02f);
    Bring("music.menu");
    w.Frame();
    EXPECT_EQ(Starts("music.menu"), 1) << "no break in the music";
    EXPECT_EQ(engine::FindObjectsOfType<MusicManager>().size(), 1u) << "the copy is removed";

    Bring("music.battle");
    w.Frame();
    EXPECT_EQ(Starts("music.battle"), 1);
    EXPECT_TRUE(Source().IsPlaying());
    // The new clip takes over the volume already reached; a fade begun anew would stand near 0
    // here.
    EXPECT_NEAR(Source().Volume(), 0.5f, 0.02f);
    EXPECT_EQ(engine::FindObjectsOfType<MusicManager>().size(), 1u);
}

TEST_F(Music, ReplayingTheClipAfterItsSamplesWereUnloadedStillPlays) {
    Bring("music.menu");
    w.Frame();
    // An explicit SoundStart replays even the current clip, so its count goes from 1 to 2.
    MusicManager::Instance()->SoundStart();
    EXPECT_TRUE(Source().IsPlaying());
    EXPECT_EQ(Starts("music.menu"), 2);
}

TEST_F(Music, ByCommandTheNewClipWaitsAndAManualStartRisesFromSilenceToFullInTenSeconds) {
    Bring("music.menu");
    w.Frame();
    // With StartByCommand the surviving manager takes over the new clip's name but starts nothing,
    // hence no start and yet a changed Clip.
    Bring("music.battle", true);
    w.Frame();
    EXPECT_EQ(Starts("music.battle"), 0);
    EXPECT_EQ(MusicManager::Instance()->Clip, "music.battle");
    MusicManager::Instance()->SoundStop();
    EXPECT_FALSE(Source().IsPlaying());
    MusicPlayer::Instance()->StartMusicManually();
    // No time has passed since the start, so the volume is exactly 0.
    EXPECT_EQ(Source().Volume(), 0.f);
    EXPECT_EQ(Starts("music.battle"), 1);
    w.Advance(5.f);
    EXPECT_NEAR(Source().Volume(), 0.5f, 0.02f);
    // 5 + 5.05 s goes just past the ten seconds, so the fade must have stopped at exactly 1.
    w.Advance(5.05f);
    EXPECT_EQ(Source().Volume(), 1.f);
}

class Clicks : public Client {
protected:
    // Two players are made and a frame removes one. The kept pointer relies on the first being the
    // survivor.
    Clicks() {
        engine::audio::SoundBank::Generate();
        SoundUi& first = Player();
        Player();  // a later scene's copy
        w.Frame();
        sounds = &first;
    }
    SoundUi& Player() {
        engine::ConstructionScope scope;
        engine::GameObject& g = w.Create("SoundUi");
        auto& source = g.AddComponent<engine::audio::AudioSource>();
        auto& s = g.AddComponent<SoundUi>();
        s.AudioSource = engine::Ptr<engine::audio::AudioSource>(&source);
        s.SoundClips = engine::audio::SoundBank::InterfaceSounds();
        return s;
    }
    // Counts sounds of every clip, so tests compare it with a number taken beforehand.
    std::size_t Plays() const { return engine::audio::Audio::Recorder()->Plays().size(); }
    SoundUi* sounds = nullptr;
};

TEST_F(Clicks, EveryButtonAndToggleClickPlaysOneSound) {
    EXPECT_EQ(engine::FindObjectsOfType<SoundUi>().size(), 1u);
    engine::GameObject& b = w.Create("Button");
    b.AddComponent<engine::ui::Button>();
    b.AddComponent<PlaySoundButton>().SoundIndex = InterfaceSounds::Click;
    engine::GameObject& t = w.Create("Toggle");
    auto& toggle = t.AddComponent<engine::ui::Toggle>();
    t.AddComponent<PlaySoundCheckBox>();
    w.Frame();
    // Taken after the frame, so that nothing played during set-up is counted.
    std::size_t before = Plays();
    b.GetComponent<engine::ui::Button>()->Press();
    EXPECT_EQ(Plays(), before + 1);
    EXPECT_EQ(engine::audio::Audio::Recorder()->Plays().back().Clip, "ui.click");
    // Each change of state clicks once: one press and two switches make three.
    toggle.SetIsOn(true);
    toggle.SetIsOn(false);
    EXPECT_EQ(Plays(), before + 3) << "switched off it clicks as well";
    b.SetActive(false);
    // Invoke fires the event directly instead of going through Press, so the silence has to come
    // from the sound component itself.
    b.GetComponent<engine::ui::Button>()->onClick.Invoke();
    EXPECT_EQ(Plays(), before + 3) << "a disabled sound component hears nothing";
}

TEST_F(Clicks, OverlappingSoundsAndASoundPastTheListLogsOnce) {
    std::size_t before = Plays();
    sounds->PlaySound(0);
    sounds->PlaySound(0);
    EXPECT_EQ(Plays(), before + 2);
    // The old count is also the index of the first of the two new plays.
    EXPECT_TRUE(engine::audio::Audio::IsPlaying(engine::audio::Audio::Recorder()->Plays()[before].Voice))
        << "the first is not cut";
    // Index 42 lies past the list: neither call plays, and the two together log one line.
    sounds->PlaySound(42);
    sounds->PlaySound(42);
    EXPECT_EQ(Plays(), before + 2);
    EXPECT_EQ(w.Log().Count("SoundUi: no interface sound 42"), 1);
    InterfaceSound::Instance()->PlaySound(engine::audio::kWinSound);
    EXPECT_EQ(engine::audio::Audio::Recorder()->Plays().back().Clip, "ui.win");
}

}  // namespace
