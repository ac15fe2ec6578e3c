/*
 * Builds the front-end screens in code: splash, main menu, nickname and first hero, the bazaar
 * placeholder, the lobby, and an extra button for the connection menu. A full-screen builder loads
 * the style, starts music, creates a canvas, adds controls, and then links them to behaviour
 * components through Ptr fields. The bazaar and the lobby share Frame, which calls back for the
 * middle of the screen. Dress closes the builders that need click sounds and a scene fade, so it
 * has to follow the controls. Listeners capture Ptr handles and test them, because an object may
 * be gone when the click arrives.
 */
#include "game/frontend/FrontendScenes.h"

#include <functional>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/gfx/Quality.h"
#include "engine/io/Settings.h"
#include "engine/ui/EventSystem.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/LanguagePickers.h"
#include "game/data/records/SetTranslationAtStart.h"
#include "game/data/records/TranslatedText.h"
#include "game/data/tables/GameData.h"
#include "game/frontend/AccountScreen.h"
#include "game/frontend/AutomaticSettingsScreen.h"
#include "game/frontend/FirstHero.h"
#include "game/frontend/Gates.h"
#include "game/frontend/GuildWarStart.h"
#include "game/frontend/LobbyPanels.h"
#include "game/frontend/LobbyScreenBuilder.h"
#include "game/frontend/MenuKit.h"
#include "game/frontend/Pings.h"
#include "game/frontend/SceneSwitching.h"
#include "game/frontend/SettingsScreen.h"
#include "game/frontend/SmallWidgets.h"
#include "game/frontend/Sounds.h"
#include "game/frontend/StartUp.h"
#include "game/frontend/StylePack.h"
#include "game/frontend/Wealth.h"
#include "game/net/connect/ConnectionSettings.h"
#include "game/net/connect/GameNetworkManager.h"
#include "game/net/connect/ManageConnections.h"
#include "game/net/connect/NetworkManagerObject.h"

namespace ui = engine::ui;

namespace FrontendScenes {
namespace {

// Makes a new object on each call, with the audio source and the MusicManager side by side. The
// source is routed to the "Music" mixer group, apart from the interface sounds in "Effects", so
// the two can be controlled separately. The builders below all pass false for startByCommand.
void Music(const char* clip, bool startByCommand) {
    engine::GameObject& g = engine::Runtime::Get().CreateObject("MusicManager");
    auto& source = g.AddComponent<engine::audio::AudioSource>();
    source.MixerGroup = "Music";
    auto& music = g.AddComponent<MusicManager>();
    music.AudioSource = engine::Ptr<engine::audio::AudioSource>(&source);
    music.Clip = clip;
    music.StartByCommand = startByCommand;
}

// Only the splash builder calls this. The other builders create music but no interface sound
// player of their own.
void InterfaceSoundPlayer() {
    engine::GameObject& g = engine::Runtime::Get().CreateObject("SoundUi");
    auto& source = g.AddComponent<engine::audio::AudioSource>();
    source.MixerGroup = "Effects";
    auto& sounds = g.AddComponent<SoundUi>();
    sounds.AudioSource = engine::Ptr<engine::audio::AudioSource>(&source);
    sounds.SoundClips = engine::audio::SoundBank::InterfaceSounds();
}

using MenuKit::OnClick;

// Puts the scene-changing component on the holder and returns it, so that buttons and gates can be
// pointed at it. Dress looks for this component before it adds one itself.
LoadScene& Fade(engine::GameObject& holder) { return holder.AddComponent<LoadScene>(); }

// The title line of a screen: the crest and the game's name.
void TitleBar(engine::GameObject& canvas, float y) {
    // Crest and title are anchored at the same height y and kept apart by their offsets alone: the
    // crest is moved up by 70 and the title down by 50. Changing y therefore moves both together.
    ui::Image& crest = ui::CreateImage(canvas, "Crest", "splash/crest", ui::Color::White());
    ui::RectOf(crest.gameObject()).Place({0.5f, y}, {150.f, 150.f}, {0.f, 70.f});
    // The picture takes no clicks, so it cannot cover a control beneath it.
    crest.RaycastTarget = false;
    ui::FontStyle font = StylePack::Font("Title");
    ui::Text& title = ui::CreateLabel(canvas, "Title", "Cindervault", font.Size);
    title.Bold = true;
    title.Shadow = true;
    title.color = StylePack::Color("Accent");
    ui::RectOf(title.gameObject()).Place({0.5f, y}, {1000.f, 110.f}, {0.f, -50.f});
}

ui::Text& Tip(engine::GameObject& parent) {
    // The label starts empty and ShowRandomTip receives it together with the list of tips. It is
    // returned without a position, because each caller places it differently.
    ui::Text& tip = ui::CreateLabel(parent, "Tip", "", StylePack::Font("Caption").Size);
    tip.color = StylePack::Color("MutedText");
    auto& tips = tip.gameObject().AddComponent<ShowRandomTip>();
    tips.RandomTip = kLoadingTips;
    tips.TipText = engine::Ptr<ui::Text>(&tip);
    return tip;
}

// The splash's own animation: it shows for a moment, asks to close, and fades out once its
// animator says "Out".
class SplashCurtain : public engine::Component {
public:
    // BuildSplash sets these links after it has added the components. Splash and the curtain share
    // one animator, and its "Out" flag is the signal between them.
    engine::Ptr<LoadSceneAsync> Splash;
    engine::Ptr<engine::anim::Animator> Animator;
    engine::Ptr<ui::CanvasGroup> Group;
    float ShowFor = 1.5f;

    // Works in two stages on every frame. First it counts the time shown and asks once for the
    // splash to close; then it does nothing more until the animator's "Out" flag is true, and from
    // there it fades. The time between the two stages is not fixed here.
    void Update() override {
        shown_ += engine::Time::DeltaTime();
        // asked_ keeps the request to a single call, although the time condition stays true on
        // every later frame.
        if (shown_ >= ShowFor && !asked_) {
            asked_ = true;
            if (auto* s = Splash.get()) s->CloseSplash();
        }
        auto* a = Animator.get();
        auto* g = Group.get();
        if (!a || !g || !a->GetBool("Out")) return;
        // Alpha falls by 2 per second, so a fade from 1 takes half a second whatever the frame
        // rate: about 30 steps at 60 frames per second.
        g->SetAlpha(g->Alpha() - 2.f * engine::Time::DeltaTime());
        // Clicks are let through from the first step of the fade, so the screen below can be used
        // before the splash has vanished.
        g->BlocksRaycasts = false;
        if (g->Alpha() <= 0.f) gameObject().SetActive(false);
    }

private:
    float shown_ = 0.f;
    bool asked_ = false;
};

// The settings screen on its pop-up panel: switches in two columns, the quality and the camera
// view below them.
// A gate's pop-up: why the control is locked, with its close button.
engine::GameObject& LockedPopup(std::string name, std::string messageKey) {
    // Both strings were taken by value and are moved on, so neither may be used after this line.
    engine::GameObject& popup = MenuKit::Popup(std::move(name), "Locked", std::move(messageKey));
    ui::Button& close = MenuKit::SmallButton(*popup.FindChild("Panel"), "CloseButton", "Close", InterfaceSounds::Back);
    ui::RectOf(close.gameObject()).Place({0.5f, 0.f}, {260.f, 84.f}, {0.f, 70.f});
    // The listener lives on a button inside the popup and keeps a handle to the popup, not a C++
    // reference, which would dangle if the object were destroyed.
    engine::Ptr<engine::GameObject> ref(&popup);
    close.onClick.AddListener([ref] {
        if (auto* p = ref.get()) p->SetActive(false);
    });
    return popup;
}

// The lock drawn at a gated button's right end.
engine::GameObject& LockIcon(ui::Button& button) {
    ui::Image& lock = ui::CreateImage(button.gameObject(), "Lock", "status/root", ui::Color::White());
    ui::RectOf(lock.gameObject()).Place({1.f, 0.5f}, {64.f, 64.f}, {-16.f, 0.f});
    // The lock lies over the button, so it must not take clicks: a press on it has to reach the
    // button, whose gate explains why it is locked. The returned object goes into the gate's
    // BlockComponent.
    lock.RaycastTarget = false;
    return lock.gameObject();
}

// Creates the controls first and links them to three components at the end: Settings for quality,
// camera, sound and notifications, SetFrameRate for the frame cap, and SelectHeroOnScreen for tap
// selection. The fade is needed only by the account button. Positions are measured from the
// panel's top edge, so y values are negative.
void SettingsScreen(engine::GameObject& panel, LoadScene& fade) {
    auto& settings = panel.AddComponent<Settings>();
    auto& frames = panel.AddComponent<SetFrameRate>();
    auto& tap = panel.AddComponent<SelectHeroOnScreen>();
    // Toggles form two columns at x -250 and 250, each 440 wide, which leaves 60 between them.
    // Rows are 80 apart, at -195, -275 and -355, for a toggle height of 64.
    auto place = [](ui::Toggle& t, float x, float y) { ui::RectOf(t.gameObject()).Place({0.5f, 1.f}, {440.f, 64.f}, {x, y}); };
    ui::Toggle& sfx = MenuKit::Toggle(panel, "EffectsToggle", "SoundEffects", true);
    place(sfx, -250.f, -195.f);
    ui::Toggle& music = MenuKit::Toggle(panel, "MusicToggle", "Music", true);
    place(music, 250.f, -195.f);
    ui::Toggle& notifications = MenuKit::Toggle(panel, "NotificationsToggle", "Notifications", true);
    place(notifications, -250.f, -275.f);
    ui::Toggle& select = MenuKit::Toggle(panel, "TapSelectionToggle", "TapToSelect", true);
    place(select, 250.f, -275.f);
    ui::Toggle& cap = MenuKit::Toggle(panel, "CapFramesToggle", "CapFrames30", false);
    place(cap, -250.f, -355.f);
    // The child names must match what MenuKit::Toggle creates. The lookups are not checked, so
    // renaming "Background" or "Checkmark" there has to be followed here.
    for (ui::Toggle* t : {&sfx, &music, &notifications, &select, &cap}) {
        t->gameObject().FindChild("Background")->GetComponent<ui::Image>()->SpriteName = "ui.toggle";
        t->gameObject().FindChild("Background/Checkmark")->GetComponent<ui::Image>()->SpriteName = "ui.check";
    }

    ui::Text& qualityLabel = MenuKit::Caption(panel, "QualityLabel", "Quality", "Body");
    qualityLabel.Alignment = ui::TextAnchor::MiddleLeft;
    ui::RectOf(qualityLabel.gameObject()).Place({0.5f, 1.f}, {300.f, 72.f}, {-320.f, -430.f});
    ui::Dropdown& quality = ui::CreateDropdown(panel, "QualityDropdown", engine::gfx::Quality::Names());
    ui::RectOf(quality.gameObject()).Place({0.5f, 1.f}, {420.f, 72.f}, {100.f, -430.f});
    quality.gameObject().GetComponent<ui::Image>()->SpriteName = "ui.field";
    // The list shows the levels' keys; the caption the player reads is their word.
    ui::Text& caption = *quality.CaptionText.get();
    // The dropdown's own caption is made transparent but not removed, because Settings still
    // receives it as QualityValueText. What the player sees is the second label laid over it,
    // which can show a translated word in place of the level's key.
    caption.color = ui::Color::Clear();
    ui::Text& shown = ui::CreateLabel(quality.gameObject(), "Shown", "", 30.f);
    shown.Alignment = ui::TextAnchor::MiddleLeft;
    // Stretches over the whole dropdown but keeps 64 free at the right and 20 at the left.
    ui::RectOf(shown.gameObject()).Stretch(20.f, 0.f, 64.f, 0.f);

    // The languages, each named in its own words.
    ui::Dropdown& language = ui::CreateDropdown(panel, "LanguageDropdown", {"English", "Español"});
    // Takes the free place to the right of the frame cap toggle: both are at y -355, and no toggle
    // was put in the right column of that row.
    ui::RectOf(language.gameObject()).Place({0.5f, 1.f}, {420.f, 64.f}, {240.f, -355.f});
    language.gameObject().GetComponent<ui::Image>()->SpriteName = "ui.field";
    panel.AddComponent<LanguageSetting>().Dropdown = engine::Ptr<ui::Dropdown>(&language);
    // The language dropdown's own caption stays visible, unlike that of the quality dropdown. The
    // helper is added only when there is a caption to hand over.
    if (ui::Text* shownLanguage = language.CaptionText.get())
        language.gameObject().AddComponent<SetLanguageDropDown>().Label = engine::Ptr<ui::Text>(shownLanguage);

    ui::Text& cameraLabel = MenuKit::Caption(panel, "CameraLabel", "CameraView", "Body");
    cameraLabel.Alignment = ui::TextAnchor::MiddleLeft;
    ui::RectOf(cameraLabel.gameObject()).Place({0.5f, 1.f}, {300.f, 72.f}, {-320.f, -530.f});
    ui::Button& camera = MenuKit::SmallButton(panel, "CameraButton", "NormalCameraView");
    ui::RectOf(camera.gameObject()).Place({0.5f, 1.f}, {420.f, 80.f}, {100.f, -526.f});

    settings.Dropdown = engine::Ptr<ui::Dropdown>(&quality);
    settings.QualityValueText = engine::Ptr<ui::Text>(&caption);
    // The visible quality label starts with the key "Empty"; Settings gets its translation
    // component and can set the real key through it.
    settings.QualityValueTextDummy = engine::Ptr<SetTranslationAtStart>(&Translate(shown, "Empty"));
    // The camera button's label already carries a translation component, so Settings is given that
    // one and can change the button's words. This depends on the label child being named "Text".
    settings.CameraType = engine::Ptr<SetTranslationAtStart>(camera.gameObject().FindChild("Text")->GetComponent<SetTranslationAtStart>());
    settings.VolumeSfxToggle = engine::Ptr<ui::Toggle>(&sfx);
    settings.VolumeSoundToggle = engine::Ptr<ui::Toggle>(&music);
    settings.NotificationsToggle = engine::Ptr<ui::Toggle>(&notifications);
    frames.CapToggle = engine::Ptr<ui::Toggle>(&cap);
    tap.AllowSelectionToggle = engine::Ptr<ui::Toggle>(&select);
    OnClick(camera, settings, &Settings::SetCameraType);

    // The account screen: save the records on the save server or restore them on this device.
    ui::Button& account = MenuKit::SmallButton(panel, "AccountButton", "Account");
    ui::RectOf(account.gameObject()).Place({0.5f, 1.f}, {300.f, 80.f}, {-320.f, -616.f});
    // The fade is captured as a handle made in the capture list; capturing the reference parameter
    // itself would tie the listener to an object that may have been destroyed.
    account.onClick.AddListener([ref = engine::Ptr<LoadScene>(&fade)] {
        if (LoadScene* f = ref.get()) f->LoadNewScene(AccountScreen::SceneName);
    });
}

}  // namespace

ShowEconomyStats& CurrencyHeader(engine::GameObject& canvas) {
    ui::Image& bar = ui::CreatePanel(canvas, "CurrencyHeader");
    // The sizes add up: four cells of 240, three gaps of 12 and 20 of padding at each end make
    // 1036 of the 1040 width. In height, 100 less twice 14 leaves the cells' 72. A fifth currency
    // needs a wider bar.
    ui::RectOf(bar.gameObject()).Place({1.f, 1.f}, {1040.f, 100.f}, {-40.f, -40.f});
    auto& layout = bar.gameObject().AddComponent<ui::LayoutGroup>();
    layout.Kind = ui::LayoutKind::Horizontal;
    layout.Pad = {20.f, 20.f, 14.f, 14.f};
    layout.Spacing = 12.f;
    layout.ControlChildHeight = true;
    auto& header = bar.gameObject().AddComponent<ShowEconomyStats>();
    // Builds one cell and returns a handle to its number label, which is the part the header has
    // to update. The lambda captures by reference, which is fine because it is used only within
    // this function.
    auto entry = [&](const char* name, const char* picture) {
        engine::GameObject& cell = ui::CreateUiObject(bar.gameObject(), name);
        ui::RectOf(cell).SizeDelta = {240.f, 72.f};
        ui::Image& field = ui::CreateImage(cell, "Back", "ui.field", ui::CurrentTheme().Field);
        // The field begins 30 in from the cell's left edge while the icon is 68 wide from that
        // edge, so the icon overlaps the field's start.
        ui::RectOf(field.gameObject()).Stretch(30.f, 6.f, 0.f, 6.f);
        ui::Image& icon = ui::CreateImage(cell, "Icon", picture, ui::Color::White());
        ui::RectOf(icon.gameObject()).Place({0.f, 0.5f}, {68.f, 68.f});
        icon.RaycastTarget = false;
        ui::Text& value = ui::CreateLabel(cell, "Value", "", StylePack::Font("Number").Size);
        value.Bold = true;
        // One line that shrinks to fit: "1640/2200" has nowhere to wrap.
        value.Wrap = false;
        // The number gets 156 of the cell's 240: 76 is kept on the left, which clears the 68 wide
        // icon by 8, and 8 on the right. Longer values shrink to that width.
        value.BestFit = true;
        value.Alignment = ui::TextAnchor::MiddleCenter;
        ui::RectOf(value.gameObject()).Stretch(76.f, 6.f, 8.f, 6.f);
        return engine::Ptr<ui::Text>(&value);
    };
    header.HonorPoints = entry("Honor", "currency/honor");
    header.GoldPointsPoints = entry("Coins", "currency/coin");
    header.DiamondsPoints = entry("Diamonds", "currency/diamond");
    header.EnergyPoints = entry("Energy", "currency/energy");
    return header;
}

// Belongs at the end of a builder: the search for a LoadScene has to see the canvas just built. If
// a root or one of its children holds one, nothing is added; otherwise an object of its own is
// created, so the scene ends with at least one.
void Dress(engine::Scene& scene) {
    MenuKit::AddClickSounds(scene);
    bool hasFade = false;
    for (engine::GameObject* root : scene.RootObjects())
        if (!root->GetComponentsInChildren<LoadScene>(true).empty()) hasFade = true;
    if (!hasFade) Fade(engine::Runtime::Get().CreateObject("LoadScene"));
}

// Sets up the curtain over the first loading screen. It does not call Dress, so it gets neither
// click sounds nor a LoadScene fade; leaving is handled by LoadSceneAsync and SplashCurtain
// together.
void BuildSplash(engine::Scene&) {
    StylePack::EnsureLoaded();
    Music(engine::audio::SoundBank::MusicLoops()[0].c_str(), false);
    InterfaceSoundPlayer();

    engine::GameObject& canvas = ui::CreateCanvas("Splash", {1920.f, 1080.f}, 500);
    // The scope object lives until the function returns, so the components added and linked below
    // are all handled within it. Keep it ahead of the first AddComponent on the canvas.
    engine::ConstructionScope scope;
    ui::CanvasGroup& group = ui::AddCanvasGroup(canvas);
    // Until it closes, the splash takes the clicks meant for the screen loading under it.
    MenuKit::Backdrop(canvas).RaycastTarget = true;
    TitleBar(canvas, 0.6f);
    ui::Text& loading = MenuKit::Caption(canvas, "Loading", "Loading", "Heading");
    ui::RectOf(loading.gameObject()).Place({0.5f, 0.3f}, {800.f, 80.f});
    // Tip returns the label unplaced, so its rectangle is set here, below the loading line.
    ui::RectOf(Tip(canvas).gameObject()).Place({0.5f, 0.18f}, {1400.f, 80.f});

    auto controller = std::make_shared<engine::anim::AnimatorController>();
    // The controller carries just the "Out" parameter, and SplashCurtain reads it by that exact
    // name. Renaming it here without changing the curtain would leave the splash on screen.
    controller->AddParameter("Out", engine::anim::ParameterType::Bool);
    auto& animator = canvas.AddComponent<engine::anim::Animator>();
    animator.SetController(controller);
    auto& splash = canvas.AddComponent<LoadSceneAsync>();
    // The same animator goes to LoadSceneAsync and to the curtain. With two separate animators, an
    // "Out" set on one would not be seen by the other.
    splash.SplashAnimator = engine::Ptr<engine::anim::Animator>(&animator);
    auto& curtain = canvas.AddComponent<SplashCurtain>();
    curtain.Splash = engine::Ptr<LoadSceneAsync>(&splash);
    curtain.Animator = engine::Ptr<engine::anim::Animator>(&animator);
    curtain.Group = engine::Ptr<ui::CanvasGroup>(&group);
}

// Assembles the menu in dependency order: the fade comes early because the settings screen and the
// multiplayer gate both need it, and the popups exist before the buttons that open them are
// linked. Without a loaded user the screen still builds, with an empty nickname and a default
// portrait.
void BuildMainMenu(engine::Scene& scene) {
    StylePack::EnsureLoaded();
    Music(engine::audio::SoundBank::MusicLoops()[0].c_str(), false);
    engine::GameObject& canvas = ui::CreateCanvas("MainMenu");
    engine::ConstructionScope scope;
    MenuKit::Backdrop(canvas);
    LoadScene& fade = Fade(canvas);
    canvas.AddComponent<GameTimeManager>();
    canvas.AddComponent<AvoidScreenSleep>();
    canvas.AddComponent<HidePing>();
    TitleBar(canvas, 0.74f);

    ui::Image& panel = ui::CreatePanel(canvas, "Menu");
    ui::RectOf(panel.gameObject()).Place({0.5f, 0.33f}, {640.f, 470.f});
    auto& layout = panel.gameObject().AddComponent<ui::LayoutGroup>();
    layout.Pad = {48.f, 48.f, 48.f, 48.f};
    layout.Spacing = 24.f;
    // The layout sets the buttons' width: 640 less 48 of padding at each side gives 544.
    layout.ControlChildWidth = true;
    ui::Button& multiplayer = MenuKit::Button(panel.gameObject(), "MultiPlayerButton", "Multiplayer");
    ui::Button& settings = MenuKit::Button(panel.gameObject(), "SettingsButton", "Settings");
    ui::Button& quit = MenuKit::Button(panel.gameObject(), "QuitButton", "Quit", InterfaceSounds::Back);
    quit.gameObject().GetComponent<ui::Image>()->color = StylePack::Color("Secondary");

    // The player's card: the leader's portrait and the nickname.
    ui::Image& card = ui::CreatePanel(canvas, "PlayerCard");
    ui::RectOf(card.gameObject()).Place({0.f, 1.f}, {560.f, 130.f}, {40.f, -40.f});
    std::string leader;
    if (DataStore::DataUser)
        for (HeroUnlocked* hero : DataStore::DataUser->GetHeroOnParty()) {
            const auto& heroes = GameData::Current().HeroDB().Heroes;
            // An index past the end of the hero catalogue leaves the name empty, and the portrait
            // then falls back to the Squire class icon, as it does for an empty party.
            if (hero->Index < heroes.size()) leader = heroes[hero->Index].HeroIcon.str();
            // Only the first hero of the party counts as leader, so the loop ends after one turn.
            break;
        }
    ui::Image& portrait = ui::CreateImage(card.gameObject(), "Leader", leader.empty() ? "icon/class/Squire" : leader,
                                          ui::Color::White());
    ui::RectOf(portrait.gameObject()).Place({0.f, 0.5f}, {100.f, 100.f}, {16.f, 0.f});
    std::string nick = DataStore::DataUser ? DataStore::DataUser->NickName.str() : "";
    ui::Text& player = ui::CreateLabel(card.gameObject(), "NickName", nick, StylePack::Font("Heading").Size);
    player.Alignment = ui::TextAnchor::MiddleLeft;
    player.BestFit = true;
    ui::RectOf(player.gameObject()).Stretch(136.f, 10.f, 20.f, 10.f);
    ui::Text& version = ui::CreateLabel(canvas, "Version", "", StylePack::Font("Caption").Size);
    version.color = StylePack::Color("MutedText");
    version.Alignment = ui::TextAnchor::MiddleRight;
    ui::RectOf(version.gameObject()).Place({1.f, 0.f}, {600.f, 60.f}, {-40.f, 24.f});
    auto& versionLabel = canvas.AddComponent<GetVersion>();
    versionLabel.AppVersion = engine::Ptr<ui::Text>(&version);
    versionLabel.PlusText = "Cindervault";

    // The popup's message is the key "Empty" because the settings controls fill the panel instead.
    // They are built into its "Panel" child, as is the close button.
    engine::GameObject& settingsPopup = MenuKit::Popup("SettingsPopup", "Settings", "Empty", {1200.f, 860.f});
    SettingsScreen(*settingsPopup.FindChild("Panel"), fade);
    ui::Button& close = MenuKit::SmallButton(*settingsPopup.FindChild("Panel"), "CloseButton", "Close", InterfaceSounds::Back);
    ui::RectOf(close.gameObject()).Place({0.5f, 0.f}, {260.f, 84.f}, {0.f, 70.f});
    // One handle serves both listeners; each copies it, so it does not matter that this local ends
    // with the function.
    engine::Ptr<engine::GameObject> popupRef(&settingsPopup);
    settings.onClick.AddListener([popupRef] {
        if (auto* p = popupRef.get()) p->SetActive(true);
    });
    close.onClick.AddListener([popupRef] {
        if (auto* p = popupRef.get()) p->SetActive(false);
    });
    CurrencyHeader(canvas);
    AddAutomaticSkillsToMainMenu(canvas);
    // The multiplayer menu opens from the level a new player starts at; the pop-up says why not.
    engine::GameObject& locked = LockedPopup("MultiplayerLockedPopup", "MultiplayerLocked");
    // The button does not load the scene itself. The gate gets the required level, the target
    // scene, the popup, the lock picture and the fade, and the click goes to ActiveButtonByLevel.
    // Link the fields before the button can be pressed.
    auto& gate = multiplayer.gameObject().AddComponent<ActivateMultiPlayerButton>();
    gate.LevelRequirement = kMultiplayerLevel;
    gate.SceneToLoad = ConnectionMenu;
    gate.PopPupPanel = engine::Ptr<engine::GameObject>(&locked);
    gate.BlockComponent = engine::Ptr<engine::GameObject>(&LockIcon(multiplayer));
    gate.LoadScene = engine::Ptr<LoadScene>(&fade);
    OnClick(multiplayer, gate, &ActivateMultiPlayerButton::ActiveButtonByLevel);
    quit.onClick.AddListener([] { engine::Application::Quit(); });
    Dress(scene);
}

// Puts two panels on one canvas, the nickname entry and the hero pick, plus a confirmation popup.
// The network manager is prepared first because the pick ends by starting the local host through
// it.
void BuildNickScene(engine::Scene& scene) {
    StylePack::EnsureLoaded();
    Music(engine::audio::SoundBank::MusicLoops()[0].c_str(), false);
    GameNetworkManager* manager = GameNetworkManager::Find();
    // An existing manager is reused and a new one is created only when none is found, so from here
    // on the pointer is set.
    if (!manager) manager = &NetworkManagerObject::Create(ConnectionSettings::Port(ConnectionSettings::LanPort), true);
    // Both scenes are assigned for a found manager as well as for a new one, so the result does
    // not depend on what an earlier screen had set.
    manager->OnlineScene = ConnectionSettings::Text(ConnectionSettings::LanSceneLobby);
    manager->OfflineScene = MainMenu;

    engine::GameObject& canvas = ui::CreateCanvas("NickCanvas");
    engine::ConstructionScope scope;
    MenuKit::Backdrop(canvas);
    Fade(canvas);

    // The nickname panel.
    ui::Image& nickPanel = ui::CreatePanel(canvas, "NickPanel");
    ui::RectOf(nickPanel.gameObject()).Place({0.5f, 0.5f}, {900.f, 560.f});
    ui::Text& ask = MenuKit::Caption(nickPanel.gameObject(), "Title", "ChooseNickname", "Heading");
    ui::RectOf(ask.gameObject()).Place({0.5f, 1.f}, {820.f, 90.f}, {0.f, -80.f});
    ask.color = StylePack::Color("Accent");
    ui::Text& rule = MenuKit::Caption(nickPanel.gameObject(), "Rule", "NicknameRule", "Caption");
    rule.color = StylePack::Color("MutedText");
    ui::RectOf(rule.gameObject()).Place({0.5f, 1.f}, {820.f, 60.f}, {0.f, -160.f});
    ui::InputField& field = ui::CreateInputField(nickPanel.gameObject(), "NickInput", "");
    field.gameObject().GetComponent<ui::Image>()->SpriteName = "ui.field";
    ui::RectOf(field.gameObject()).Place({0.5f, 0.5f}, {640.f, 90.f}, {0.f, -10.f});
    ui::Button& next = MenuKit::Button(nickPanel.gameObject(), "NextButton", "Next");
    ui::RectOf(next.gameObject()).Place({0.5f, 0.f}, {360.f, 96.f}, {0.f, 90.f});
    // NickScripts sits on the panel it controls and gets that panel, the input field and the
    // button. The button's click is linked further down, next to the hero buttons.
    auto& nick = nickPanel.gameObject().AddComponent<NickScripts>();
    nick.NickPanel = engine::Ptr<engine::GameObject>(&nickPanel.gameObject());
    nick.NickInputText = engine::Ptr<ui::InputField>(&field);
    nick.NextButton = engine::Ptr<ui::Button>(&next);

    // The first-hero screen, behind the nickname panel until the name is confirmed.
    ui::Image& heroPanel = ui::CreatePanel(canvas, "FirstHero");
    // The pick stands on the left; the hero screens add the shown hero's values on the right.
    ui::RectOf(heroPanel.gameObject()).Place({0.f, 0.5f}, {1200.f, 860.f}, {40.f, 0.f});
    ui::Text& pick = MenuKit::Caption(heroPanel.gameObject(), "Title", "ChooseFirstHero", "Heading");
    pick.color = StylePack::Color("Accent");
    ui::RectOf(pick.gameObject()).Place({0.5f, 1.f}, {1100.f, 90.f}, {0.f, -70.f});
    ui::Image& portrait = ui::CreateImage(heroPanel.gameObject(), "HeroImage", "", ui::Color::White());
    ui::RectOf(portrait.gameObject()).Place({0.5f, 0.5f}, {300.f, 300.f}, {0.f, 110.f});
    portrait.PreserveAspect = true;
    ui::Text& heroName = ui::CreateLabel(heroPanel.gameObject(), "HeroName", "", StylePack::Font("Heading").Size);
    heroName.Bold = true;
    ui::RectOf(heroName.gameObject()).Place({0.5f, 0.5f}, {700.f, 70.f}, {0.f, -80.f});
    ui::Text& className = ui::CreateLabel(heroPanel.gameObject(), "ClassName", "", StylePack::Font("Body").Size);
    className.color = StylePack::Color("Accent");
    ui::RectOf(className.gameObject()).Place({0.5f, 0.5f}, {700.f, 50.f}, {0.f, -135.f});
    ui::Text& classInfo = ui::CreateLabel(heroPanel.gameObject(), "ClassInfo", "", StylePack::Font("Caption").Size);
    ui::RectOf(classInfo.gameObject()).Place({0.5f, 0.5f}, {960.f, 110.f}, {0.f, -215.f});
    ui::Button& previous = MenuKit::SmallButton(heroPanel.gameObject(), "BackButton", "Previous");
    ui::RectOf(previous.gameObject()).Place({0.5f, 0.5f}, {220.f, 84.f}, {-380.f, 110.f});
    ui::Button& following = MenuKit::SmallButton(heroPanel.gameObject(), "NextHeroButton", "Next");
    ui::RectOf(following.gameObject()).Place({0.5f, 0.5f}, {220.f, 84.f}, {380.f, 110.f});
    ui::Button& gender = MenuKit::SmallButton(heroPanel.gameObject(), "GenderButton", "SwitchGender");
    ui::RectOf(gender.gameObject()).Place({0.f, 0.f}, {300.f, 84.f}, {230.f, 80.f});
    ui::Text& maleMark = MenuKit::Caption(heroPanel.gameObject(), "MaleMark", "Male", "Caption");
    ui::RectOf(maleMark.gameObject()).Place({0.f, 0.f}, {300.f, 44.f}, {230.f, 160.f});
    maleMark.color = StylePack::Color("MutedText");
    ui::Text& femaleMark = MenuKit::Caption(heroPanel.gameObject(), "FemaleMark", "Female", "Caption");
    ui::RectOf(femaleMark.gameObject()).Place({0.f, 0.f}, {300.f, 44.f}, {230.f, 160.f});
    femaleMark.color = StylePack::Color("MutedText");
    // The two marks share the same rectangle, so only one may be visible. SelectInitialHero starts
    // with Male set to true, and its switch then turns one on and the other off.
    femaleMark.gameObject().SetActive(false);
    ui::Button& choose = MenuKit::Button(heroPanel.gameObject(), "ChooseButton", "ChooseHero");
    ui::RectOf(choose.gameObject()).Place({1.f, 0.f}, {360.f, 96.f}, {-230.f, 80.f});

    // The return type is written out because a lambda would otherwise return a copy, and the
    // addresses taken below must be those of the real components. "Empty" holds the place until
    // UpdateClassType sets the class key.
    auto translated = [](ui::Text& t) -> SetTranslationAtStart& { return Translate(t, "Empty"); };
    auto& typeInfo = heroPanel.gameObject().AddComponent<HeroTypeInfo>();
    typeInfo.HeroTypeTranslationScript = engine::Ptr<SetTranslationAtStart>(&translated(className));
    typeInfo.HeroInfoTranslationScript = engine::Ptr<SetTranslationAtStart>(&translated(classInfo));

    // The confirmation over the screen.
    // The chosen hero on the left; the hero screens add its values on the right.
    engine::GameObject& confirm = MenuKit::Popup("HeroUnlockedPanel", "HeroUnlocked", "Empty", {1500.f, 760.f});
    // The popup's content goes into its "Panel" child; the lookup is not checked, so the name has
    // to match the one MenuKit uses.
    engine::GameObject& confirmPanel = *confirm.FindChild("Panel");
    ui::Image& unlockedImage = ui::CreateImage(confirmPanel, "HeroUnlockedImage", "", ui::Color::White());
    ui::RectOf(unlockedImage.gameObject()).Place({0.5f, 0.5f}, {200.f, 200.f}, {-330.f, 50.f});
    ui::Text& unlockedName = ui::CreateLabel(confirmPanel, "HeroName", "", StylePack::Font("Heading").Size);
    ui::RectOf(unlockedName.gameObject()).Place({0.5f, 0.5f}, {760.f, 64.f}, {-330.f, -95.f});
    ui::Text& unlockedClass = ui::CreateLabel(confirmPanel, "ClassName", "", StylePack::Font("Body").Size);
    unlockedClass.color = StylePack::Color("Accent");
    ui::RectOf(unlockedClass.gameObject()).Place({0.5f, 0.5f}, {760.f, 50.f}, {-330.f, -150.f});
    ui::Text& unlockedInfo = ui::CreateLabel(confirmPanel, "ClassInfo", "", StylePack::Font("Caption").Size);
    ui::RectOf(unlockedInfo.gameObject()).Place({0.5f, 0.f}, {760.f, 100.f}, {-330.f, 40.f});
    // This popup has no message of its own, so the message label is shrunk to 10 by 10 and moved
    // out of the way of the hero's description.
    ui::RectOf(*confirmPanel.FindChild("Message")).Place({0.5f, 0.f}, {10.f, 10.f});
    // The popup has its own HeroTypeInfo with its own labels. Sharing the one on the pick would
    // write the chosen class into the screen behind the popup.
    auto& unlockedType = confirmPanel.AddComponent<HeroTypeInfo>();
    unlockedType.HeroTypeTranslationScript = engine::Ptr<SetTranslationAtStart>(&translated(unlockedClass));
    unlockedType.HeroInfoTranslationScript = engine::Ptr<SetTranslationAtStart>(&translated(unlockedInfo));

    // From here the pick's component is linked to the two sets of labels: the HeroImage and
    // HeroNameText group follows paging, and the Unlocked group is filled once, after the choice.
    auto& select = heroPanel.gameObject().AddComponent<SelectInitialHero>();
    select.MaleSprite = engine::Ptr<engine::GameObject>(&maleMark.gameObject());
    select.FemaleSprite = engine::Ptr<engine::GameObject>(&femaleMark.gameObject());
    select.HeroTypeInfo = engine::Ptr<HeroTypeInfo>(&typeInfo);
    select.HeroNameText = engine::Ptr<ui::Text>(&heroName);
    select.HeroImage = engine::Ptr<ui::Image>(&portrait);
    // SelectInitialHero waits three seconds after the choice and then calls StartHost on this
    // manager.
    select.GameNetworkManager = engine::Ptr<GameNetworkManager>(manager);
    select.HeroUnlockedPanel = engine::Ptr<engine::GameObject>(&confirm);
    select.HeroUnlockedImage = engine::Ptr<ui::Image>(&unlockedImage);
    select.HeroUnlockedNameText = engine::Ptr<ui::Text>(&unlockedName);
    select.HeroTypeInfoUnlockedPanel = engine::Ptr<HeroTypeInfo>(&unlockedType);
    OnClick(previous, select, &SelectInitialHero::Back);
    OnClick(following, select, &SelectInitialHero::NextHero);
    OnClick(gender, select, &SelectInitialHero::SetMaleFemaleHero);
    OnClick(choose, select, &SelectInitialHero::SelectCurrentHeroToPlay);
    OnClick(next, nick, &NickScripts::SetNick);

    // The two screens take turns: the pick comes up once the name panel closes.
    nickPanel.gameObject().AddComponent<EnableOnDisable>().Counterpart = engine::Ptr<engine::GameObject>(&heroPanel.gameObject());
    // A returning player without a hero goes straight to the pick.
    bool named = DataStore::DataUser && !DataStore::DataUser->NickName.IsNullOrEmpty();
    // Closing the name panel is what brings up the pick, so this has to come after EnableOnDisable
    // has been given its counterpart.
    if (named) nickPanel.gameObject().SetActive(false);
    Dress(scene);
}

namespace {
// The frame of a lobby-side screen: music, backdrop, fade, currency header, the way out and the
// notice of a match left early. `content` fills the middle; a lobby's way out leaves the server.
void Frame(engine::Scene& scene, bool leaveServer, const std::function<void(engine::GameObject&, ui::Button&)>& content) {
    // Builds what the bazaar and the lobby have in common and calls content once, before it
    // returns, so a callback may capture its caller's locals by reference. The leave button is
    // created here without a position; placing it is the callback's task.
    StylePack::EnsureLoaded();
    // The lobby plays the second loop and other screens the first, so the list of loops needs at
    // least two entries.
    Music(engine::audio::SoundBank::MusicLoops()[leaveServer ? 1 : 0].c_str(), false);
    engine::GameObject& canvas = ui::CreateCanvas("Lobby");
    engine::ConstructionScope scope;
    MenuKit::Backdrop(canvas);
    LoadScene& fade = Fade(canvas);
    CurrencyHeader(canvas);
    ui::Button& leave = MenuKit::Button(canvas, "LeaveButton", leaveServer ? "Leave" : "MainMenuButton",
                                        InterfaceSounds::Back);
    // The two ways out differ: in a lobby the click goes to BackButtonLobby, while elsewhere the
    // fade loads the main menu directly. The button's text key follows the same flag.
    if (leaveServer) {
        auto& back = leave.gameObject().AddComponent<BackButtonLobby>();
        OnClick(leave, back, &BackButtonLobby::Back);
    } else {
        engine::Ptr<LoadScene> fadeRef(&fade);
        leave.onClick.AddListener([fadeRef] {
            if (auto* f = fadeRef.get()) f->LoadNewScene(MainMenu);
        });
    }
    // Runs once the leave button exists, so the callback can move it or give it another parent,
    // and before Dress, so the callback's controls are in place when click sounds are added.
    content(canvas, leave);
    engine::GameObject& notice = MenuKit::Popup("LeftEarlyNotice", "LeftEarlyTitle", "LeftEarlyInfo");
    ui::Button& ok = MenuKit::SmallButton(*notice.FindChild("Panel"), "CloseButton", "Close", InterfaceSounds::Back);
    ui::RectOf(ok.gameObject()).Place({0.5f, 0.f}, {260.f, 84.f}, {0.f, 70.f});
    engine::Ptr<engine::GameObject> noticeRef(&notice);
    ok.onClick.AddListener([noticeRef] {
        if (auto* n = noticeRef.get()) n->SetActive(false);
    });
    // InfoForDisconnect gets the same handle that the close button uses, so both act on one
    // notice.
    canvas.AddComponent<InfoForDisconnect>().Panel = noticeRef;
    Dress(scene);
}

// The lobby's way to the honor shop, which leaves the server first.
void HonorShopButton(engine::GameObject& parent) {
    ui::Button& shop = MenuKit::Button(parent, "HonorShopButton", "HonorShopButton");
    ui::RectOf(shop.gameObject()).Place({1.f, 0.f}, {420.f, 96.f}, {-60.f, 60.f});
    // The label stays clear of the lock at the button's right end.
    ui::RectOf(*shop.gameObject().FirstChild()).Stretch(16.f, 0.f, 84.f, 0.f);
    // The margin of 84 is made up of the lock's width of 64, its inset of 16 and a gap of 4. That
    // leaves 320 of the button's 420 for the text, and BestFit shrinks a longer translation to it.
    shop.gameObject().FirstChild()->GetComponent<ui::Text>()->BestFit = true;
    engine::GameObject& locked = LockedPopup("HonorShopLockedPopup", "HonorShopLocked");
    // Filled in like the multiplayer gate but without a fade; the click goes to GoToBazaar, which
    // handles the way out of the lobby.
    auto& gate = shop.gameObject().AddComponent<GoToOnlineBazaar>();
    gate.LevelRequirement = kHonorShopLevel;
    gate.SceneToLoad = BazaarOnline;
    gate.PopPupPanel = engine::Ptr<engine::GameObject>(&locked);
    gate.BlockComponent = engine::Ptr<engine::GameObject>(&LockIcon(shop));
    OnClick(shop, gate, &GoToOnlineBazaar::GoToBazaar);
}
}  // namespace

void BuildBazaarPlaceholder(engine::Scene& scene) {
    Frame(scene, false, [&](engine::GameObject& canvas, ui::Button& leave) {
        ui::Image& panel = ui::CreatePanel(canvas, "Panel");
        ui::RectOf(panel.gameObject()).Place({0.5f, 0.5f}, {1000.f, 560.f});
        // The heading is the scene's own name, so one builder can serve several scenes. It is a
        // plain label, not a translated caption.
        ui::Text& title = ui::CreateLabel(panel.gameObject(), "Title", scene.Name(), StylePack::Font("Heading").Size);
        title.Bold = true;
        title.color = StylePack::Color("Accent");
        ui::RectOf(title.gameObject()).Place({0.5f, 1.f}, {900.f, 90.f}, {0.f, -80.f});
        ui::Text& note = MenuKit::Caption(panel.gameObject(), "Note", "BazaarSoon", "Body");
        ui::RectOf(note.gameObject()).Place({0.5f, 0.5f}, {880.f, 160.f}, {0.f, 10.f});
        ui::RectOf(Tip(panel.gameObject()).gameObject()).Place({0.5f, 0.f}, {900.f, 60.f}, {0.f, 200.f});
        // The button moves into the panel before it is placed, because its anchor is measured
        // against its parent. In the other order it would be placed relative to the canvas.
        leave.gameObject().SetParent(&panel.gameObject());
        ui::RectOf(leave.gameObject()).Place({0.5f, 0.f}, {360.f, 96.f}, {0.f, 90.f});
    });
}

void BuildLobby(engine::Scene& scene, bool lanLobby, MatchMaker* callToArms) {
    Frame(scene, true, [&](engine::GameObject& canvas, ui::Button& leave) {
        // Frame leaves the button unplaced; here it goes to the bottom left corner, opposite the
        // honor shop button at the bottom right.
        ui::RectOf(leave.gameObject()).Place({0.f, 0.f}, {300.f, 96.f}, {60.f, 60.f});
        HonorShopButton(canvas);
        LobbyScreenBuilder::Build(canvas, lanLobby);
        // A null callToArms means that the lobby has no such part; the pointer is followed only
        // after this test.
        if (callToArms) LobbyScreenBuilder::AddCallToArms(canvas, *callToArms);
    });
}

// Extends a menu that must already be built, as it finds the panel and the connection object by
// name. If either is missing it returns before changing anything. It must run once per scene,
// since each call adds another button and makes the panel taller.
void AddToConnectionMenu(engine::Scene& scene) {
    engine::GameObject* panel = ui::FindByPath("ConnectionMenu/Menu");
    engine::GameObject* menuObject = ui::FindByPath("ManageConnections");
    if (!panel || !menuObject) return;
    engine::ConstructionScope scope;
    ui::Button& missions = MenuKit::Button(*panel, "OnlineMissionsButton", "OnlineMissions");
    ui::RectOf(missions.gameObject()).SizeDelta.y = 84.f;
    // Index 1 puts the new button second in the panel, after the first child.
    missions.gameObject().SetSiblingIndex(1);
    // The panel grows downwards by the new button, its top staying where it was.
    ui::RectOf(*panel).SizeDelta.y += 98.f;
    // A panel that grows about its middle gains 49 at the top and 49 at the bottom. Lowering it by
    // 49 cancels the gain at the top: a height of 200 at 0 has its top at 100, and 298 at -49 has
    // it at -49 + 149 = 100.
    ui::RectOf(*panel).AnchoredPosition.y -= 49.f;
    engine::GameObject& locked = LockedPopup("OnlineMissionsLockedPopup", "OnlineMissionsLocked");
    auto& gate = missions.gameObject().AddComponent<ActivateOnlinePveRequirement>();
    gate.LevelRequirement = kOnlineMissionsLevel;
    gate.PopPupPanel = engine::Ptr<engine::GameObject>(&locked);
    gate.BlockComponent = engine::Ptr<engine::GameObject>(&LockIcon(missions));
    // This gate gets no target scene. It is given the menu's ManageConnections instead, so going
    // online runs through the component that the menu already has.
    gate.ManageConnections = engine::Ptr<ManageConnections>(menuObject->GetComponent<ManageConnections>());
    OnClick(missions, gate, &ActivateOnlinePveRequirement::ActiveButtonByLevel);
    menuObject->AddComponent<HidePing>();
    // A guild war confirmed on the guild-war server starts from here.
    menuObject->AddComponent<CheckForAutomaticStartGuildWar>();
    // The click sounds are applied again, after the new button and its popup exist. Dress is not
    // called, so no fade is added here.
    MenuKit::AddClickSounds(scene);
}


}  // namespace FrontendScenes
