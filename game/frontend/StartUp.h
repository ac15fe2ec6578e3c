#pragma once
// The small pieces of the client's start: the nickname panel, the play-time counter, the
// version label and the screen that never sleeps.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/io/DateTime.h"

namespace engine {
class GameObject;
namespace ui {
class Button;
class InputField;
class Text;
}  // namespace ui
}  // namespace engine

class NickScripts : public engine::Component {
public:
    // Names are shown on fixed-width cards and rows and travel into the ranking and guild
    // documents, so the field takes no more than this.
    static constexpr int kMaxNickLength = 20;

    engine::Ptr<engine::GameObject> NickPanel;
    std::string StartNick = "Pellwright";
    engine::Ptr<engine::ui::InputField> NickInputText;
    engine::Ptr<engine::ui::Button> NextButton;

    void ValidateButton();
    void SetNick();
    // The button rule on a text as typed.
    static bool Acceptable(const std::string& nick);

public:
    void Start() override;
};

class GameTimeManager : public engine::Component {
public:
    engine::DateTime StartTime;
    float TimeToSaveGameTime = 60.f;

public:
    void Start() override;
    void Update() override;

private:
    float _timeToSaveGameTime = 0.f;
};

class GetVersion : public engine::Component {
public:
    std::string PlusText;
    engine::Ptr<engine::ui::Text> AppVersion;

public:
    void Start() override;
};

class AvoidScreenSleep : public engine::Component {
public:
    void Start() override;
};
