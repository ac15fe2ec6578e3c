/*
 * Shows the player's owned heroes as a row of existing buttons and passes the chosen one to the
 * shop. LoadHeroOnGuild binds the buttons to the owned records in order; a click then goes from
 * the button to the list's SelectHero, which moves the mark and has the shop show the stats.
 * Buttons keep pointers into UnlockedHeroes, so the list must be loaded again after that list
 * changes.
 */
#include "game/economy/ShopHeroes.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/DataUser.h"
#include "game/data/tables/Hero.h"
#include "game/economy/BazaarController.h"

void HeroOnShopButton::SetHeroData(::HeroUnlocked& saved, const Hero& hero, ManageHeroOnGuild& list) {
    HeroUnlocked = &saved;
    HeroIndex = saved.Index;
    if (auto* t = HeroName.get()) t->SetText(hero.HeroName.str());
    if (auto* t = HeroLevel.get()) t->SetText(std::to_string(saved.Level));
    if (auto* i = HeroAvatar.get()) i->SpriteName = hero.HeroIcon.str();
    _manageHeroOnGuild = &list;
}

void HeroOnShopButton::SelectHero() {
    if (auto* l = _manageHeroOnGuild.get()) l->SelectHero(*this);
}

void ManageHeroOnGuild::LoadHeroOnGuild() {
    DataUser* user = DataStore::DataUser.get();
    const int owned = user ? user->UnlockedHeroes.Count() : 0;
    const int catalogue = HeroDb ? HeroDb->Heroes.Count() : 0;
    if (auto* t = HeroOnGuildText.get()) t->SetText(engine::Format("{0}/{1}", owned, catalogue - 5));
    // All buttons are hidden first, so those the loop below skips or never reaches stay hidden.
    for (auto& b : CurrentHeroes)
        if (auto* button = b.get()) button->gameObject().SetActive(false);
    if (!user || !HeroDb) return;
    for (int i = 0; i < owned && i < static_cast<int>(CurrentHeroes.size()); ++i) {
        ::HeroUnlocked& h = user->UnlockedHeroes[static_cast<std::size_t>(i)];
        auto* button = CurrentHeroes[static_cast<std::size_t>(i)].get();
        // A record whose index is outside the catalogue leaves its button hidden; later heroes do
        // not move up.
        if (!button || h.Index >= HeroDb->Heroes.size()) continue;
        button->SetHeroData(h, HeroDb->Heroes[h.Index], *this);
        button->gameObject().SetActive(true);
        if (auto* m = button->Mark.get()) m->SetActive(false);
        button->Selected = false;
    }
}

void ManageHeroOnGuild::SelectHero(HeroOnShopButton& chosen) {
    for (auto& b : CurrentHeroes) {
        auto* button = b.get();
        if (!button) continue;
        // Comparing addresses leaves one button selected at most and clears the earlier choice in
        // the same pass.
        button->Selected = button == &chosen;
        if (auto* m = button->Mark.get()) m->SetActive(button->Selected);
    }
    if (auto* s = ShopController.get()) s->ShowHeroSelectedStats(chosen);
}

HeroOnShopButton* ManageHeroOnGuild::FirstHero() const {
    for (auto& b : CurrentHeroes)
        if (auto* button = b.get(); button && button->gameObject().ActiveSelf() && button->HeroUnlocked) return button;
    return nullptr;
}
