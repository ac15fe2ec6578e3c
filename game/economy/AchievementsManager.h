#pragma once
// The achievements: the rule tests run by the code that changes the value tested, the unlock
// list in the player record, the toast shown for 9 s after the latest unlock, and the rows of the
// achievements panel. The first manager is the live one; a second copy stays inert.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "game/data/tables/Achievements.h"

class AchievementsManager {
public:
    static constexpr float kToastSeconds = 9.f;

    explicit AchievementsManager(const AchievementsDb& table);
    ~AchievementsManager();
    AchievementsManager(const AchievementsManager&) = delete;
    AchievementsManager& operator=(const AchievementsManager&) = delete;

    // The live manager, or null.
    static AchievementsManager* Instance();
    // False for a copy made while another manager was live: it does nothing.
    bool Live() const { return Instance() == this; }

    bool AchievementComplete(std::uint16_t id) const;
    // Appends and announces; does not save. An id outside the table is logged and ignored.
    void UnlockAchievement(std::uint16_t id);
    void LaunchAchievementUi(std::uint16_t id);

    void CheckForAchievementCoinDiamonds();  // saves after each unlock
    void CheckForAchievementQuests();
    void CheckForAchievementWaveCount(int waveCount);
    void CheckForHeroLevels();
    void CheckForHeroQuantity();
    void CheckForHonor();
    // A gem of `rarity` was just obtained.
    void CheckForGem(Gem::GemRarity rarity);

    // The developer key "o": refreshes the header (which runs the coin and diamond test) and
    // saves; ignored while a text field has focus.
    void DeveloperKey(bool textFieldHasFocus);

    // Steps the toast's hide timer.
    void Update(float deltaSeconds);

    struct Toast {
        bool Shown = false;
        std::uint16_t Id = 0;
        std::string Icon;
        std::string Text;
    };
    const Toast& CurrentToast() const { return toast_; }

    const AchievementsDb& Table() const { return table_; }

private:
    template <class Rule>
    void Walk(Rule rule, bool saveAfterUnlock = false);
    bool InTable(std::uint16_t id) const;

    const AchievementsDb& table_;
    Toast toast_;
    float hideIn_ = 0.f;
};

// One achievement row of the panel, and the toast's look.
struct AchievementRow {
    std::uint16_t Id = 0;
    std::string Icon;
    std::string Text;
    bool Unlocked = false;
    engine::Color TextColor;
    engine::Color IconTint;  // opaque white unlocked, opaque black locked
};

struct AchievementColors {
    engine::Color ActiveColor{1.f, 0.84f, 0.35f, 1.f};
    engine::Color DeactivateColor{0.55f, 0.55f, 0.6f, 1.f};
};

// SetupAchievementComponent/ActiveAchievement of one row.
AchievementRow SetupAchievementRow(const AchievementsDb::Achievement& a, bool unlocked, const AchievementColors& colors);

// FillAchievements: the rows in the order they stand after each unlocked row moved to the top as
// it was set up: unlocked rows first, the highest position first, locked rows in table order.
std::vector<AchievementRow> FillAchievements(const AchievementsManager& manager, const AchievementColors& colors = {});
