/*
 * Builds the ordered script that drives the client from its splash through the menus, a private
 * lobby, a ranked match, the economy screens and an account on the save server. A step holds
 * inputs that act on one object, key or mouse state and answer with a Tick, and a Reached check
 * asked once the inputs are done; a reason written by Reached fails the step. The lambdas find
 * their objects by path when they run, because screens come and go between frames. Figures needed
 * by later steps travel in a shared Before record. Order matters throughout: a step starts on the
 * screen, the selected hero and the mouse button its predecessor left, and the match steps count
 * on the team and skills that InstallFixturePlayer wrote.
 */
#include "tests/app/ClientWalkSteps.h"

#include <chrono>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/gfx/Camera.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerParty.h"
#include "game/battle/SkillController.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/DataUser.h"
#include "game/data/records/ItemData.h"
#include "game/data/tables/GameData.h"
#include "game/frontend/LobbyCards.h"
#include "game/frontend/SceneSwitching.h"
#include "game/frontend/SkillBar.h"
#include "game/net/PlayerController.h"
#include "game/net/connect/GameNetworkManager.h"

namespace walk {
namespace {

using engine::ui::ClickResult;
using engine::ui::EventSystem;

// The fixture's team: a mage with an aimed area skill first, a knight with a self buff, a party
// blessing and an aimed area skill, and a fighter.
constexpr std::uint16_t kTeam[] = {1, 0, 2};
constexpr std::uint16_t kHeroLevel = 5;
constexpr int kPotion = 0;

// The lobby scene keeps its canvases under one object, hidden while a match's arena is loaded.
const std::string kUi = "--- UI/";

engine::GameObject* At(const std::string& path) { return Find(path); }

// Find may hand back an inactive object, so this filter decides what a player could see: an object
// hidden through a parent does not count, nor does one already queued for destruction, which can
// still be found by its path. Null means not shown.
engine::GameObject* Shown(const std::string& path) {
    engine::GameObject* g = At(path);
    return g && g->ActiveInHierarchy() && !g->IsDestroyQueued() ? g : nullptr;
}

std::string ActiveScene() {
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    return s ? s->Name() : "none";
}

// Joins the names with a plus sign, as in "Offline+MainMenu", since several scenes can be loaded
// side by side and the active one alone would not explain a time-out.
std::string LoadedScenes() {
    std::string names;
    for (engine::Scene* s : engine::SceneManager::LoadedScenes()) names += (names.empty() ? "" : "+") + s->Name();
    return names;
}

// No scene fade covers the screen and the splash has gone.
bool ScreenClear() {
    if (engine::FindObject("Splash")) return false;
    // A fade object can stay active while it is transparent, so its alpha decides; at 0.01 or less
    // the screen counts as clear.
    for (LoadScene* fade : engine::Runtime::Get().FindObjectsOfType<LoadScene>())
        if (fade->gameObject().ActiveInHierarchy() && fade->alpha > 0.01f) return false;
    return true;
}

PlayerController* Local() { return PlayerController::localPlayerController.get(); }

// In a lobby scene with the player object of this device spawned and started.
bool InLobby() {
    GameNetworkManager* m = GameNetworkManager::Find();
    engine::NetworkIdentity* player = m && m->Client() ? m->Client()->LocalPlayer() : nullptr;
    // The connection's player object and the static local controller must be the same object.
    // Comparing them keeps the step waiting while one of the two is missing or belongs to another
    // spawn.
    return ActiveScene() == "RegionLobby" && player && Local() &&
           Local() == player->gameObject().GetComponent<PlayerController>() && ScreenClear() && Shown("Lobby/Menu");
}

// The text of a time-out message. It lists each network manager with its offline scene, because
// more than one can exist and Find returns a single one.
std::string Where() {
    GameNetworkManager* m = GameNetworkManager::Find();
    std::string managers;
    for (GameNetworkManager* g : engine::Runtime::Get().FindObjectsOfType<GameNetworkManager>())
        managers += " [" + g->OfflineScene + (g->IsClientConnected() ? " connected" : "") + "]";
    return "scenes " + LoadedScenes() + " (active " + ActiveScene() + "), managers" + managers + ", connected " + (m && m->IsClientConnected() ? "yes" : "no") + ", player " +
           (Local() ? "yes" : "no") + ", screen " + (ScreenClear() ? "clear" : "covered");
}

// The shown buttons under `path` that something else covers: a tap on the button's centre
// would not reach it. Empty when every one is free.
std::string CoveredButtons(const std::string& path) {
    engine::GameObject* root = Shown(path);
    // A root that is not shown yields an empty answer, the same as a root with free buttons, so
    // callers check first that the screen is there.
    if (!root) return "";
    // The rectangles and the raycast below depend on the layout, so it is brought up to date
    // first; a panel opened in this frame could otherwise be measured at an old place.
    engine::ui::Canvas::ForceUpdateCanvases();
    std::string covered;
    for (engine::ui::Button* b : root->GetComponentsInChildren<engine::ui::Button>()) {
        engine::GameObject& g = b->gameObject();
        if (!g.ActiveInHierarchy()) continue;
        engine::GameObject* hit = EventSystem::RaycastTop(engine::ui::RectOf(g).ScreenRect().Center());
        // A hit on the button itself or on something inside it, such as its label, counts as
        // reaching the button.
        if (hit && (hit == &g || hit->IsChildOf(g))) continue;
        // A centre where the raycast meets nothing at all is reported too, as "under nothing".
        covered += (covered.empty() ? "" : ", ") + g.Name() + " (under " + (hit ? hit->Name() : std::string("nothing")) + ")";
    }
    return covered;
}

// The shown buttons under `path` that an overlay drawn over every screen covers: the chat window
// and the connection's ping.
std::string UnderTheOverlays(const std::string& path) {
    // Compares whole rectangles instead of casting a ray at the centre, so a button whose edge
    // alone lies beneath an overlay is reported as well. An overlay that is not shown is passed
    // over, so a caller that wants it checked has to wait for it.
    engine::GameObject* root = Shown(path);
    if (!root) return "";
    std::string covered;
    for (const char* overlay : {"ChatCanvas/Chat", "PingOverlay/PingPanel"}) {
        engine::GameObject* o = Shown(overlay);
        if (!o) continue;
        const engine::ui::Rect over = engine::ui::RectOf(*o).ScreenRect();
        for (engine::ui::Button* b : root->GetComponentsInChildren<engine::ui::Button>())
            if (b->gameObject().ActiveInHierarchy() && engine::ui::RectOf(b->gameObject()).ScreenRect().Overlaps(over))
                covered += (covered.empty() ? "" : ", ") + b->gameObject().Name() + " (under " + overlay + ")";
    }
    return covered;
}

// Fails the step when a control of the screen is covered, for a tap or to the eye.
bool Uncovered(const std::string& path, std::string& why) {
    // This call comes first because it also updates the layout that the rectangle test after it
    // reads.
    std::string covered = CoveredButtons(path);
    const std::string chat = UnderTheOverlays(path);
    if (!chat.empty()) covered += (covered.empty() ? "" : ", ") + chat;
    // A reason written here fails the step at once, with no further waiting. Callers therefore put
    // this check last, behind the conditions that say the screen has finished opening.
    if (!covered.empty()) why = "covered controls: " + covered;
    return covered.empty();
}

// --- inputs ---

Input Click(std::string path) {
    // The path is looked up again on each call, so the step list can name controls that do not
    // exist yet when it is built.
    return [path](std::string& why) {
        engine::GameObject* g = At(path);
        const ClickResult r = g ? EventSystem::Click(*g) : ClickResult::NotFound;
        // NextFrame gives the client a frame to react before the following input looks for what
        // the click opened.
        if (r == ClickResult::Clicked) return Tick::NextFrame;
        // A control still fading in or covered by a closing panel: a player waits for it.
        why = "click " + path + ": " + engine::ui::ToString(r);
        // Wait keeps the walker on this input, so the click is tried again next frame until it
        // lands or the step's time-out ends it.
        return Tick::Wait;
    };
}

// Clicks the control once a frame for as long as it is shown (the chest's prizes, one a click).
Input ClickWhileShown(std::string path) {
    // A control that is not shown on the first call counts as finished, so this input suits a
    // control already on the screen. The click's own result is ignored; being hidden is what ends
    // the loop.
    return [path](std::string&) {
        engine::GameObject* g = Shown(path);
        if (!g) return Tick::Now;
        EventSystem::Click(*g);
        return Tick::Wait;
    };
}

// Waits until `done`.
Input Until(std::function<bool()> done) {
    // Now lets the next input run in the same frame. The predicate has no way to report a failure,
    // so a condition that is not met ends in the step's time-out.
    return [done](std::string&) { return done() ? Tick::Now : Tick::Wait; };
}

// The key stays down until a KeyUp for the same key runs. Ending the frame between the two lets
// the main loop see the key held before it is released.
Input KeyDown(engine::Key k) {
    return [k](std::string&) {
        engine::Input::SetKey(k, true);
        return Tick::NextFrame;
    };
}
Input KeyUp(engine::Key k) {
    return [k](std::string&) {
        engine::Input::SetKey(k, false);
        return Tick::NextFrame;
    };
}
// A key pressed over one frame.
std::vector<Input> Press(engine::Key k) { return {KeyDown(k), KeyUp(k)}; }

std::vector<Input> Join(std::vector<std::vector<Input>> parts) {
    std::vector<Input> all;
    // The parts are this function's own copy, so their inputs can be moved out; their order is
    // kept, part after part.
    for (auto& p : parts)
        for (auto& i : p) all.push_back(std::move(i));
    return all;
}

// --- states ---

std::function<bool(std::string&)> PanelShown(std::string path) {
    return [path](std::string&) { return Shown(path) && ScreenClear(); };
}

// The scene has to be loaded but need not be the active one, because a scene can be shown beside
// another.
std::function<bool(std::string&)> SceneShown(std::string scene, std::string path) {
    return [scene, path](std::string&) {
        return engine::SceneManager::GetSceneByName(scene) && Shown(path) && ScreenClear();
    };
}

std::function<std::string()> Describe(std::string path) {
    return [path] { return Where() + ", " + path + (Shown(path) ? " shown" : " not shown"); };
}

// The fields are filled by position: name, time-out, inputs, Reached, panel, and 2 settle frames.
// With 2, the walker's counter reads 0, then 1, then 2, so the picture is taken two frames after
// Reached held. Many steps replace Reached afterwards, yet the panel given here must still be
// shown at the picture: the walker writes its rectangle and fails the step when it is hidden.
Step Scene(std::string name, double timeout, std::vector<Input> inputs, std::string scene, std::string panel) {
    Step s{std::move(name), timeout, std::move(inputs), SceneShown(scene, panel), panel, 2, {}, {}};
    s.Waiting = Describe(panel);
    return s;
}
// The same as Scene without asking for a loaded scene, for panels that open over the current one.
Step Panel(std::string name, double timeout, std::vector<Input> inputs, std::string panel) {
    Step s{std::move(name), timeout, std::move(inputs), PanelShown(panel), panel, 2, {}, {}};
    s.Waiting = Describe(panel);
    return s;
}

}  // namespace

// An active object at the plain path wins; otherwise the same path under the interface root is
// taken, and last the inactive object found first. So "Lobby/Menu" also finds "--- UI/Lobby/Menu".
// The result can be inactive or null, which is why most checks go through Shown.
engine::GameObject* Find(const std::string& path) {
    engine::GameObject* g = engine::ui::FindByPath(path);
    if (g && g->ActiveInHierarchy()) return g;
    engine::GameObject* underUi = engine::ui::FindByPath(kUi + path);
    return underUi ? underUi : g;
}

// Overwrites the records the boot scene made and saves them. It has to run after that scene has
// loaded, since without records it fails, and before the first frame, when the client starts to
// act on them. On failure the error is set, and the records may already be partly changed.
bool InstallFixturePlayer(std::string& error) {
    if (!DataStore::DataUser || !DataStore::ItemData) {
        error = "the boot scene installed no player records";
        return false;
    }
    DataUser& user = *DataStore::DataUser;
    const auto& heroes = GameData::Current().HeroDB().Heroes;
    user.NickName = kPlayerName;
    user.PlayerOnServerIndex = kPlayerOldId;
    user.HonorPoints = user.MaxHonorPoint = kPlayerHonor;
    user.PlayerGlobalLevel = 30;
    user.Energy = 15;
    user.Coins = 50000;
    user.Diamonds = 500;
    user.CurrentChests = 2;
    user.CurrentEpicChests = 1;
    // Assigning an empty list before filling it drops whatever the new player's records held, so
    // the contents are exactly what is pushed here. The same is done for the team, the skills and
    // the potions.
    user.MissionsCompleted = engine::List<std::uint16_t>::Empty();
    user.MissionsCompleted.push_back(0);
    user.HeroesOnTeams = engine::List<std::uint16_t>::Empty();
    // The order of the team becomes the order of the party that the match steps index: party place
    // 0 is hero 1, the mage; place 1 is hero 0, the knight; place 2 is hero 2, the fighter.
    for (std::uint16_t index : kTeam) {
        // Checked before the table is read at this index below.
        if (index >= heroes.Count()) {
            error = "no hero " + std::to_string(index) + " in the hero table";
            return false;
        }
        user.UnlockHero(index, kHeroLevel, 0, heroes[index].WeaponDb.BdWeaponType, heroes[index].StartSkillTreeSlot);
        HeroUnlocked& hero = *user.GetHeroUnlocked(index);
        hero.UnlockedSkillsIndex = engine::List<std::uint16_t>::Empty();
        hero.EquippedSkillsIndex = engine::List<std::uint16_t>::Empty();
        // Skill indexes go into the bar in this order, so button and index differ: Skill0 (key Q)
        // is skill 1, the next (key W) is skill 2, and the third (key E) is skill 4. The cooldown
        // checks of the match steps use the skill index, not the button.
        for (std::uint16_t s : {1, 2, 4}) {
            hero.UnlockedSkillsIndex.push_back(s);
            hero.EquippedSkillsIndex.push_back(s);
        }
        hero.PotionEquipped = hero.FavoritePotion = kPotion;
        user.HeroesOnTeams.push_back(index);
    }
    DataStore::ItemData->CurrentPotions = engine::List<int>::Empty();
    // Three entries of the same potion, as many as the team has heroes.
    for (int i = 0; i < 3; ++i) DataStore::ItemData->CurrentPotions.push_back(kPotion);
    // Both records must be written; when the first save fails, the second is not tried.
    if (!DataStore::Save() || !DataStore::ItemDataSave()) {
        error = "the fixture player's records could not be saved";
        return false;
    }
    return true;
}

namespace {

// Gives an empty string for an object that is missing, hidden or without a text, so a caller
// cannot tell these from an empty label.
std::string TextAt(const std::string& path) {
    engine::GameObject* g = Shown(path);
    auto* t = g ? g->GetComponent<engine::ui::Text>() : nullptr;
    return t ? t->PlainText() : std::string();
}

// The party's heroes on this device, in party order.
std::vector<Player*> Party() {
    std::vector<Player*> heroes;
    PlayerController* pc = Local();
    PlayerParty* party = pc ? pc->PlayerParty.get() : nullptr;
    if (!party) return heroes;
    // Empty places are skipped, which would shift the indexes of the heroes behind them. The arena
    // step waits for three heroes before later steps use an index.
    for (const auto& h : party->HeroesPlayerComponent)
        if (h) heroes.push_back(h.get());
    return heroes;
}
// The list is built anew on each call, so no pointer to a hero is kept from one frame to the next.
// An index past the end gives null.
Player* Hero(std::size_t i) {
    auto heroes = Party();
    return i < heroes.size() ? heroes[i] : nullptr;
}
bool Selected(std::size_t i) {
    Player* h = Hero(i);
    return h && h->Selected;
}
// The hero's skill (by its index in the hero's skills) is cooling down on this device.
bool CoolingDown(std::size_t hero, std::size_t skill) {
    // A missing hero, controller or skill entry reads as not cooling down. A step waiting for a
    // cast then keeps waiting instead of failing.
    Player* h = Hero(hero);
    SkillController* c = h ? h->SkillController.get() : nullptr;
    return c && skill < c->HeroSkills.SkillCoolDowns.size() && c->HeroSkills.SkillCoolDowns[skill] > 0.f;
}
// The marker stands for an aim in progress: the steps take its presence as the start of aiming and
// its absence as the end, by a cast or a cancel.
LaunchSkillMarker* Marker() {
    auto markers = engine::Runtime::Get().FindObjectsOfType<LaunchSkillMarker>();
    return markers.empty() ? nullptr : markers.front();
}

// Where a point of the arena is on the screen.
engine::Vector2 OnScreen(const engine::Vector3& p) {
    const engine::gfx::Camera* camera = engine::gfx::Camera::Main();
    if (!camera) return {0.f, 0.f};
    const engine::Vector3 s = camera->WorldToScreenPoint(p);
    return {s.x, s.y};
}
// The hero's position in the arena, or the origin when there is no such hero. It shares its name
// with the overload without arguments, which returns the time-out text.
engine::Vector3 Where(std::size_t hero) {
    Player* h = Hero(hero);
    return h ? h->transform().Position() : engine::Vector3(0.f);
}

// A point of the ground `pixels` above the hero on the screen, where the camera behind the party
// shows the arena's floor on every arena.
engine::Vector2 Beside(std::size_t hero, float pixels) {
    const engine::Vector2 at = OnScreen(Where(hero));
    // Screen y grows upwards, and the point is kept 10 pixels below the top edge. With a height of
    // 720 and a hero at y 700, 30 pixels above would be 730, so 710 is used.
    return {at.x, std::min(at.y + pixels, engine::Input::ScreenSize().y - 10.f)};
}

// A point of the floor `distance` away from the hero, in the first of sixteen directions in which
// the points on the way lie inside the view, clear of the controls, and no other hero of the party
// stands near them (an aim that passes over a hero takes that hero's place).
engine::Vector2 Toward(std::size_t hero, float distance) {
    const engine::Vector3 from = Where(hero);
    const engine::Vector2 screen = engine::Input::ScreenSize();
    // The angle goes round in steps of a sixteenth of a turn: k = 0 looks along +x, k = 4 along
    // +z.
    for (int k = 0; k < 16; ++k) {
        const float t = 6.2831853f * static_cast<float>(k) / 16.f;
        const engine::Vector3 way(std::cos(t), 0.f, std::sin(t));
        bool clear = true;
        // The way is tested from 1 to 11 whatever distance was asked for. While heroes and camera
        // stand still, calls with 1, 5 and 11 therefore choose the same direction, and the drag
        // built from them runs along one line.
        for (float d = 1.f; d <= 11.f && clear; d += 1.f) {
            const engine::Vector3 p = from + way * d;
            const engine::Vector2 at = OnScreen(p);
            // The margins keep the pointer off the controls at the edges. On a screen of 1600 by
            // 900 the point must lie between 400 and 1280 across and between 180 and 828 up.
            clear = at.x > screen.x * 0.25f && at.x < screen.x * 0.8f && at.y > screen.y * 0.2f && at.y < screen.y * 0.92f;
            for (std::size_t other = 0; other < Party().size() && clear; ++other)
                if (other != hero && engine::Distance(p, Where(other)) < 2.5f) clear = false;
        }
        if (clear) return OnScreen(from + way * distance);
    }
    // When none of the sixteen directions is clear, the point along +x is used without the tests.
    return OnScreen(from + engine::Vector3(distance, 0.f, 0.f));
}

// The mouse: moved to a point, then pressed or released there.
Input MouseTo(std::function<engine::Vector2()> at) {
    // The point is worked out when the input runs, not when the steps are built, as heroes and
    // camera have no position then. Ending the frame after each move makes the client see a drag
    // as separate positions.
    return [at](std::string&) {
        engine::Input::SetMousePosition(at());
        return Tick::NextFrame;
    };
}
// Acts at the position the mouse already has, so a MouseTo comes before it. The button stays down
// across steps until it is released: one step drags the aim and the next lets go.
Input MouseButton(bool down) {
    return [down](std::string&) {
        engine::Input::SetMouseButton(0, down);
        return Tick::NextFrame;
    };
}

// The centre of a shown control, in screen pixels.
engine::Vector2 CentreOf(const std::string& path) {
    engine::GameObject* g = Shown(path);
    return g ? engine::ui::RectOf(*g).ScreenRect().Center() : engine::Vector2(0.f, 0.f);
}

// -1 stands for missing records.
int Energy() { return DataStore::DataUser ? DataStore::DataUser->Energy : -1; }
int Honor() { return DataStore::DataUser ? static_cast<int>(DataStore::DataUser->HonorPoints) : -1; }

// What later steps compare against, filled by the Reached checks of earlier ones. A default time
// point means the moment has not been noted yet.
struct Before {
    int energy = -1, honor = -1;
    std::chrono::steady_clock::time_point versus, display, endPanel;
};

double SecondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", s);
    return text;
}

const std::string kBar = "MatchDisplay/Controls/SkillBar/";

// A click on the text field, then the text typed on the keyboard.
std::vector<Input> TypeInto(const std::string& path, std::string text) {
    // The click is repeated until it lands, so the text is not added before the field has been
    // clicked. The text then arrives as one piece in a single frame.
    return {Click(path), [text](std::string&) {
                engine::Input::AddText(text);
                return Tick::NextFrame;
            }};
}
std::string FieldText(const std::string& path) {
    engine::GameObject* g = Shown(path);
    auto* field = g ? g->GetComponent<engine::ui::InputField>() : nullptr;
    return field ? field->GetText() : std::string();
}
// The save server's answer has come and shows `popup`; any other answer fails the step.
bool Answered(const std::string& popup, std::string& why) {
    // While the loading panel is up no answer is judged. After that, a different popup writes a
    // reason, which fails the step whatever this function returns.
    if (Shown("LoadingPanel")) return false;
    for (const char* other : {"ExistEmailPopUp", "UserOrPasswordWrong", "PasswordNeeds", "PasswordNotMatch"})
        if (Shown(other)) why = std::string("the save server answered with ") + other;
    return Shown(popup + "/Panel") && ScreenClear();
}

}  // namespace

// Does at most one click a call and returns true when it found something to close; the walker then
// skips the step's inputs for that frame. A box is met over many frames while its text types, so a
// name is added to the list once.
bool DismissInterruption(std::vector<std::string>& seen) {
    auto note = [&seen](const std::string& what) {
        if (std::find(seen.begin(), seen.end(), what) == seen.end()) seen.push_back(what);
    };
    if (Shown("LetterCard/Panel/CloseButton")) {
        note("the letter");
        EventSystem::ClickByPath("LetterCard/Panel/CloseButton");
        return true;
    }
    // The lobby's boxes sit under its interface's root, the others at the top.
    for (const char* box : {"MenuTutorial", "--- UI/LobbyTutorial", "MatchTutorial", "GemNotice"}) {
        const std::string path(box), panel = path + "/Panel";
        if (!Shown(panel)) continue;
        // Keeps the part after the last slash: "--- UI/LobbyTutorial" has it at index 6, so the
        // name starts at 7 and reads "LobbyTutorial". A path without a slash is used whole.
        note("the tutorial " + path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1));
        // The line types out; the next control comes once it is whole, a tap writes it at once.
        if (Shown(panel + "/NextButton")) EventSystem::ClickByPath(panel + "/NextButton");
        else EventSystem::ClickByPath(panel + "/TapArea");
        return true;
    }
    return false;
}

std::vector<Step> Steps() {
    // Shared ownership, because the lambdas that capture it run long after this function has
    // returned and must see one another's values.
    auto before = std::make_shared<Before>();
    std::vector<Step> steps;
    steps.push_back(Panel("splash", 30, {}, "Splash"));
    // Its first frame drawn: at once the menu loads beside it and the splash begins to close.
    steps.back().Reached = [](std::string&) {
        engine::GameObject* splash = Shown("Splash");
        return splash && engine::Time::FrameCount() >= 1 && engine::ui::GroupAlpha(*splash) > 0.95f;
    };
    // With 0 the picture is taken in the same frame in which Reached held, before the splash fades
    // any further.
    steps.back().SettleFrames = 0;
    Step menu = Scene("main-menu", 30, {}, "MainMenu", "MainMenu/Menu");
    menu.Reached = [](std::string&) {
        if (!engine::SceneManager::GetSceneByName("MainMenu") || !Shown("MainMenu/Menu") ||
            !Shown("MainMenu/CurrencyHeader") || !ScreenClear())
            return false;
        // The letter of the completed story mission comes over the menu.
        return !engine::ui::FindByPath("LetterCard") || Shown("LetterCard/Panel");
    };
    menu.Note = [] { return Shown("LetterCard/Panel") ? std::string("a letter") : std::string("this build shows no letter"); };
    // Without this the walker would close the letter before this step could picture it. The next
    // step leaves dismissal on, so the letter is closed there before the settings button is
    // clicked.
    menu.Dismiss = false;
    steps.push_back(menu);
    steps.push_back(Panel("settings", 30, {Click("MainMenu/Menu/SettingsButton")}, "SettingsPopup/Panel"));
    steps.push_back(Scene("connection-menu", 30,
                          {Click("SettingsPopup/Panel/CloseButton"), Click("MainMenu/Menu/MultiPlayerButton")}, "Offline",
                          "ConnectionMenu/Menu"));
    Step lobby = Panel("lobby", 30, {Click("ConnectionMenu/Menu/RegionServerButton")}, "Lobby");
    // The lobby test guards the covered test: while the lobby is still opening, the second is not
    // evaluated and cannot fail the step.
    lobby.Reached = [](std::string& why) { return InLobby() && Uncovered("Lobby", why); };
    steps.push_back(lobby);

    // A private one-against-one: the match lobby with its code and the player's own card.
    Step host = Panel("private-match-lobby", 30, {Click("Lobby/Menu/Host1v1")}, "MatchLobby/Panel");
    host.Reached = [](std::string&) {
        // The panel alone is not enough; as long as the code label is empty the step keeps
        // waiting.
        if (!Shown("MatchLobby/Panel") || TextAt("MatchLobby/Panel/MatchCode").empty()) return false;
        // The player's own card, on its slot.
        for (UIPlayer* card : engine::Runtime::Get().FindObjectsOfType<UIPlayer>())
            if (card->gameObject().ActiveInHierarchy() && card->PlayerNickNameText &&
                card->PlayerNickNameText->PlainText() == kPlayerName)
                return true;
        return false;
    };
    steps.push_back(host);
    // On a dedicated server leaving the match lobby ends the connection: the connection menu again.
    steps.push_back(Scene("left-private-match", 30, {Click("MatchLobby/Panel/LeaveMatchButton")}, "Offline",
                          "ConnectionMenu/Menu"));
    Step again = Panel("lobby-again", 30, {Click("ConnectionMenu/Menu/RegionServerButton")}, "Lobby");
    // Waits for the chat window as well, since an overlay that is not shown is left out of the
    // covered test and the lobby's buttons would not be compared with it.
    again.Reached = [](std::string& why) { return InLobby() && Shown("ChatCanvas/Chat") && Uncovered("Lobby", why); };
    steps.push_back(again);

    // A ranked one-against-one, filled by a bot of the server.
    Step search = Panel("ranked-search", 30, {Click("Lobby/Menu/Search1v1")}, "SearchOverlay/Panel");
    // Both figures are rewritten on each call, and the calls stop once the overlay is shown, so
    // the values kept are those of that frame. The lobby step after the match compares against
    // them.
    search.Reached = [before](std::string&) {
        before->energy = Energy();
        before->honor = Honor();
        return Shown("SearchOverlay/Panel") != nullptr;
    };
    steps.push_back(search);
    Step versus = Panel("versus", 90, {}, "LoadingScenePanel");
    versus.Reached = [before](std::string&) {
        before->versus = std::chrono::steady_clock::now();
        return Shown("LoadingScenePanel/Versus") && Shown("LoadingScenePanel/Slot1");
    };
    versus.SettleFrames = 0;  // the versus display stands only while the arena loads
    steps.push_back(versus);
    Step arena = Panel("arena", 60, {}, "MatchDisplay/Controls/HeroAvatars");
    arena.Reached = [before](std::string& why) {
        // Noted once, at the first frame with the controls, unlike the versus time, which is
        // overwritten until its panel appears. The remaining conditions can take longer, and the
        // report gives both spans.
        if (Shown("MatchDisplay/Controls") && before->display == std::chrono::steady_clock::time_point{})
            before->display = std::chrono::steady_clock::now();
        if (!Shown("MatchDisplay/Controls/HeroAvatars") || Shown("LoadingScenePanel") || Party().size() != 3 ||
            !Selected(0) || !Shown(kBar + "Skill0"))
            return false;
        // The camera has come to the party: the selected hero stands in the view.
        const engine::Vector2 at = OnScreen(Where(0)), screen = engine::Input::ScreenSize();
        // A hero outside the view means the camera is still on its way, so the step waits and
        // leaves the covered test for later.
        if (at.x < 0.f || at.y < 0.f || at.x > screen.x || at.y > screen.y) return false;
        return Uncovered("MatchDisplay", why);
    };
    arena.SettleFrames = 5;
    arena.Note = [before] {
        return "display " + Seconds(std::chrono::duration<double>(before->display - before->versus).count()) +
               " after the versus panel, the fight in view " + Seconds(SecondsSince(before->versus)) + " after it";
    };
    steps.push_back(arena);

    // Keys 1, 2 and 3 select the party's heroes in turn.
    Step keys = Panel("keys-1-2-3", 30,
                      Join({Press(engine::Key::Num2), {Until([] { return Selected(1); })}, Press(engine::Key::Num3),
                            {Until([] { return Selected(2); })}, Press(engine::Key::Num1),
                            {Until([] { return Selected(0); })}, Press(engine::Key::Num2)}),
                      "MatchDisplay/Controls/HeroAvatars");
    // The keys begin with 2 because the first hero is already selected, so that press shows a
    // change. They end with 2 as well, which leaves the knight, party place 1, selected for the
    // skill steps that follow.
    keys.Reached = [](std::string&) { return Selected(1) && Shown(kBar + "Skill0"); };
    steps.push_back(keys);

    // The knight's self buff by a click on its button, its party blessing by its hot key.
    Step click = Panel("skill-by-click", 30, {Click(kBar + "Skill0")}, "MatchDisplay/Controls/SkillBar");
    // The cooldown is the proof of the cast: party place 1 is the knight, and skill 1 is the one
    // on the button Skill0.
    click.Reached = [](std::string&) { return CoolingDown(1, 1); };
    steps.push_back(click);
    Step hotKey = Panel("skill-by-hot-key", 30, Press(engine::Key::W), "MatchDisplay/Controls/SkillBar");
    hotKey.Reached = [](std::string&) { return CoolingDown(1, 2); };
    steps.push_back(hotKey);

    // Its aimed area skill: pressed beside the knight, dragged far past the range circle.
    Step drag = Panel("aim-dragged-past-range", 30,
                      Join({Press(engine::Key::E), {Until([] { return Marker() != nullptr; })},
                            {MouseTo([] { return Toward(1, 1.f); }), MouseButton(true),
                             MouseTo([] { return Toward(1, 5.f); }), MouseTo([] { return Toward(1, 11.f); })}}),
                      "MatchDisplay/CancelSkillButton");
    drag.Reached = [](std::string&) {
        LaunchSkillMarker* m = Marker();
        // 7.5 lies beyond the drag's middle point at 5, so the marker has to have followed the
        // last move, towards 11, before the step passes. The mouse button is still held at the
        // end.
        return m && engine::Distance(m->transform().Position(), Where(1)) > 7.5f;
    };
    steps.push_back(drag);
    Step release = Panel("aim-released", 30, {MouseButton(false)}, "MatchDisplay/Controls/SkillBar");
    // The marker's disappearance alone could also be a cancel, so the cooldown of skill 4 must
    // have started too.
    release.Reached = [](std::string&) { return !Marker() && CoolingDown(1, 4); };
    steps.push_back(release);

    // The mage's aimed meteor, released over the cancel button: nothing is cast.
    Step cancel = Panel("aim-cancelled", 30,
                        Join({Press(engine::Key::Num1), {Until([] { return Selected(0) && Shown(kBar + "Skill0"); })},
                              Press(engine::Key::Q), {Until([] { return Marker() != nullptr; })},
                              {MouseTo([] { return Beside(0, 30.f); }), MouseButton(true),
                               MouseTo([] { return Beside(0, 90.f); }),
                               MouseTo([] { return CentreOf("MatchDisplay/CancelSkillButton"); }), MouseButton(false)}}),
                        "MatchDisplay/Controls/SkillBar");
    cancel.Reached = [](std::string& why) {
        if (Marker()) return false;
        // Looked at after the marker has gone, when the aim is over. Skill 1 of the mage cooling
        // down means the release over the cancel button still cast it.
        if (CoolingDown(0, 1)) why = "the cancelled meteor was cast";
        return true;
    };
    steps.push_back(cancel);

    // The potion by its hot key, aimed at the mage herself.
    Step potion = Panel("potion", 30,
                        Join({Press(engine::Key::F), {Until([] { return Marker() != nullptr; })},
                              {MouseTo([] { return Beside(0, 10.f); }), MouseButton(true),
                               MouseTo([] { return OnScreen(Where(0)); }), MouseButton(false)}}),
                        "MatchDisplay/Controls/SkillBar");
    potion.Reached = [](std::string&) {
        Player* h = Hero(0);
        // The equipped potion has index 0, so a value below zero can be told from the state before
        // the drink.
        return !Marker() && h && h->CurrentPotion.Get() < 0;
    };
    steps.push_back(potion);

    steps.push_back(Panel("pause", 30, {Click("MatchDisplay/Controls/PauseButton")}, "PanelLeaveGame/Panel"));
    Step surrender = Panel("loss-panel", 30, {Click("PanelLeaveGame/Panel/SurrenderButton")}, "EndGamePanel/Panel");
    // The time is overwritten until the panel is shown on a clear screen, which leaves the moment
    // the panel became visible as the start of the ten seconds.
    surrender.Reached = [before](std::string&) {
        before->endPanel = std::chrono::steady_clock::now();
        return Shown("EndGamePanel/Panel") && ScreenClear();
    };
    steps.push_back(surrender);
    // The end panel leaves the match by itself after ten seconds, with the clock back at its pace.
    Step back = Scene("connection-menu-after-the-match", 30, {}, "Offline", "ConnectionMenu/Menu");
    back.Reached = [before](std::string& why) {
        if (!engine::SceneManager::GetSceneByName("Offline") || !Shown("ConnectionMenu/Menu") || !ScreenClear()) return false;
        // The limit is half a second below ten because the start was noted once the screen was
        // clear, which can be a little after the panel opened.
        if (SecondsSince(before->endPanel) < 9.5) why = "the match was left " + Seconds(SecondsSince(before->endPanel)) + " after the end panel";
        if (engine::Time::TimeScale() != 1.f) why = "the clock runs at " + std::to_string(engine::Time::TimeScale());
        return true;
    };
    back.Note = [before] { return "left " + Seconds(SecondsSince(before->endPanel)) + " after the end panel, time scale 1"; };
    steps.push_back(back);
    Step after = Panel("lobby-after-the-match", 30, {Click("ConnectionMenu/Menu/RegionServerButton")}, "Lobby/CurrencyHeader");
    after.Reached = [before](std::string& why) {
        if (!InLobby()) return false;
        const std::string energy = TextAt("Lobby/CurrencyHeader/Energy/Value");
        // Looks for the number inside the label, which may carry more text: with 14 in the
        // records, "14/20" would pass.
        if (energy.find(std::to_string(Energy())) == std::string::npos) {
            why = "the header shows energy \"" + energy + "\" where the records hold " + std::to_string(Energy());
            return true;
        }
        // The header agreeing with the records is not enough; the energy must also be lower than
        // the figure noted when the search began, and the honor is held to the same rule below.
        if (Energy() >= before->energy) why = "the ranked loss spent no energy (" + std::to_string(Energy()) + ")";
        const std::string honor = TextAt("Lobby/CurrencyHeader/Honor/Value");
        if (honor.find(std::to_string(Honor())) == std::string::npos)
            why = "the header shows honor \"" + honor + "\" where the records hold " + std::to_string(Honor());
        else if (Honor() >= before->honor)
            why = "the lost ranked match left the honor at " + std::to_string(Honor()) + " (before " +
                  std::to_string(before->honor) + ")";
        return true;
    };
    after.Note = [before] {
        return "energy " + std::to_string(before->energy) + " -> " + std::to_string(Energy()) + ", honor " +
               std::to_string(before->honor) + " -> " + std::to_string(Honor()) + " as the server decided";
    };
    steps.push_back(after);
    // The way back has two stages, and the Until between them waits for the connection menu and a
    // clear screen before its back button is clicked.
    steps.push_back(Scene("main-menu-again", 30,
                          {Click("Lobby/LeaveButton"), Until([] { return Shown("ConnectionMenu/BackButton") && ScreenClear(); }),
                           Click("ConnectionMenu/BackButton")},
                          "MainMenu", "MainMenu/Menu"));

    // The hero-management and economy screens.
    steps.push_back(Panel("tavern", 30, {Click("MainMenu/Menu/TavernButton")}, "Tavern/TeamSelection"));
    steps.push_back(Scene("forge", 30, {Click("Tavern/BackButton"), Click("MainMenu/ForgeButton")}, "Forge", "Forge/UpgradePanel"));
    steps.push_back(Scene("training-ground", 30,
                          {Click("Forge/BackButton"), Until([] { return Shown("MainMenu/Menu") && ScreenClear(); }),
                           Click("MainMenu/Menu/TrainingGroundButton")},
                          "TrainingGround", "TrainingGround/HeroStats"));
    steps.push_back(Panel("chest", 30,
                          {Click("TrainingGround/BackButton"), Until([] { return Shown("MainMenu/Menu") && ScreenClear(); }),
                           Click("MainMenu/Chests/ChestButton")},
                          "ChestPanel/Panel"));
    // The chest's prizes are clicked through first, since its panel lies over the main menu that
    // the next click needs.
    steps.push_back(Scene("bazaar", 30,
                          {ClickWhileShown("ChestPanel/Panel/NextButton"), Click("MainMenu/AssociationButton"),
                           Until([] { return Shown("Association/Entrance") && ScreenClear(); }),
                           Click("Association/Entrance/ShopButton")},
                          "Association", "Association/Shop"));

    // The account screen from the settings: an account made on the save server, then saved again.
    steps.push_back(Scene("account-screen", 30,
                          {Click("Association/BackButton"), Until([] { return Shown("Association/Entrance") != nullptr; }),
                           Click("Association/BackButton"), Until([] { return Shown("MainMenu/Menu") && ScreenClear(); }),
                           Click("MainMenu/Menu/SettingsButton"), Click("SettingsPopup/Panel/AccountButton")},
                          "AccountSave", "AccountScreen/Account"));
    // Waits for the screen, then judges it once: the reasons below fail the step at once, and a
    // true result without a reason passes it. The row of underscores is the label of a player
    // without an account.
    steps.back().Reached = [](std::string& why) {
        if (!Shown("AccountScreen/Account") || !ScreenClear()) return false;
        if (!TextAt("PingOverlay/PingPanel/PingText").empty())
            why = "a ping shows over the account screen: " + TextAt("PingOverlay/PingPanel/PingText");
        else if (TextAt("AccountScreen/Account/Email") != "___________")
            why = "the player has no account yet, but the screen shows \"" + TextAt("AccountScreen/Account/Email") + "\"";
        return true;
    };
    const std::string form = "NewPlayerForm/Panel/";
    Step filled = Panel("account-creation-form", 30,
                        Join({{Click("AccountScreen/Account/SaveButton"), Until([form] { return Shown(form) != nullptr; })},
                              TypeInto(form + "EmailInput", kPlayerEmail), TypeInto(form + "PasswordInput", kPlayerPassword),
                              TypeInto(form + "RepeatPasswordInput", kPlayerPassword)}),
                        "NewPlayerForm/Panel");
    // Reads the three fields back, which shows that each text went into its own field and arrived
    // whole before the form is sent.
    filled.Reached = [form](std::string&) {
        return FieldText(form + "EmailInput") == kPlayerEmail && FieldText(form + "PasswordInput") == kPlayerPassword &&
               FieldText(form + "RepeatPasswordInput") == kPlayerPassword;
    };
    steps.push_back(filled);
    auto answered = std::make_shared<std::chrono::steady_clock::time_point>();
    Step created = Panel("account-created", 30,
                         {Click(form + "CreateButton"), [answered](std::string&) {
                              *answered = std::chrono::steady_clock::now();
                              // The click before it ends its frame, so the clock starts one frame
                              // after the create button was pressed. Now lets the waiting for the
                              // answer begin in the same frame.
                              return Tick::Now;
                          }},
                         "DataSaveSuccessFirstTime/Panel");
    created.Reached = [](std::string& why) { return Answered("DataSaveSuccessFirstTime", why); };
    created.Note = [answered] { return "answered in " + Seconds(SecondsSince(*answered)); };
    steps.push_back(created);
    Step saved = Panel("account-saved", 30,
                       {Click("DataSaveSuccessFirstTime/Panel/CloseButton"), Click("AccountScreen/Account/SaveButton"),
                        Click("DirectSaveDataPanel/Panel/ConfirmButton"),
                        Until([] { return !Shown("LoadingPanel") && !Shown("DirectSaveDataPanel"); }),
                        Click("DataSaveSuccess/Panel/CloseButton")},
                       "AccountScreen/Account");
    saved.Reached = [](std::string& why) {
        // These states mean that the save or the closing of its popup is still going on, so
        // nothing is judged yet.
        if (Shown("DataSaveSuccess") || !Shown("AccountScreen/Account") || Shown("LoadingPanel")) return false;
        if (Shown("UserOrPasswordWrong")) why = "the save was refused";
        // The labels must carry the account made before, and the last save must be neither empty
        // nor the blank date pattern.
        const std::string nick = TextAt("AccountScreen/Account/Nickname"), email = TextAt("AccountScreen/Account/Email"),
                          last = TextAt("AccountScreen/Account/LastSave");
        if (nick != kPlayerName || email != kPlayerEmail || last.empty() || last == "__/__/__")
            why = "the labels read \"" + nick + "\", \"" + email + "\", \"" + last + "\"";
        else if (!Shown("AccountScreen/Account/DeleteButton") || Shown("AccountScreen/Account/LoadDataButton"))
            why = "the screen still offers a restore";
        else if (!TextAt("PingOverlay/PingPanel/PingText").empty())
            why = "a ping shows over the account screen: " + TextAt("PingOverlay/PingPanel/PingText");
        return true;
    };
    saved.Note = [] { return "labels " + TextAt("AccountScreen/Account/Nickname") + ", " + TextAt("AccountScreen/Account/Email") +
                             ", " + TextAt("AccountScreen/Account/LastSave"); };
    steps.push_back(saved);
    return steps;
}

}  // namespace walk
