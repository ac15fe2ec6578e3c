/*
 * Builds the account screen as a set of root canvases and wires each widget to the save
 * connection's SavePlayer. BuildScene puts up a waiting canvas, registers Dress as the player
 * template's hook and then builds the save scene. Dress attaches a view component, and its Start
 * calls Draw for the device's own player. Draw stores the finished objects in the player's fields,
 * through which the player's code can show them. Typed text and clicks flow to the player through
 * weak references, so a callback that outlives the player does nothing. The waiting canvas must
 * exist before Draw runs, because the back button borrows its fade.
 */
#include "game/frontend/AccountScreen.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/io/Settings.h"
#include "engine/ui/Widgets.h"
#include "game/data/saveserver/SaveScene.h"
#include "game/frontend/FrontendScenes.h"
#include "game/frontend/MenuKit.h"
#include "game/frontend/Pings.h"
#include "game/frontend/SceneSwitching.h"
#include "game/frontend/Sounds.h"
#include "game/frontend/StylePack.h"

namespace ui = engine::ui;

namespace AccountScreen {
namespace {

// The save scene's canvas while it connects, under the screen once it shows.
constexpr const char* kWaitingCanvas = "AccountWaiting";

// Accepts null, since the callers pass the result of a weak reference whose pop-up may already be
// destroyed.
void Hide(engine::GameObject* g) {
    if (g) g->SetActive(false);
}

// The close button at the foot of a pop-up's panel.
ui::Button& CloseButton(engine::GameObject& popup, float x = 0.f) {
    // The pop-up must have a child named "Panel", which is dereferenced unchecked. A non-zero x
    // makes room for a second button: in the creation form the 260 wide button centred on -200
    // spans -330 to -70, and the 340 wide one centred on 170 spans 0 to 340.
    ui::Button& close = MenuKit::SmallButton(*popup.FindChild("Panel"), "CloseButton", "Close", InterfaceSounds::Back);
    ui::RectOf(close.gameObject()).Place({0.5f, 0.f}, {260.f, 84.f}, {x, 60.f});
    close.onClick.AddListener([ref = engine::Ptr<engine::GameObject>(&popup)] { Hide(ref.get()); });
    return close;
}

// A pop-up that tells one thing and closes.
engine::GameObject* Message(const char* name, const char* titleKey, const char* messageKey) {
    // The returned pointer does not own the pop-up; Draw stores it in the player and the view
    // destroys it.
    engine::GameObject& popup = MenuKit::Popup(name, titleKey, messageKey);
    CloseButton(popup);
    return &popup;
}

// A labelled text field of a form; what is typed goes to `input`.
void Field(engine::GameObject& panel, const char* name, const char* key, float y, SavePlayer& player,
           ScreenInput SavePlayer::*input, ui::ContentType type) {
    // The member pointer lets one function serve both forms: the caller names the player's field
    // that receives the text.
    ui::Text& label = MenuKit::Caption(panel, std::string(name) + "Label", key, "Body");
    label.Alignment = ui::TextAnchor::MiddleLeft;
    ui::RectOf(label.gameObject()).Place({0.5f, 1.f}, {380.f, 80.f}, {-300.f, y});
    ui::InputField& field = ui::CreateInputField(panel, name, "", type);
    field.gameObject().GetComponent<ui::Image>()->SpriteName = "ui.field";
    ui::RectOf(field.gameObject()).Place({0.5f, 1.f}, {600.f, 80.f}, {170.f, y});
    // Runs on every change, so the player holds the current text before the form's button is
    // pressed and nothing has to be read back from the widget.
    field.onValueChanged.AddListener([ref = engine::Ptr<SavePlayer>(&player), input](const std::string& text) {
        if (SavePlayer* p = ref.get()) (p->*input).Text = text;
    });
}

// A label of the account's values: its caption on the left, the value on the right.
void Value(engine::GameObject& panel, const char* name, const char* key, float y, ScreenLabel& label) {
    ui::Text& caption = MenuKit::Caption(panel, std::string(name) + "Caption", key, "Body");
    caption.Alignment = ui::TextAnchor::MiddleLeft;
    caption.color = StylePack::Color("MutedText");
    ui::RectOf(caption.gameObject()).Place({0.5f, 1.f}, {380.f, 70.f}, {-330.f, y});
    // Starts with the text the label already holds, because OnChanged below reports just the
    // changes made after this point.
    ui::Text& value = ui::CreateLabel(panel, name, label.Text, StylePack::Font("Body").Size);
    value.Alignment = ui::TextAnchor::MiddleLeft;
    value.Bold = true;
    // A long value such as an e-mail address stays on one line and shrinks to fit the 620 by 70
    // box instead of breaking into a second line.
    value.Wrap = false;
    value.BestFit = true;
    ui::RectOf(value.gameObject()).Place({0.5f, 1.f}, {620.f, 70.f}, {190.f, y});
    // Assigned rather than added: the label has a single handler, so drawing again for the same
    // player would redirect it to the new text.
    label.OnChanged = [ref = engine::Ptr<ui::Text>(&value)](const std::string& text) {
        if (ui::Text* t = ref.get()) t->SetText(text);
    };
}

// Draws the screen once the object knows which side it is on, and takes it away with the object
// when the connection ends. Only the device's own player object has a screen: the server's copy
// has none, nor the copies of other connections' objects that the server sends the device.
class AccountScreenView : public engine::Component {
public:
    // Set by Dress right after the component is added; Start leaves the object without a screen
    // when it is null.
    engine::Ptr<SavePlayer> Player;

    void Start() override {
        SavePlayer* p = Player.get();
        // After this return roots_ stays empty, so OnDestroy has nothing to remove for an object
        // without a screen.
        if (!p || p->IsServer() || !p->IsLocalPlayer()) return;
        Draw(*p);
        // These canvases are roots, not children of the player object, so they would outlive it if
        // they were not remembered here. A pop-up added to Draw has to join this list too.
        for (engine::GameObject* root :
             {p->CanvasGameObject, p->NewPlayerForm, p->LoadDataForm, p->DirectSaveDataPanel, p->ExistEmailPopUp,
              p->PasswordNotMatch, p->PasswordNeeds, p->UserOrPasswordWrong, p->DataLoadedSuccess,
              p->DataSaveSuccessFirstTime, p->DataSaveSuccess, p->DataDeletedSuccess, p->LoadingPanel})
            roots_.emplace_back(root);
    }
    void OnDestroy() override {
        // A root that has already been destroyed reads as null and is skipped.
        for (auto& root : roots_)
            if (engine::GameObject* g = root.get()) engine::Destroy(g);
    }

private:
    std::vector<engine::Ptr<engine::GameObject>> roots_;
};

}  // namespace

// Only attaches the view; nothing is drawn until Start, when the player's role can be asked.
void Dress(engine::GameObject& playerObject, SavePlayer& player) {
    playerObject.AddComponent<AccountScreenView>().Player = engine::Ptr<SavePlayer>(&player);
}

void Draw(SavePlayer& p) {
    // Comes first because the widgets below read their fonts and colours from the style pack.
    StylePack::EnsureLoaded();
    engine::ConstructionScope scope;
    engine::Ptr<SavePlayer> self(&p);
    // Turns a SavePlayer method without arguments into a click listener that holds the player
    // weakly; a click after the player is gone is ignored.
    auto call = [self](void (SavePlayer::*operation)()) {
        return [self, operation] {
            if (SavePlayer* s = self.get()) (s->*operation)();
        };
    };

    engine::GameObject& canvas = ui::CreateCanvas("AccountScreen");
    MenuKit::Backdrop(canvas);
    ui::Image& panel = ui::CreatePanel(canvas, "Account");
    ui::RectOf(panel.gameObject()).Place({0.5f, 0.5f}, {1200.f, 760.f});
    ui::Text& title = MenuKit::Caption(panel.gameObject(), "Title", "Account", "Heading");
    title.color = StylePack::Color("Accent");
    ui::RectOf(title.gameObject()).Place({0.5f, 1.f}, {1100.f, 90.f}, {0.f, -50.f});
    Value(panel.gameObject(), "Nickname", "AccountNickname", -180.f, p.Nickname);
    Value(panel.gameObject(), "Email", "AccountEmail", -270.f, p.Email);
    Value(panel.gameObject(), "LastSave", "AccountLastSave", -360.f, p.LastSave);
    ui::Button& save = MenuKit::Button(panel.gameObject(), "SaveButton", "AccountSave");
    ui::RectOf(save.gameObject()).Place({0.5f, 0.f}, {340.f, 96.f}, {-190.f, 190.f});
    save.onClick.AddListener(call(&SavePlayer::SaveData));
    ui::Button& restore = MenuKit::Button(panel.gameObject(), "LoadDataButton", "AccountRestore");
    ui::RectOf(restore.gameObject()).Place({0.5f, 0.f}, {340.f, 96.f}, {190.f, 190.f});
    // Has the same rectangle as the restore button, so showing both at once would stack them. Both
    // objects are handed to the player below.
    ui::Button& remove = MenuKit::Button(panel.gameObject(), "DeleteButton", "AccountDelete");
    ui::RectOf(remove.gameObject()).Place({0.5f, 0.f}, {340.f, 96.f}, {190.f, 190.f});
    remove.gameObject().GetComponent<ui::Image>()->color = StylePack::Color("Secondary");
    remove.onClick.AddListener(call(&SavePlayer::DeleteDataOnServer));
    ui::Button& back = MenuKit::SmallButton(panel.gameObject(), "BackButton", "Back", InterfaceSounds::Back);
    ui::RectOf(back.gameObject()).Place({0.5f, 0.f}, {260.f, 84.f}, {0.f, 60.f});
    // The way back ends the connection, and the screen goes with it: the fade to the menu runs on
    // the save scene's own canvas, which stays until the menu has loaded.
    LoadScene& ownFade = canvas.AddComponent<LoadScene>();
    // The waiting canvas is looked up by name. When it is absent, the fade on the account canvas
    // itself is used.
    engine::GameObject* waiting = engine::FindObject(kWaitingCanvas);
    LoadScene* sceneFade = waiting ? waiting->GetComponent<LoadScene>() : nullptr;
    engine::Ptr<LoadScene> fade(sceneFade ? sceneFade : &ownFade);
    // The two checks are separate, so the menu is still loaded when the player object is already
    // gone. The fade is held weakly as well, since disconnecting may take away the canvas it sits
    // on.
    back.onClick.AddListener([self, fade] {
        if (SavePlayer* s = self.get()) s->Disconnect();
        if (LoadScene* f = fade.get()) f->LoadNewScene(FrontendScenes::MainMenu);
    });
    canvas.SetActive(false);
    p.CanvasGameObject = &canvas;
    p.SaveButton = &save.gameObject();
    p.LoadDataButton = &restore.gameObject();
    p.DeleteButton = &remove.gameObject();

    // The forms, then the answers above them, then the loading panel above everything.
    engine::GameObject& create = MenuKit::Popup("NewPlayerForm", "CreateAccount", "Empty", {1200.f, 720.f});
    engine::GameObject& createPanel = *create.FindChild("Panel");
    // The creation form and the restore form write to different player fields, so text typed in
    // one never replaces what was typed in the other.
    Field(createPanel, "EmailInput", "AccountEmail", -170.f, p, &SavePlayer::EmailInputField, ui::ContentType::EmailAddress);
    Field(createPanel, "PasswordInput", "AccountPassword", -270.f, p, &SavePlayer::PasswordInputField, ui::ContentType::Password);
    Field(createPanel, "RepeatPasswordInput", "AccountRepeatPassword", -370.f, p, &SavePlayer::RepeatPasswordInputField,
          ui::ContentType::Password);
    ui::Button& createButton = MenuKit::Button(createPanel, "CreateButton", "CreateAccountButton");
    ui::RectOf(createButton.gameObject()).Place({0.5f, 0.f}, {340.f, 90.f}, {170.f, 56.f});
    createButton.onClick.AddListener(call(&SavePlayer::TryToCreateNewUser));
    CloseButton(create, -200.f);
    p.NewPlayerForm = &create;

    engine::GameObject& login = MenuKit::Popup("LoadDataForm", "RestoreAccount", "Empty", {1200.f, 620.f});
    engine::GameObject& loginPanel = *login.FindChild("Panel");
    Field(loginPanel, "EmailInput", "AccountEmail", -170.f, p, &SavePlayer::LoginEmailInputField, ui::ContentType::EmailAddress);
    Field(loginPanel, "PasswordInput", "AccountPassword", -270.f, p, &SavePlayer::LoginPasswordInputField, ui::ContentType::Password);
    ui::Button& loginButton = MenuKit::Button(loginPanel, "RestoreButton", "AccountRestore");
    ui::RectOf(loginButton.gameObject()).Place({0.5f, 0.f}, {340.f, 90.f}, {170.f, 56.f});
    loginButton.onClick.AddListener(call(&SavePlayer::LoadData));
    CloseButton(login, -200.f);
    p.LoadDataForm = &login;
    engine::Ptr<engine::GameObject> loginRef(&login);
    // Opens the form on the device without asking the player for anything; LoadData is called by
    // the form's own button.
    restore.onClick.AddListener([loginRef] {
        if (auto* g = loginRef.get()) g->SetActive(true);
    });

    engine::GameObject& direct = MenuKit::Popup("DirectSaveDataPanel", "AccountSave", "AccountSaveOver");
    ui::Button& confirm = MenuKit::Button(*direct.FindChild("Panel"), "ConfirmButton", "AccountSave");
    ui::RectOf(confirm.gameObject()).Place({0.5f, 0.f}, {300.f, 84.f}, {170.f, 60.f});
    engine::Ptr<engine::GameObject> directRef(&direct);
    // The panel is hidden before the update is requested, so the same confirmation cannot be
    // pressed a second time while the request runs.
    confirm.onClick.AddListener([self, directRef] {
        Hide(directRef.get());
        if (SavePlayer* s = self.get()) s->TryToUpdateUserData();
    });
    CloseButton(direct, -170.f);
    p.DirectSaveDataPanel = &direct;

    p.ExistEmailPopUp = Message("ExistEmailPopUp", "CreateAccount", "AccountEmailTaken");
    p.PasswordNotMatch = Message("PasswordNotMatch", "CreateAccount", "AccountPasswordsDiffer");
    p.PasswordNeeds = Message("PasswordNeeds", "CreateAccount", "AccountPasswordShort");
    p.UserOrPasswordWrong = Message("UserOrPasswordWrong", "Account", "AccountWrongPassword");
    p.DataLoadedSuccess = Message("DataLoadedSuccess", "RestoreAccount", "AccountRestored");
    p.DataSaveSuccessFirstTime = Message("DataSaveSuccessFirstTime", "CreateAccount", "AccountCreated");
    p.DataSaveSuccess = Message("DataSaveSuccess", "AccountSave", "AccountSaved");
    p.DataDeletedSuccess = Message("DataDeletedSuccess", "AccountDelete", "AccountDeleted");
    // Unlike the message pop-ups it gets no close button, so the user cannot dismiss it and code
    // has to hide it.
    p.LoadingPanel = &MenuKit::Popup("LoadingPanel", "Loading", "AccountWaiting");
}

void BuildScene(engine::Scene& scene) {
    StylePack::EnsureLoaded();
    // Draw finds this canvas by the same constant, and its LoadScene component carries the fade
    // back to the menu.
    engine::GameObject& canvas = ui::CreateCanvas(kWaitingCanvas);
    {
        engine::ConstructionScope scope;
        MenuKit::Backdrop(canvas);
        canvas.AddComponent<LoadScene>();
        // A menu: the overlay would read the save connection's round trip.
        canvas.AddComponent<HidePing>();
        ui::Text& waiting = MenuKit::Caption(canvas, "Connecting", "AccountConnecting", "Heading");
        ui::RectOf(waiting.gameObject()).Place({0.5f, 0.5f}, {1400.f, 100.f}, {0.f, 60.f});
        ui::Button& back = MenuKit::SceneButton(canvas, "BackButton", "Back", FrontendScenes::MainMenu);
        ui::RectOf(back.gameObject()).Place({0.5f, 0.5f}, {340.f, 96.f}, {0.f, -100.f});
    }
    // The template is registered before the save scene is built, so the screen hook is in place
    // when a player object is created from it.
    RegisterSavePlayerTemplate(&Dress);
    SaveSceneSettings settings;
    settings.Address = engine::Settings::GetString("SaveServerAddress");
    // The setting has to lie between 0 and 65535: the cast keeps the low 16 bits, so 70000 would
    // turn into 4464.
    settings.Port = static_cast<std::uint16_t>(engine::Settings::GetInt("SaveServerPort"));
    engine::GameObject& root = engine::Runtime::Get().CreateObject("SaveScene");
    BuildSaveScene(root, settings);
    // The qualifier is needed, because a plain Dress here would name this namespace's own hook for
    // player objects.
    FrontendScenes::Dress(scene);
}

}  // namespace AccountScreen
