/*
 * Builds the reward, achievement, toast and energy widgets in code and redraws them from the state
 * the rule classes hold. The Build functions create the objects and leave handles to them in view
 * structs; the Show functions later read the rules and write into those handles, testing them for
 * null first. Clicks reach the menu through listeners, change a rule object, then trigger a
 * redraw. A component's Update first steps its rules and then draws, so a frame shows that frame's
 * result. Views must be built and reward components initialised before the first draw, and
 * whatever is installed as an achievement listener is uninstalled when it is destroyed.
 */
#include "game/economy/EconomyScreens.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/io/Json.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/Internationalization.h"
#include "game/data/tables/AssetsRoot.h"
#include "game/data/tables/GameData.h"
#include "game/frontend/MenuKit.h"
#include "game/frontend/Sounds.h"
#include "game/frontend/StylePack.h"
#include "game/heroes/ForgeScreen.h"
#include "game/heroes/ManageTraining.h"
#include "game/net/screens/MatchDisplay.h"

namespace ui = engine::ui;
using engine::Ptr;

namespace {

// A failed load is only logged and the caller carries on, so whatever the loader left in the
// output is what the screens are built from.
template <class T>
void LoadContent(const std::string& file, T& out) {
    engine::json::JsonError err;
    if (!engine::json::LoadJsonFile(AssetsRoot() + "/tables/" + file, out, err))
        engine::Log::Error("Economy content not loaded: " + err.ToString());
}

// Types without a case of their own get "star/empty", the same sprite that a locked honor step
// shows, so a new reward type draws without an error until it is given an icon here.
std::string IconOf(Reward::RewardType t) {
    switch (t) {
        case Reward::RewardType::Gold: return "currency/coin";
        case Reward::RewardType::Diamond: return "currency/diamond";
        case Reward::RewardType::Meat: return "currency/energy";
        case Reward::RewardType::Chest: return "medal/gold";
        default: return "star/empty";
    }
}

// A handle that no longer leads to an object is skipped, which lets the redraw code pass any view
// member without testing it first.
void Show(const Ptr<engine::GameObject>& g, bool shown) {
    if (auto* o = g.get()) o->SetActive(shown);
}

// The size and weight come from the style role. Raycasts are turned off so that the text does not
// take the pointer from a button or panel it lies on.
ui::Text& Label(engine::GameObject& parent, std::string name, std::string text, std::string_view role) {
    ui::Text& t = ui::CreateLabel(parent, std::move(name), std::move(text), StylePack::Font(role).Size);
    t.Bold = StylePack::Font(role).Bold;
    t.RaycastTarget = false;
    return t;
}

engine::GameObject& Holder(engine::GameObject& parent, std::string name) { return ui::CreateUiObject(parent, std::move(name)); }

// The popup must have a child called "Panel", because the search result is dereferenced without a
// test.
engine::GameObject& PopupPanel(engine::GameObject& popup) { return *popup.FindChild("Panel"); }

// Closing hides the popup and destroys nothing, so the handles in the views stay good for the next
// opening. For the rewards popup it also ends the redraw of the daily part, which Update runs only
// while the popup is active.
void CloseButton(engine::GameObject& popup) {
    ui::Button& close = MenuKit::SmallButton(PopupPanel(popup), "CloseButton", "Close", InterfaceSounds::Back);
    ui::RectOf(close.gameObject()).Place({0.5f, 0.f}, {260.f, 84.f}, {0.f, 14.f});
    Ptr<engine::GameObject> ref(&popup);
    close.onClick.AddListener([ref] { Show(ref, false); });
}

// Creates every state of the daily box at once. The reward and its placeholder occupy the same
// rectangle, and the progress bar, claim button and clock share the bottom edge, so the box reads
// properly only after ShowDaily has chosen which of them are visible.
void BuildDaily(EconomyMenu& menu, engine::GameObject& panel) {
    ui::Image& box = ui::CreateImage(panel, "Daily", "ui.field", StylePack::Color("Field"));
    ui::RectOf(box.gameObject()).Place({0.f, 0.5f}, {600.f, 600.f}, {50.f, -50.f});
    engine::GameObject& d = box.gameObject();
    ui::Text& title = MenuKit::Caption(d, "DailyTitle", "DailyRewardTitle", "Heading");
    title.color = StylePack::Color("Accent");
    title.Wrap = false;
    title.BestFit = true;
    ui::RectOf(title.gameObject()).Place({0.5f, 1.f}, {560.f, 70.f}, {0.f, -24.f});
    ui::Text& info = MenuKit::Caption(d, "DailyInfo", "DailyRewardInfo", "Caption");
    info.color = StylePack::Color("MutedText");
    ui::RectOf(info.gameObject()).Place({0.5f, 1.f}, {560.f, 60.f}, {0.f, -90.f});

    engine::GameObject& shown = Holder(d, "CurrentReward");
    ui::RectOf(shown).Place({0.5f, 0.56f}, {560.f, 240.f});
    ui::Image& icon = ui::CreateImage(shown, "Icon", "currency/coin");
    ui::RectOf(icon.gameObject()).Place({0.5f, 1.f}, {140.f, 140.f}, {0.f, 0.f});
    ui::Text& value = Label(shown, "Value", "", "Heading");
    ui::RectOf(value.gameObject()).Place({0.5f, 0.f}, {520.f, 60.f}, {0.f, 50.f});
    ui::Text& chest = MenuKit::Caption(shown, "ChestPlus", "ChestPlusOne", "Body");
    chest.color = StylePack::Color("Reward");
    ui::RectOf(chest.gameObject()).Place({0.5f, 0.f}, {520.f, 44.f}, {0.f, 4.f});

    engine::GameObject& next = Holder(d, "NextReward");
    // Same anchor and size as the current reward above: ShowDaily shows exactly one of the two, so
    // they never overlap on screen.
    ui::RectOf(next).Place({0.5f, 0.56f}, {560.f, 240.f});
    ui::Image& nextIcon = ui::CreateImage(next, "Icon", "star/empty");
    ui::RectOf(nextIcon.gameObject()).Place({0.5f, 0.5f}, {150.f, 150.f});

    engine::GameObject& progress = Holder(d, "RewardProgressbar");
    ui::RectOf(progress).Place({0.5f, 0.f}, {500.f, 110.f}, {0.f, 60.f});
    ui::ProgressBar& bar = ui::CreateProgressBar(progress, "ProgressBar");
    bar.color = StylePack::Color("Reward");
    ui::RectOf(bar.gameObject()).Place({0.5f, 1.f}, {480.f, 34.f}, {0.f, -20.f});
    ui::Text& steps = Label(progress, "CurrentSteps", "", "Number");
    ui::RectOf(steps.gameObject()).Place({0.5f, 0.f}, {480.f, 50.f}, {0.f, 28.f});

    ui::Button& claim = MenuKit::Button(d, "ClaimRewardButton", "ClaimReward");
    ui::RectOf(claim.gameObject()).Place({0.5f, 0.f}, {360.f, 90.f}, {0.f, 60.f});
    // The listener holds a handle instead of a reference, so a click that arrives after the menu
    // is gone does nothing.
    claim.onClick.AddListener([ref = Ptr<EconomyMenu>(&menu)] {
        if (auto* m = ref.get()) m->Claim();
    });

    engine::GameObject& clock = Holder(d, "NextRewardsClock");
    ui::RectOf(clock).Place({0.5f, 0.f}, {520.f, 140.f}, {0.f, 50.f});
    ui::Text& in = MenuKit::Caption(clock, "NextRewardIn", "NextRewardIn", "Body");
    in.color = StylePack::Color("MutedText");
    ui::RectOf(in.gameObject()).Place({0.5f, 1.f}, {500.f, 44.f}, {0.f, 0.f});
    ui::Text& time = Label(clock, "NexRewardClockProgressText", "", "Heading");
    ui::RectOf(time.gameObject()).Place({0.5f, 0.f}, {500.f, 60.f}, {0.f, 0.f});

    // ShowDaily finds the widgets only through these handles. A new widget that has to change at
    // run time needs a member in the view and an assignment here.
    auto& v = menu.DailyUi;
    v.RewardShown = Ptr<engine::GameObject>(&shown);
    v.NextReward = Ptr<engine::GameObject>(&next);
    v.ChestPlus = Ptr<engine::GameObject>(&chest.gameObject());
    v.Progress = Ptr<engine::GameObject>(&progress);
    v.Claim = Ptr<engine::GameObject>(&claim.gameObject());
    v.Clock = Ptr<engine::GameObject>(&clock);
    v.Icon = Ptr<ui::Image>(&icon);
    v.Value = Ptr<ui::Text>(&value);
    v.Steps = Ptr<ui::Text>(&steps);
    v.ClockText = Ptr<ui::Text>(&time);
    v.Bar = Ptr<ui::ProgressBar>(&bar);
}

// Fills the view lists and HonorRewards side by side, one entry per step or per reward in track
// order. ShowHonor and ClaimHonor rely on equal indices, so this must run once per menu, and each
// list must gain its entry in the same pass of the loop.
void BuildHonor(EconomyMenu& menu, engine::GameObject& panel, const HonorTrack& track) {
    ui::Image& box = ui::CreateImage(panel, "HonorTrack", "ui.field", StylePack::Color("Field"));
    ui::RectOf(box.gameObject()).Place({1.f, 0.5f}, {880.f, 600.f}, {-50.f, -50.f});
    engine::GameObject& h = box.gameObject();
    ui::Text& title = MenuKit::Caption(h, "HonorTitle", "HonorTrackTitle", "Heading");
    title.color = StylePack::Color("Accent");
    ui::RectOf(title.gameObject()).Place({0.5f, 1.f}, {820.f, 70.f}, {0.f, -24.f});
    ui::Image& honorIcon = ui::CreateImage(h, "HonorIcon", "currency/honor");
    ui::RectOf(honorIcon.gameObject()).Place({0.5f, 1.f}, {48.f, 48.f}, {-100.f, -92.f});
    ui::Text& points = Label(h, "HonorPoints", "", "Number");
    points.Alignment = ui::TextAnchor::MiddleLeft;
    ui::RectOf(points.gameObject()).Place({0.5f, 1.f}, {300.f, 50.f}, {80.f, -90.f});

    constexpr float kBarWidth = 760.f;
    ui::ProgressBar& bar = ui::CreateProgressBar(h, "HonorBar");
    bar.color = StylePack::Color("Honor");
    ui::RectOf(bar.gameObject()).Place({0.5f, 1.f}, {kBarWidth, 28.f}, {0.f, -200.f});
    menu.HonorUi.Bar = Ptr<ui::ProgressBar>(&bar);
    menu.HonorUi.Points = Ptr<ui::Text>(&points);
    for (std::size_t i = 0; i < track.StepRequirements.size(); ++i) {
        const int requirement = track.StepRequirements[i];
        // Maps the requirement to an offset from the bar's centre. A quarter of kTop gives (0.25 -
        // 0.5) * 760 = -190, half gives 0, and anything at or above kTop ends at 380, the right
        // end of the bar.
        const float x = (std::min(requirement, HonorBar::kTop) / float(HonorBar::kTop) - 0.5f) * kBarWidth;
        engine::GameObject& step = Holder(h, "Step" + std::to_string(i));
        // The marker is 110 wide, so its centre is held at 380 - 55 = 325 at most; a requirement
        // equal to kTop would otherwise reach past the bar's right end.
        ui::RectOf(step).Place({0.5f, 1.f}, {110.f, 130.f}, {std::min(x, kBarWidth / 2 - 55.f), -150.f});
        ui::Image& lock = ui::CreateImage(step, "LockImage", "star/empty");
        ui::RectOf(lock.gameObject()).Place({0.5f, 1.f}, {46.f, 46.f}, {0.f, -4.f});
        ui::Text& need = Label(step, "HonorRequirementText", std::to_string(requirement), "Caption");
        need.color = StylePack::Color("MutedText");
        ui::RectOf(need.gameObject()).Place({0.5f, 1.f}, {110.f, 36.f}, {0.f, -82.f});
        ui::Image& count = ui::CreateImage(step, "CountText", "ui.check", StylePack::Color("Good"));
        ui::RectOf(count.gameObject()).Place({0.5f, 1.f}, {22.f, 22.f}, {26.f, 0.f});
        menu.HonorUi.StepLocks.emplace_back(&lock);
        menu.HonorUi.StepCounts.emplace_back(&count.gameObject());
    }

    engine::GameObject& row = Holder(h, "Rewards");
    ui::RectOf(row).Place({0.5f, 0.f}, {820.f, 260.f}, {0.f, 40.f});
    const std::size_t n = track.Rewards.size();
    // Tiles share 820 units with a gap of 8. Up to five rewards keep the full 130, while ten get
    // 820 / 10 - 8 = 74. The test of n avoids a division by zero for an empty track.
    const float tileWidth = n ? std::min(130.f, 820.f / n - 8.f) : 130.f;
    for (std::size_t i = 0; i < n; ++i) {
        const HonorReward& r = track.Rewards[i];
        // Centres each tile in its equal share of the row. With four rewards the first lands at
        // 0.125 * 820 - 410 = -307.5 and the last at 307.5, so the row stays symmetrical.
        const float x = (static_cast<float>(i) + 0.5f) / n * 820.f - 410.f;
        ui::Image& tile = ui::CreateImage(row, "Reward" + std::to_string(i), "ui.tile", StylePack::Color("Panel"));
        ui::RectOf(tile.gameObject()).Place({0.5f, 0.5f}, {tileWidth, 250.f}, {x, 0.f});
        engine::GameObject& t = tile.gameObject();
        ui::Text& cap = Label(t, "Cap", std::to_string(r.RewardHonorCap), "Caption");
        cap.color = StylePack::Color("Honor");
        ui::RectOf(cap.gameObject()).Place({0.5f, 1.f}, {tileWidth, 36.f}, {0.f, -22.f});
        ui::Image& icon = ui::CreateImage(t, "Icon", IconOf(r.Reward.Type));
        ui::RectOf(icon.gameObject()).Place({0.5f, 1.f}, {72.f, 72.f}, {0.f, -56.f});
        ui::Text& value = Label(t, "ValueText", std::to_string(r.Reward.Value), "Number");
        ui::RectOf(value.gameObject()).Place({0.5f, 0.5f}, {tileWidth, 44.f}, {0.f, -24.f});
        ui::Button& claim = MenuKit::SmallButton(t, "RewardButton", "ClaimReward");
        ui::RectOf(claim.gameObject()).Place({0.5f, 0.f}, {tileWidth - 14.f, 56.f}, {0.f, 14.f});
        // The button's caption is its first child. On a long track the tile is narrow, so the
        // caption shrinks on a single line instead of wrapping out of the 56-unit button.
        if (auto* label = claim.gameObject().FirstChild()->GetComponent<ui::Text>()) {
            label->BestFit = true;
            label->Wrap = false;
        }
        // The index is captured by value and is also the position of this reward in HonorRewards,
        // because the component is appended at the end of the same pass.
        claim.onClick.AddListener([ref = Ptr<EconomyMenu>(&menu), i] {
            if (auto* m = ref.get()) m->ClaimHonor(i);
        });
        ui::Image& check = ui::CreateImage(t, "CheckMark", "ui.check", StylePack::Color("Good"));
        ui::RectOf(check.gameObject()).Place({1.f, 1.f}, {36.f, 36.f}, {-6.f, -60.f});
        ui::Image& badge = ui::CreateImage(t, "CallToAction", "ui.toggle", StylePack::Color("Bad"));
        ui::RectOf(badge.gameObject()).Place({0.f, 1.f}, {24.f, 24.f}, {8.f, -62.f});
        menu.HonorUi.CheckMarks.emplace_back(&check.gameObject());
        menu.HonorUi.CallToActions.emplace_back(&badge.gameObject());
        menu.HonorUi.Buttons.emplace_back(&claim);
        // The component's flags are not worked out here: InitReward has to run on it before
        // ShowHonor reads CheckMark, CallToAction and Interactable.
        menu.HonorRewards.emplace_back(r);
    }
}

// Makes one empty row per achievement in the table; the texts and icons arrive in
// ShowAchievements, which matches them to the rows by index.
void BuildAchievements(EconomyMenu& menu, engine::GameObject& panel, const AchievementsDb& table) {
    const std::size_t n = table.Achievements.size();
    // Rounds up, so the left column takes the odd row: seven achievements give four on the left
    // and three on the right.
    const std::size_t perColumn = (n + 1) / 2;
    constexpr float kRow = 52.f;
    for (std::size_t i = 0; i < n; ++i) {
        const float column = i < perColumn ? -355.f : 355.f;
        // The remainder restarts the count at the top of the second column. With four rows per
        // column, index 5 is row 1 on the right, at -210 - 52 = -262.
        const float y = -210.f - kRow * static_cast<float>(i % std::max<std::size_t>(perColumn, 1));
        ui::Image& row = ui::CreateImage(panel, "Row" + std::to_string(i), "ui.field", StylePack::Color("Field"));
        ui::RectOf(row.gameObject()).Place({0.5f, 1.f}, {690.f, kRow - 6.f}, {column, y});
        ui::Image& icon = ui::CreateImage(row.gameObject(), "AchievementIcon", "");
        ui::RectOf(icon.gameObject()).Place({0.f, 0.5f}, {42.f, 42.f}, {30.f, 0.f});
        ui::Text& text = Label(row.gameObject(), "AchievementText", "", "Caption");
        text.Alignment = ui::TextAnchor::MiddleLeft;
        text.BestFit = true;
        text.Wrap = false;
        ui::RectOf(text.gameObject()).Stretch(80.f, 4.f, 12.f, 4.f);
        menu.AchievementUi.Icons.emplace_back(&icon);
        menu.AchievementUi.Texts.emplace_back(&text);
    }
}

// Gives the toast a canvas of its own, so it can appear whichever panel is open. The canvas starts
// inactive and ShowToast switches it. The component that does so must sit on another object, as
// both the menu and AchievementsHost do, or hiding the toast could stop the updates that bring it
// back.
void BuildToast(EconomyMenu::AchievementView& view) {
    engine::GameObject& canvas = ui::CreateCanvas("AchievementToast", {1920.f, 1080.f}, 400);
    ui::Image& panel = ui::CreateImage(canvas, "Panel", "ui.popup", ui::Color::White());
    ui::RectOf(panel.gameObject()).Place({0.5f, 1.f}, {700.f, 150.f}, {0.f, -160.f});  // below the header
    // The toast drops in over the screen's controls, so its panel must not catch clicks meant for
    // them.
    panel.RaycastTarget = false;
    ui::Image& icon = ui::CreateImage(panel.gameObject(), "Icon", "");
    ui::RectOf(icon.gameObject()).Place({0.f, 0.5f}, {96.f, 96.f}, {80.f, -6.f});
    ui::Text& head = MenuKit::Caption(panel.gameObject(), "Heading", "AchievementUnlocked", "Body");
    head.color = StylePack::Color("Accent");
    head.Alignment = ui::TextAnchor::MiddleLeft;
    ui::RectOf(head.gameObject()).Stretch(200.f, 70.f, 30.f, 16.f);
    ui::Text& text = Label(panel.gameObject(), "Text", "", "Caption");
    text.Alignment = ui::TextAnchor::MiddleLeft;
    text.BestFit = true;
    ui::RectOf(text.gameObject()).Stretch(200.f, 14.f, 30.f, 66.f);
    canvas.SetActive(false);
    view.Toast = Ptr<engine::GameObject>(&canvas);
    view.ToastIcon = Ptr<ui::Image>(&icon);
    view.ToastText = Ptr<ui::Text>(&text);
}

// The toast and the achievements of a screen other than the main menu, in the scene being built.
AchievementsHost& Achievements(const char* name) {
    engine::GameObject& g = engine::Runtime::Get().CreateObject(name);
    engine::ConstructionScope scope;
    auto& host = g.AddComponent<AchievementsHost>();
    // The manager is in place before the host is returned, so the callers can install it as a
    // listener at once without losing a report.
    host.Manager = std::make_unique<AchievementsManager>(GameData::Current().AchievementsDb());
    BuildToast(host.Ui);
    return host;
}

}  // namespace

// The tables are read on the first call and kept for the rest of the process, a failed load
// included. References into the content therefore stay valid across scenes, and changed table
// files take effect only after a restart.
const EconomyContent& EconomyContent::Current() {
    static const EconomyContent content = [] {
        EconomyContent c;
        LoadContent("DailyRewards.json", c.Daily);
        LoadContent("HonorTrack.json", c.Honor);
        return c;
    }();
    return content;
}

// The rules advance before anything is drawn. Achievements and the daily reward keep running with
// their popups closed, and the toast is refreshed each frame because it can appear at any time.
void EconomyMenu::Update() {
    const float dt = engine::Time::DeltaTime();
    if (Daily) Daily->Update(dt);
    if (Achievements) {
        Achievements->Update(dt);
        // The typing state goes along with the key press so that the manager can tell a command
        // from the letter O entered in a text field.
        if (engine::Input::GetKeyDown(engine::Key::O)) Achievements->DeveloperKey(ui::EventSystem::IsTyping());
    }
    // The daily part changes with time, its countdown above all, so it is redrawn every frame
    // while the popup is open. The honor track is redrawn only on opening and after a claim.
    if (auto* p = RewardsPopup.get(); p && p->ActiveSelf()) ShowDaily();
    ShowToast();
}

// Counterpart of the Install in AddToMainMenu: without it the currency header could go on calling
// a menu that no longer exists.
void EconomyMenu::OnDestroy() { CoinDiamondAchievements::Uninstall(*this); }

void EconomyMenu::CheckForAchievementCoinDiamonds() {
    if (Achievements) Achievements->CheckForAchievementCoinDiamonds();
}

// The reward flags are worked out again at each opening, since honor may have changed since the
// last one. This has to come before ShowHonor, which only copies the flags to the widgets.
void EconomyMenu::OpenRewards() {
    Show(RewardsPopup, true);
    for (RewardComponent& r : HonorRewards) r.InitReward();
    ShowHonor();
    ShowDaily();
}

void EconomyMenu::OpenAchievements() {
    Show(AchievementsPopup, true);
    ShowAchievements();
}

// Whether a claim is allowed is left to ClaimReward; the redraw afterwards shows whatever state
// results.
void EconomyMenu::Claim() {
    if (Daily) Daily->ClaimReward();
    ShowDaily();
}

// An index beyond the list is ignored. ShowHonor afterwards redraws the whole track and the badge
// as well, so a claim is reflected on the menu button behind the popup too.
void EconomyMenu::ClaimHonor(std::size_t i) {
    if (i >= HonorRewards.size()) return;
    HonorRewards[i].GetReward();
    ShowHonor();
}

void EconomyMenu::ShowDaily() {
    if (!Daily) return;
    using D = ManageDailyRewards::Display;
    const D display = Daily->CurrentDisplay();
    const Reward* reward = Daily->CurrentReward();
    auto& v = DailyUi;
    // A reward that exists but is cooling down counts as the next one: its icon is hidden and the
    // placeholder shown. With no reward at all the placeholder is shown as well.
    Show(v.RewardShown, reward && !Daily->OnCoolDown);
    Show(v.NextReward, !reward || Daily->OnCoolDown);
    Show(v.ChestPlus, reward && reward->Type == Reward::RewardType::Chest);
    // All three compare the same display value, so at most one of button, clock and progress bar
    // is visible in their shared place.
    Show(v.Claim, display == D::Claimable);
    Show(v.Clock, display == D::CoolingDown);
    Show(v.Progress, display == D::Collecting);
    // Without a reward the old icon and value remain in the widgets, but their holder was hidden
    // above, so they are not seen.
    if (reward) {
        if (auto* i = v.Icon.get()) i->SpriteName = IconOf(reward->Type);
        if (auto* t = v.Value.get()) t->SetText(std::to_string(reward->Value));
    }
    if (auto* t = v.Steps.get()) t->SetText(Daily->CurrentSteps);
    if (auto* b = v.Bar.get()) b->SetValue(Daily->ProgressBar);
    if (auto* t = v.ClockText.get()) t->SetText(Daily->NexRewardClockProgressText);
}

void EconomyMenu::ShowHonor() {
    const HonorBar bar = InitProgressBar(EconomyContent::Current().Honor.StepRequirements);
    if (auto* b = HonorUi.Bar.get()) b->SetValue(bar.Fill);
    // Before a user is loaded the points read 0 and no null pointer is followed.
    const int honor = DataStore::DataUser ? DataStore::DataUser->HonorPoints : 0;
    if (auto* t = HonorUi.Points.get()) t->SetText(std::to_string(honor));
    // Bounded by both lists, so a difference between the computed steps and the built markers
    // cannot index past either.
    for (std::size_t i = 0; i < bar.Steps.size() && i < HonorUi.StepLocks.size(); ++i) {
        if (auto* l = HonorUi.StepLocks[i].get()) l->SpriteName = bar.Steps[i].Unlocked ? "star/full" : "star/empty";
        Show(HonorUi.StepCounts[i], bar.Steps[i].Unlocked);
    }
    // The view lists are indexed without a bounds test here, which holds because BuildHonor
    // appends one check mark, one badge and one button for each component.
    for (std::size_t i = 0; i < HonorRewards.size(); ++i) {
        const RewardComponent& r = HonorRewards[i];
        Show(HonorUi.CheckMarks[i], r.CheckMark);
        Show(HonorUi.CallToActions[i], r.CallToAction);
        if (auto* b = HonorUi.Buttons[i].get()) {
            b->SetInteractable(r.Interactable);
            b->gameObject().SetActive(r.Interactable);
        }
    }
    // The badge is computed from the whole track instead of the tiles' flags, so the same function
    // serves here and at the start of the menu.
    Show(Badge, ActivateCallToAction(EconomyContent::Current().Honor.Rewards));
}

// Copies text, colour and icon row by row, stopping at the shorter of the two lists. Icons needs
// no bound of its own, as it grows together with Texts. This runs only on opening, so an unlock
// while the popup is open reaches the list at the next opening.
void EconomyMenu::ShowAchievements() {
    if (!Achievements) return;
    const std::vector<AchievementRow> rows = FillAchievements(*Achievements);
    for (std::size_t i = 0; i < rows.size() && i < AchievementUi.Texts.size(); ++i) {
        if (auto* t = AchievementUi.Texts[i].get()) {
            t->SetText(rows[i].Text);
            t->color = rows[i].TextColor;
        }
        if (auto* icon = AchievementUi.Icons[i].get()) {
            icon->SpriteName = rows[i].Icon;
            icon->color = rows[i].IconTint;
        }
    }
}

void EconomyMenu::ShowToast() {
    // The leading :: is required: inside the class the member of the same name hides the free
    // function, and the call with two arguments would not compile.
    if (Achievements) ::ShowToast(*Achievements, AchievementUi);
}

// Shared by the main menu and AchievementsHost. When the toast is over only its canvas is switched
// off; the last icon and text stay until the next unlock overwrites them.
void ShowToast(const AchievementsManager& achievements, const EconomyMenu::AchievementView& view) {
    const auto& toast = achievements.CurrentToast();
    Show(view.Toast, toast.Shown);
    if (!toast.Shown) return;
    if (auto* i = view.ToastIcon.get()) i->SpriteName = toast.Icon;
    if (auto* t = view.ToastText.get()) t->SetText(toast.Text);
}

void AchievementsHost::Update() {
    if (!Manager) return;
    Manager->Update(engine::Time::DeltaTime());
    ShowToast(*Manager, Ui);
}

// All four listeners are withdrawn whichever of them the scene installed, so an added Install in a
// scene needs no change here. The calls are qualified because each base class has its own
// Uninstall.
void AchievementsHost::OnDestroy() {
    CoinDiamondAchievements::Uninstall(*this);
    MatchAchievements::Uninstall(*this);
    HeroLevelAchievements::Uninstall(*this);
    ForgeAchievements::Uninstall(*this);
}

// This and the five overrides below only pass the report on to the manager; a report that arrives
// while there is no manager is dropped.
void AchievementsHost::CheckForAchievementCoinDiamonds() {
    if (Manager) Manager->CheckForAchievementCoinDiamonds();
}

void AchievementsHost::CheckForAchievementQuests() {
    if (Manager) Manager->CheckForAchievementQuests();
}

void AchievementsHost::CheckForAchievementWaveCount(int waveCount) {
    if (Manager) Manager->CheckForAchievementWaveCount(waveCount);
}

void AchievementsHost::CheckForHonor() {
    if (Manager) Manager->CheckForHonor();
}

void AchievementsHost::CheckForHeroLevels() {
    if (Manager) Manager->CheckForHeroLevels();
}

void AchievementsHost::UnlockAchievement(std::uint16_t id) {
    if (Manager) Manager->UnlockAchievement(id);
}

// The energy advances even if the bar is gone. This component sits on the bar's parent cell and
// not on the bar, so hiding the bar at full energy does not stop the Update that has to show it
// again.
void EnergyRefill::Update() {
    Energy.Update(engine::Time::DeltaTime());
    if (auto* b = Bar.get()) {
        b->gameObject().SetActive(Energy.BarShown());
        b->SetValue(Energy.FillBar());
    }
}

void NotificationsHost::Update() { Manager.Update(engine::Time::DeltaTime()); }


namespace EconomyScreens {

void AddToTrainingGround(engine::Scene&) { HeroLevelAchievements::Install(Achievements("TrainingAchievements")); }

// One host takes both kinds of report, so the header's test and the match's end share one manager
// and one toast.
void AddToLobby(engine::Scene& scene) {
    AddEnergyBar(scene);
    AchievementsHost& host = Achievements("LobbyAchievements");
    CoinDiamondAchievements::Install(host);
    MatchAchievements::Install(host);
}

void AddToHall(engine::Scene& scene) {
    AddEnergyBar(scene);
    CoinDiamondAchievements::Install(Achievements("HallAchievements"));
}

// Call it once per scene: nothing checks for an existing bar, and a second call would add another
// bar and another refill component to each cell.
void AddEnergyBar(engine::Scene& scene) {
    for (engine::GameObject* root : scene.RootObjects())
        for (ShowEconomyStats* header : root->GetComponentsInChildren<ShowEconomyStats>(true)) {
            ui::Text* count = header->EnergyPoints.get();
            // The bar hangs on the parent of the count's text. A header without an energy count,
            // or whose count has no parent, is passed over and the others still get their bars.
            engine::GameObject* cell = count ? count->gameObject().Parent() : nullptr;
            if (!cell) continue;
            // Under the energy count's field, just below the header's edge.
            engine::ConstructionScope scope;
            ui::ProgressBar& bar = ui::CreateProgressBar(*cell, "EnergyBar");
            bar.color = StylePack::Color("Good");
            bar.RaycastTarget = false;
            ui::RectOf(bar.gameObject()).Place({0.5f, 0.f}, {190.f, 16.f}, {15.f, -34.f});
            auto& refill = cell->AddComponent<EnergyRefill>();
            refill.Bar = Ptr<ui::ProgressBar>(&bar);
        }
}

void StartNotifications() {
    // An existing manager ends the call, so entering the boot scene again does not start a second
    // one beside the object that outlived the scene change.
    if (ManageNotifications::ManageNotificationsInstance()) return;
    engine::GameObject& g = engine::Runtime::Get().CreateObject("ManageNotifications");
    engine::DontDestroyOnLoad(g);
    g.AddComponent<NotificationsHost>();
}

// Without the "MainMenu" canvas nothing is added, not even the energy bar. The menu component
// comes first because the builders below store their handles and reward components in it.
void AddToMainMenu(engine::Scene& scene) {
    engine::GameObject* canvas = MenuKit::RootNamed(scene, "MainMenu");
    if (!canvas) return;
    const EconomyContent& content = EconomyContent::Current();
    engine::ConstructionScope scope;
    auto& menu = canvas->AddComponent<EconomyMenu>();
    menu.Achievements = std::make_unique<AchievementsManager>(GameData::Current().AchievementsDb());
    // Installed only after the manager exists, as the menu's override drops reports while it has
    // none.
    CoinDiamondAchievements::Install(menu);
    menu.Daily = std::make_unique<ManageDailyRewards>(content.Daily, engine::Random::Source());

    ui::Button& rewards = MenuKit::Button(*canvas, "RewardsButton", "RewardsButton");
    ui::RectOf(rewards.gameObject()).Place({0.f, 0.5f}, {380.f, 96.f}, {230.f, -4.f});
    ui::Image& badge = ui::CreateImage(rewards.gameObject(), "CallToActionImage", "ui.toggle", StylePack::Color("Bad"));
    ui::RectOf(badge.gameObject()).Place({1.f, 1.f}, {30.f, 30.f}, {-8.f, -8.f});
    badge.RaycastTarget = false;
    menu.Badge = Ptr<engine::GameObject>(&badge.gameObject());
    ui::Button& achievements = MenuKit::Button(*canvas, "AchievementsButton", "AchievementsButton");
    ui::RectOf(achievements.gameObject()).Place({0.f, 0.5f}, {380.f, 96.f}, {230.f, -108.f});
    Ptr<EconomyMenu> ref(&menu);
    rewards.onClick.AddListener([ref] {
        if (auto* m = ref.get()) m->OpenRewards();
    });
    achievements.onClick.AddListener([ref] {
        if (auto* m = ref.get()) m->OpenAchievements();
    });

    AddEnergyBar(scene);

    engine::GameObject& rewardsPopup = MenuKit::Popup("RewardsPopup", "RewardsTitle", "Empty", {1600.f, 900.f});
    BuildDaily(menu, PopupPanel(rewardsPopup));
    BuildHonor(menu, PopupPanel(rewardsPopup), content.Honor);
    CloseButton(rewardsPopup);
    menu.RewardsPopup = Ptr<engine::GameObject>(&rewardsPopup);

    engine::GameObject& achievementsPopup =
        MenuKit::Popup("AchievementsPopup", "AchievementsTitle", "Empty", {1500.f, 1000.f});
    BuildAchievements(menu, PopupPanel(achievementsPopup), GameData::Current().AchievementsDb());
    CloseButton(achievementsPopup);
    menu.AchievementsPopup = Ptr<engine::GameObject>(&achievementsPopup);

    BuildToast(menu.AchievementUi);
    // The badge shows from the start of the menu.
    for (RewardComponent& r : menu.HonorRewards) r.InitReward();
    menu.Badge.get()->SetActive(ActivateCallToAction(content.Honor.Rewards));
    // Stays last, when the buttons created above are already in place.
    MenuKit::AddClickSounds(scene);
}

// The forge's root object serves as the test that the right scene is being built; in any other
// scene no host is created.
void AddToForge(engine::Scene& scene) {
    if (!MenuKit::RootNamed(scene, ForgeScreen::SceneName)) return;
    AchievementsHost& host = Achievements("ForgeAchievements");
    CoinDiamondAchievements::Install(host);
    ForgeAchievements::Install(host);
}

}  // namespace EconomyScreens
