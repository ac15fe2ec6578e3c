/*
 * Shows a lost match in grey, presents guild-war results and steers a spectated fight's camera.
 * The components register themselves behind DefeatFilter, GuildWarPanel and WatchedFight when they
 * wake and take themselves out when destroyed, so callers work through those interfaces.
 * AddToArena creates them, and the panel's builder fills the pointer fields that the panel's
 * methods read later. Those methods test each pointer before use, so a missing widget is skipped
 * while the rest still updates.
 */
#include "game/frontend/MatchEndLooks.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/ColorGrading.h"
#include "engine/ui/Widgets.h"
#include "game/frontend/MenuKit.h"
#include "game/frontend/StylePack.h"
#include "game/data/records/Internationalization.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerParty.h"
#include "game/battle/TopDownCamera.h"
#include "game/net/PlayerController.h"

namespace ui = engine::ui;
namespace gfx = engine::gfx;

void DefeatGrade::Awake() { DefeatFilter::Install(*this); }

// The look comes off before the filter is uninstalled, since the camera that carries the grading
// is another object and may outlive this one.
void DefeatGrade::OnDestroy() {
    Lift();
    DefeatFilter::Uninstall(*this);
}

void DefeatGrade::SetLoserFilter(PlayerController& player) {
    // The party's match camera puts the look on its own camera.
    TopDownCamera* rig = player.PlayerParty ? player.PlayerParty->CameraController.get() : nullptr;
    // Without a party, a match camera or its transform, eye is null and the code below greys the
    // main camera instead.
    if (engine::GameObject* eye = rig ? rig->CameraTransform.get() : nullptr) {
        rig->SetLoserFilter();
        // Remembered so that Lift can switch off the grading on the party's camera too. If the
        // camera has no such component, the pointer stays null and Lift skips it.
        grading_ = engine::Ptr<gfx::ColorGrading>(eye->GetComponent<gfx::ColorGrading>());
        loser_ = engine::Ptr<PlayerController>(&player);
        shown_ = true;
        return;
    }
    engine::Log::Info("Set texture");
    gfx::Camera* camera = gfx::Camera::Main();
    // Leaving here keeps shown_ as it was, so a failed first attempt gives Update nothing to lift.
    if (!camera) {
        engine::Log::Warning("DefeatGrade: no arena camera to grey out");
        return;
    }
    gfx::ColorGrading* grading = camera->gameObject().GetComponent<gfx::ColorGrading>();
    // An existing grading is reused, so a second defeat on the same camera doesn't stack another
    // component on it.
    if (!grading) grading = &camera->gameObject().AddComponent<gfx::ColorGrading>();
    grading->SetLookup(gfx::ColorGrade::Defeat());
    grading->SetEnabled(true);
    grading_ = engine::Ptr<gfx::ColorGrading>(grading);
    loser_ = engine::Ptr<PlayerController>(&player);
    shown_ = true;
}

// An empty loser_ alone isn't enough to act on, because it is also empty before any defeat. With
// shown_ the look is lifted once, after the losing player's object has gone.
void DefeatGrade::Update() {
    if (shown_ && !loser_) Lift();
}

// Disables the grading but leaves the component on the camera, where the next defeat can find it
// and enable it again. A repeated call does no harm, since the first one empties both pointers and
// clears shown_.
void DefeatGrade::Lift() {
    if (gfx::ColorGrading* grading = grading_.get()) grading->SetEnabled(false);
    grading_.reset();
    loser_.reset();
    shown_ = false;
}

void GuildInGamePanel::Awake() { GuildWarPanel::Install(*this); }

void GuildInGamePanel::OnDestroy() { GuildWarPanel::Uninstall(*this); }

// The mark hangs on the canvas beside the panel, so it can appear while the panel itself is
// hidden.
void GuildInGamePanel::PerfectWin() {
    if (engine::GameObject* mark = PerfectWinMark.get()) mark->SetActive(true);
}

// Shared entry of the counter and the end display. The animator sits on the panel's own object,
// which starts inactive, so the object is switched on before the trigger is set.
void GuildInGamePanel::Enter(const char* titleKey) {
    if (ui::Text* title = TitleText.get()) title->SetText(Internationalization::Word(titleKey));
    if (engine::GameObject* panel = Panel.get()) panel->SetActive(true);
    if (engine::anim::Animator* animator = CounterAnimator.get()) animator->SetTrigger(In);
}

// The active flag governs only the score row: with active false and win true, the panel still
// enters with the winning title but without the counts.
void GuildInGamePanel::ActiveCounterPanel(bool active, bool win) {
    Enter(win ? "YourWinPvP" : "YourLosePvP");
    if (engine::GameObject* counter = CounterPanel.get()) counter->SetActive(active);
}

void GuildInGamePanel::SetCounter(int winner, int lost) {
    if (ui::Text* t = WinnerCount.get()) t->SetText(std::to_string(winner));
    if (ui::Text* t = LostCount.get()) t->SetText(std::to_string(lost));
}

void GuildInGamePanel::ActiveEndPanel(bool win, int diamonds, int coins, bool fullReward, std::int16_t winner,
                                      std::int16_t lost) {
    SetCounter(winner, lost);
    // The title depends on the result first and on the lost fights second: a win at 3 to 0 reads
    // "Absolute Victory", a win at 3 to 1 "Victory", and a defeat "YourLosePvP" whatever the
    // score.
    Enter(!win ? "YourLosePvP" : lost != 0 ? "Victory" : "Absolute Victory");
    // Switched on explicitly, because an earlier ActiveCounterPanel call with active false may
    // have hidden the row.
    if (engine::GameObject* counter = CounterPanel.get()) counter->SetActive(true);
    SetRewards(diamonds, coins);
    ActiveRewardsPanel(true);
    // Set in both directions, so a chest shown for an earlier result disappears when this one
    // lacks the full reward.
    if (engine::GameObject* chest = ChestReward.get()) chest->SetActive(fullReward);
}

void GuildInGamePanel::SetRewards(int diamonds, int coins) {
    if (ui::Text* t = DiamondRewards.get()) t->SetText(std::to_string(diamonds));
    if (ui::Text* t = CoinsRewards.get()) t->SetText(std::to_string(coins));
}

void GuildInGamePanel::ActiveRewardsPanel(bool active) {
    if (engine::GameObject* rewards = RewardsPanel.get()) rewards->SetActive(active);
}

// Counter, rewards and chest are children of Panel and vanish with it, keeping their own active
// flags. The perfect-win mark is not a child, so it has to be hidden separately.
void GuildInGamePanel::HidePanel() {
    for (engine::GameObject* g : {Panel.get(), PerfectWinMark.get()})
        if (g) g->SetActive(false);
}

void WatchedMatchCamera::SetBodyOnObserver(Player& hero) { hero.SetBodyOnObserver(); }

void WatchedMatchCamera::SetCameraTarget(PlayerParty& party, Player& hero) { party.SelectHeroObserver(hero); }

void WatchedMatchCamera::RotateCamera(PlayerParty& party, int value) {
    if (TopDownCamera* rig = party.CameraController.get()) rig->RotateCamera(value);
}

void WatchedMatchCamera::SetCameraView(PlayerParty& party, bool topDownView) {
    if (TopDownCamera* rig = party.CameraController.get()) rig->SetCameraView(topDownView);
}

namespace MatchEndLooks {

void AddToArena() {
    engine::GameObject& looks = engine::Runtime::Get().CreateObject("DefeatGrade");
    looks.AddComponent<DefeatGrade>();
    looks.AddComponent<WatchedMatchCamera>();

    BuildGuildInGamePanel();
}

namespace {

// Builds one score column, with a translated caption at the top and the number at the bottom.
// Their heights of 44 and 90 add up to 134 and so fit the 140 high counter row without
// overlapping. The returned label is the number, which SetCounter rewrites.
ui::Text& Count(engine::GameObject& row, const char* name, const char* key, float x) {
    ui::Text& caption = MenuKit::Caption(row, std::string(name) + "Caption", key, "Caption");
    caption.Alignment = ui::TextAnchor::MiddleCenter;
    caption.RaycastTarget = false;
    ui::RectOf(caption.gameObject()).Place({0.5f, 1.f}, {300.f, 44.f}, {x, 0.f});
    const ui::FontStyle font = StylePack::Font("Title");
    ui::Text& count = ui::CreateLabel(row, name, "0", font.Size);
    count.Bold = font.Bold;
    count.Alignment = ui::TextAnchor::MiddleCenter;
    count.RaycastOff();
    ui::RectOf(count.gameObject()).Place({0.5f, 0.f}, {300.f, 90.f}, {x, 0.f});
    return count;
}

// Builds an icon with an amount beside it. The 64 wide icon is held to the left edge and the 166
// wide amount to the right, which leaves a gap of 10 in the 240 wide holder.
ui::Text& Reward(engine::GameObject& row, const char* name, const char* sprite, float x) {
    engine::GameObject& holder = ui::CreateUiObject(row, name);
    ui::RectOf(holder).Place({0.5f, 0.5f}, {240.f, 70.f}, {x, 0.f});
    ui::Image& icon = ui::CreateImage(holder, "Icon", sprite, ui::Color::White());
    icon.RaycastTarget = false;
    ui::RectOf(icon.gameObject()).Place({0.f, 0.5f}, {64.f, 64.f});
    const ui::FontStyle font = StylePack::Font("Number");
    ui::Text& amount = ui::CreateLabel(holder, "Amount", "0", font.Size);
    amount.Bold = font.Bold;
    amount.Alignment = ui::TextAnchor::MiddleLeft;
    amount.RaycastOff();
    ui::RectOf(amount.gameObject()).Place({1.f, 0.5f}, {166.f, 64.f});
    return amount;
}

}  // namespace

void BuildGuildInGamePanel() {
    engine::GameObject& canvas = ui::CreateCanvas("GuildInGamePanel", {1920.f, 1080.f}, 350);
    engine::ConstructionScope scope;
    auto& panel = canvas.AddComponent<GuildInGamePanel>();
    ui::Text& mark = MenuKit::Caption(canvas, "PerfectWin", "GuildPerfectWin", "Heading");
    mark.color = StylePack::Color("Accent");
    mark.Alignment = ui::TextAnchor::MiddleCenter;
    mark.RaycastTarget = false;
    ui::RectOf(mark.gameObject()).Place({0.5f, 1.f}, {900.f, 110.f}, {0.f, -150.f});
    mark.gameObject().SetActive(false);
    panel.PerfectWinMark = engine::Ptr<engine::GameObject>(&mark.gameObject());

    ui::Image& box = ui::CreatePanel(canvas, "Panel");
    // The rows inside share the 500 height. Measured from the top, the title takes 20 to 120, the
    // counter 140 to 280, the rewards 300 to 380 and the chest 390 to 470. Making one row taller
    // means moving its neighbours.
    ui::RectOf(box.gameObject()).Place({0.5f, 0.5f}, {820.f, 500.f}, {0.f, -20.f});
    engine::GameObject& inner = box.gameObject();
    // Worded by the panel itself: no translation of its own that would overwrite the title.
    const ui::FontStyle titleFont = StylePack::Font("Title");
    ui::Text& title = ui::CreateLabel(inner, "Title", "", titleFont.Size);
    title.Bold = titleFont.Bold;
    title.Alignment = ui::TextAnchor::MiddleCenter;
    title.RaycastOff();
    ui::RectOf(title.gameObject()).Place({0.5f, 1.f}, {760.f, 100.f}, {0.f, -20.f});
    panel.TitleText = engine::Ptr<ui::Text>(&title);

    engine::GameObject& counter = ui::CreateUiObject(inner, "Counter");
    ui::RectOf(counter).Place({0.5f, 1.f}, {760.f, 140.f}, {0.f, -140.f});
    panel.WinnerCount = engine::Ptr<ui::Text>(&Count(counter, "WinnerCount", "GuildFightsWon", -180.f));
    ui::Text& lost = Count(counter, "LostCount", "GuildFightsLost", 180.f);
    lost.color = StylePack::Color("Bad");
    panel.LostCount = engine::Ptr<ui::Text>(&lost);
    panel.CounterPanel = engine::Ptr<engine::GameObject>(&counter);

    engine::GameObject& rewards = ui::CreateUiObject(inner, "Rewards");
    ui::RectOf(rewards).Place({0.5f, 0.f}, {760.f, 80.f}, {0.f, 120.f});
    panel.DiamondRewards = engine::Ptr<ui::Text>(&Reward(rewards, "Diamonds", "currency/diamond", -150.f));
    panel.CoinsRewards = engine::Ptr<ui::Text>(&Reward(rewards, "Coins", "currency/coin", 150.f));
    // Rewards and chest start hidden, so the score between fights appears without them until
    // ActiveEndPanel turns them on.
    rewards.SetActive(false);
    panel.RewardsPanel = engine::Ptr<engine::GameObject>(&rewards);

    engine::GameObject& chest = ui::CreateUiObject(inner, "ChestReward");
    ui::RectOf(chest).Place({0.5f, 0.f}, {500.f, 80.f}, {0.f, 30.f});
    ui::Image& chestIcon = ui::CreateImage(chest, "Icon", "chest/epic", ui::Color::White());
    chestIcon.RaycastTarget = false;
    ui::RectOf(chestIcon.gameObject()).Place({0.f, 0.5f}, {72.f, 72.f}, {60.f, 0.f});
    ui::Text& chestText = MenuKit::Caption(chest, "Text", "GuildEpicChest", "Body");
    chestText.Alignment = ui::TextAnchor::MiddleLeft;
    chestText.RaycastTarget = false;
    ui::RectOf(chestText.gameObject()).Place({1.f, 0.5f}, {340.f, 64.f});
    chest.SetActive(false);
    panel.ChestReward = engine::Ptr<engine::GameObject>(&chest);

    auto controller = std::make_shared<engine::anim::AnimatorController>();
    // Declared from the same string that In is hashed from; Enter sets the trigger by that hash,
    // so the two must stay in step.
    controller->AddParameter(GuildInGamePanel::InTrigger, engine::anim::ParameterType::Trigger);
    auto& animator = inner.AddComponent<engine::anim::Animator>();
    animator.SetController(controller);
    panel.CounterAnimator = engine::Ptr<engine::anim::Animator>(&animator);
    // Hides the box with everything in it but not the canvas, which carries the GuildInGamePanel
    // component.
    inner.SetActive(false);
    panel.Panel = engine::Ptr<engine::GameObject>(&inner);
}

}  // namespace MatchEndLooks
