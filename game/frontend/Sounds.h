#pragma once
// The client's two persistent players: one looping music clip per group of scenes, faded in,
// and the numbered interface sounds that buttons and toggles raise through static events.
// Both are brought by the boot scene and kept across loads; a copy that a later scene brings
// hands over its clip and removes itself.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/UiEvent.h"
#include "game/net/screens/MatchDisplay.h"

namespace engine {
namespace audio {
class AudioSource;
}
namespace ui {
class Button;
class Toggle;
}  // namespace ui
}  // namespace engine

class MusicManager : public engine::Component, public MusicPlayer {
public:
    bool StartByCommand = false;
    bool GradualVolume = true;
    engine::Ptr<engine::audio::AudioSource> AudioSource;
    std::string Clip;

    static MusicManager* Instance() { return instance_.get(); }

    void SoundStart();
    void SoundStop() override;
    void StartMusicManually() override;

public:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static inline engine::Ptr<MusicManager> instance_;
};

// A static event with any number of listeners, each removable by its id.
template <class Tag>
class SoundEvent {
public:
    using ClickButton = std::function<void(int)>;
    static engine::ui::UiEvent<int>& Event() {
        static engine::ui::UiEvent<int> e;
        return e;
    }
    static bool HasListeners() { return Event().ListenerCount() > 0; }
};

class PlaySoundButton : public engine::Component, public SoundEvent<PlaySoundButton> {
public:
    int SoundIndex = 0;
    static engine::ui::UiEvent<int>& OnClicked() { return Event(); }

    void PlayButtonSound();

public:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::ui::UiEvent<>::Id listener_ = 0;
};

class PlaySoundCheckBox : public engine::Component, public SoundEvent<PlaySoundCheckBox> {
public:
    int SoundIndex = 1;
    static engine::ui::UiEvent<int>& OnClickedCheckBox() { return Event(); }

    void PlayButtonSound(bool value);

public:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::ui::UiEvent<bool>::Id listener_ = 0;
};

class SoundUi : public engine::Component, public InterfaceSound {
public:
    // Clip names; the index is the sound number.
    std::vector<std::string> SoundClips;
    engine::Ptr<engine::audio::AudioSource> AudioSource;

    static SoundUi* Instance() { return instance_.get(); }

    void PlaySound(int index) override;

public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static inline engine::Ptr<SoundUi> instance_;
    bool duplicate_ = false;
    bool warnedPastEnd_ = false;
    engine::ui::UiEvent<int>::Id buttonListener_ = 0, checkBoxListener_ = 0;
};

class PlaySoundOnEnable : public engine::Component {
public:
    int SoundIndex = 0;

public:
    void OnEnable() override;
};

// Sound numbers of the interface's clips, in the order of the sound bank.
namespace InterfaceSounds {
inline constexpr int Click = 0;
inline constexpr int Toggle = 1;
inline constexpr int Back = 2;
inline constexpr int Deny = 3;
inline constexpr int Popup = 8;
}  // namespace InterfaceSounds
