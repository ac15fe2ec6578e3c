#pragma once
// The settings screen: graphics quality, the effects and music switches, the camera view,
// notifications and copying to the clipboard; the frame cap, tap selection and the camera's
// smoothing at low quality. Values loaded into a control are set silently, so loading a screen
// clicks nothing and saves nothing.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class SetTranslationAtStart;

namespace engine {
namespace gfx {
class AntiAliasing;
}
namespace ui {
class Dropdown;
class Text;
class Toggle;
}  // namespace ui
}  // namespace engine

class Settings : public engine::Component {
public:
    static constexpr float kOnDb = 0.f, kOffDb = -80.f;

    int QualityValue = 0;
    engine::Ptr<engine::ui::Dropdown> Dropdown;
    engine::Ptr<SetTranslationAtStart> CameraType;
    engine::Ptr<engine::ui::Text> QualityValueText;
    engine::Ptr<SetTranslationAtStart> QualityValueTextDummy;
    engine::Ptr<engine::ui::Toggle> VolumeSfxToggle;
    std::string AudioMixerSfx = "Effects";
    engine::Ptr<engine::ui::Toggle> VolumeSoundToggle;
    std::string AudioMixerSounds = "Music";
    engine::Ptr<engine::ui::Toggle> NotificationsToggle;

    void DropdownValue();
    void SetQualityLevel(int qualityIndex);
    void SetVolumeSfx(bool on);
    void SetVolumeSound(bool on);
    void SetCameraType();
    void SetNotifications(bool on);
    static void CopyTextToClipBoard(const std::string& text);
    void LoadVolumeValues();
    void LoadNotificationValue();
    void SetKeywordText();

public:
    void Start() override;

private:
    bool _cameraTopView = false;
};

class SetFrameRate : public engine::Component {
public:
    static constexpr const char* CapFramesKey = "CapFrames";
    bool Caped = false;
    int TargetFrameRate = 60;
    engine::Ptr<engine::ui::Toggle> CapToggle;
    void CapFrameRate(bool capFrames);

public:
    void Start() override;
};

class SelectHeroOnScreen : public engine::Component {
public:
    static constexpr const char* AllowKey = "AllowSelectHeroOnScreen";
    bool Allowed = true;
    engine::Ptr<engine::ui::Toggle> AllowSelectionToggle;
    void AllowSelectHeroOnScreen(bool allow);

public:
    void Start() override;
};

// The settings screen's language list: shows the player's language (set silently) and switches
// it, translating the whole screen again.
class LanguageSetting : public engine::Component {
public:
    engine::Ptr<engine::ui::Dropdown> Dropdown;

public:
    void Start() override;
};

// On a client camera: no smoothing at quality 1 or below.
class RemoveCameraEffects : public engine::Component {
public:
    engine::Ptr<engine::gfx::AntiAliasing> ImageEffects;

public:
    void Start() override;
};
