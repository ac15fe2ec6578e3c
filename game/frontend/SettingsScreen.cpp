/*
 * Connects the settings controls to the saved user record, the device preferences and the engine.
 * Each Start loads its stored value into the control without notifying, and a later change by the
 * player runs a handler that applies the value and stores it. Quality, sound, camera and
 * notifications live in the user record and are written through Save, while the frame cap and tap
 * selection live in the preferences and work without a user. The language list passes the chosen
 * index on to Internationalization.
 */
#include "game/frontend/SettingsScreen.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Application.h"
#include "engine/gfx/AntiAliasing.h"
#include "engine/gfx/Quality.h"
#include "engine/io/Preferences.h"
#include "engine/os/Clipboard.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/Internationalization.h"
#include "game/data/records/NotificationService.h"
#include "game/data/records/SetTranslationAtStart.h"

namespace {
// On sets the group to 0 dB, its unchanged level; off sets -80 dB, a ten-thousandth of the
// amplitude, rather than stopping the sounds.
void Mixer(const std::string& group, bool on) {
    engine::audio::AudioMixer::Get(group).SetFloat("Volume", on ? Settings::kOnDb : Settings::kOffDb);
}
// Without a loaded user there is nothing to write; the setters still apply their change for the
// session.
void Save() {
    if (DataStore::DataUser) DataStore::Save();
}
}  // namespace

// Without a user this returns before any listener is added, so the controls on this screen stay
// unconnected.
void Settings::Start() {
    DataUser* user = DataStore::DataUser.get();
    if (!user) return;
    _cameraTopView = user->CameraAirView;
    SetKeywordText();
    QualityValue = user->QualityIndex;
    if (auto* d = Dropdown.get()) {
        // The value is set before the listener is added and without notifying; otherwise opening
        // the screen would run SetQualityLevel and save.
        d->SetValueWithoutNotify(QualityValue);
        d->onValueChanged.AddListener([ref = engine::Ptr<Settings>(this)](int) {
            if (Settings* self = ref.get()) self->DropdownValue();
        });
    }
    // The loaded level is applied, not chosen again: nothing is saved while the screen opens.
    engine::gfx::Quality::SetLevel(QualityValue);
    if (auto* label = QualityValueTextDummy.get(); label && QualityValueText.get()) {
        // The shown quality name serves as the keyword of the translated label, so the keyword
        // must be set before TranslateText runs.
        label->KeyWord = QualityValueText->GetText();
        label->TranslateText();
    }
    LoadVolumeValues();
    LoadNotificationValue();
    engine::Ptr<Settings> self(this);
    if (auto* t = VolumeSfxToggle.get())
        t->onValueChanged.AddListener([self](bool on) {
            if (Settings* s = self.get()) s->SetVolumeSfx(on);
        });
    if (auto* t = VolumeSoundToggle.get())
        t->onValueChanged.AddListener([self](bool on) {
            if (Settings* s = self.get()) s->SetVolumeSound(on);
        });
    if (auto* t = NotificationsToggle.get())
        t->onValueChanged.AddListener([self](bool on) {
            if (Settings* s = self.get()) s->SetNotifications(on);
        });
}

void Settings::SetQualityLevel(int q) {
    QualityValue = q;
    engine::gfx::Quality::SetLevel(q);
    if (DataStore::DataUser) DataStore::DataUser->QualityIndex = q;
    Save();
    if (auto* label = QualityValueTextDummy.get(); label && QualityValueText.get()) {
        label->KeyWord = QualityValueText->GetText();
        label->TranslateText();
    }
}

// Reads the value back from the list instead of using the listener's argument, so it can be called
// without one.
void Settings::DropdownValue() {
    if (auto* d = Dropdown.get()) SetQualityLevel(d->Value());
}

// The mixer is set for both states, but a toggle is touched only when its saved status is off; the
// on state relies on the toggle already being on.
void Settings::LoadVolumeValues() {
    const DataUser* user = DataStore::DataUser.get();
    if (!user) return;
    if (!user->VolumeFxsStatus)
        if (auto* t = VolumeSfxToggle.get()) t->SetIsOnWithoutNotify(false);
    Mixer(AudioMixerSfx, user->VolumeFxsStatus);
    if (!user->VolumeMusicStatus)
        if (auto* t = VolumeSoundToggle.get()) t->SetIsOnWithoutNotify(false);
    Mixer(AudioMixerSounds, user->VolumeMusicStatus);
}

void Settings::SetVolumeSfx(bool on) {
    Mixer(AudioMixerSfx, on);
    if (DataStore::DataUser) DataStore::DataUser->VolumeFxsStatus = on;
    Save();
}

void Settings::SetVolumeSound(bool on) {
    Mixer(AudioMixerSounds, on);
    if (DataStore::DataUser) DataStore::DataUser->VolumeMusicStatus = on;
    Save();
}

void Settings::SetKeywordText() {
    if (auto* label = CameraType.get()) {
        label->KeyWord = _cameraTopView ? "TopCameraView" : "NormalCameraView";
        label->TranslateText();
    }
}

// Flips the view held in memory, which Start loaded from the user, then shows and stores the new
// one.
void Settings::SetCameraType() {
    _cameraTopView = !_cameraTopView;
    SetKeywordText();
    if (DataStore::DataUser) DataStore::DataUser->CameraAirView = _cameraTopView;
    Save();
}

// The record keeps the opposite sense: switching notifications on stores DisableNotifications as
// false, and the service is likewise given the disabled flag. LoadNotificationValue inverts it
// back for the toggle.
void Settings::SetNotifications(bool on) {
    if (DataStore::DataUser) DataStore::DataUser->DisableNotifications = !on;
    Save();
    NotificationService::Current().SettingChanged(!on);
}

void Settings::LoadNotificationValue() {
    if (auto* t = NotificationsToggle.get(); t && DataStore::DataUser)
        t->SetIsOnWithoutNotify(!DataStore::DataUser->DisableNotifications);
}

void Settings::CopyTextToClipBoard(const std::string& text) { engine::os::Clipboard::SetText(text); }

void SetFrameRate::Start() {
    engine::gfx::Quality::SetVSyncCount(0);
    // A missing key means uncapped. CapFrameRate then writes the key, so it exists from the first
    // start on.
    bool capped = engine::Preferences::HasKey(CapFramesKey) && engine::Preferences::GetInt(CapFramesKey) == 1;
    CapFrameRate(capped);
    if (auto* t = CapToggle.get())
        t->onValueChanged.AddListener([ref = engine::Ptr<SetFrameRate>(this)](bool cap) {
            if (SetFrameRate* self = ref.get()) self->CapFrameRate(cap);
        });
}

// Capped runs at 30 frames per second, uncapped at TargetFrameRate, 60 by default. The toggle is
// set silently because this is also its listener, and a notifying change could call back into it.
void SetFrameRate::CapFrameRate(bool capFrames) {
    engine::Application::SetTargetFrameRate(capFrames ? 30 : TargetFrameRate);
    engine::Preferences::SetInt(CapFramesKey, capFrames ? 1 : 0);
    Caped = capFrames;
    if (auto* t = CapToggle.get()) t->SetIsOnWithoutNotify(capFrames);
}

void SelectHeroOnScreen::Start() {
    if (engine::Preferences::HasKey(AllowKey)) {
        // A stored 1 allows tap selection and any other number forbids it; with no key it is
        // allowed and 1 is written.
        AllowSelectHeroOnScreen(engine::Preferences::GetInt(AllowKey) == 1);
    } else {
        Allowed = true;
        engine::Preferences::SetInt(AllowKey, 1);
        if (auto* t = AllowSelectionToggle.get()) t->SetIsOnWithoutNotify(true);
    }
    if (auto* t = AllowSelectionToggle.get())
        t->onValueChanged.AddListener([ref = engine::Ptr<SelectHeroOnScreen>(this)](bool allow) {
            if (SelectHeroOnScreen* self = ref.get()) self->AllowSelectHeroOnScreen(allow);
        });
}

void SelectHeroOnScreen::AllowSelectHeroOnScreen(bool allow) {
    Allowed = allow;
    engine::Preferences::SetInt(AllowKey, allow ? 1 : 0);
    if (auto* t = AllowSelectionToggle.get()) t->SetIsOnWithoutNotify(allow);
}

void LanguageSetting::Start() {
    auto* list = Dropdown.get();
    if (!list) return;
    const int count = static_cast<int>(list->Options.size());
    const int current = DataStore::DataUser ? DataStore::DataUser->LanguageIndex : 0;
    // A saved index outside the list shows entry 0 instead; with 5 languages, index 7 shows the
    // first. The saved index itself is not changed here.
    list->SetValueWithoutNotify(current >= 0 && current < count ? current : 0);
    // The words are looked up at the moment of the change, so the listener holds no pointer to
    // this component.
    list->onValueChanged.AddListener([](int index) {
        if (Internationalization* words = Internationalization::Instance()) words->SetLangIndexAndUpdateScene(index);
    });
}

// Checked once, at start: a quality level changed later does not switch the effect on or off here.
void RemoveCameraEffects::Start() {
    if (engine::gfx::Quality::Level() <= 1)
        if (auto* effect = ImageEffects.get()) effect->SetEnabled(false);
}
