/*
 * Lets the player page through starter heroes, grants the chosen one and then starts the local
 * host. SelectInitialHero keeps one position that serves both the male and the female list, and
 * ShownHero turns it into a hero index for the display and the pick. A pick runs in a fixed order:
 * grant and save, confirmation panel, then a delayed start. HeroTypeInfo turns a class into
 * translation keys, and GrantNewHero changes the record but leaves saving to its caller.
 */
#include "game/frontend/FirstHero.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/SetTranslationAtStart.h"
#include "game/data/tables/GameData.h"
#include "game/net/connect/GameNetworkManager.h"

namespace {

// Gives null for an index outside the catalogue, -1 from ShownHero included, so callers need just
// one check. The pointer refers into the catalogue's own list and is not a copy.
const Hero* HeroAt(int index) {
    const auto& heroes = GameData::Current().HeroDB().Heroes;
    if (index < 0 || index >= static_cast<int>(heroes.size())) return nullptr;
    return &heroes[static_cast<std::size_t>(index)];
}

}  // namespace

std::string HeroTypeInfo::ClassKey(int classType) {
    using C = Hero::ClassType;
    switch (static_cast<C>(classType)) {
        case C::Squire: return "Squire";
        case C::Alchemist: return "Alchemist";
        case C::Knight: return "Knight";
        case C::Thief: return "Thief";
        case C::Sorcerer: return "Sorcerer";
        case C::Priest: return "Priest";
        case C::Archer: return "Archer";
        case C::Druid: return "Druid";
        case C::Warlock: return "Warlock";
        case C::Boss: return "Boss";
        case C::Paladin: return "Paladin";
        case C::Berserk: return "Berserk";
        case C::PaladinHoly: return "PaladinHoly";
        case C::Engineering: return "Engineering";
    }
    // The switch has no default, so a value that matches no case falls through to here. Value 99,
    // for instance, would give the key "99".
    engine::Log::Warning("Hero class " + std::to_string(classType) + " has no name; its digits are its key");
    return std::to_string(classType);
}

int GrantNewHero(DataUser& user, const Hero& hero, std::uint16_t h) {
    const int s = hero.StartSkillTreeSlot;
    // The hero is unlocked before the start node is examined, so a result of -1 still means that
    // the hero is owned; it only says that no skill came with it.
    user.UnlockHero(h, 1, 0, hero.WeaponDb.BdWeaponType, s);
    if (s < 0 || s >= static_cast<int>(hero.SkillTreeConfig.size())) return -1;
    const SkillSlotType& node = hero.SkillTreeConfig[static_cast<std::size_t>(s)];
    if (node.Type != SkillSlotType::SlotType::Skill) return -1;
    user.UnlockSkill(static_cast<std::uint16_t>(node.SkillIndex), h);
    user.SetHeroSkillOnActiveSkillList(static_cast<std::uint16_t>(node.SkillIndex), h);
    return node.SkillIndex;
}

void HeroTypeInfo::UpdateClassType(const std::string& classType) {
    if (auto* name = HeroTypeTranslationScript.get()) {
        name->KeyWord = classType;
        name->TranslateText();
    }
    if (auto* info = HeroInfoTranslationScript.get()) {
        // One class key serves both labels: "Knight" names the class and "KnightInfo" its
        // description, so the translations need both entries.
        info->KeyWord = classType + "Info";
        info->TranslateText();
    }
}

void SelectInitialHero::Start() {
    Male = true;
    if (List().empty()) return;
    // The position may come from the layout, so it is brought into the list first: with three
    // heroes, 7 becomes 2 and -1 becomes 0.
    CurrentIndexOnList = std::clamp(CurrentIndexOnList, 0, static_cast<int>(List().size()) - 1);
    ShowHero(List()[static_cast<std::size_t>(CurrentIndexOnList)]);
}

int SelectInitialHero::ShownHero() const {
    const auto& list = List();
    if (CurrentIndexOnList < 0 || CurrentIndexOnList >= static_cast<int>(list.size())) return -1;
    return list[static_cast<std::size_t>(CurrentIndexOnList)];
}

void SelectInitialHero::ShowHero(int heroIndex) {
    const Hero* hero = HeroAt(heroIndex);
    if (!hero) return;
    // Before "::" the language looks up only types and namespaces, so this reaches the class
    // although a member has the same name.
    if (auto* info = HeroTypeInfo.get()) info->UpdateClassType(HeroTypeInfo::ClassKey(static_cast<int>(hero->ClassHeroType)));
    if (auto* name = HeroNameText.get()) name->SetText(hero->HeroName.str());
    if (auto* image = HeroImage.get()) image->SpriteName = hero->HeroIcon.str();
    if (OnHeroShown) OnHeroShown(heroIndex);
}

void SelectInitialHero::NextHero() {
    int length = static_cast<int>(InitialsHeroIndexMale.size());
    if (length == 0) return;
    // Wraps round at the end: with three heroes, 2 is followed by 0, and Back goes from 0 to 2.
    CurrentIndexOnList = CurrentIndexOnList >= length - 1 ? 0 : CurrentIndexOnList + 1;
    ShowHero(ShownHero());
}

void SelectInitialHero::Back() {
    int length = static_cast<int>(InitialsHeroIndexMale.size());
    if (length == 0) return;
    CurrentIndexOnList = CurrentIndexOnList < 1 ? length - 1 : CurrentIndexOnList - 1;
    ShowHero(ShownHero());
}

void SelectInitialHero::SetMaleFemaleHero() {
    Male = !Male;
    if (auto* m = MaleSprite.get()) m->SetActive(Male);
    if (auto* f = FemaleSprite.get()) f->SetActive(!Male);
    // The position stays the same across the switch, so with the default lists position 1 changes
    // from hero 2 to hero 3.
    ShowHero(ShownHero());
}

void SelectInitialHero::SelectCurrentHeroToPlay() {
    // The first hero is given once: a second press while the host starts changes nothing.
    if (chosen_) return;
    int h = ShownHero();
    if (!HeroAt(h)) return;
    // Set only after the hero is known to exist, so a press with nothing valid on show does not
    // use up the single pick.
    chosen_ = true;
    UnlockNewHero(static_cast<std::uint16_t>(h));
    ShowHeroUnlockedPanel(h);
    StartCoroutine(LoadNewScene());
}

void SelectInitialHero::UnlockNewHero(std::uint16_t h) {
    const Hero* hero = HeroAt(h);
    if (!hero || !DataStore::DataUser) return;
    DataUser& user = *DataStore::DataUser;
    GrantNewHero(user, *hero, h);
    // The team list is replaced, not extended, which leaves the new hero as its sole member.
    user.HeroesOnTeams = engine::List<std::uint16_t>{h};
    DataStore::Save();
}

void SelectInitialHero::ShowHeroUnlockedPanel(int heroIndex) {
    const Hero* hero = HeroAt(heroIndex);
    if (!hero) return;
    if (auto* image = HeroUnlockedImage.get()) image->SpriteName = hero->HeroIcon.str();
    if (auto* name = HeroUnlockedNameText.get()) name->SetText(hero->HeroName.str());
    if (auto* info = HeroTypeInfoUnlockedPanel.get())
        info->UpdateClassType(HeroTypeInfo::ClassKey(static_cast<int>(hero->ClassHeroType)));
    if (OnHeroUnlocked) OnHeroUnlocked(heroIndex);
    if (auto* panel = HeroUnlockedPanel.get()) panel->SetActive(true);
}

engine::Routine SelectInitialHero::LoadNewScene() {
    co_await engine::WaitForSeconds(3.f);
    // The manager is looked up after the wait, since it may have gone in those three seconds.
    if (auto* manager = GameNetworkManager.get()) {
        if (!manager->StartHost()) engine::Log::Error("The local game could not be started");
    }
}
