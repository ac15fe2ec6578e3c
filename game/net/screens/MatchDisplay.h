#pragma once
// What the owning client's match start and end use of the match displays, the music player and
// the interface sounds.

#include <cstdint>

#include "game/net/screens/ScreenSlot.h"

class Player;
class PlayerController;

// The end-of-match panel; pays nothing itself.
class GameOverPanel {
public:
    virtual ~GameOverPanel() = default;
    virtual void SetupDraw() = 0;
    virtual void SetupGameOverPanel(bool pvp, bool winner, int coins, int diamonds, int chest, int epicChest,
                                    int startsCount) = 0;
    virtual void SetupRushBossWinEnd(std::uint16_t waveCount, int coins, int diamonds, bool winner) = 0;
    virtual void SetupWaveEnd(std::uint16_t waveCount, int coins, int diamonds) = 0;
};

// The owner's match display.
class MatchMenu {
public:
    virtual ~MatchMenu() = default;
    virtual void ActiveCanvasGroup(bool active) = 0;
    // The display's controls made invisible and inert, and nothing else (between guild-war fights).
    virtual void HidePlayerUi() {}
    virtual void EndEndlessGame(std::uint16_t waveCount) = 0;
    virtual void GuildWarEnd(bool winner, std::int16_t winnerCount, std::int16_t lostCount, int diamonds, int coins,
                             bool fullReward) = 0;
    virtual void SetWaveReward(int gold, int diamond, int chest) = 0;
    virtual void UpdateEnemyCount(int currentEnemy, int enemyTotal) = 0;
    virtual void UpdateWaveCount(std::uint16_t currentWave) = 0;
    virtual void YouDraw(bool isOnline) = 0;
    virtual void YouLose(bool onlineMatch, std::int16_t currentHonor, float plusHonor, bool publicMatch, bool pveMatch,
                         int matchType) = 0;
    virtual void YouWin(bool onlineMatch, std::int16_t currentHonor, float plusHonor, bool publicMatch,
                        int matchType) = 0;
    // Null when the display has none.
    virtual GameOverPanel* ManageGameOverPanel() = 0;
};

// The component that builds the owner's match display or the spectator display, held by the
// player object.
class MatchDisplay {
public:
    virtual ~MatchDisplay() = default;
    virtual void InstantiateGameUi() = 0;
    virtual void InstantiateGameUiGuildWar() = 0;
    virtual void InstantiateGameUiObserver() = 0;
    // The owner's match display once made, else null.
    virtual MatchMenu* InGameMenuUi() = 0;
    // The spectator display: the winning team of the match watched, 0 for a draw.
    virtual void ShowResult(std::uint16_t winnerTeam) { (void)winnerTeam; }
    // The party's selection, in this order on the owner's display: the hero's button marked and
    // the others not, its skill bar, its potion button. The spectator display only marks.
    virtual void SetHeroMarked(Player& hero) { (void)hero; }
    virtual void SetCurrentHeroSkills(Player& hero) { (void)hero; }
    virtual void SetCurrentHeroPotion(Player& hero) { (void)hero; }
    virtual void SetHeroMarkedObserver(Player& hero) { (void)hero; }
};

// The colour filter of a lost match on the player's party camera.
class DefeatFilter : public Installed<DefeatFilter> {
public:
    virtual ~DefeatFilter() = default;
    virtual void SetLoserFilter(PlayerController& player) = 0;
};

// The guild-war panel of the match display.
class GuildWarPanel : public Installed<GuildWarPanel> {
public:
    virtual ~GuildWarPanel() = default;
    // The mark of a war won without a lost fight.
    virtual void PerfectWin() = 0;
    // The score between two fights: the title of the fight just decided, the counter row shown
    // exactly when `active`.
    virtual void ActiveCounterPanel(bool active, bool win) { (void)active, (void)win; }
    virtual void SetCounter(int winner, int lost) { (void)winner, (void)lost; }
    // Out of sight again: a new fight's display starts without it.
    virtual void HidePanel() {}
    // The war's end panel: the result, the rewards and the fights won and lost.
    virtual void ActiveEndPanel(bool winner, int diamonds, int coins, bool fullReward, std::int16_t winnerCount,
                                std::int16_t lostCount) {
        (void)winner, (void)diamonds, (void)coins, (void)fullReward, (void)winnerCount, (void)lostCount;
    }
};

// The achievement tests a match's end runs; nothing is tested until they are installed.
class MatchAchievements : public Installed<MatchAchievements> {
public:
    virtual ~MatchAchievements() = default;
    virtual void CheckForAchievementQuests() = 0;
    virtual void CheckForAchievementWaveCount(int waveCount) = 0;
    virtual void CheckForHonor() = 0;
};

// The persistent music player.
class MusicPlayer : public Installed<MusicPlayer> {
public:
    virtual ~MusicPlayer() = default;
    virtual void SoundStop() = 0;
    virtual void StartMusicManually() = 0;
};

// The interface sounds: 4 is the win sound, 5 the loss sound.
class InterfaceSound : public Installed<InterfaceSound> {
public:
    virtual ~InterfaceSound() = default;
    virtual void PlaySound(int index) = 0;
};
