/*
 * Switches the tavern's tabs and keeps the player's team as two lists of hero buttons, the team
 * and the box. ManageTavernMenu closes the other panels before it opens a tab, and closing the
 * team tab stores the team. Button taps end in TeamSelection::MoveToSelected or
 * MoveToNotSelectedList, which keep the lists, the Selected flags, the OnTeam count and the
 * buttons' parents in step. ManageTavernMenu::CurrentHeroSelected is shared: moves and marks write
 * it, and opening the team tab reads it to choose the button to mark. ShowHeroAvatar does not use
 * the buttons; it builds its bodies from the player's records.
 */
#include "game/heroes/Tavern.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/anim/HeroBody.h"
#include "engine/core/Application.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Templates.h"
#include "engine/gfx/BodyModel.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/DataUser.h"
#include "game/data/tables/Hero.h"
#include "game/heroes/HeroPanels.h"
#include "game/heroes/StatPreview.h"
#include "game/heroes/TavernTabs.h"

namespace {

void Show(const engine::Ptr<engine::GameObject>& g, bool shown) {
    if (auto* o = g.get()) o->SetActive(shown);
}

void ShowGroup(engine::ui::CanvasGroup* group, bool shown) {
    if (group) group->SetVisible(shown);
}

// Walks the list itself, not a copy, so f must not add or remove entries. Moving a button from
// inside f would invalidate the loop.
template <class F>
void EachButton(std::vector<engine::Ptr<HeroSelectButton>>& list, F f) {
    for (auto& b : list)
        if (auto* button = b.get()) f(*button);
}

// Returns a snapshot without the entries that read null. Callers can move buttons between the
// lists while they hold it, and its size is the team count that the limits are checked against.
std::vector<HeroSelectButton*> Alive(const std::vector<engine::Ptr<HeroSelectButton>>& list) {
    std::vector<HeroSelectButton*> out;
    for (auto& b : list)
        if (auto* button = b.get()) out.push_back(button);
    return out;
}

// Keeps the order of the remaining buttons, which matters because SetHeroTeam stores the team in
// list order.
void Remove(std::vector<engine::Ptr<HeroSelectButton>>& list, HeroSelectButton& button) {
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &button; }), list.end());
}

bool Contains(const std::vector<engine::Ptr<HeroSelectButton>>& list, const HeroSelectButton& button) {
    return std::any_of(list.begin(), list.end(), [&](const auto& p) { return p.get() == &button; });
}

}  // namespace

// --- the tavern screen -------------------------------------------------------------------------

int ManageTavernMenu::CurrentHeroSelected = 0;

// Without a player record or a party the selection keeps its earlier value.
void ManageTavernMenu::Start() {
    if (!DataStore::DataUser) return;
    auto party = DataStore::DataUser->GetHeroOnParty();
    if (!party.empty()) CurrentHeroSelected = party.front()->Index;
}

// Cancel steps back one level: from the tavern to the main menu, and from the main menu to the
// quit question.
void ManageTavernMenu::Update() {
    if (!engine::Input::GetButtonDown("Cancel")) return;
    engine::GameObject* menu = MainMenu.get();
    if (menu && menu->ActiveInHierarchy())
        ShowQuitPopUp();
    else
        GoToMainMenu();
}

void ManageTavernMenu::GoToTavern() {
    ShowGroup(TavernCanvasGroup.get(), true);
    // Both other panels are closed first, so the tavern opens on the team tab whichever tab was
    // showing before.
    if (auto* e = EquipRemoveWeapons.get()) e->ExitEquipmentPanel();
    if (auto* s = SkillsManager.get()) s->ExitEquipmentPanel();
    if (auto* t = TeamSelection.get()) t->ShowTeamSelection();
    Show(MainMenu, false);
}

void ManageTavernMenu::ShowTeamSelectionTab() {
    if (auto* e = EquipRemoveWeapons.get()) e->ExitEquipmentPanel();
    if (auto* s = SkillsManager.get()) s->ExitEquipmentPanel();
    if (auto* t = TeamSelection.get()) t->ShowTeamSelection();
}

void ManageTavernMenu::ShowEquipmentTab() {
    // This exit writes the team to the player's record, so it is stored before the equipment panel
    // opens.
    if (auto* t = TeamSelection.get()) t->ExitTeamSelection();
    if (auto* s = SkillsManager.get()) s->ExitEquipmentPanel();
    if (auto* e = EquipRemoveWeapons.get()) e->ChangeToEquipmentPanel();
}

void ManageTavernMenu::ShowSkillTab() {
    if (auto* e = EquipRemoveWeapons.get()) e->ExitEquipmentPanel();
    if (auto* t = TeamSelection.get()) t->ExitTeamSelection();
    // The shortcuts are loaded before the panel is switched in.
    if (auto* s = SelectSkillToShortcut.get()) s->LoadCurrentShortcutSkills();
    if (auto* s = SkillsManager.get()) s->ChangeToSkillPanel();
}

void ManageTavernMenu::GoToMainMenu() {
    Show(MainMenu, true);
    // Runs whichever tab was open. The lists outlive the tab, so coming from another tab just
    // stores the same team again.
    if (auto* t = TeamSelection.get()) t->ExitTeamSelection();
    if (auto* e = EquipRemoveWeapons.get()) e->ExitEquipmentPanel();
    ShowGroup(TavernCanvasGroup.get(), false);
}

void ManageTavernMenu::ShowQuitPopUp() { Show(QuitPopUp, true); }

void ManageTavernMenu::QuitApplication() { engine::Application::Quit(); }

// --- one hero button ---------------------------------------------------------------------------

void HeroSelectButton::SetHeroData(::HeroUnlocked& saved, const ::Hero& hero, ::TeamSelection& team) {
    // Kept by address: the catalogue's hero array must outlive the button and must not be
    // reallocated.
    Hero = &hero;
    _teamSelection = &team;
    ShowHero(saved, hero);
}

// The first tap marks the hero and shows its stats; a tap on a hero already marked moves it to the
// other list. ShowTeamSelection relies on this difference.
void HeroSelectButton::SelectButton() {
    ::TeamSelection* team = _teamSelection.get();
    if (!team) return;
    if (!IsMarked) {
        IsMarked = true;
        Show(Marked, true);
        CheckMobilityStatus();
        team->ShowHeroStats(*this);
        team->RemoveOtherMarks(*this);
    } else if (Selected) {
        team->MoveToNotSelectedList(*this);
    } else {
        AddToSelected();
    }
}

// Moves the hero at once, without needing the mark that SelectButton asks for first.
void HeroSelectButton::AddRemoveAction() {
    if (Selected) {
        if (auto* team = _teamSelection.get()) team->MoveToNotSelectedList(*this);
    } else {
        AddToSelected();
    }
}

void HeroSelectButton::AddToSelected() {
    ::TeamSelection* team = _teamSelection.get();
    if (!team) return;
    engine::Log::Info(team->MoveToSelected(*this) ? "Hero moved" : "Team full!!!");
}

void HeroSelectButton::AddToNotSelected() {
    if (auto* team = _teamSelection.get()) team->MoveToNotSelectedList(*this);
}

void HeroSelectButton::RemoveMark() {
    IsMarked = false;
    Show(Marked, false);
    Show(ToPartyImage, false);
    Show(ToStockImage, false);
}

// Chooses the arrow from the team's present size, so it has to run after the lists and Selected
// have changed. A team hero can leave from two heroes up, and a box hero can join while at most
// two are on the team. In the remaining cases, a lone team hero or a full team, both images stay
// as they are.
void HeroSelectButton::CheckMobilityStatus() {
    ::TeamSelection* team = _teamSelection.get();
    if (!team) return;
    const std::size_t n = Alive(team->HeroSelectedButtons).size();
    if (Selected && n >= 2) {
        Show(ToPartyImage, false);
        Show(ToStockImage, true);
    } else if (!Selected && n <= 2) {
        Show(ToPartyImage, true);
        Show(ToStockImage, false);
    }
}

void HeroSelectButton::UpdateHeroLevel() {
    // The record is looked up again: the player's list may have grown since the button was made.
    if (DataStore::DataUser) HeroUnlocked = DataStore::DataUser->GetHeroUnlocked(HeroIndex);
    if (auto* t = HeroLevel.get(); t && HeroUnlocked) t->SetText(std::to_string(HeroUnlocked->Level));
}

// --- the team tab ------------------------------------------------------------------------------

void TeamSelection::Start() {
    _canvasGroup = gameObject().GetComponent<engine::ui::CanvasGroup>();
    // Never below zero: a catalogue of 12 heroes gives 7, one of 4 gives 0.
    HeroBoxMaxHeroes = HeroDb ? std::max(0, HeroDb->Heroes.Count() - 5) : 0;
    AddHeroesToSelectionPanel();
}

void TeamSelection::AddHeroesToSelectionPanel() {
    // built_ is set only once the records and the catalogue are present, so a call made too early
    // can be repeated, while a second successful call cannot duplicate the buttons.
    if (built_ || !DataStore::DataUser || !HeroDb) return;
    built_ = true;
    auto& owned = DataStore::DataUser->UnlockedHeroes;
    UnlockedHeroes = owned.Count();
    for (::HeroUnlocked& hero : owned) {
        if (hero.Index >= HeroDb->Heroes.size()) {
            engine::Log::Warning(engine::Format("Tavern: owned hero {0} is not in the catalogue; left out", hero.Index));
            // Keeps the box count honest: an owned hero without a catalogue entry gets no button,
            // so it must not be counted.
            --UnlockedHeroes;
            continue;
        }
        engine::GameObject* made = engine::Templates::Instantiate(HeroButtonComponent, ContentTransform.get());
        auto* button = made ? made->GetComponent<HeroSelectButton>() : nullptr;
        if (!button) continue;
        made->SetName(engine::Format("Hero{0}", hero.Index));
        button->SetHeroData(hero, HeroDb->Heroes[hero.Index], *this);
        // Each button starts in the box; LoadTeam later moves the stored ones to the team.
        HeroToSelectButtons.emplace_back(button);
    }
}

// Loads the team on first showing, refreshes the levels, then marks the team hero matching
// CurrentHeroSelected, or the first one if none matches.
void TeamSelection::ShowTeamSelection() {
    if (!_teamLoaded) LoadTeam();
    EachButton(HeroSelectedButtons, [](HeroSelectButton& b) { b.UpdateHeroLevel(); });
    EachButton(HeroToSelectButtons, [](HeroSelectButton& b) { b.UpdateHeroLevel(); });
    ShowGroup(_canvasGroup.get(), true);
    auto team = Alive(HeroSelectedButtons);
    if (team.empty()) return;
    HeroSelectButton* current = team.front();
    for (HeroSelectButton* b : team)
        if (b->HeroIndex == ManageTavernMenu::CurrentHeroSelected) {
            current = b;
            break;
        }
    // Clearing the mark first makes SelectButton take its marking branch. With the mark left on
    // from the last visit, the call would move the hero into the box instead.
    current->RemoveMark();
    current->SelectButton();
}

// Replays the stored indices through MoveToSelected, so loading obeys the same limit of three as
// tapping. _teamLoaded stays false when there is no record or no button, and the next showing
// tries again.
void TeamSelection::LoadTeam() {
    if (!DataStore::DataUser) return;
    std::vector<std::uint16_t> stored(DataStore::DataUser->HeroesOnTeams.begin(), DataStore::DataUser->HeroesOnTeams.end());
    for (std::uint16_t index : stored) {
        HeroSelectButton* found = nullptr;
        for (HeroSelectButton* b : Alive(HeroToSelectButtons))
            if (b->HeroIndex == index) found = b;
        // A placed button has left the box list, so a repeated index finds nothing: with 4, 4, 7
        // stored, the second 4 is skipped and the team becomes 4 and 7.
        if (!found) {
            engine::Log::Warning(engine::Format("Tavern: stored team hero {0} is not owned or named twice; skipped", index));
            continue;
        }
        if (!MoveToSelected(*found)) engine::Log::Warning(engine::Format("Tavern: stored team hero {0} beyond three; skipped", index));
    }
    if (Alive(HeroSelectedButtons).empty()) {
        auto box = Alive(HeroToSelectButtons);
        if (box.empty()) return;  // no owned hero: nothing to load, nothing will be written
        engine::Log::Warning("Tavern: the stored team is empty; the first owned hero joins it");
        MoveToSelected(*box.front());
    }
    _teamLoaded = true;
}

void TeamSelection::ExitTeamSelection() {
    SetHeroTeam();
    ShowGroup(_canvasGroup.get(), false);
}

void TeamSelection::CompleteTeamCreation() {
    SetHeroTeam();
    ShowGroup(_canvasGroup.get(), false);
    Show(MainPanel, true);
}

// Stores the team's indices in list order, which is also the order the buttons were added.
void TeamSelection::SetHeroTeam() {
    if (!DataStore::DataUser) return;
    auto team = Alive(HeroSelectedButtons);
    if (team.empty()) {
        // Every match expects one to three heroes: a team list never loaded leaves the stored team.
        engine::Log::Warning("Tavern: no team formed yet; the stored team is kept");
        return;
    }
    engine::List<std::uint16_t> indices = engine::List<std::uint16_t>::Empty();
    for (HeroSelectButton* b : team) indices.push_back(b->HeroIndex);
    DataStore::DataUser->HeroesOnTeams = indices;
    DataStore::Save();
}

// Expects a button from the box, and returns false with nothing changed when three heroes are
// already on the team.
bool TeamSelection::MoveToSelected(HeroSelectButton& button) {
    if (Alive(HeroSelectedButtons).size() > 2) return false;
    button.Selected = true;
    Remove(HeroToSelectButtons, button);
    HeroSelectedButtons.emplace_back(&button);
    button.gameObject().SetParent(CurrentHeroTransform.get(), false);
    // Last among its siblings, so the shown order matches the list, where the button was also
    // appended.
    button.gameObject().SetSiblingIndex(button.gameObject().Parent() ? button.gameObject().Parent()->ChildCount() - 1 : 0);
    OnTeam += 1;
    UpdateInfo(OnTeam);
    button.CheckMobilityStatus();
    // Also runs for each hero LoadTeam places, so after loading, the last one placed is the
    // selection.
    ManageTavernMenu::CurrentHeroSelected = button.HeroIndex;
    return true;
}

// Refuses the last team hero and a button that is not on the team, so the team never drops to zero
// here.
void TeamSelection::MoveToNotSelectedList(HeroSelectButton& button) {
    if (Alive(HeroSelectedButtons).size() <= 1 || !Contains(HeroSelectedButtons, button)) {
        engine::Log::Info("You need al least one hero on team");
        return;
    }
    button.Selected = false;
    HeroToSelectButtons.emplace_back(&button);
    Remove(HeroSelectedButtons, button);
    button.gameObject().SetParent(ContentTransform.get(), false);
    button.gameObject().SetSiblingIndex(button.gameObject().Parent() ? button.gameObject().Parent()->ChildCount() - 1 : 0);
    OnTeam -= 1;
    UpdateInfo(OnTeam);
    // The check above required at least two heroes, so one remains and front() is valid.
    ManageTavernMenu::CurrentHeroSelected = Alive(HeroSelectedButtons).front()->HeroIndex;
    // Comes after the removal: from a team of three the count is now two, so the moved button gets
    // the arrow back to the team.
    button.CheckMobilityStatus();
}

void TeamSelection::MoveToTeamFromEmptySpace() {
    if (Alive(HeroSelectedButtons).size() > 2) return;
    // Returning right after the move limits this to one hero, the first marked one in the box.
    for (HeroSelectButton* b : Alive(HeroToSelectButtons))
        if (b->IsMarked) {
            MoveToSelected(*b);
            return;
        }
}

void TeamSelection::MoveToStockFromTeam() {
    if (Alive(HeroSelectedButtons).size() == 1) return;
    for (HeroSelectButton* b : Alive(HeroSelectedButtons))
        if (b->IsMarked) {
            MoveToNotSelectedList(*b);
            return;
        }
}

void TeamSelection::ShowHeroStats(HeroSelectButton& button) {
    // Looks the record up again before its level, index and skill points are read below.
    button.UpdateHeroLevel();
    if (!button.Hero || !button.HeroUnlocked || !HeroDb) return;
    if (auto* panel = HeroStatsInfo.get())
        panel->UpdateHeroGeneralInfo(button.Hero->HeroName.str(), button.HeroUnlocked->Level,
                                     HeroDb->Heroes[button.HeroUnlocked->Index].HeroClassInfo.str(),
                                     button.Hero->HeroTypeIcon.str(), button.HeroUnlocked->SkillsPoints);
    CalculateHeroSelectedCurrentStats(*button.HeroUnlocked);
    // Marking a box hero shows its stats but leaves the selection on a team hero.
    if (button.Selected) ManageTavernMenu::CurrentHeroSelected = button.HeroIndex;
}

void TeamSelection::CalculateHeroSelectedCurrentStats(const ::HeroUnlocked& hero) {
    auto* panel = HeroStatsInfo.get();
    if (!panel || !HeroDb || !DataStore::DataUser) return;
    StatPreview(*HeroDb, *DataStore::DataUser).ShowPlain(*panel, hero);
}

void TeamSelection::RemoveOtherMarks(HeroSelectButton& button) {
    auto unmark = [&](HeroSelectButton& b) {
        // Compares hero indices rather than addresses, so the button just marked keeps its mark.
        if (b.HeroIndex != button.HeroIndex) b.RemoveMark();
    };
    EachButton(HeroSelectedButtons, unmark);
    EachButton(HeroToSelectButtons, unmark);
}

// With 8 owned heroes, 3 on the team and a box size of 7, the texts read 5/7 and 3/3. Callers pass
// the OnTeam they have just changed.
void TeamSelection::UpdateInfo(int currentOnTeam) {
    if (auto* t = OnBoxText.get()) t->SetText(engine::Format("{0}/{1}", UnlockedHeroes - currentOnTeam, HeroBoxMaxHeroes));
    if (auto* t = OnTeamText.get()) t->SetText(engine::Format("{0}/{1}", OnTeam, 3));
}

// --- avatars -----------------------------------------------------------------------------------

void ShowHeroAvatar::Start() { InstantiateAllHero(); }

// Rebuilds from nothing: the old bodies are destroyed before the list is cleared, since the list
// is what finds them. The party order decides the place, so the first hero stands at
// HeroPosition[0].
void ShowHeroAvatar::InstantiateAllHero() {
    for (auto& body : HeroInScene)
        if (auto* g = body.get()) engine::Destroy(g);
    HeroInScene.clear();
    _heroOnParty.clear();
    if (!DataStore::DataUser) return;
    for (::HeroUnlocked* h : DataStore::DataUser->GetHeroOnParty()) _heroOnParty.push_back(*h);
    for (std::size_t p = 0; p < _heroOnParty.size(); ++p)
        InstantiateHero(_heroOnParty[p].Index, _heroOnParty[p].CurrentEquipWeapon, static_cast<int>(p));
}

void ShowHeroAvatar::InstantiateHero(int heroIndex, int weaponIndex, int position) {
    if (!HeroDb || heroIndex < 0 || heroIndex >= HeroDb->Heroes.Count()) return;
    if (position < 0 || static_cast<std::size_t>(position) >= HeroPosition.size() || !HeroPosition[position].get()) {
        engine::Log::Warning(engine::Format("Tavern: no avatar place {0}", position));
        return;
    }
    const ::Hero& hero = HeroDb->Heroes[heroIndex];
    const engine::Transform& place = HeroPosition[position]->transform();
    engine::GameObject* body = engine::Instantiate(hero.Hero3dAvatarPrefab.str(), place.Position(), place.Rotation());
    if (!body) return;
    // Recorded before the weapon is checked, so the next rebuild also removes a body left without
    // a weapon.
    HeroInScene.emplace_back(body);
    auto* mounts = body->GetComponent<HandleWeaponPosition>();
    // The hero still appears when its weapon cannot be resolved; only the weapon and the animator
    // setup are skipped.
    if (!mounts || !hero.WeaponDb.Table || weaponIndex < 0 || weaponIndex >= hero.WeaponDb->Weapons.Count()) {
        engine::Log::Warning(engine::Format("Tavern: weapon {0} of hero {1} is not in its table", weaponIndex, heroIndex));
        return;
    }
    const Weapon& w = hero.WeaponDb->Weapons[weaponIndex];
    // Creates the model at the mount's own position and rotation, then parents it there. A missing
    // mount is passed over silently.
    auto attach = [](const std::string& model, engine::GameObject* mount) {
        if (!mount) return;
        const engine::Transform& at = mount->transform();
        if (engine::GameObject* g = engine::Instantiate(model, at.Position(), at.Rotation())) g->SetParent(mount, true);
    };
    attach(w.Prefab.str(), mounts->WeaponPosition.get());
    if (w.Have2Weapons) attach(w.Prefab2.str(), mounts->WeaponPosition2.get());
    // Comes last, once the weapon models have been attached to their mounts.
    mounts->SetupWeaponAnimator();
}
