/*
 * Keeps the automatic-cast switches in nested lists, searched first by hero index and then by
 * skill index, with the first match deciding. Writing adds the hero or skill entry that is
 * missing, while reading counts a missing one as off and adds nothing. The guild-war choice is
 * held apart from the switches.
 */
#include "game/data/records/AutomaticHeroConfigData.h"

#include <utility>

void AutomaticHeroConfigData::ActiveAutomaticSkill(int heroIndex, int skillIndex, bool active) {
    for (AutomaticHero& hero : AutomaticHeroes) {
        if (hero.HeroIndex != heroIndex) continue;
        for (AutomaticSkill& skill : hero.AutomaticSkills) {
            if (skill.SkillIndex == skillIndex) {
                skill.Automatic = active;
                return;
            }
        }
        // Switching off a skill without an entry still adds one, which then reads the same as no
        // entry.
        hero.AutomaticSkills.Add(AutomaticSkill{skillIndex, active});
        return;
    }
    AutomaticHero hero;
    hero.HeroIndex = heroIndex;
    hero.AutomaticOnSelect = false;
    hero.AutomaticSkills.Add(AutomaticSkill{skillIndex, active});
    AutomaticHeroes.Add(std::move(hero));
}

bool AutomaticHeroConfigData::IsAutomaticSkillActive(int heroIndex, int skillIndex) const {
    for (const AutomaticHero& hero : AutomaticHeroes) {
        if (hero.HeroIndex != heroIndex) continue;
        for (const AutomaticSkill& skill : hero.AutomaticSkills) {
            if (skill.SkillIndex == skillIndex) return skill.Automatic;
        }
        return false;
    }
    return false;
}

void AutomaticHeroConfigData::AddHeroesOnGuildWar(engine::List<int> heroesIndex, int teamHeroesSlot,
                                                   int guildIndex) {
    HeroesOnGuildWar choice;
    choice.GuildWarId = guildIndex;
    choice.GuildWarHeroSlot = teamHeroesSlot;
    choice.HeroIndex = std::move(heroesIndex);
    HeroesOnGuildWars = std::move(choice);
}
