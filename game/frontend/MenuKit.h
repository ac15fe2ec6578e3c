#pragma once
// Builders of the front end's controls in the style pack's look: translated captions, buttons
// and toggles that click through the interface sounds, the backdrop, and pop-ups that stand
// opaque and modal above every other layer.

#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widgets.h"

namespace engine {
class Scene;
}

namespace MenuKit {

// A full-screen picture behind a screen.
engine::ui::Image& Backdrop(engine::GameObject& canvas);
// A label showing the word of `key` in the font of `role`.
engine::ui::Text& Caption(engine::GameObject& parent, std::string name, std::string key, std::string_view role = "Body");
engine::ui::Button& Button(engine::GameObject& parent, std::string name, std::string key, int sound = 0);
// A smaller, secondary button (back, close, browse).
engine::ui::Button& SmallButton(engine::GameObject& parent, std::string name, std::string key, int sound = 0);
engine::ui::Toggle& Toggle(engine::GameObject& parent, std::string name, std::string key, bool isOn = false);

// A pop-up on a canvas of its own: a blocker that takes every click, an opaque framed panel
// ("Panel") with a title ("Panel/Title") and a message ("Panel/Message"). Hidden until shown.
engine::GameObject& Popup(std::string name, std::string titleKey, std::string messageKey, engine::Vector2 size = {900.f, 480.f});

// The scene's root object of that name (a screen's canvas), or null.
engine::GameObject* RootNamed(engine::Scene& scene, std::string_view name);
// A button that opens `sceneName` through the fade of the canvas's LoadScene.
engine::ui::Button& SceneButton(engine::GameObject& canvas, std::string name, std::string key, std::string sceneName);
// A weak reference to a component just made, for the fields that screens keep.
template <class T>
engine::Ptr<T> Ref(T& t) {
    return engine::Ptr<T>(&t);
}
// A click on the button calls the operation on the target while the target exists.
template <class C, class F>
void OnClick(engine::ui::Button& button, C& target, F operation) {
    button.onClick.AddListener([ref = engine::Ptr<C>(&target), operation] {
        if (C* t = ref.get()) (t->*operation)();
    });
}

// Gives every button and toggle of the scene's objects that has none its click sound.
void AddClickSounds(engine::Scene& scene);

}  // namespace MenuKit
