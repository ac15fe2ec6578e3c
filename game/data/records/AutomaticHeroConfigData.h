#pragma once
// The automatic-cast switches of the player's heroes, the two conditions that suppress automatic
// casting, the heroes chosen for the coming guild-war attack, the perfect guild win still to be
// reported and the guild last selected on the board. Local to the device; the operations change
// memory only and the caller saves.

#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Nullable.h"
#include "game/data/records/GuildData.h"

struct AutomaticSkill {
    int SkillIndex = 0;
    bool Automatic = false;

    template <class V>
    void Fields(V& v) {
        v("SkillIndex", SkillIndex);
        v("Automatic", Automatic);
    }

    bool operator==(const AutomaticSkill&) const = default;
};

struct AutomaticHero {
    int HeroIndex = 0;
    bool AutomaticOnSelect = false;
    engine::List<AutomaticSkill> AutomaticSkills;

    template <class V>
    void Fields(V& v) {
        v("HeroIndex", HeroIndex);
        v("AutomaticOnSelect", AutomaticOnSelect);
        v("AutomaticSkills", AutomaticSkills);
    }

    bool operator==(const AutomaticHero&) const = default;
};

// Team t of the attack is HeroIndex[t * GuildWarHeroSlot] up to HeroIndex[(t + 1) * GuildWarHeroSlot - 1].
struct HeroesOnGuildWar {
    int GuildWarId = 0;
    int GuildWarHeroSlot = 0;
    engine::List<int> HeroIndex;

    template <class V>
    void Fields(V& v) {
        v("GuildWarId", GuildWarId);
        v("GuildWarHeroSlot", GuildWarHeroSlot);
        v("HeroIndex", HeroIndex);
    }

    bool operator==(const HeroesOnGuildWar&) const = default;
};

struct AutomaticHeroConfigData {
    static constexpr std::string_view TypeName = "AutomaticHeroConfigData";

    bool NotActivateOnSelected = false;
    bool NotActivateOnMovement = false;
    engine::List<AutomaticHero> AutomaticHeroes;
    std::optional<HeroesOnGuildWar> HeroesOnGuildWars;
    std::int16_t LasGuildWin = 0;
    std::optional<GuildData> CurrentGuildSelected;

    template <class V>
    void Fields(V& v) {
        v("NotActivateOnSelected", NotActivateOnSelected);
        v("NotActivateOnMovement", NotActivateOnMovement);
        v("AutomaticHeroes", AutomaticHeroes);
        v("HeroesOnGuildWars", HeroesOnGuildWars);
        v("LasGuildWin", LasGuildWin);
        v("CurrentGuildSelected", CurrentGuildSelected);
    }

    bool operator==(const AutomaticHeroConfigData&) const = default;

    void ActiveAutomaticSkill(int heroIndex, int skillIndex, bool active);
    bool IsAutomaticSkillActive(int heroIndex, int skillIndex) const;
    // Replaces the previous choice.
    void AddHeroesOnGuildWar(engine::List<int> heroesIndex, int teamHeroesSlot, int guildIndex);
};
