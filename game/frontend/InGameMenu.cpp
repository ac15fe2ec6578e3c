/*
 * Turns the owner's keys and buttons into hero selection, party orders, pausing and leaving, and
 * writes the match's counters and results to the screen. SetHeroAvatars comes first: it stores the
 * controller through which pausing, surrendering, leaving and the camera work, and fills the
 * avatar list that the hot keys and PartyOrders walk. The flag _active ties the pause panel to the
 * clock, since Update derives the time scale from it on each call. The five end reports pass
 * through BeginEnd, which lets the first one in and starts the timed leave.
 */
#include "game/frontend/InGameMenu.h"

#include <cmath>
#include <set>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/net/NetworkConnection.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/battle/AdvanceAutomaticSkills.h"
#include "game/battle/AttackSystem.h"
#include "game/battle/HeroStateMachine.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerMovement.h"
#include "game/battle/PlayerParty.h"
#include "game/battle/Stats.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/DataUser.h"
#include "game/frontend/EndPanels.h"
#include "game/frontend/ObserverDisplay.h"
#include "game/frontend/Wealth.h"
#include "game/net/Match.h"
#include "game/net/PlayerController.h"

namespace {

// A reference that yields null is skipped, so callers pass optional panels without checking them.
void Switch(const engine::Ptr<engine::GameObject>& g, bool on) {
    if (auto* o = g.get()) o->SetActive(on);
}

void StopMusic() {
    if (MusicPlayer* music = MusicPlayer::Instance()) music->SoundStop();
}

// A hero whose Stats are missing counts as not alive, so the orders pass it over.
bool Alive(const Player* hero) { return hero && hero->Stats && !hero->Stats->IsDead.Get(); }

std::uint32_t NetIdOf(const engine::GameObject& g) {
    const auto* id = g.GetComponent<engine::NetworkIdentity>();
    return id ? id->NetId() : 0;
}

}  // namespace

void LogOnce(const std::string& key, const std::string& line) {
    static std::set<std::string> logged;
    // insert tells whether the key was new, so the text may differ between calls under one key and
    // the first text is the one written. The set has no lock: calls belong on one thread.
    if (logged.insert(key).second) engine::Log::Warning(line);
}

// --- party orders ---

void PartyOrders::GetCurrentPlayerSelected() {
    // The results go into the two fields, not a return value. Clearing the id first means that a
    // selected hero without a target leaves kNoTarget, which the attack order refuses.
    _targetNetId = kNoTarget;
    // A selection from an earlier order does not stand in for a missing one.
    _currentPlayerSelected.reset();
    ::InGameMenuUi* display = InGameMenuUi.get();
    if (!display) return;
    for (const auto& b : display->AvatarHeroButtons) {
        ::Player* hero = b ? b->Player.get() : nullptr;
        if (!hero || !hero->Selected) continue;
        _currentPlayerSelected = engine::Ptr<::Player>(hero);
        const ::AttackSystem* attack = hero->AttackSystem.get();
        const ::Stats* target = attack ? attack->CurrentTargetStats.get() : nullptr;
        const engine::GameObject* targetObject = attack ? attack->CurrentTarget.get() : nullptr;
        // A dead target leaves kNoTarget while the hero stays selected, so the gather order still
        // works when the attack order does not.
        if (target && targetObject && !target->IsDead.Get()) _targetNetId = NetIdOf(*targetObject);
    }
}

// The selection is read afresh on each order, so a hero picked a moment ago counts. The selected
// hero is left out of the loop because its own target is the one being shared.
void PartyOrders::AttackToCurrentSelectedTarget() {
    GetCurrentPlayerSelected();
    ::Player* selected = _currentPlayerSelected.get();
    if (!selected || _targetNetId == kNoTarget || !InGameMenuUi) return;
    const engine::GameObject* target = selected->AttackSystem ? selected->AttackSystem->CurrentTarget.get() : nullptr;
    if (!target) return;
    // The position is read once before the loop, so the marks of the ordered heroes stand on one
    // spot even if the target is moving.
    const engine::Vector3 at = target->transform().Position();
    for (const auto& b : InGameMenuUi->AvatarHeroButtons) {
        ::Player* hero = b ? b->Player.get() : nullptr;
        if (!Alive(hero) || hero->Selected || !hero->HeroStateMachine) continue;
        hero->HeroStateMachine->AttackMarkToPosition(at);
        hero->HeroStateMachine->CmdAttackEnemy(_targetNetId);
    }
}

void PartyOrders::MoveToPlayerSelectedPosition() {
    GetCurrentPlayerSelected();
    ::Player* selected = _currentPlayerSelected.get();
    if (!selected || !InGameMenuUi) return;
    const auto* movement = selected->gameObject().GetComponent<PlayerMovement>();
    if (!movement) return;
    // k counts the heroes sent, not the avatars passed. With avatars 0, 1 and 2 and hero 1
    // selected, hero 0 goes to point 0 and hero 2 to point 1; a dead hero uses up no point.
    std::size_t k = 0;
    for (const auto& b : InGameMenuUi->AvatarHeroButtons) {
        ::Player* hero = b ? b->Player.get() : nullptr;
        if (!Alive(hero) || hero->Selected || !hero->HeroStateMachine) continue;
        // More heroes than gathering points: the rest stay where they are.
        if (k >= movement->FollowerPositions.size()) break;
        const engine::GameObject* point = movement->FollowerPositions[k].get();
        // An unset point ends the order for the heroes still to come; those already sent keep
        // theirs.
        if (!point) break;
        const engine::Vector3 p = point->transform().Position();
        hero->HeroStateMachine->CmdMoveToPosition(p);
        hero->HeroStateMachine->MoveExtraMarkToPosition(p, static_cast<int>(k));
        ++k;
    }
}

void PartyOrders::ActiveCommandButtons(bool active) {
    for (const auto& b : CommandsButtons)
        if (auto* button = b.get()) button->SetInteractable(active);
}

// Reads what the last GetCurrentPlayerSelected stored and does not search again, so it can lag
// behind a newer selection.
engine::Vector3 PartyOrders::GetCurrentSelectedPositionOnMap() const {
    const ::Player* hero = _currentPlayerSelected.get();
    return hero ? hero->transform().Position() : engine::Vector3(0.f);
}

// --- the display ---

void InGameMenuUi::Start() {
    engine::GameObject* manager = engine::Runtime::Get().FindWithTag("NetworkManager");
    // Without a tagged manager the pointer stays null: the match then does not pause, and a host
    // that leaves gets a warning instead of a stop.
    _gameNetworkManager = engine::Ptr<engine::NetworkManager>(manager ? manager->GetComponent<engine::NetworkManager>()
                                                                      : nullptr);
    // Has an effect here just when SetHeroAvatars has already supplied the controller and its
    // party.
    SetInitialCameraView();
    InvokeRepeating("CheckObservers", kObserversFirst, kObserversPeriod, [this] { CheckObservers(); });
}

::PlayerParty* InGameMenuUi::Party() const {
    ::PlayerController* pc = PlayerController.get();
    return pc ? pc->PlayerParty.get() : nullptr;
}

// Makes one avatar per party object that carries a Player. _id and the list grow together from
// zero, so the id a button reports is its index in AvatarHeroButtons, the same index that Tab
// steps through in CurrentSelected.
void InGameMenuUi::SetHeroAvatars(::PlayerController& pc) {
    PlayerController = engine::Ptr<::PlayerController>(&pc);
    ::PlayerParty* party = pc.PlayerParty.get();
    int heroes = 0;
    if (party && HeroAvatar && HeroAvatarTransform) {
        for (int i = 0; i < party->Heroes.Count(); ++i) {
            engine::GameObject* object = party->Heroes.At(i);
            ::Player* hero = object ? object->GetComponent<::Player>() : nullptr;
            if (!hero) continue;
            auto* button = HeroAvatar(*HeroAvatarTransform).GetComponent<SelectHeroUi>();
            if (!button) continue;
            // The callback holds an engine pointer instead of this, so a click that arrives after
            // the display is gone does nothing.
            button->SetupButton(*party, *hero,
                                [self = engine::Ptr<InGameMenuUi>(this)](int id) {
                                    if (auto* d = self.get()) d->ButtonSelected(id);
                                },
                                _id);
            AvatarHeroButtons.emplace_back(button);
            ++_id;
            ++heroes;
        }
    }
    // With one hero there is nobody to order. A missing party or template leaves the count at zero
    // and disables the orders as well.
    if (heroes <= 1)
        if (auto* orders = PartyOrders.get()) orders->ActiveCommandButtons(false);
}

// --- keys, pause and the clock ---

void InGameMenuUi::Update() {
    // Typing in the match chat is no order: "1" there selects no hero and Escape opens nothing.
    if (!engine::ui::EventSystem::IsTyping()) Keys();
    // Set again on each update, so a second connection starts the clock even while the panel is
    // still open.
    engine::Time::SetTimeScale(PausesTheMatch() ? 0.f : 1.f);
}

void InGameMenuUi::Keys() {
    using engine::Input;
    using engine::Key;
    // The key opens the panel but does not close it: while the panel shows, the press is ignored,
    // and closing is left to the buttons.
    if (Input::GetButtonDown("Cancel") && !(PanelLeaveGame && PanelLeaveGame->ActiveSelf())) {
        const bool was = _active;
        _active = !_active;
        if (!was) Switch(PanelLeaveGame, true);
    }
    const int buttons = static_cast<int>(AvatarHeroButtons.size());
    if (Input::GetKeyDown(Key::Num1) && buttons >= 1) {
        SelectButton(0);
    } else if (Input::GetKeyDown(Key::Num2) && buttons >= 2) {
        SelectButton(1);
    } else if (Input::GetKeyDown(Key::Num3) && buttons >= 3) {
        SelectButton(2);
    } else if (Input::GetKeyDown(Key::Tab)) {
        // Tab steps through three places whatever the party's size. With two buttons and
        // CurrentSelected at 1, the first press moves to 2 and selects nothing, and the next wraps
        // to 0 and selects the first hero.
        CurrentSelected += 1;
        if (CurrentSelected > 2) CurrentSelected = 0;
        if (CurrentSelected < buttons) SelectButton(CurrentSelected);
    }
}

void InGameMenuUi::SelectButton(int index) {
    if (index < 0 || index >= static_cast<int>(AvatarHeroButtons.size())) return;
    if (SelectHeroUi* button = AvatarHeroButtons[static_cast<std::size_t>(index)].get()) button->SelectHero();
}

// A client does not pause, whatever its panel shows, and with two or more connections the clock
// runs on for a host too.
bool InGameMenuUi::PausesTheMatch() const {
    const ::PlayerController* pc = PlayerController.get();
    const engine::NetworkManager* manager = _gameNetworkManager.get();
    return _active && pc && pc->IsServer() && manager && manager->ConnectionCount() < 2;
}

// A display switched off or gone never leaves the game standing still: a lone host that leaves
// from the open panel reaches the menu through the network layer, which loads no fade of its own.
void InGameMenuUi::OnDisable() {
    engine::Time::SetTimeScale(1.f);
    // The panel stands on a canvas of its own: a display switched off takes it along.
    _active = false;
    Switch(PanelLeaveGame, false);
}
void InGameMenuUi::OnDestroy() { engine::Time::SetTimeScale(1.f); }

// Unlike the key, this toggles. Flag and panel are both set from the same old value, so they come
// out in step.
void InGameMenuUi::Pause() {
    const bool was = _active;
    _active = !was;
    Switch(PanelLeaveGame, !was);
}

void InGameMenuUi::Continue() {
    _active = false;
    Switch(PanelLeaveGame, false);
    // The automatic-skill settings stand on the panel being closed, so the party is given them
    // again here.
    ResetAutomaticSkills();
}

void InGameMenuUi::Surrender() {
    ::PlayerController* pc = PlayerController.get();
    // The local shared pointer keeps the match alive while it is being examined. No match counts
    // as an offline one and takes the LeaveGame path.
    const std::shared_ptr<Match> match = pc ? pc->currentMatch.Get() : nullptr;
    if (match && match->OnlineMatch) pc->CmdLeaveMatch();
    else LeaveGame();
    _active = false;
    Switch(PanelLeaveGame, false);
    // Leaving may already have taken the party away; ResetAutomaticSkills then does nothing.
    ResetAutomaticSkills();
}

// Serves the Leave button, an offline surrender and the timer after an end panel. A server stops
// the host, while a client drops its own connection. The clock is restored before anything else,
// so even the early return leaves it running.
void InGameMenuUi::LeaveGame() {
    engine::Time::SetTimeScale(1.f);
    ::PlayerController* pc = PlayerController.get();
    if (!pc) return;
    if (pc->IsServer()) {
        if (engine::NetworkManager* manager = _gameNetworkManager.get()) manager->StopHost();
        else engine::Log::Warning("InGameMenuUi: no network manager to stop the host");
        return;
    }
    if (engine::NetworkConnection* connection = pc->ConnectionToServer()) connection->Disconnect();
}

void InGameMenuUi::ResetAutomaticSkills() {
    if (::PlayerParty* party = Party()) AdvanceAutomaticSkills::SetActiveAutomaticSkillsOfParty(*party);
}

// --- camera ---

void InGameMenuUi::SetInitialCameraView() {
    WatchedFight* fight = WatchedFight::Instance();
    ::PlayerParty* party = Party();
    // Each of the three may be missing early on, and the call then changes nothing.
    if (fight && party && DataStore::DataUser) fight->SetCameraView(*party, DataStore::DataUser->CameraAirView);
}

void InGameMenuUi::ChangeCameraView() {
    if (!DataStore::DataUser) return;
    // The stored setting is flipped first because SetInitialCameraView reads it back. If saving
    // fails, the new view still applies and the failure is logged.
    DataStore::DataUser->CameraAirView = !DataStore::DataUser->CameraAirView;
    if (!DataStore::Save()) engine::Log::Error("InGameMenuUi: the camera view was not saved");
    SetInitialCameraView();
}

void InGameMenuUi::RotateCamera(int value) {
    WatchedFight* fight = WatchedFight::Instance();
    if (::PlayerParty* party = Party(); fight && party) fight->RotateCamera(*party, value);
}

// --- counters ---

void InGameMenuUi::UpdateExtraLife(int extraLifeCount) {
    _extraLifeCount = extraLifeCount;
    // Icons below the count are lit. With three icons, a count of 2 lights the first two and a
    // count of 5 lights all three; zero or less hides the icons and their panel.
    for (std::size_t i = 0; i < ExtraLife.size(); ++i) Switch(ExtraLife[i], static_cast<int>(i) < extraLifeCount);
    Switch(ExtraLifePanel, extraLifeCount > 0);
}

// Shares its text with UpdateWaveCount, so the later call wins. 3 and 12 read "3/12", and wave 7
// reads "# 7".
void InGameMenuUi::UpdateEnemyCount(int currentEnemy, int enemyTotal) {
    Switch(EnemiesCountComponent, true);
    if (auto* t = EnemyCount.get()) t->SetText(std::to_string(currentEnemy) + "/" + std::to_string(enemyTotal));
}

void InGameMenuUi::UpdateWaveCount(std::uint16_t currentWave) {
    Switch(EnemiesCountComponent, true);
    if (auto* t = EnemyCount.get()) t->SetText("# " + std::to_string(currentWave));
}

void InGameMenuUi::SetWaveReward(int gold, int diamond, int chest) {
    if (auto* rewards = EndlessRewards.get()) rewards->SetPlayerRewards(gold, diamond, chest);
}

void InGameMenuUi::CheckObservers() {
    int count = 0;
    for (engine::GameObject* g : engine::Runtime::Get().FindGameObjectsWithTag(::PlayerController::kPartyTag))
        if (const auto* p = g->GetComponent<::PlayerController>(); p && p->Observer.Get()) ++count;
    if (auto* t = ObserversCount.get()) {
        t->SetText(std::to_string(count));
        // The label's parent is the plate with the eye, so plate and number vanish together when
        // nobody watches.
        if (engine::GameObject* holder = t->gameObject().Parent()) holder->SetActive(count > 0);
    }
}

// --- end panels ---

bool InGameMenuUi::BeginEnd(const char* operation) {
    // ended_ is not set back, so one display serves one match end. A YouLose arriving after YouWin
    // opens nothing, spends no energy and starts no second leave.
    if (ended_) {
        engine::Log::Warning(std::string("InGameMenuUi.") + operation + ": the match has ended already");
        return false;
    }
    ended_ = true;
    StartCoroutine(GetOutArena());
    return true;
}

engine::Routine InGameMenuUi::GetOutArena() {
    co_await engine::WaitForSeconds(kLeaveAfterEnd);
    LeaveGame();
}

void InGameMenuUi::YouWin(bool onlineMatch, std::int16_t currentHonor, float plusHonor, bool publicMatch,
                          int matchType) {
    if (!BeginEnd("YouWin")) return;
    Switch(EndGamePanel, true);
    // The rating line needs an online public match of type 0 and a change above 0.1. The fraction
    // is cut off: 1500 with 12.7 reads "1500 +12", the gain in green.
    if (onlineMatch && publicMatch && matchType == 0 && std::fabs(plusHonor) > 0.1f) {
        if (auto* t = PlayerWinnerPrice.get()) {
            t->SetText(std::to_string(currentHonor) + " <color=green> +" +
                       std::to_string(static_cast<int>(std::trunc(plusHonor))) + "</color>");
            t->gameObject().SetActive(true);
        }
    }
}

void InGameMenuUi::YouLose(bool onlineMatch, std::int16_t currentHonor, float plusHonor, bool publicMatch,
                           bool pveMatch, int matchType) {
    if (!BeginEnd("YouLose")) return;
    Switch(EndGamePanel, true);
    // No threshold here, and the sign comes from the number itself: -8.6 is cut towards zero and
    // reads "-8".
    if (onlineMatch && publicMatch && !pveMatch && matchType == 0) {
        if (auto* t = PlayerWinnerPrice.get()) {
            t->SetText(std::to_string(currentHonor) + " <color=red>" +
                       std::to_string(static_cast<int>(std::trunc(plusHonor))) + "</color>");
            t->gameObject().SetActive(true);
        }
        Switch(EnergyLossImage, true);
        // One of the two branches runs, so a loss costs one point whether or not a header is on
        // screen.
        if (ShowEconomyStats* header = ShowEconomyStats::ShowEconomyStatsInstance()) {
            header->UseEnergy();
        } else if (DataStore::DataUser) {
            // No header on this screen: the point is spent all the same.
            DataStore::DataUser->UseEnergyPoint();
            if (!DataStore::Save()) engine::Log::Error("InGameMenuUi: the spent energy point was not saved");
        }
    }
    StopMusic();
}

void InGameMenuUi::YouDraw(bool) {
    if (BeginEnd("YouDraw")) Switch(EndGamePanel, true);
}

void InGameMenuUi::EndEndlessGame(std::uint16_t) {
    if (BeginEnd("EndEndlessGame")) Switch(EndGamePanel, true);
}

// Uses the guild war's own panel instead of EndGamePanel; if there is none, the timed leave still
// runs. The panel takes its arguments in another order, and these are integers that convert
// silently, so a swap would still compile.
void InGameMenuUi::GuildWarEnd(bool winner, std::int16_t winnerCount, std::int16_t lostCount, int diamonds, int coins,
                               bool fullReward) {
    if (!BeginEnd("GuildWarEnd")) return;
    if (GuildWarPanel* panel = GuildWarPanel::Instance())
        panel->ActiveEndPanel(winner, diamonds, coins, fullReward, winnerCount, lostCount);
    StopMusic();
}

GameOverPanel* InGameMenuUi::ManageGameOverPanel() { return GameOverFiller.get(); }

void InGameMenuUi::ActiveCanvasGroup(bool active) {
    if (auto* group = PLayerUiCanvasGroup.get()) group->SetVisible(active);
    // The cancel button is the reverse of the controls: hiding them for aiming brings it up.
    Switch(CancelSkillActivationButton, !active);
}
