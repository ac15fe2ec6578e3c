/*
 * The builders make a plain toolkit widget, then add what it needs of the style pack's font and
 * colour, a text translated by key and a sound component. Button and SmallButton share Styled and
 * differ in font role, colour and size; Popup builds its two texts through Caption. AddClickSounds
 * belongs after a scene's controls are built, because it reaches only those that exist when it is
 * called.
 */
#include "game/frontend/MenuKit.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "game/data/records/TranslatedText.h"
#include "game/frontend/SceneSwitching.h"
#include "game/frontend/Sounds.h"
#include "game/frontend/StylePack.h"

namespace ui = engine::ui;

namespace MenuKit {

ui::Image& Backdrop(engine::GameObject& canvas) {
    ui::Image& back = ui::CreateImage(canvas, "Backdrop", "ui.backdrop", ui::Color::White());
    ui::RectOf(back.gameObject()).Stretch();
    // The picture covers the whole canvas, so it must not take the clicks meant for others.
    back.RaycastTarget = false;
    return back;
}

ui::Text& Caption(engine::GameObject& parent, std::string name, std::string key, std::string_view role) {
    ui::FontStyle font = StylePack::Font(role);
    ui::Text& t = ui::CreateLabel(parent, std::move(name), "", font.Size);
    t.Bold = font.Bold;
    Translate(t, std::move(key));
    return t;
}

namespace {
ui::Button& Styled(engine::GameObject& parent, std::string name, std::string key, int sound, std::string_view role) {
    ui::Button& b = ui::CreateButton(parent, std::move(name), "");
    // Relies on the label being the button's first child, so nothing may be added to the button
    // before this line.
    ui::Text& label = *b.gameObject().FirstChild()->GetComponent<ui::Text>();
    ui::FontStyle font = StylePack::Font(role);
    label.FontSize = font.Size;
    label.Bold = font.Bold;
    Translate(label, std::move(key));
    b.gameObject().AddComponent<PlaySoundButton>().SoundIndex = sound;
    return b;
}
}  // namespace

ui::Button& Button(engine::GameObject& parent, std::string name, std::string key, int sound) {
    return Styled(parent, std::move(name), std::move(key), sound, "Button");
}

ui::Button& SmallButton(engine::GameObject& parent, std::string name, std::string key, int sound) {
    ui::Button& b = Styled(parent, std::move(name), std::move(key), sound, "Caption");
    b.gameObject().GetComponent<ui::Image>()->color = StylePack::Color("Secondary");
    ui::RectOf(b.gameObject()).SizeDelta = {240.f, 80.f};
    return b;
}

ui::Toggle& Toggle(engine::GameObject& parent, std::string name, std::string key, bool isOn) {
    ui::Toggle& t = ui::CreateToggle(parent, std::move(name), "", isOn);
    Translate(*t.gameObject().FindChild("Label")->GetComponent<ui::Text>(), std::move(key));
    t.gameObject().AddComponent<PlaySoundCheckBox>().SoundIndex = InterfaceSounds::Toggle;
    return t;
}

// Returns the canvas, not the panel, so that showing or hiding it takes the blocker along. With
// the default 900 by 480 the title gets 820 by 96 and the message a last inset of 105.6; the 96
// and the 105.6 follow the panel's height, while the 130 inset is fixed.
engine::GameObject& Popup(std::string name, std::string titleKey, std::string messageKey, engine::Vector2 size) {
    ui::Image& panel = ui::CreatePopup(std::move(name), size);
    engine::GameObject& canvas = *panel.gameObject().Parent();
    canvas.FindChild("Blocker")->GetComponent<ui::Image>()->color = StylePack::Color("PopupBlocker");
    engine::ConstructionScope scope;
    ui::Text& title = Caption(panel.gameObject(), "Title", std::move(titleKey), "Heading");
    ui::RectOf(title.gameObject()).Place({0.5f, 1.f}, {size.x - 80.f, size.y * 0.2f});
    title.color = StylePack::Color("Accent");
    ui::Text& message = Caption(panel.gameObject(), "Message", std::move(messageKey), "Body");
    ui::RectOf(message.gameObject()).Stretch(48.f, 130.f, 48.f, size.y * 0.22f);
    canvas.AddComponent<PlaySoundOnEnable>().SoundIndex = InterfaceSounds::Popup;
    canvas.SetActive(false);
    return canvas;
}

// If several roots share the name the last one wins, since the loop does not stop at a match.
engine::GameObject* RootNamed(engine::Scene& scene, std::string_view name) {
    engine::GameObject* found = nullptr;
    for (engine::GameObject* root : scene.RootObjects())
        if (root->Name() == name) found = root;
    return found;
}

engine::ui::Button& SceneButton(engine::GameObject& canvas, std::string name, std::string key, std::string sceneName) {
    ui::Button& open = Button(canvas, std::move(name), std::move(key));
    // LoadScene is looked up now, not at the click: it must be on the canvas before this call, or
    // the button does nothing.
    open.onClick.AddListener([ref = engine::Ptr<LoadScene>(canvas.GetComponent<LoadScene>()), sceneName] {
        if (auto* f = ref.get()) f->LoadNewScene(sceneName);
    });
    return open;
}

void AddClickSounds(engine::Scene& scene) {
    for (engine::GameObject* root : scene.RootObjects()) {
        // A control that already has its sound component keeps its chosen index, so a second run
        // adds nothing.
        for (ui::Button* b : root->GetComponentsInChildren<ui::Button>(true))
            if (!b->gameObject().GetComponent<PlaySoundButton>()) b->gameObject().AddComponent<PlaySoundButton>();
        for (ui::Toggle* t : root->GetComponentsInChildren<ui::Toggle>(true))
            if (!t->gameObject().GetComponent<PlaySoundCheckBox>())
                t->gameObject().AddComponent<PlaySoundCheckBox>().SoundIndex = InterfaceSounds::Toggle;
    }
}

}  // namespace MenuKit
