/*
 * Declares the achievement records and the walk over them. A visitor handed to
 * AchievementsDb::Fields receives the list, and one that descends into it receives each entry's
 * members by name and by mutable reference, so one walk can serve both filling and checking.
 */
#pragma once
// The achievement table. An entry's position is its id.

#include <cstdint>

#include "engine/core/Nullable.h"
#include "game/data/tables/Gem.h"

struct AchievementsDb {
    struct Achievement {
        engine::String AchievementDescription;  // translation key
        std::uint16_t AchievementId = 0;
        engine::String AchievementIcon;
        engine::List<std::uint16_t> QuestIdNeeds;
        engine::List<std::uint16_t> ItemsIdNeeds;
        int GoldNeeds = 0;
        int DiamondsNeeds = 0;
        std::uint16_t HonorNeeds = 0;
        std::uint16_t MaxHeroes = 0;  // owned heroes of level 45 or more
        std::uint16_t Heroes = 0;
        std::uint16_t WaveCount = 0;
        Gem::GemRarity GemRarity = Gem::GemRarity::Normal;
        std::uint16_t GemQuantity = 0;

        // A member without a call here is invisible to every visitor. The text becomes part of
        // EnumCheck's path: a bad rarity in the fourth entry is reported under
        // Achievements[3].GemRarity.
        template <class V>
        void Fields(V& v) {
            v("AchievementDescription", AchievementDescription);
            v("AchievementId", AchievementId);
            v("AchievementIcon", AchievementIcon);
            v("QuestIdNeeds", QuestIdNeeds);
            v("ItemsIdNeeds", ItemsIdNeeds);
            v("GoldNeeds", GoldNeeds);
            v("DiamondsNeeds", DiamondsNeeds);
            v("HonorNeeds", HonorNeeds);
            v("MaxHeroes", MaxHeroes);
            v("Heroes", Heroes);
            v("WaveCount", WaveCount);
            v("GemRarity", GemRarity);
            v("GemQuantity", GemQuantity);
        }
    };

    engine::List<Achievement> Achievements;

    template <class V>
    void Fields(V& v) {
        v("Achievements", Achievements);
    }
};
