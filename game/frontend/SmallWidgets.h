#pragma once
// Small components that screens put on interface objects: scale animations, a quest check, timed
// switches, an address opener, the loading panels' fade, animation starters and two input checks.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Color.h"

namespace engine {
namespace anim {
class Animator;
}
class GameObject;
namespace ui {
class Button;
class CanvasGroup;
class Image;
class InputField;
class Text;
}  // namespace ui
}  // namespace engine

class MoveMarkAnimation : public engine::Component {
public:
    float Duration = 0.3f;
    void DisableMark();
    float StartScale() const { return _startScale; }

public:
    void Awake() override;
    void OnEnable() override;

private:
    float _startScale = 1.f;
};

// Grows by half and comes back each time it is shown.
class PopUpAnimation : public engine::Component {
public:
    float Duration = 0.15f;

public:
    void Awake() override;
    void OnEnable() override;

private:
    float _startScale = 1.f;
};

class ScaleGameObject : public PopUpAnimation {};

class CheckForQuestComplete : public engine::Component {
public:
    int QuestIndex = 0;
    engine::Ptr<engine::GameObject> GameObjectToActive;

public:
    void Start() override;
};

class DeactivateGameObjectsByTime : public engine::Component {
public:
    std::vector<engine::Ptr<engine::GameObject>> GameObjectsToDeactivate;
    void DeactivateByTime(int time);
    engine::Routine Deactivate(float time);
};

class EnableOnDisable : public engine::Component {
public:
    engine::Ptr<engine::GameObject> Counterpart;

public:
    void OnEnable() override;
    void OnDisable() override;
};

class OpenUrl : public engine::Component {
public:
    void OpenUrlString(const std::string& url);
};

class SmoothFade : public engine::Component {
public:
    engine::Ptr<engine::ui::CanvasGroup> CanvasGroup;
    engine::Routine SmoothCanvasGroup(float from, float to, float duration);
    void FadeOut();
    // The opacity of the curve at `t` seconds of a fade from `from` to `to` over `duration`.
    static float Curve(float from, float to, float duration, float t);

public:
    void OnEnable() override;

private:
    engine::RoutineHandle running_;
};

class StartAnimationOnEnable : public engine::Component {
public:
    engine::Ptr<engine::anim::Animator> Animator;
    static constexpr const char* In = "In";

public:
    void OnEnable() override;
};

class ValidateEmail : public engine::Component {
public:
    engine::Ptr<engine::ui::Text> InputText;
    engine::Ptr<engine::ui::InputField> InputField;
    engine::Ptr<engine::ui::Image> InputImage;
    engine::ui::Color NormalTextColor = engine::ui::Color::White();
    engine::ui::Color NormalColor = engine::ui::Color::White();
    engine::ui::Color BadColor = engine::ui::Color::Hex(0xd9483b);

    void ValidateEmailInput();
    static bool ValidateEmailField(const std::string& email);
};

class ValidateSameInputString : public engine::Component {
public:
    std::string KeyWord;
    engine::Ptr<engine::ui::Button> DeleteButton;
    engine::Ptr<engine::ui::InputField> InputField;
    void ValidateStringInput(const std::string& input);
};

class PlayAnimationAndSound : public engine::Component {
public:
    engine::Ptr<engine::anim::Animator> Animator;
    void PlayAnimation();
};

// Text folded for caseless comparison (Latin, Greek and Cyrillic letters; "ß" as "ss").
std::string CaseFold(const std::string& utf8);
