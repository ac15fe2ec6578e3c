#pragma once
// The team's hero buttons that the equipment and skill tabs share: one button per team hero in
// team order (the rest hidden), the "{0}/{1}" counter, and the button of the tavern's current hero.

#include <vector>

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/DataUser.h"
#include "game/data/tables/Hero.h"
#include "game/heroes/Tavern.h"

namespace TeamButtons {

template <class T>
std::vector<T*> Alive(const std::vector<engine::Ptr<T>>& list) {
    std::vector<T*> out;
    for (auto& p : list)
        if (T* t = p.get()) out.push_back(t);
    return out;
}

// Fills the buttons from the stored team; a team hero not owned gets no button.
template <class Button, class Owner>
void Fill(const std::vector<engine::Ptr<Button>>& list, const HeroDB& db, Owner& owner, engine::ui::Text* counter,
          const char* tab) {
    DataUser& user = *DataStore::DataUser;
    auto buttons = Alive(list);
    for (Button* b : buttons) {
        b->gameObject().SetActive(false);
        b->HeroUnlocked = nullptr;
    }
    std::size_t next = 0;
    for (std::uint16_t index : user.HeroesOnTeams) {
        HeroUnlocked* owned = user.GetHeroUnlocked(index);
        if (!owned || index >= db.Heroes.size()) {
            engine::Log::Warning(engine::Format("{0}: team hero {1} is not owned; no button", tab, index));
            continue;
        }
        if (next >= buttons.size()) break;
        buttons[next]->SetHeroData(*owned, db.Heroes[index], owner);
        buttons[next]->gameObject().SetActive(true);
        ++next;
    }
    if (counter) counter->SetText(engine::Format("{0}/{1}", user.HeroesOnTeams.Count(), 3));
}

// The shown button of the tavern's current hero; the first shown one when that hero is off the team.
template <class Button>
Button* Current(const std::vector<engine::Ptr<Button>>& list, const char* tab) {
    Button* first = nullptr;
    for (Button* b : Alive(list)) {
        if (!b->gameObject().ActiveSelf()) continue;
        if (b->HeroIndex == ManageTavernMenu::CurrentHeroSelected) return b;
        if (!first) first = b;
    }
    if (first)
        engine::Log::Warning(engine::Format("{0}: hero {1} is not on the team; the first team hero is shown", tab,
                                            ManageTavernMenu::CurrentHeroSelected));
    return first;
}

// The button's hero is owned (the very record) and on the team.
template <class Button>
bool OnTeam(const Button& button, const HeroDB& db) {
    DataUser* user = DataStore::DataUser.get();
    return user && button.HeroUnlocked && user->GetHeroUnlocked(button.HeroIndex) == button.HeroUnlocked &&
           user->HeroesOnTeams.Contains(button.HeroIndex) && button.HeroUnlocked->Index < db.Heroes.size();
}

}  // namespace TeamButtons
