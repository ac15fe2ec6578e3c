#pragma once
// What the match display reports of a result: the end-of-match panel's title, rewards, stars and
// the waves or bosses reached, and the pop-up of the reward each cleared wave booked. Both show
// what the match end already booked; the panel itself books only a won boss rush's epic chest.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/net/screens/MatchDisplay.h"

class SetTranslationAtStart;
namespace engine {
class GameObject;
}
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

class ManageGameOverPanel : public engine::Component, public GameOverPanel {
public:
    engine::Ptr<SetTranslationAtStart> GameOverText;
    std::vector<engine::Ptr<engine::ui::Image>> StarsImages;
    std::string Star = "star/full";
    std::string ShadowStar = "star/empty";
    engine::Ptr<engine::ui::Text> CoinsRewards, DiamondsRewards, ChestRewards, EpicChestRewards;
    engine::Ptr<engine::GameObject> WaveGameObject;
    engine::Ptr<engine::ui::Text> WaveCount;
    engine::Ptr<SetTranslationAtStart> WaveText;
    engine::Ptr<engine::GameObject> BossRushRewards;

    void SetupGameOverPanel(bool pvp, bool winner, int coins, int diamonds, int chest, int epicChest,
                            int startsCount) override;
    void SetupWaveEnd(std::uint16_t waveCount, int coins, int diamonds) override;
    void SetupRushBossWinEnd(std::uint16_t waveCount, int coins, int diamonds, bool winner) override;
    void SetupDraw() override;
    // A guild-war title with no rewards; the layout may use it, no code calls it.
    void SetupGuildWard(bool winner);

private:
    void Title(engine::Ptr<SetTranslationAtStart>& label, const char* key);
    void LightStars(int count);
    void HideCurrencyRows();
};

class EndlessRewards : public engine::Component {
public:
    static constexpr float kShown = 9.f;

    engine::Ptr<engine::ui::Text> GoldText, DiamondText, ChestText;
    engine::Ptr<engine::GameObject> Panel;

    void SetPlayerRewards(int gold, int diamond, int chest);
    void ActivePlayerRewards(bool active);
    engine::Routine DeactivateRewards();
};
