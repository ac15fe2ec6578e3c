/*
 * Plays the looping music and the interface sounds. A click or toggle change reaches the component
 * beside the control, which raises its class's static event with a sound number; the live SoundUi
 * listens to both events and plays the clip at that index. MusicManager and SoundUi each keep a
 * static instance_, claimed in Awake and cleared in OnDestroy only by its holder, and call Install
 * and Uninstall at those same points.
 */
#include "game/frontend/Sounds.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"

void MusicManager::Awake() {
    if (GradualVolume)
        if (auto* source = AudioSource.get()) source->SetVolume(0.f);
    if (MusicManager* instance = instance_.get(); instance && instance != this) {
        // With the same clip the surviving manager is left alone, so its music is not restarted by
        // the new scene. With a different clip, the newcomer's own StartByCommand decides whether
        // it starts now or waits for a command.
        if (instance->Clip != Clip) {
            instance->Clip = Clip;
            if (!StartByCommand) instance->SoundStart();
        }
        engine::Destroy(&gameObject());
        return;
    }
    instance_ = engine::Ptr<MusicManager>(this);
    Install(*this);
    engine::DontDestroyOnLoad(gameObject());
    if (!StartByCommand) SoundStart();
}

void MusicManager::OnDestroy() {
    if (instance_.get() != this) return;
    instance_.reset();
    Uninstall(*this);
}

void MusicManager::SoundStart() {
    auto* source = AudioSource.get();
    if (!source) return;
    // The source is stopped before its old clip is unloaded, and the new name is set only
    // afterwards, because the old name is needed to find that clip.
    if (source->IsPlaying()) source->Stop();
    if (!source->Clip.empty())
        if (auto old = engine::audio::AudioClips::Find(source->Clip)) engine::audio::Audio::UnloadClip(*old);
    source->Clip = Clip;
    source->Loop = true;
    source->Play();
}

void MusicManager::SoundStop() {
    if (auto* source = AudioSource.get(); source && source->IsPlaying()) source->Stop();
}

void MusicManager::StartMusicManually() {
    // Update raises the volume even while nothing plays, so it goes back to 0 here for the fade to
    // begin with the music.
    if (auto* source = AudioSource.get()) source->SetVolume(0.f);
    SoundStart();
}

void MusicManager::Update() {
    if (instance_.get() != this) return;
    auto* source = AudioSource.get();
    // At 0.1 a second, the rise from 0 to full volume takes about ten seconds.
    if (source && source->Volume() < 1.f) source->SetVolume(source->Volume() + 0.1f * engine::Time::DeltaTime());
}

void SoundUi::Awake() {
    if (instance_.get() && instance_.get() != this) {
        // OnEnable reads this flag. Without it, a copy enabled before its destruction takes effect
        // would subscribe too, and one click would be played twice.
        duplicate_ = true;
        engine::Destroy(&gameObject());
        return;
    }
    instance_ = engine::Ptr<SoundUi>(this);
    Install(*this);
    engine::DontDestroyOnLoad(gameObject());
}

void SoundUi::OnEnable() {
    if (duplicate_) return;
    auto play = [ref = engine::Ptr<SoundUi>(this)](int index) {
        if (SoundUi* self = ref.get()) self->PlaySound(index);
    };
    buttonListener_ = PlaySoundButton::OnClicked().AddListener(play);
    checkBoxListener_ = PlaySoundCheckBox::OnClickedCheckBox().AddListener(play);
}

void SoundUi::OnDisable() {
    PlaySoundButton::OnClicked().RemoveListener(buttonListener_);
    PlaySoundCheckBox::OnClickedCheckBox().RemoveListener(checkBoxListener_);
    buttonListener_ = checkBoxListener_ = 0;
}

void SoundUi::OnDestroy() {
    if (instance_.get() != this) return;
    instance_.reset();
    Uninstall(*this);
}

void SoundUi::PlaySound(int index) {
    if (index < 0 || index >= static_cast<int>(SoundClips.size())) {
        // A scene that names a sound past the list plays nothing; one line says so.
        if (!warnedPastEnd_) engine::Log::Warning("SoundUi: no interface sound " + std::to_string(index));
        warnedPastEnd_ = true;
        return;
    }
    if (auto* source = AudioSource.get()) source->PlayOneShot(SoundClips[static_cast<std::size_t>(index)]);
}

void PlaySoundButton::PlayButtonSound() {
    if (HasListeners()) OnClicked().Invoke(SoundIndex);
}

void PlaySoundButton::OnEnable() {
    if (auto* button = gameObject().GetComponent<engine::ui::Button>())
        listener_ = button->onClick.AddListener([ref = engine::Ptr<PlaySoundButton>(this)] {
            if (PlaySoundButton* self = ref.get()) self->PlayButtonSound();
        });
}

void PlaySoundButton::OnDisable() {
    if (auto* button = gameObject().GetComponent<engine::ui::Button>()) button->onClick.RemoveListener(listener_);
    listener_ = 0;
}

// The new value is ignored, so switching on and switching off raise the same sound.
void PlaySoundCheckBox::PlayButtonSound(bool) {
    if (HasListeners()) OnClickedCheckBox().Invoke(SoundIndex);
}

void PlaySoundCheckBox::OnEnable() {
    if (auto* toggle = gameObject().GetComponent<engine::ui::Toggle>())
        listener_ = toggle->onValueChanged.AddListener([ref = engine::Ptr<PlaySoundCheckBox>(this)](bool value) {
            if (PlaySoundCheckBox* self = ref.get()) self->PlayButtonSound(value);
        });
}

void PlaySoundCheckBox::OnDisable() {
    if (auto* toggle = gameObject().GetComponent<engine::ui::Toggle>()) toggle->onValueChanged.RemoveListener(listener_);
    listener_ = 0;
}

void PlaySoundOnEnable::OnEnable() {
    // This calls the player directly, without the static events; with no SoundUi alive, nothing
    // sounds.
    if (SoundUi* player = SoundUi::Instance()) player->PlaySound(SoundIndex);
}
