/*
 * Plays a bot's party by giving its heroes move and attack orders. `StartBot` sets the difficulty,
 * waits, finds the opponent and switches the commander on; `FixedUpdate` then counts the timers
 * down and runs the opening until the parties are close, and after that the concede check and the
 * order cycle. The target rules write `CurrentTarget`, which both phases read. Orders that reset
 * `_timeBetweenOrders` set the pace of the whole cycle.
 */
#include "game/modes/BotTeamCommander.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/nav/Navigation.h"
#include "engine/net/NetworkIdentity.h"
#include "game/battle/AdvanceAutomaticSkills.h"
#include "game/battle/AttackSystem.h"
#include "game/battle/FightRandom.h"
#include "game/battle/HeroStateMachine.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerMovement.h"
#include "game/battle/PlayerParty.h"
#include "game/battle/Stats.h"
#include "game/net/PlayerController.h"
#include "game/net/server/MatchMaker.h"

namespace {

// One row per difficulty, indexed by the level's number, so the rows must keep the order of the
// enum. Both times are seconds, counted down in `FixedUpdate`.
struct Difficulty {
    float timeBetweenOrders, timeForCheckLife;
    bool checkForMovement, checkForStun;
};

// Easy, Normal, Hard, Master.
constexpr Difficulty kDifficulties[] = {
    {4.5f, 50.f, false, false},
    {3.f, 30.f, true, false},
    {2.f, 20.f, true, true},
    {2.f, 18.f, true, true},
};

// How far from a reckoned destination the walkable point it stands for may lie.
constexpr float kMeshSearch = 20.f;

// The walkable point nearest a destination the commander reckons, or the point itself when no
// mesh lies near. Its points are scattered in a ball around a spot between the parties, so most
// lie above or below the floor or beyond a wall; the navigation refuses a destination off its
// mesh and stops the hero where it stands.
engine::Vector3 Walkable(const engine::Vector3& point) {
    engine::NavMeshHit hit;
    return engine::Navigation::SamplePosition(point, hit, kMeshSearch) ? hit.Position : point;
}

bool Hardest(IaDifficultLevel level) { return level == IaDifficultLevel::Hard || level == IaDifficultLevel::Master; }

}  // namespace

// Links both ways: the commander needs its player for the party and the match, and the player's
// link is where others find the commander.
BotTeamCommander& AddBotTeamCommander(PlayerController& bot) {
    auto& commander = bot.gameObject().AddComponent<BotTeamCommander>();
    commander.PlayerController = &bot;
    bot.BotTeamController = &commander;
    return commander;
}

void BotTeamCommander::Awake() {
    if (!PlayerController) PlayerController = gameObject().GetComponent<::PlayerController>();
    // The countdowns start from the intervals held now. `SetDifficultySettings` later changes the
    // intervals but not the running countdowns, so the difficulty's times take hold at the next
    // reset.
    _timeBetweenOrders = TimeBetweenOrders;
    _timeForCheckLife = TimeForCheckLife;
}

// Ends a `StartBot` still in its wait, which would otherwise resume on a destroyed commander.
void BotTeamCommander::OnDestroy() { StopAllCoroutines(); }

// --- the parties ---

int BotTeamCommander::PartySize(const ::PlayerController* side) const {
    // A missing side or party counts as empty, so the loops over heroes need no check of their
    // own.
    const ::PlayerParty* party = side ? side->PlayerParty.get() : nullptr;
    return party ? static_cast<int>(party->HeroesPlayerComponent.size()) : 0;
}

// Checks neither the side nor the index: call it only with an index below `PartySize` of the same
// side. The entry itself may be null.
Player* BotTeamCommander::HeroOf(const ::PlayerController* side, int i) const {
    return side->PlayerParty->HeroesPlayerComponent[static_cast<std::size_t>(i)].get();
}

bool BotTeamCommander::Alive(const Player* hero) { return hero && hero->Stats && !hero->Stats->IsDead; }

engine::Vector3 BotTeamCommander::At(const Player& hero) { return hero.transform().Position(); }

// Created at the first draw, when the match id is read. The commander's draws share this one
// sequence, so adding, dropping or reordering a draw changes the ones after it.
FightRandom& BotTeamCommander::Draws() {
    if (!Random) Random = FightRandom::ForMatch(PlayerController ? PlayerController->matchID.Get().str() : std::string());
    return *Random;
}

std::int32_t BotTeamCommander::DrawDirection() {
    // An even draw gives 1 and an odd one -1: 42 gives 1, 17 gives -1.
    _movementDirection = Draws().Whole(0, 99) % 2 == 0 ? 1 : -1;
    return _movementDirection;
}

// Takes the last listed player other than the bot itself. With no match found it keeps the
// opponent already set; a match without another player gives null.
PlayerController* BotTeamCommander::OpponentInMatch() const {
    MatchMaker* registry = MatchMaker::instance.get();
    const auto match = registry && PlayerController ? registry->GetMatchById(PlayerController->matchID.Get().str()) : nullptr;
    if (!match) return EnemyPlayerController.get();
    ::PlayerController* last = nullptr;
    for (int i = 0; i < match->players.Count(); ++i) {
        engine::GameObject* object = match->players.At(i);
        auto* other = object ? object->GetComponent<::PlayerController>() : nullptr;
        if (other && other != PlayerController.get()) last = other;
    }
    return last;
}

// --- starting up ---

void BotTeamCommander::StartBotController() { StartCoroutine(StartBot()); }

engine::Routine BotTeamCommander::StartBot() {
    StartFinish = false;
    HeroPartyLeader = nullptr;
    HeroHealer = nullptr;
    const int size = PartySize(PlayerController.get());
    if (size > 0) HeroPartyLeader = HeroOf(PlayerController.get(), 0);
    // With several healers in the party the last one is taken; with none `HeroHealer` stays null.
    for (int i = 0; i < size; ++i)
        if (Player* hero = HeroOf(PlayerController.get(), i); hero && hero->Stats && hero->Stats->IsHealer) HeroHealer = hero;
    // A bad difficulty ends the start here, so `Active` is never set by it and no orders follow.
    if (!SetDifficultySettings()) co_return;
    co_await engine::WaitForSeconds(static_cast<float>(Draws().Whole(5, 6)));
    // Looked up only after the wait, so an opponent who joins during it is still found. It must
    // come before `Active` and the first order, as the target rules search this player's party.
    EnemyPlayerController = OpponentInMatch();
    Active = true;
    GoToCenterWhitLeader();
}

bool BotTeamCommander::SetDifficultySettings() {
    if (PlayerController && PlayerController->BotData) DifficultLevel = PlayerController->BotData->DifficultLevel;
    const auto level = static_cast<std::int32_t>(DifficultLevel);
    // Keeps the index inside the four rows of `kDifficulties`.
    if (level < 0 || level > 3) {
        engine::Log::Error("BotTeamController: difficulty " + std::to_string(level) +
                           " is none of 0 to 3; the bot gives no orders");
        return false;
    }
    ApertureType = Draws().Whole(0, 1) == 0 ? Aperture::GoToCenterParty : Aperture::GoToCenterAlone;
    const Difficulty& d = kDifficulties[level];
    TimeBetweenOrders = d.timeBetweenOrders;
    TimeForCheckLife = d.timeForCheckLife;
    for (int i = 0; i < PartySize(PlayerController.get()); ++i) {
        Player* hero = HeroOf(PlayerController.get(), i);
        ::AdvanceAutomaticSkills* rules = hero ? hero->AdvanceAutomaticSkills.get() : nullptr;
        if (!rules) continue;
        // The flags only switch a rule on; a row with false leaves the hero's own setting as it
        // is.
        if (d.checkForMovement) rules->CheckForMovement = true;
        if (d.checkForStun) rules->CheckForStun = true;
    }
    return true;
}

// --- the tick ---

void BotTeamCommander::FixedUpdate() {
    if (!Active) return;
    const float dt = engine::Time::FixedDeltaTime();
    _generalChecks -= dt;
    _healerChecks -= dt;
    _targetChecks -= dt;
    _timeBetweenOrders -= dt;
    _timeBetweenCheckStat -= dt;
    _timeForCheckLife -= dt;
    // Both timers must have run out. In the order cycle `MoveToAim` resets the order time on each
    // pass, so on Hard the passes come about 2 s apart, not 0.5 s.
    if (_generalChecks > 0.f || _timeBetweenOrders > 0.f) return;
    if (!StartFinish) {
        // Not reset here: the opening repeats at each step until an order resets the cycle.
        ManageInitialSteps();
        return;
    }
    _generalChecks = 0.5f;
    CheckForEminentLost();
    ManagePartyBot();
}

// --- the opening ---

void BotTeamCommander::GoToCenterWhitLeader() {
    // Chosen anew on each call, since the opening reads `CurrentTarget` right after.
    SelectTargetToAttack();
    Player* leader = HeroPartyLeader.get();
    Player* target = CurrentTarget.get();
    if (!leader || !target || !leader->HeroStateMachine) return;
    // The goal lies 40% of the way to the target, scattered by up to 10: with the target 50 away,
    // the spot is 20 ahead of the leader before the scatter.
    const engine::Vector3 from = At(*leader);
    leader->HeroStateMachine->MoveToPosition(
        Walkable(from + 0.4f * (At(*target) - from) + 10.f * Draws().InsideUnitSphere()));
}

void BotTeamCommander::MoveToHeroSelectedPosition(Player& heroSelected) {
    const auto* movement = heroSelected.gameObject().GetComponent<PlayerMovement>();
    std::size_t k = 0;
    for (int i = 0; i < PartySize(PlayerController.get()); ++i) {
        Player* hero = HeroOf(PlayerController.get(), i);
        if (!hero || hero == &heroSelected) continue;
        // A hero uses up its slot even when no position exists for it, so the others keep theirs.
        // With hero 0 selected, hero 1 takes slot 0 and hero 2 slot 1.
        const std::size_t slot = k++;
        if (!movement || slot >= movement->FollowerPositions.size() || !movement->FollowerPositions[slot]) continue;
        if (hero->HeroStateMachine)
            hero->HeroStateMachine->MoveToPosition(Walkable(movement->FollowerPositions[slot]->transform().Position()));
    }
    // This reset ends the step-by-step repetition of the opening: the next step comes a full order
    // interval later.
    _timeBetweenOrders = TimeBetweenOrders;
}

void BotTeamCommander::ManageInitialSteps() {
    GoToCenterWhitLeader();
    Player* leader = HeroPartyLeader.get();
    Player* target = CurrentTarget.get();
    // Without a leader or target the distance counts as huge, so the fight cannot start on this
    // step.
    const float distance = leader && target ? engine::Distance(At(*target), At(*leader)) : 1e30f;
    // Returns without resetting the order time, so the leader's walk is ordered again at the next
    // fixed step while the others stay behind.
    if (ApertureType == Aperture::GoToCenterAlone && distance > kJoinDistance) return;
    if (leader) MoveToHeroSelectedPosition(*leader);
    if (distance <= kFightDistance) StartFinish = true;
    // The attack comes after the follow order, so it is the last order the heroes receive.
    if (StartFinish) AllAttackTarget();
}

void BotTeamCommander::AllAttackTarget() {
    Player* target = CurrentTarget.get();
    if (!target) return;
    const auto* id = target->gameObject().GetComponent<engine::NetworkIdentity>();
    for (int i = 0; i < PartySize(PlayerController.get()); ++i)
        if (Player* hero = HeroOf(PlayerController.get(), i); hero && hero->HeroStateMachine)
            hero->HeroStateMachine->CheckAttackEnemyBot(&target->gameObject(), id ? id->NetId() : 0u);
}

// --- the order cycle ---

void BotTeamCommander::ManagePartyBot() {
    // On Easy the passes are 4.5 s apart, so this 2 s timer and the target timer below are due on
    // every pass.
    if (_healerChecks <= 0.f) {
        _healerChecks = 2.f;
        MoveToLessLifeAlly();
    }
    // The timer is reset only inside `RunOnLowLife` when a hero retreats; until then the check
    // stays due on every pass.
    if (_timeForCheckLife <= 0.f) RunOnLowLife();
    if (_targetChecks <= 0.f) {
        _targetChecks = 2.f;
        // A living target is kept, even if another enemy would now suit the target rules better.
        if (!Alive(CurrentTarget.get())) {
            SelectTargetToAttack();
            AllAttackTarget();
        }
    }
    MoveToAim();
}

void BotTeamCommander::MoveToLessLifeAlly() {
    Player* healer = HeroHealer.get();
    if (!Alive(healer)) return;
    // Never null here, because the healer is alive and is itself the fallback. If the healer is
    // the weakest, the distance is 0 and it stays within its reach.
    const Player* ally = GetAllyWithLessLife();
    if (engine::Distance(At(*healer), At(*ally)) < healer->Stats->AttackDistance) return;
    // Walks 60% of the way: with the ally 20 away, the healer goes 12 and ends 8 from it.
    if (healer->HeroStateMachine)
        healer->HeroStateMachine->MoveToPosition(Walkable(At(*healer) + 0.6f * (At(*ally) - At(*healer))));
    _timeBetweenOrders = TimeBetweenOrders;
}

Player* BotTeamCommander::GetAllyWithLessLife() const {
    Player* best = HeroHealer.get();
    if (!Alive(best)) return best;
    float bestLife = best->Stats->GetCurrentLifePercent();
    for (int i = 0; i < PartySize(PlayerController.get()); ++i) {
        Player* hero = HeroOf(PlayerController.get(), i);
        // An ally with the same life as the best so far replaces it, so ties go to an ally over
        // the healer and to the later of two allies.
        if (!Alive(hero) || hero == HeroHealer.get() || hero->Stats->GetCurrentLifePercent() > bestLife) continue;
        best = hero;
        bestLife = hero->Stats->GetCurrentLifePercent();
    }
    return best;
}

void BotTeamCommander::RunOnLowLife() {
    for (int i = 0; i < PartySize(PlayerController.get()); ++i) {
        Player* hero = HeroOf(PlayerController.get(), i);
        if (!Alive(hero) || hero->Stats->GetCurrentLifePercent() > 30.f) continue;
        auto* movement = hero->gameObject().GetComponent<PlayerMovement>();
        if (!movement || !hero->HeroStateMachine) continue;
        if (hero->Stats->IsHealer) {
            // Each draw has its own statement because C++ does not fix the order in which the
            // operands of one expression are evaluated; merging them could change which value gets
            // which draw.
            const std::int32_t direction = DrawDirection();
            const float a = static_cast<float>(Draws().Whole(3, 5));
            const float b = static_cast<float>(Draws().Whole(5, 8));
            const engine::Vector3 r = Draws().InsideUnitSphere();
            movement->MoveToPosition(
                Walkable(At(*hero) + hero->transform().Forward() * a + r * (b * static_cast<float>(direction) * 3.f)));
            hero->HeroStateMachine->ChangeState(HeroStateMachine::States::Running);
            // The loop goes on to the other heroes, so the last one that retreats decides when the
            // next life check is due.
            _timeForCheckLife = TimeForCheckLife;
            continue;
        }
        // In a party without a healer the first weak hero becomes the anchor and stays
        // `HeroHealer`, so later passes and `MoveToLessLifeAlly` treat it as one. It then falls
        // back behind its own position.
        if (!HeroHealer) HeroHealer = hero;
        const Player& anchor = *HeroHealer;
        const float c = static_cast<float>(Draws().Whole(4, 5));
        const engine::Vector3 behind = At(anchor) - anchor.transform().Forward() * c;
        if (hero->HeroSkills.AttackType == HeroSkills::TypeOfAttack::Range) {
            movement->MoveToPosition(Walkable(behind + Draws().InsideUnitSphere() * 3.f));
            hero->HeroStateMachine->ChangeState(HeroStateMachine::States::Running);
            _timeForCheckLife = TimeForCheckLife;
        } else {
            movement->MoveToPosition(Walkable(behind + Draws().InsideUnitSphere() * 2.f));
            // The first two retreats leave the timer at 0, so the check is due again on the next
            // pass. From the third on it waits 10 s longer than usual: 30 s on Hard.
            ++_movementCheckOnRun;
            _timeForCheckLife = _movementCheckOnRun > 2 ? TimeForCheckLife + 10.f : 0.f;
        }
    }
}

void BotTeamCommander::MoveToAim() {
    // Reset even if no hero moves, because this is what spaces the passes.
    _timeBetweenOrders = TimeBetweenOrders;
    const std::int32_t direction = DrawDirection();
    for (int i = 0; i < PartySize(PlayerController.get()); ++i) {
        Player* hero = HeroOf(PlayerController.get(), i);
        if (!Alive(hero) || hero->HeroSkills.AttackType != HeroSkills::TypeOfAttack::Range) continue;
        ::AttackSystem* attack = hero->AttackSystem.get();
        auto* movement = hero->gameObject().GetComponent<PlayerMovement>();
        if (!attack || !movement || !hero->HeroStateMachine) continue;
        // Two confirmed hits make a ranged hero change place: with a = 4, b = 6 and direction -1
        // it goes 4 ahead and 6 to its left.
        if (attack->ConfirmHit >= 2) {
            const float a = static_cast<float>(Draws().Whole(3, 5));
            const float b = static_cast<float>(Draws().Whole(5, 8));
            movement->MoveToPosition(Walkable(At(*hero) + hero->transform().Forward() * a +
                                              hero->transform().Right() * (b * static_cast<float>(direction))));
            hero->HeroStateMachine->ChangeState(HeroStateMachine::States::Running);
            // Cleared so that the next sidestep needs two new hits.
            attack->ConfirmHit = 0;
        } else if (attack->WallHit >= 1 && CurrentTarget) {
            movement->MoveToPosition(Walkable(At(*CurrentTarget) + Draws().InsideUnitSphere() * 2.f));
            hero->HeroStateMachine->ChangeState(HeroStateMachine::States::Running);
            // Cleared too, so a single hit made from the old place does not count towards the next
            // sidestep.
            attack->ConfirmHit = 0;
            attack->WallHit = 0;
        }
    }
}

// --- the target rules ---

void BotTeamCommander::SelectTargetToAttack() {
    // If the rule finds no fitting enemy, `CurrentTarget` keeps its former value.
    switch (DifficultLevel) {
        case IaDifficultLevel::Easy: MoreCloseTarget(); break;
        case IaDifficultLevel::Normal:
            if (!PrioritizeHealerTarget()) PrioritizeLefLifeTarget();
            break;
        case IaDifficultLevel::Hard:
        case IaDifficultLevel::Master: GetCustomTarget(); break;
    }
}

void BotTeamCommander::MoreCloseTarget() {
    const Player* leader = HeroPartyLeader.get();
    if (!leader) return;
    // Only enemies nearer than 1500 can be chosen; of two at the same distance the first stays.
    float bound = 1500.f;
    const ::PlayerController* enemy = EnemyPlayerController.get();
    for (int i = 0; i < PartySize(enemy); ++i) {
        Player* hero = HeroOf(enemy, i);
        if (!Alive(hero)) continue;
        const float distance = engine::Distance(At(*leader), At(*hero));
        if (distance >= bound) continue;
        bound = distance;
        _currentDistance = static_cast<std::int32_t>(distance);
        CurrentTarget = hero;
    }
}

bool BotTeamCommander::PrioritizeHealerTarget() {
    const ::PlayerController* enemy = EnemyPlayerController.get();
    for (int i = 0; i < PartySize(enemy); ++i) {
        Player* hero = HeroOf(enemy, i);
        if (!Alive(hero) || !hero->Stats->IsHealer) continue;
        CurrentTarget = hero;
        return true;
    }
    return false;
}

void BotTeamCommander::PrioritizeLefLifeTarget() {
    // Compares life points, not percentages: 900 of 1000 is picked before 1500 of 10000. Only a
    // hero below the starting bound can be chosen.
    _currentLife = 20000;
    const ::PlayerController* enemy = EnemyPlayerController.get();
    for (int i = 0; i < PartySize(enemy); ++i) {
        Player* hero = HeroOf(enemy, i);
        if (!Alive(hero) || hero->Stats->LifePoints >= _currentLife) continue;
        _currentLife = hero->Stats->LifePoints;
        CurrentTarget = hero;
    }
}

void BotTeamCommander::GetCustomTarget() {
    using C = HeroStats::HeroClass;
    // The order of the classes ranks them, whatever the order in the enemy party: with an Archer
    // listed before a Rogue, the Rogue is still taken.
    for (C type : {C::Priest, C::Druid, C::Rogue, C::BlackMage, C::Archer})
        if (GetByClass(type)) return;
    PrioritizeLefLifeTarget();
}

bool BotTeamCommander::GetByClass(HeroStats::HeroClass heroType) {
    const ::PlayerController* enemy = EnemyPlayerController.get();
    for (int i = 0; i < PartySize(enemy); ++i) {
        Player* hero = HeroOf(enemy, i);
        if (!Alive(hero) || hero->Stats->BaseStats.HeroType != heroType) continue;
        CurrentTarget = hero;
        return true;
    }
    return false;
}

// --- conceding ---

void BotTeamCommander::CheckForEminentLost() {
    if (NotAllowToDisconnect || _timeBetweenCheckStat > 0.f) return;
    // Checked only when a pass comes round: with passes 2 s apart on Hard, a 3 s wait runs out at
    // the second pass, after about 4 s.
    _timeBetweenCheckStat = 3.f;
    _botAliveHeroes = 0;
    _enemyAliveHeroes = 0;
    _enemyLessLifePercent = 100.f;
    const Player* lastAlive = nullptr;
    for (int i = 0; i < PartySize(PlayerController.get()); ++i)
        if (Player* hero = HeroOf(PlayerController.get(), i); Alive(hero)) ++_botAliveHeroes, lastAlive = hero;
    const ::PlayerController* enemy = EnemyPlayerController.get();
    for (int i = 0; i < PartySize(enemy); ++i) {
        Player* hero = HeroOf(enemy, i);
        if (!Alive(hero)) continue;
        ++_enemyAliveHeroes;
        if (hero->Stats->GetCurrentLifePercent() < _enemyLessLifePercent)
            _enemyLessLifePercent = hero->Stats->GetCurrentLifePercent();
    }
    // The bot concedes only when outnumbered, so never against a party with no one left alive.
    if (_botAliveHeroes >= _enemyAliveHeroes) return;
    // With one hero counted `lastAlive` is that hero, so it cannot be null here.
    if (_botAliveHeroes == 1 && lastAlive->Stats->IsHealer) {
        // Stops the orders from the next step on; the `ManagePartyBot` call that follows in this
        // step still runs.
        Active = false;
        Concede();
    } else if (_botAliveHeroes == 2 && _enemyLessLifePercent > 90.f && Hardest(DifficultLevel)) {
        // Two heroes are left against at least three, and the weakest enemy is above 90%: 95, 92
        // and 100 lead to a concede, 95, 60 and 100 do not.
        Concede();
    }
}

void BotTeamCommander::Concede() {
    // The bot's objects go 4 s later; a second concede in that time would remove them twice.
    if (conceded_ || !PlayerController) return;
    // Set before the call, so a way back into this function while the match is being finished
    // returns at once.
    conceded_ = true;
    PlayerController->PlayerBotFinishGameInDraw();
}
