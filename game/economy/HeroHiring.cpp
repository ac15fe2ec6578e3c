/*
 * Decides which heroes may be hired and carries out a hire on the player's record. Offers, Price
 * and Hire all read the number of owned heroes, so each hire can change both the next list and the
 * next price. Hire checks the hero again, takes the diamonds first, and only then changes heroes,
 * team and shortcuts, saving once at the end.
 */
#include "game/economy/HeroHiring.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/DataUser.h"
#include "game/data/tables/Hero.h"
#include "game/economy/AchievementsManager.h"
#include "game/economy/Purse.h"
#include "game/frontend/FirstHero.h"

namespace {
// The second-hire offers by the starter: the two archers' list, and everyone else's.
const std::vector<int> kArcherStarters{7, 8};
// Catalogue indices. Offers still filters them, so an owned or unhireable entry drops out.
const std::vector<int> kArcherOffers{0, 9, 16};
const std::vector<int> kOtherOffers{1, 6, 14, 15};
}  // namespace

bool HeroHiring::Owned(int hero) const {
    return std::any_of(user_.UnlockedHeroes.begin(), user_.UnlockedHeroes.end(),
                       [hero](const HeroUnlocked& h) { return h.Index == hero; });
}

bool HeroHiring::Hireable(int hero) const {
    return hero >= 0 && hero < heroes_.Heroes.Count() && !heroes_.Heroes[static_cast<std::size_t>(hero)].CantBeHire;
}

std::vector<int> HeroHiring::Offers(engine::RandomSource& random) const {
    std::vector<int> offers;
    for (int i = 0; i < heroes_.Heroes.Count(); ++i)
        if (Hireable(i) && !Owned(i)) offers.push_back(i);
    // Shuffles in place from the end: k is drawn from the n entries still open, and the chosen one
    // moves to the last of them.
    for (int n = static_cast<int>(offers.size()); n > 1;) {
        const int k = random.Range(0, n);
        --n;
        std::swap(offers[static_cast<std::size_t>(n)], offers[static_cast<std::size_t>(k)]);
    }
    const int owned = user_.UnlockedHeroes.Count();
    if (owned == 1) {
        std::vector<int> healers;
        for (int h : offers)
            if (heroes_.Heroes[static_cast<std::size_t>(h)].HeroInitialStats.IsHealer) healers.push_back(h);
        if (!healers.empty()) return healers;
        engine::Log::Warning("Hire: no healer to offer to a player with one hero; offering every hero");
    } else if (owned == 2) {
        // The starter is taken to be the first entry of UnlockedHeroes, so the order of that list
        // matters.
        const int starter = user_.UnlockedHeroes[0].Index;
        const bool archer = std::find(kArcherStarters.begin(), kArcherStarters.end(), starter) != kArcherStarters.end();
        std::vector<int> fixed;
        for (int h : archer ? kArcherOffers : kOtherOffers)
            if (Hireable(h) && !Owned(h)) fixed.push_back(h);
        return fixed;
    }
    return offers;
}

int HeroHiring::Price() const { return Price(user_.UnlockedHeroes.Count()); }

bool HeroHiring::AllHeroAreUnlocked() const {
    int owned = 0, hireable = 0;
    for (int i = 0; i < heroes_.Heroes.Count(); ++i) {
        if (!Hireable(i)) continue;
        ++hireable;
        // Owned heroes that cannot be hired are skipped above, so they do not upset the
        // comparison.
        owned += Owned(i);
    }
    return owned == hireable;
}

HireOutcome HeroHiring::Hire(int hero) {
    if (!Hireable(hero) || Owned(hero)) return HireOutcome::NotOffered;
    Purse purse(user_);
    // Nothing has been changed yet, so a refusal leaves the record as it was. The price must be
    // read before GrantNewHero adds to the count: with three heroes owned it is 60, afterwards 80.
    if (!purse.SpendDiamonds(Price())) return HireOutcome::NotEnoughDiamonds;
    const auto h = static_cast<std::uint16_t>(hero);
    const int skill = GrantNewHero(user_, heroes_.Heroes[static_cast<std::size_t>(hero)], h);
    std::vector<std::uint16_t> team;
    for (HeroUnlocked* member : user_.GetHeroOnParty()) team.push_back(member->Index);
    // The hero joins only a team of two or fewer, so this step never makes it larger than three.
    if (team.size() <= 2) {
        team.push_back(h);
        user_.HeroesOnTeams = engine::List<std::uint16_t>(team);
        if (user_.UnlockedHeroes.Count() > 1 && skill >= 0) {
            auto& shortcuts = user_.ShortcutSkills;
            // With fewer than two shortcuts one is set through the record; otherwise the first
            // empty one, marked by skill -1, is reused, and with none empty the shortcuts stay
            // unchanged.
            if (shortcuts.Count() < 2) {
                user_.SetShortcutSkill(ShortcutSkill(hero, skill));
            } else {
                auto empty = std::find_if(shortcuts.begin(), shortcuts.end(),
                                          [](const ShortcutSkill& s) { return s.SkillIndex == -1; });
                if (empty != shortcuts.end()) *empty = ShortcutSkill(hero, skill);
            }
        }
    }
    if (AchievementsManager* a = AchievementsManager::Instance()) a->CheckForHeroQuantity();
    SaveAndShowEconomy();
    return HireOutcome::Hired;
}
