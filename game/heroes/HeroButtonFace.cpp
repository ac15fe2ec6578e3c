/*
 * Puts an owned hero's name, level and portrait on the button and keeps a pointer to the record,
 * which must therefore outlive the button's use of it.
 */
#include "game/heroes/HeroButtonFace.h"

#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/records/HeroUnlocked.h"
#include "game/data/tables/Hero.h"

void HeroButtonFace::ShowHero(::HeroUnlocked& saved, const Hero& hero) {
    HeroUnlocked = &saved;
    HeroIndex = saved.Index;
    if (auto* t = HeroName.get()) t->SetText(hero.HeroName.str());
    if (auto* t = HeroLevel.get()) t->SetText(std::to_string(saved.Level));
    if (auto* i = HeroAvatar.get()) i->SpriteName = hero.HeroIcon.str();
}
