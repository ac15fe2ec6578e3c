/*
 * Builds and feeds the display of a fight, either for someone playing or for a spectator.
 * InstallMatchDisplays registers PlayerUiInGame as a part of the player object; that holder later
 * creates one of the two displays through its factories and passes marks, skills, potions and the
 * result on to it. Both displays use SelectHeroUi for their avatars, filled alike but with a
 * different effect on a click. The spectator display needs InitObserverUi before its camera and
 * leave actions can work, and it learns of the end by polling its heroes or by being told the
 * result. References to scene objects are weak and are tested at each use.
 */
#include "game/frontend/ObserverDisplay.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/net/NetworkConnection.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/Text.h"
#include "game/battle/HeroAnimations.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerParty.h"
#include "game/battle/Stats.h"
#include "game/battle/UiHeroController.h"
#include "game/data/records/Internationalization.h"
#include "game/data/tables/GameData.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/DataUser.h"
#include "game/frontend/InGameMenu.h"
#include "game/frontend/LobbyCards.h"
#include "game/frontend/SkillBar.h"
#include "game/net/PlayerTemplate.h"
#include "game/net/PlayerController.h"
#include "game/net/connect/GameNetworkManager.h"

namespace {

void Switch(const engine::Ptr<engine::GameObject>& g, bool on) {
    if (auto* o = g.get()) o->SetActive(on);
}

}  // namespace

// --- status icons ---

void StatusEffectAvatarIcons::ActivateDeadImage(bool active) { Switch(DeadImage, active); }
void StatusEffectAvatarIcons::ActivateStunImage(bool active) { Switch(StunImage, active); }
void StatusEffectAvatarIcons::ActivatePoisonImage(bool active) { Switch(PoisonImage, active); }
void StatusEffectAvatarIcons::ActivateBleedingImage(bool active) { Switch(Bleeding, active); }
void StatusEffectAvatarIcons::ActivateFearImage(bool active) { Switch(FearImage, active); }
void StatusEffectAvatarIcons::ActiveDontMoveNegativeBuff(bool active) { Switch(DontMove, active); }
void StatusEffectAvatarIcons::ActiveHealReductionNegativeBuf(bool active) { Switch(HealReductionNegativeBuff, active); }

// The pictures follow the sign also while the icon is switched off.
void StatusEffectAvatarIcons::Sign(Signed& icon, bool active, bool isPositive) {
    if (auto* i = icon.Icon.get()) {
        i->gameObject().SetActive(active);
        i->SpriteName = isPositive ? PositiveBuffSprite : NegativeBuffSprite;
    }
    if (auto* a = icon.Arrow.get()) {
        a->SpriteName = isPositive ? PositiveArrowSprite : NegativeArrowSprite;
        a->color = isPositive ? PositiveColor : NegativeColor;
    }
}

// In these six, a switches the icon and p picks the sign: ActiveSpeedChange(true, false) shows the
// icon with the negative picture, arrow and arrow colour.
void StatusEffectAvatarIcons::ActiveSpeedChange(bool a, bool p) { Sign(SpeedChange, a, p); }
void StatusEffectAvatarIcons::ActiveDamageBuff(bool a, bool p) { Sign(AttackBuff, a, p); }
void StatusEffectAvatarIcons::ActiveMagicDamageBuff(bool a, bool p) { Sign(AttackMagicBuff, a, p); }
void StatusEffectAvatarIcons::ActiveDefenceBuff(bool a, bool p) { Sign(DefBuff, a, p); }
void StatusEffectAvatarIcons::ActiveMagicDefenceBuff(bool a, bool p) { Sign(DefMagicBuff, a, p); }
void StatusEffectAvatarIcons::ActiveAttackSpeedBuff(bool a, bool p) { Sign(AttackSpeedBuff, a, p); }

// --- an avatar button ---

void SelectHeroUi::Fill(::PlayerParty* party, ::Player& player) {
    // The party may be null for a spectator, so SelectHero tests it again at the click.
    PlayerParty = engine::Ptr<::PlayerParty>(party);
    Player = engine::Ptr<::Player>(&player);
    ::Stats* stats = player.Stats.get();
    // A hero without stats gets an empty name and level 0.
    if (auto* t = HeroName.get()) SetPlainName(*t, stats ? stats->HeroName.Get().str() : "");
    if (auto* t = Level.get()) t->SetText(std::to_string(stats ? stats->HeroLevel.Get() : 0));
    const auto& heroes = GameData::Current().HeroDB().Heroes;
    const std::uint16_t index = player.HeroIndex.Get();
    if (auto* i = HeroAvatar.get()) {
        // An index outside the hero table shows the placeholder icon; the log key holds the index,
        // so different unknown heroes are reported separately.
        if (index < heroes.size()) {
            i->SpriteName = heroes[index].HeroIcon.str();
        } else {
            i->SpriteName = "icon/hero/unknown";
            LogOnce("hero " + std::to_string(index),
                    "SelectHeroUi: hero " + std::to_string(index) + " is not in the hero table");
        }
    }
    // Life is not written here: the avatar's bar and value are handed to the hero's own
    // controller.
    if (auto* ui = player.gameObject().GetComponentInChildren<UiHeroController>(true))
        ui->SetAvatarLife(ProgressBarProAvatar, LifeValue);
}

void SelectHeroUi::SetupButton(::PlayerParty& party, ::Player& player, std::function<void(int)> display, int buttonId) {
    Fill(&party, player);
    if (auto* ui = player.gameObject().GetComponentInChildren<UiHeroController>(true)) ui->SetLocalPlayerColors();
    // The id goes back to the display callback when the button is clicked, so the display can tell
    // its avatars apart.
    ButtonId = buttonId;
    InGameMenuUi = std::move(display);
}

void SelectHeroUi::SetupButtonObserver(::PlayerParty* party, ::Player& player) {
    Fill(party, player);
    // This flag makes SelectHero take the spectator's branch, which gives the party no selection.
    _observerUi = true;
    // Only team 1 is given the allied colours, which lets a spectator tell the sides apart; the
    // other team keeps the colours it has.
    if (player.Stats && player.Stats->HeroTeam.Get() == 1)
        if (auto* ui = player.gameObject().GetComponentInChildren<UiHeroController>(true)) ui->SetAlliedPlayerColors();
}

// For a spectator a click moves the camera and the mark; for a player it selects the hero in the
// party and then informs the display. The order matters for the player: the callback runs when the
// party has already been told of the new hero.
void SelectHeroUi::SelectHero() {
    ::PlayerParty* party = PlayerParty.get();
    ::Player* hero = Player.get();
    if (!hero) return;
    if (_observerUi) {
        // Without a fight or a party the camera stays where it is, but the mark below still moves.
        if (WatchedFight* fight = WatchedFight::Instance(); fight && party) fight->SetCameraTarget(*party, *hero);
        if (MarkObserved) MarkObserved(*hero);
        return;
    }
    if (!party) return;
    party->SelectHero(*hero);
    if (InGameMenuUi) InGameMenuUi(ButtonId);
}

void SelectHeroUi::ActiveMark(bool active) { Switch(Mark, active); }

// --- the spectator display ---

void InGameObserverUi::Start() {
    _gameNetworkManager = engine::Ptr<::GameNetworkManager>(::GameNetworkManager::Find());
    // The first check has to come after InitObserverUi has filled Players, because CheckPlayers
    // takes an empty list for the end of the fight.
    InvokeRepeating("CheckPlayers", kPlayersFirst, kPlayersPeriod, [this] { CheckPlayers(); });
    InvokeRepeating("CheckObservers", kObserversFirst, kObserversPeriod, [this] { CheckObservers(); });
}

::PlayerParty* InGameObserverUi::Party() const {
    ::PlayerController* pc = PlayerController.get();
    // Looked up afresh on each call, so it is null before InitObserverUi and again once the
    // controller is gone.
    return pc ? pc->PlayerParty.get() : nullptr;
}

// Takes a snapshot of the heroes tagged "Player" at this moment; one that appears later gets no
// avatar. The heroes are collected first, because the camera needs the first of them and the
// buttons are made from the same list.
void InGameObserverUi::InitObserverUi(::PlayerController& playerController) {
    PlayerController = engine::Ptr<::PlayerController>(&playerController);
    WatchedFight* fight = WatchedFight::Instance();
    Players.clear();
    for (engine::GameObject* g : engine::FindGameObjectsWithTag("Player"))
        if (auto* hero = g->GetComponent<::Player>()) {
            if (fight) fight->SetBodyOnObserver(*hero);
            Players.emplace_back(hero);
        }
    ::PlayerParty* party = Party();
    if (fight && party && !Players.empty()) fight->SetCameraTarget(*party, *Players.front());
    for (const auto& ref : Players) {
        ::Player* hero = ref.get();
        ::Stats* stats = hero ? hero->Stats.get() : nullptr;
        // Anything but team 1 lands in the second column, a hero without stats included.
        engine::GameObject* parent = (stats && stats->HeroTeam.Get() == 1 ? HeroAvatarTransformTeam1 : HeroAvatarTransformTeam2).get();
        if (!hero || !parent || !HeroAvatar) continue;
        auto* button = HeroAvatar(*parent).GetComponent<SelectHeroUi>();
        if (!button) continue;
        button->SetupButtonObserver(party, *hero);
        // The button holds the display weakly, so a click after the display is gone marks nothing.
        button->MarkObserved = [self = engine::Ptr<InGameObserverUi>(this)](::Player& h) {
            if (auto* s = self.get()) s->SetHeroMarkedObserver(h);
        };
        AvatarHeroButtons.emplace_back(button);
        // A hero may have fallen before the spectator arrived, so the icon and the animator's
        // state are set from the present value instead of waiting for a death.
        if (stats && stats->IsDead.Get()) {
            if (auto* icons = button->StatusEffectAvatarUi.get()) icons->ActivateDeadImage(true);
            if (hero->HeroAnimations)
                if (auto* animator = hero->HeroAnimations->PlayerAnimator.get()) animator->SetBool("Dead", true);
        }
    }
    for (::PlayerController* p : engine::Runtime::Get().FindObjectsOfType<::PlayerController>()) {
        // Spectators have a player controller too; without this test their nicknames could replace
        // a team's name. If a team has several players, the last one found gives the name.
        if (p->Observer.Get()) continue;
        if (auto* t = (p->PlayerTeam.Get() == 1 ? Team1Name : Team2Name).get())
            SetPlainName(*t, p->PlayerNickName.Get().str(), 20);
    }
}

void InGameObserverUi::SetHeroMarkedObserver(::Player& hero) {
    // One pass both sets and clears the marks, so the previous hero needs no separate step; a hero
    // without a button clears them all.
    for (const auto& b : AvatarHeroButtons)
        if (auto* button = b.get()) button->ActiveMark(button->Player.get() == &hero);
}

void InGameObserverUi::Update() {
    const bool panelOpen = LeaveGamePanel && LeaveGamePanel->ActiveSelf();
    // Cancel only opens the panel: while it is showing the key is ignored, and closing is left to
    // Continue or a direct call of Pause.
    if (engine::Input::GetButtonDown("Cancel") && !panelOpen) Pause();
}

void InGameObserverUi::Pause() {
    const bool was = _active;
    _active = !_active;
    Switch(LeaveGamePanel, !was);
}

void InGameObserverUi::Continue() {
    // Pause decides by this flag, not by the panel. Left true, it would make the next Pause hide a
    // panel that is already hidden.
    _active = false;
    Switch(LeaveGamePanel, false);
}

void InGameObserverUi::LeaveGame() {
    ::PlayerController* pc = PlayerController.get();
    // Leaving means dropping this client's own connection; with no controller or no connection
    // nothing happens.
    if (engine::NetworkConnection* connection = pc ? pc->ConnectionToServer() : nullptr) connection->Disconnect();
}

void InGameObserverUi::RotateCamera(int value) {
    if (WatchedFight* fight = WatchedFight::Instance(); fight && Party()) fight->RotateCamera(*Party(), value);
}

void InGameObserverUi::ChangeCamera() {
    _cameraAirView = !_cameraAirView;
    if (WatchedFight* fight = WatchedFight::Instance(); fight && Party()) fight->SetCameraView(*Party(), _cameraAirView);
}

void InGameObserverUi::GameOver() { Switch(GameOverPanel, true); }

void InGameObserverUi::ActiveCanvasGroup(bool active) {
    if (auto* g = PLayerUiCanvasGroup.get()) g->SetVisible(active);
}

void InGameObserverUi::CheckPlayers() {
    if (_endGame) return;
    // The first hero stands for the whole fight: once its object is destroyed the weak reference
    // tests false and the fight counts as over. _endGame then stops this timer's work, so the
    // panel is opened once.
    if (Players.empty() || !Players.front()) {
        _endGame = true;
        GameOver();
    }
}

void InGameObserverUi::CheckObservers() {
    int count = 0;
    for (::PlayerController* p : engine::Runtime::Get().FindObjectsOfType<::PlayerController>())
        count += p->Observer.Get() ? 1 : 0;
    if (auto* t = ObserversCount.get()) {
        t->SetText(std::to_string(count));
        // The panel around the number is hidden at zero, not just the text.
        if (engine::GameObject* panel = t->gameObject().Parent()) panel->SetActive(count > 0);
    }
}

void InGameObserverUi::ShowResult(std::uint16_t winnerTeam) {
    // A flag of its own, because CheckPlayers may already have set _endGame and opened the panel
    // without a result; the text must still be filled in then. A repeated result is dropped, so
    // only one leave routine starts.
    if (resultShown_) return;
    resultShown_ = true;
    _endGame = true;
    GameOver();
    if (auto* t = ResultText.get()) {
        // Team 0 means a draw.
        if (winnerTeam == 0) {
            t->SetText(Internationalization::Word("ObserverDraw"));
        } else {
            const engine::ui::Text* name = (winnerTeam == 1 ? Team1Name : Team2Name).get();
            // The name shown on the display wins; if that label is missing or empty, the
            // translated team word is used, for team 2 the key "LobbyTeam2".
            const std::string team = name && !name->GetText().empty()
                                         ? name->GetText()
                                         : Internationalization::Word("LobbyTeam" + std::to_string(winnerTeam));
            t->SetText(Internationalization::Word("ObserverWinner") + " " + team);
        }
    }
    StartCoroutine(LeaveAfterResult());
}

engine::Routine InGameObserverUi::LeaveAfterResult() {
    co_await engine::WaitForSeconds(kResultShown);
    LeaveGame();
}

// --- the holder on the player object ---

std::function<InGameMenuUi&()> PlayerUiInGame::InGameMenuUiPrefab = BuildMatchDisplay;
// Both factories can be replaced from outside; with an empty one the holder creates no display of
// that kind.
std::function<InGameObserverUi&()> PlayerUiInGame::InGameMenuUiObserverPrefab = BuildObserverDisplay;

::InGameMenuUi* PlayerUiInGame::Build() {
    auto* pc = gameObject().GetComponent<::PlayerController>();
    if (!pc || !InGameMenuUiPrefab) return nullptr;
    // The former display is only switched off here, so that it does not show together with the new
    // one; Menu then points to the new one.
    if (::InGameMenuUi* old = Menu.get()) old->gameObject().SetActive(false);
    ::InGameMenuUi& display = InGameMenuUiPrefab();
    Menu = engine::Ptr<::InGameMenuUi>(&display);
    display.SetHeroAvatars(*pc);
    // The party may already have a revive count when the display is made, so it is shown at once.
    if (const ::PlayerParty* party = pc->PlayerParty.get()) display.UpdateExtraLife(party->ReviveCount);
    return &display;
}

void PlayerUiInGame::InstantiateGameUi() {
    if (::InGameMenuUi* display = Build()) StartCoroutine(ShortcutsLater(engine::Ptr<::InGameMenuUi>(display)));
}

// The same display as InstantiateGameUi, but without the delayed skill shortcuts.
void PlayerUiInGame::InstantiateGameUiGuildWar() { Build(); }

engine::Routine PlayerUiInGame::ShortcutsLater(engine::Ptr<::InGameMenuUi> display) {
    co_await engine::WaitForSeconds(kShortcutsAfter);
    ::InGameMenuUi* menu = display.get();
    auto* pc = gameObject().GetComponent<::PlayerController>();
    ::PlayerParty* party = pc ? pc->PlayerParty.get() : nullptr;
    // Everything is looked up after the wait, since the display, the party or the user's data may
    // have gone in the meantime. The shortcuts go to the display this routine was started for,
    // even if Menu has since been given another.
    if (!menu || !menu->InGameSkillUi || !party || !DataStore::DataUser) co_return;
    std::vector<engine::GameObject*> heroes;
    for (int i = 0; i < party->Heroes.Count(); ++i) heroes.push_back(party->Heroes.At(i));
    const auto& shortcuts = DataStore::DataUser->ShortcutSkills;
    menu->InGameSkillUi->ActiveShortcutSkills(std::span<const ShortcutSkill>(shortcuts.begin(), shortcuts.end()), heroes);
}

MatchMenu* PlayerUiInGame::InGameMenuUi() { return Menu.get(); }

void PlayerUiInGame::InstantiateGameUiObserver() {
    auto* pc = gameObject().GetComponent<::PlayerController>();
    if (!pc || !InGameMenuUiObserverPrefab) return;
    InGameObserverUi& display = InGameMenuUiObserverPrefab();
    Observer = engine::Ptr<InGameObserverUi>(&display);
    display.InitObserverUi(*pc);
}

void PlayerUiInGame::ShowResult(std::uint16_t winnerTeam) {
    // Only the spectator display takes the result this way; for someone playing, Observer is empty
    // and the call does nothing.
    if (auto* display = Observer.get()) display->ShowResult(winnerTeam);
}

void PlayerUiInGame::SetHeroMarked(::Player& hero) {
    // As on the spectator display, a single pass marks this hero and unmarks the rest.
    if (::InGameMenuUi* display = Menu.get())
        for (const auto& b : display->AvatarHeroButtons)
            if (SelectHeroUi* button = b.get()) button->ActiveMark(button->Player.get() == &hero);
}

void PlayerUiInGame::SetCurrentHeroSkills(::Player& hero) {
    ::InGameMenuUi* display = Menu.get();
    // The skills can be shown only when the display, its skill bar and the hero's controller all
    // exist; otherwise the bar stays as it was.
    if (display && display->InGameSkillUi && hero.SkillController)
        display->InGameSkillUi->ActivateHeroSelectedSkillsUi(*hero.SkillController);
}

void PlayerUiInGame::SetCurrentHeroPotion(::Player& hero) {
    ::InGameMenuUi* display = Menu.get();
    if (display && display->InGameSkillUi) display->InGameSkillUi->ActivateHeroSelectedPotion(hero);
}

void PlayerUiInGame::SetHeroMarkedObserver(::Player& hero) {
    if (auto* display = Observer.get()) display->SetHeroMarkedObserver(hero);
}

namespace {

// Rebuilds the list in the caller's vector and returns a view of it, so the view holds until the
// next call with that vector. Destroyed buttons are left out, so positions can shift: of three
// buttons with the second gone, the third is at index 1. Without a display the view is empty.
template <class Display>
std::span<const AvatarHeroButton> ButtonsOf(const Display* display, std::vector<AvatarHeroButton>& out) {
    out.clear();
    if (display)
        for (const auto& b : display->AvatarHeroButtons)
            if (const SelectHeroUi* button = b.get()) out.push_back({button->Player, button->StatusEffectAvatarUi.get()});
    return out;
}

}  // namespace

// The two getters fill separate vectors, so asking for one list leaves a view of the other valid.
std::span<const AvatarHeroButton> PlayerUiInGame::InGameMenuAvatarHeroButtons() const {
    return ButtonsOf(Menu.get(), menuButtons_);
}

std::span<const AvatarHeroButton> PlayerUiInGame::InGameObserverAvatarHeroButtons() const {
    return ButtonsOf(Observer.get(), observerButtons_);
}

void InstallMatchDisplays() {
    AimMarkers::Register();
    // Each object the function is run on gets its own holder; the controller, if there is one, is
    // then pointed at it and reaches the displays through that reference.
    PlayerObjectParts::Add("PlayerUiInGame", [](engine::GameObject& g) {
        auto& holder = g.AddComponent<PlayerUiInGame>();
        if (auto* pc = g.GetComponent<::PlayerController>()) pc->UiInGame = ComponentRef<MatchDisplay>(holder);
    });
}
