// The material result of a match on the owning client: mission completion, coins, diamonds and
// chests, the honor-league bonus of public online arenas and the reward of every cleared wave.

#include <exception>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/Clock.h"
#include "game/data/records/DataStore.h"
#include "game/data/tables/Mission.h"
#include "game/net/PlayerController.h"
#include "game/net/screens/MatchDisplay.h"
#include "game/net/server/MatchHeroes.h"
#include "game/net/server/MatchMaker.h"

namespace {

// The amounts start at zero, so a default Pay means no reward; CompleteLevel shows exactly that
// when the mission, match or record is absent.
struct Pay {
    int coins = 0, diamonds = 0, chests = 0, epic = 0;
};

const ::LevelsDb* MissionTable() {
    if (MatchMaker* registry = MatchMaker::instance.get()) return &registry->Levels();
    return nullptr;
}

}  // namespace

// Gives null for no match, no registry or an unknown id, each with one logged error naming the
// operation. Callers must then book nothing.
const Mission* PlayerController::MatchMission(std::string_view operation) const {
    const std::shared_ptr<Match>& match = currentMatch.Get();
    const ::LevelsDb* table = MissionTable();
    const Mission* mission = match && table ? table->GetMissionById(match->MatchMissionId) : nullptr;
    if (!mission)
        engine::Log::Error("PlayerController." + std::string(operation) + ": mission " +
                           (match ? std::to_string(match->MatchMissionId) : std::string("of no match")) +
                           " is not in the mission table; nothing is booked");
    return mission;
}

int PlayerController::LeaguePlusReward() {
    const int honor = DataStore::DataUser ? DataStore::DataUser->HonorPoints : 0;
    // Tested from the highest step down, so the first hit is the right one: 1500 honor gives 3,
    // 1499 gives 2, and below 500 or without a record it is 0.
    if (honor >= 2200) return 4;
    if (honor >= 1500) return 3;
    if (honor >= 1000) return 2;
    if (honor >= 500) return 1;
    return 0;
}

bool PlayerController::CheckMissionAvailability(const Mission& mission) {
    const std::shared_ptr<DataUser>& user = DataStore::DataUser;
    // True only for an unlocked mission not yet completed. Once CompleteMission has booked it this
    // turns false, and a later win is paid at the reduced repeat rate.
    return user && user->MissionAreComplete(mission.RequireMissions) && !user->MissionAreComplete(mission.MissionId);
}

int PlayerController::DeadHeroes() const {
    const MatchHeroes* roster = MatchHeroes::Instance();
    // Without a roster no hero counts as dead, so CompleteLevel then shows the full three stars.
    if (!roster) return 0;
    std::vector<Player*> heroes;
    roster->PartyHeroes(*this, heroes);
    int dead = 0;
    for (Player* hero : heroes) dead += roster->IsDead(*hero) ? 1 : 0;
    return dead;
}

void PlayerController::CompleteLevel(bool completeMission, bool isPvp, bool callToArms) {
    // CompleteLevel, CompleteEndlessLevel and CompleteBossRushLevel share this flag: the first to
    // run decides the end panel, and later calls neither show nor book anything.
    if (_levelComplete) return;
    _levelComplete = true;
    const std::shared_ptr<Match> match = currentMatch.Get();
    const std::shared_ptr<DataUser> user = DataStore::DataUser;
    const int stars = 3 - DeadHeroes();
    MatchMenu* menu = EndMenu();
    GameOverPanel* panel = menu ? menu->ManageGameOverPanel() : nullptr;
    auto show = [&](const Pay& p) {
        if (panel) panel->SetupGameOverPanel(isPvp, completeMission, p.coins, p.diamonds, p.chests, p.epic, stars);
    };
    const Mission* mission = MatchMission("CompleteLevel");
    if (!mission || !match || !user) {
        show(Pay{});
        return;
    }
    Pay pay;
    // Only a won match outside PvP earns the mission's own reward; a defeat or a PvP match starts
    // from zero.
    if (completeMission && !isPvp)
        pay = {mission->MissionRewardsCoins, mission->MissionRewardsDiamonds, mission->MissionRewardsChest,
               mission->MissionRewardsEpicChest};
    // Replaces coins and diamonds instead of adding to them. With 1500 honor (league 3) a win pays
    // 450 coins and 20 diamonds, doubled to 900 and 40 by callToArms; a defeat with callToArms
    // pays 400 and 8, and one without it changes nothing.
    auto leagueStep = [&] {
        if (!isPvp || !match->publicMatch || !match->OnlineMatch) return;
        const int league = LeaguePlusReward();
        const int times = callToArms ? 2 : 1;
        if (completeMission) {
            pay.coins = (300 + 50 * league) * times;
            pay.diamonds = (5 + 5 * league) * times;
        } else if (callToArms) {
            pay.coins = (50 + 50 * league) * 2;
            pay.diamonds = 2 + 2 * league;
        }
    };
    // A panel that throws is logged and the booking still follows, in contrast to the
    // first-completion branch below.
    auto showLogged = [&] {
        try {
            show(pay);
        } catch (const std::exception& e) {
            engine::Log::Error("PlayerController.CompleteLevel: the end panel failed: " + std::string(e.what()));
        }
    };
    if (mission->DailyQuest) {
        if (completeMission) {
            // The timer is set at each win, while the mission is marked complete only the first
            // time. The reward is not reduced on repeats.
            user->AddTimer(mission->MissionId, engine::Clock::Now());
            if (!user->MissionAreComplete(mission->MissionId)) user->CompleteMission(match->MatchMissionId);
        }
        leagueStep();
        showLogged();
    } else if (CheckMissionAvailability(*mission)) {
        try {
            show(pay);
        } catch (const std::exception& e) {
            engine::Log::Error("PlayerController.CompleteLevel: the end panel failed: " + std::string(e.what()));
            // Leaves before the mission is marked and before anything is booked, so a mission
            // whose panel failed stays open and can still be won for its full reward.
            return;
        }
        if (completeMission && CheckMissionAvailability(*mission)) user->CompleteMission(match->MatchMissionId);
    } else {
        // A repeated or still locked mission pays half the coins and a tenth of the diamonds, cut
        // to whole numbers: 75 coins become 37, 25 diamonds become 2, and 9 diamonds become 0.
        pay.coins = static_cast<int>(pay.coins * 0.5);
        pay.diamonds = static_cast<int>(pay.diamonds * 0.1);
        pay.chests = 0;
        pay.epic = 0;
        // Must follow the reduction: the league amounts overwrite the cut ones and are therefore
        // paid in full.
        leagueStep();
        showLogged();
    }
    user->Coins += pay.coins;
    user->Diamonds += pay.diamonds;
    user->CurrentChests += pay.chests;
    user->CurrentEpicChests += pay.epic;
    // Comes after the booking so that the check sees the new totals.
    if (MatchAchievements* achievements = MatchAchievements::Instance()) achievements->CheckForAchievementQuests();
}

void PlayerController::GetWaveReward(int waveCount) {
    const Mission* mission = MatchMission("GetWaveReward");
    const std::shared_ptr<DataUser> user = DataStore::DataUser;
    if (!mission || !user) return;
    int times = 1, chests = 0;
    // Boss rush gives one chest for each wave and never doubles; the wave-number steps below apply
    // to the other missions.
    if (mission->BossRush) {
        chests = 1;
    } else {
        if (waveCount != 0 && waveCount % 5 == 0) times = 2;
        // The loop keeps the largest matching k: wave 60 matches 1 and 2 and gives 2 chests, wave
        // 180 gives 6, wave 210 only 1. Wave 0 is excluded because it would divide evenly by
        // everything.
        for (int k = 1; k <= 6; ++k)
            if (waveCount != 0 && waveCount % (30 * k) == 0) chests = k;
    }
    const int coins = times * mission->MissionRewardsCoins;
    const int diamonds = times * mission->MissionRewardsDiamonds;
    // The menu is only a display; without one the reward is still booked and saved.
    if (MatchMenu* menu = EndMenu()) menu->SetWaveReward(coins, diamonds, chests);
    user->Coins += coins;
    user->Diamonds += diamonds;
    user->CurrentChests += chests;
    if (MatchAchievements* achievements = MatchAchievements::Instance())
        achievements->CheckForAchievementWaveCount(waveCount + 1);
    if (!DataStore::Save()) engine::Log::Error("PlayerController.GetWaveReward: the player record was not saved");
}

void PlayerController::CompleteEndlessLevel(std::uint16_t waveCount) {
    if (_levelComplete) return;
    _levelComplete = true;
    MatchMenu* menu = EndMenu();
    // Shows the wave count with zero amounts and books nothing.
    if (GameOverPanel* panel = menu ? menu->ManageGameOverPanel() : nullptr) panel->SetupWaveEnd(waveCount, 0, 0);
}

void PlayerController::CompleteBossRushLevel(std::uint16_t waveCount, bool winner) {
    if (_levelComplete) return;
    _levelComplete = true;
    MatchMenu* menu = EndMenu();
    // The panel gets one less than the count, so 7 is shown as 6. Zero is kept as it is, since 0 -
    // 1 cast to uint16 would become 65535.
    if (GameOverPanel* panel = menu ? menu->ManageGameOverPanel() : nullptr)
        panel->SetupRushBossWinEnd(waveCount == 0 ? 0 : static_cast<std::uint16_t>(waveCount - 1), 0, 0, winner);
}
