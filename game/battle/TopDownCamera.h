#pragma once
// The owning client's match camera rig: it follows the selected hero from the offset it had when
// it started, aims a little ahead along the hero's facing, turns about the vertical axis on
// request (the side mouse buttons, or the displays' turn controls), puts its camera in the
// aerial or the normal pose, and greys the picture out for the loser of a match. While it lives,
// its camera's rays carry the pointer-click reports (a tap on a hero's body).

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/gfx/ColorGrading.h"

class Player;

inline constexpr const char* kMatchCameraTemplate = "MatchCamera";

class TopDownCamera : public engine::Component {
public:
    // --- fields, in declaration order ---
    engine::Ptr<engine::GameObject> Target;
    engine::Ptr<engine::GameObject> CameraTransform;
    engine::Ptr<engine::GameObject> ArealPosition;
    engine::Ptr<engine::GameObject> NormalPosition;
    float SeeForward = 0.f;
    // Degrees per frame of a turn.
    float RotationSpeed = 3.f;
    // The share of the remaining way covered per second.
    float Smoothing = 5.f;
    engine::gfx::ColorGrade LoseFilter = engine::gfx::ColorGrade::Defeat();
    engine::Vector3 _offset{0.f, 0.f, 0.f};
    bool _rotate = false;
    // The turn the displays ask for: -1, 0 or 1.
    int _value = 0;

    void Start() override;
    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;

    void ChangeCameraTarget(Player& player);
    void ChangeObserverCameraTarget(engine::GameObject& target);
    // A non-zero value keeps the rig turning every frame until 0 is set.
    void RotateCamera(int value) { _value = value; }
    // The camera at the aerial pose when topDownView, else at the normal pose.
    void SetCameraView(bool topDownView);
    bool AerialView() const { return aerial_; }
    void SetLoserFilter();

    // Registers the template of the rig that a party's match start creates.
    static void RegisterTemplate();

private:
    bool aerial_ = false;
};
