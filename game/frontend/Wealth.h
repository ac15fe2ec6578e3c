#pragma once
// The player's wealth as the menus show it: the currency header and the client's one league rule
// and team level, which every screen that needs them calls.

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/net/screens/LobbyBoards.h"
#include "game/net/screens/ScreenSlot.h"

namespace engine::ui {
class Text;
}

namespace Leagues {
// The league of an honor value: 2200 and above 4, 1500 3, 1000 2, 500 1, else 0.
std::uint16_t Of(int honorPoints);
// The league a ranked search announces: the best honor's league with a top of 3.
std::uint16_t MaxOf(int maxHonorPoints);
// The honor the next league starts at; 0 at the top league.
int NextThreshold(int honorPoints);
}  // namespace Leagues

// The highest level among the owned heroes of the player's team; 0 without a team.
std::uint16_t TeamLevel();

// The coin and diamond achievements, checked after every redraw of the header; absent until the
// achievements exist.
class CoinDiamondAchievements : public Installed<CoinDiamondAchievements> {
public:
    virtual ~CoinDiamondAchievements() = default;
    virtual void CheckForAchievementCoinDiamonds() = 0;
};

class ShowEconomyStats : public engine::Component, public EconomyHeader {
public:
    engine::Ptr<engine::ui::Text> HonorPoints, GoldPointsPoints, DiamondsPoints, EnergyPoints;
    static ShowEconomyStats* ShowEconomyStatsInstance() { return instance_.get(); }

    void UpdateEconomy() override;
    void UseEnergy();
    static std::string CalculateHonorPoint();
    static std::string EnergyText(int energy);

public:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static inline engine::Ptr<ShowEconomyStats> instance_;
};
