// The end of a match on the owning client: the finish calls, their timed sequences and the
// booking of the result in the player records; and what a spectator's device shows of it.

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "game/data/records/DataStore.h"
#include "game/net/PlayerController.h"
#include "game/net/screens/MatchDisplay.h"

namespace {

// Ends a match on the device that receives the finish call. A finish call goes on only where
// SendTarget returns false; it must then pass FirstEnd, which lets a single end through, and it
// starts a coroutine. The player sequences give the sound and filter cues, wait a moment, update
// the player record and open the result panel through OpenEndPanel. An observer of an arena or
// drawn match gets WatchEnd instead, which books nothing and leaves the network. The enemy and
// wave counters use the same menu lookup but do not pass FirstEnd.
constexpr float kArenaWait = 2.f;
constexpr float kModeWait = 3.f;
constexpr float kDrawWait = 1.f;
constexpr float kSpectatorLeavesAfter = 10.f;
constexpr int kWinSound = 4;
constexpr int kLossSound = 5;

void StopMusic() {
    if (MusicPlayer* music = MusicPlayer::Instance()) music->SoundStop();
}

void Play(int sound) {
    if (InterfaceSound* sounds = InterfaceSound::Instance()) sounds->PlaySound(sound);
}

// A failed save is only logged, so the sequence that called it still runs to its end.
void Save() {
    if (!DataStore::Save()) engine::Log::Error("PlayerController: the player record was not saved after the match");
}

}  // namespace

// --- helpers of the sequences ---

MatchMenu* PlayerController::EndMenu() const {
    // Gives null when there is no display, so callers test the result before they use it.
    MatchDisplay* display = UiInGame.get();
    return display ? display->InGameMenuUi() : nullptr;
}

void PlayerController::LoserFilter() {
    if (DefeatFilter* filter = DefeatFilter::Instance()) filter->SetLoserFilter(*this);
}

// A one-way latch: the first finish call sets endStarted_ and gets true, and later ones get false
// and a warning. Without it a repeated or second kind of finish call would book the result and
// rewards twice. Callers ask only after SendTarget has returned false, so a call that was merely
// forwarded does not use up the latch.
bool PlayerController::FirstEnd(std::string_view call) {
    if (!endStarted_) {
        endStarted_ = true;
        return true;
    }
    engine::Log::Warning("PlayerController." + std::string(call) + ": this match has ended already");
    return false;
}

// Runs open at once, before returning, which is why the sequences can pass lambdas that capture
// their locals by reference. A missing menu or a std::exception from the panel is logged and goes
// no further, so booking and saving placed after this call still happen.
template <class Panel>
void PlayerController::OpenEndPanel(std::string_view sequence, Panel&& open) {
    MatchMenu* menu = EndMenu();
    if (!menu) {
        engine::Log::Warning("PlayerController." + std::string(sequence) + ": no match display to show the end");
        return;
    }
    try {
        open(*menu);
    } catch (const std::exception& e) {
        engine::Log::Error("PlayerController." + std::string(sequence) + ": the end panel failed: " + e.what());
    }
}

// --- the finish calls ---

void PlayerController::TargetFinishGame(std::uint16_t winnerTeamIndex, std::uint16_t winnerElo,
                                        std::uint16_t loserElo) {
    if (SendTarget(&PlayerController::TargetFinishGame, winnerTeamIndex, winnerElo, loserElo)) return;
    if (Observer) {
        if (FirstEnd("TargetFinishGame")) StartCoroutine(WatchEnd(winnerTeamIndex));
        return;
    }
    // The enemy's rating is the one on the other side of the result. With ratings 1200 for the
    // winner and 1100 for the loser, a player on the winning team takes 1100 and a player on
    // another team takes 1200.
    const std::uint16_t enemyPlayerElo = winnerTeamIndex == PlayerTeam ? loserElo : winnerElo;
    engine::Log::Info("Enemy rating: " + std::to_string(enemyPlayerElo));
    if (FirstEnd("TargetFinishGame")) StartCoroutine(StartEndGame(winnerTeamIndex, enemyPlayerElo));
}

void PlayerController::TargetDrawGame() {
    if (SendTarget(&PlayerController::TargetDrawGame)) return;
    if (!FirstEnd("TargetDrawGame")) return;
    // Team 0 is the value WatchEnd reads as a draw.
    if (Observer) StartCoroutine(WatchEnd(0));
    else StartCoroutine(DrawMatch());
}

void PlayerController::TargetFinishPveGame(bool winner) {
    if (SendTarget(&PlayerController::TargetFinishPveGame, winner)) return;
    if (FirstEnd("TargetFinishPveGame")) StartCoroutine(StartPveEndGame(winner));
}

void PlayerController::TargetFinishPveEndlessGame(std::uint16_t waveCount) {
    if (SendTarget(&PlayerController::TargetFinishPveEndlessGame, waveCount)) return;
    if (FirstEnd("TargetFinishPveEndlessGame")) StartCoroutine(StartPveEndGameEndless(waveCount));
}

void PlayerController::TargetFinishPveRushGame(std::uint16_t waveCount, bool win) {
    if (SendTarget(&PlayerController::TargetFinishPveRushGame, waveCount, win)) return;
    if (FirstEnd("TargetFinishPveRushGame")) StartCoroutine(StartPveEndGameBossRush(waveCount, win));
}

void PlayerController::TargetFinishGuildWar(std::int16_t winnerCount, std::int16_t lostCount,
                                            std::int16_t diamondsReward, std::int16_t coinsRewards, bool fullReward) {
    if (SendTarget(&PlayerController::TargetFinishGuildWar, winnerCount, lostCount, diamondsReward, coinsRewards,
                   fullReward))
        return;
    if (FirstEnd("TargetFinishGuildWar"))
        StartCoroutine(StartGuildWarEndGame(winnerCount, lostCount, diamondsReward, coinsRewards, fullReward));
}

void PlayerController::TargetUpdateEnemiesCount(std::uint16_t currentEnemies, std::uint16_t totalEnemies) {
    if (SendTarget(&PlayerController::TargetUpdateEnemiesCount, currentEnemies, totalEnemies)) return;
    if (MatchMenu* menu = EndMenu()) menu->UpdateEnemyCount(currentEnemies, totalEnemies);
}

void PlayerController::TargetUpdateWaveCount(std::uint16_t currentWave) {
    if (SendTarget(&PlayerController::TargetUpdateWaveCount, currentWave)) return;
    if (MatchMenu* menu = EndMenu()) menu->UpdateWaveCount(currentWave);
    // The reward is for the wave before the one now starting: currentWave 5 asks for 4, and 1 asks
    // for 0. It is requested even when there is no menu to show the count.
    GetWaveReward(static_cast<int>(currentWave) - 1);
}

// --- the sequences ---

engine::Routine PlayerController::StartEndGame(std::uint16_t winnerTeamIndex, std::uint16_t enemyPlayerElo) {
    const bool won = winnerTeamIndex == PlayerTeam;
    // The rating the match was played at: the server's own rating of the match reaches PlayerElo
    // during the wait.
    const std::uint16_t old = PlayerElo;
    if (!won) LoserFilter();
    StopMusic();
    Play(won ? kWinSound : kLossSound);
    co_await engine::WaitForSeconds(kArenaWait);
    // Read after the wait and held as shared_ptr copies, so both objects stay alive for the rest
    // of the sequence even if currentMatch or the stored record is replaced. If either is missing,
    // nothing is booked and no panel opens.
    const std::shared_ptr<Match> match = currentMatch.Get();
    const std::shared_ptr<DataUser> user = DataStore::DataUser;
    if (!match || !user) {
        engine::Log::Error("PlayerController.StartEndGame: no match or no player record to book");
        co_return;
    }
    std::uint16_t rating = 0;
    // Only public online matches touch the online counters. Reaching this point clears
    // LeaveOnlineMatch, which MarkEarlyLeave sets at the start of a ranked match.
    if (match->publicMatch && match->OnlineMatch) {
        user->LeaveOnlineMatch = false;
        // These two modes count wins and reward steps only; OnlineGames and the rating move in
        // Ranked1v1 alone.
        if (match->GameType == MatchGameType::TwoVsTwo || match->GameType == MatchGameType::FreeForAll) {
            if (won) ++user->OnlineGamesWon, ++user->RewardStep;
        } else if (match->GameType == MatchGameType::Ranked1v1) {
            ++user->OnlineGames;
            if (won) ++user->OnlineGamesWon, ++user->RewardStep;
            // Computed from the rating saved before the wait. Using PlayerElo here could apply the
            // result a second time on top of the server's update.
            rating = RatingAfter(won, old, enemyPlayerElo);
            CmdSavePlayerEloOnServer(PlayerOnServerIndex, PlayerNickName, rating);
        }
    }
    CompleteLevel(won, match->GameType != MatchGameType::Mission, match->CallToArms);
    // Saved before the panel opens, so the booked result does not depend on the panel.
    Save();
    const auto shown = static_cast<std::int16_t>(rating);
    const float plus = static_cast<float>(rating) - static_cast<float>(old);
    OpenEndPanel("StartEndGame", [&](MatchMenu& menu) {
        if (won) menu.YouWin(match->OnlineMatch, shown, plus, match->publicMatch, match->GameType);
        else menu.YouLose(match->OnlineMatch, shown, plus, match->publicMatch, match->GameType == MatchGameType::Mission,
                          match->GameType);
    });
}

engine::Routine PlayerController::StartPveEndGame(bool win) {
    if (!win) LoserFilter();
    StopMusic();
    Play(win ? kWinSound : kLossSound);
    co_await engine::WaitForSeconds(kModeWait);
    const std::shared_ptr<Match> match = currentMatch.Get();
    // Without a match there is no game type to book under, so the sequence ends with no panel and
    // no save.
    if (!match) co_return;
    CompleteLevel(win, match->GameType != MatchGameType::Mission, match->CallToArms);
    OpenEndPanel("StartPveEndGame", [&](MatchMenu& menu) {
        if (win) menu.YouWin(match->OnlineMatch, 0, 0.f, match->publicMatch, match->GameType);
        else menu.YouLose(match->OnlineMatch, 0, 0.f, match->publicMatch, match->GameType == MatchGameType::Mission,
                          match->GameType);
    });
    Save();
}

engine::Routine PlayerController::StartPveEndGameEndless(std::uint16_t waveCount) {
    LoserFilter();
    StopMusic();
    // An endless run has no winning end, so the filter and the loss sound are used whatever the
    // wave count.
    Play(kLossSound);
    co_await engine::WaitForSeconds(kModeWait);
    CompleteEndlessLevel(waveCount);
    OpenEndPanel("StartPveEndGameEndless", [&](MatchMenu& menu) { menu.EndEndlessGame(waveCount); });
    Save();
}

engine::Routine PlayerController::StartPveEndGameBossRush(std::uint16_t waveCount, bool win) {
    StopMusic();
    if (win) {
        Play(kWinSound);
        // The mission and the achievement check are done before the wait, while the wave result is
        // booked after it. The reference to the match is used only up to that wait and must not be
        // carried across it.
        const std::shared_ptr<Match>& match = currentMatch.Get();
        if (DataStore::DataUser && match) DataStore::DataUser->CompleteMission(match->MatchMissionId);
        if (MatchAchievements* achievements = MatchAchievements::Instance()) achievements->CheckForAchievementQuests();
    } else {
        LoserFilter();
        Play(kLossSound);
    }
    co_await engine::WaitForSeconds(kModeWait);
    // The booking takes one more than the panel shows: with waveCount 4, CompleteBossRushLevel
    // gets 5 and EndEndlessGame gets 4.
    CompleteBossRushLevel(static_cast<std::uint16_t>(waveCount + 1), win);
    OpenEndPanel("StartPveEndGameBossRush", [&](MatchMenu& menu) { menu.EndEndlessGame(waveCount); });
    Save();
}

engine::Routine PlayerController::DrawMatch() {
    LoserFilter();
    StopMusic();
    Play(kLossSound);
    co_await engine::WaitForSeconds(kDrawWait);
    const std::shared_ptr<Match> match = currentMatch.Get();
    // A draw changes the record only by clearing the early-leave flag, so other kinds of match
    // skip the save. The panel calls below run in either case, and a missing match counts as not
    // online.
    if (match && match->publicMatch && match->OnlineMatch && DataStore::DataUser) {
        engine::Log::Info("Set leavingOnline match to false");
        DataStore::DataUser->LeaveOnlineMatch = false;
        Save();
    }
    DrawGame();
    OpenEndPanel("DrawMatch", [&](MatchMenu& menu) { menu.YouDraw(match && match->OnlineMatch); });
}

void PlayerController::DrawGame() {
    MatchMenu* menu = EndMenu();
    if (GameOverPanel* panel = menu ? menu->ManageGameOverPanel() : nullptr) panel->SetupDraw();
}

engine::Routine PlayerController::StartGuildWarEndGame(std::int16_t winnerCount, std::int16_t lostCount,
                                                       std::int16_t diamondsReward, std::int16_t coinsRewards,
                                                       bool fullReward) {
    // Equal counts are not a win: 2 to 1 is won, while 1 to 1 takes the loser's filter and sound.
    const bool won = lostCount < winnerCount;
    if (!won) LoserFilter();
    StopMusic();
    Play(won ? kWinSound : kLossSound);
    // Rewards are per fight won, and a lost war still pays for them: 50 coins a win and 1 win to 2
    // losses gives 50. The 16-bit operands are multiplied as int, so the product cannot overflow.
    const int coins = coinsRewards * winnerCount;
    const int diamonds = diamondsReward * winnerCount;
    co_await engine::WaitForSeconds(kModeWait);
    const std::shared_ptr<DataUser> user = DataStore::DataUser;
    if (won) {
        // A win without a lost fight also stores the guild's id in the automatic hero data. That
        // data has its own save call, separate from the player record saved at the end.
        if (lostCount <= 0) {
            if (GuildWarPanel* panel = GuildWarPanel::Instance()) panel->PerfectWin();
            if (GuildData && DataStore::AutomaticHeroConfigData) {
                DataStore::AutomaticHeroConfigData->LasGuildWin = GuildData->GuildId;
                DataStore::SaveHeroAutomaticData();
            }
        }
        // The epic chest needs both a win and fullReward, the same condition the panel receives as
        // its last argument.
        if (fullReward && user) ++user->CurrentEpicChests;
    }
    OpenEndPanel("StartGuildWarEndGame", [&](MatchMenu& menu) {
        menu.GuildWarEnd(won, winnerCount, lostCount, diamonds, coins, won && fullReward);
    });
    // Credited after the panel call, which has already been given the same amounts. OpenEndPanel
    // returns normally without a menu or after a std::exception, so the player is still paid.
    if (user) {
        user->Coins += coins;
        user->Diamonds += diamonds;
    }
    Save();
}

// Shows the result for ten seconds and then disconnects the spectator. The player record is not
// touched. Team 0 stands for a draw.
engine::Routine PlayerController::WatchEnd(std::uint16_t winnerTeam) {
    StopMusic();
    engine::Log::Info(winnerTeam == 0 ? std::string("The match watched ends in a draw")
                                      : "The match watched ends: team " + std::to_string(winnerTeam) + " wins");
    if (MatchDisplay* display = UiInGame.get()) display->ShowResult(winnerTeam);
    co_await engine::WaitForSeconds(kSpectatorLeavesAfter);
    LeaveNetwork();
}
