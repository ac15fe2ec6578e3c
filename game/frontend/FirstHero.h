#pragma once
// The new player's first hero: one starter at a time from the male and the female list, the
// pick made the whole team, the confirmation panel, and the local host 3 s later.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class GameNetworkManager;
class SetTranslationAtStart;
struct DataUser;
struct Hero;

namespace engine {
class GameObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

// Makes `hero` (catalogue position `heroIndex`) owned at level 1 with a new copy of weapon 0 of its
// class and only its start node of the tree; a start node that is a skill node also unlocks and
// equips that skill. The first choice and the hall's hire both add heroes this way. Returns the
// start skill, or -1 when the start node is no skill node. Saves nothing.
int GrantNewHero(DataUser& user, const Hero& hero, std::uint16_t heroIndex);

// A hero class's translated name and description.
class HeroTypeInfo : public engine::Component {
public:
    engine::Ptr<SetTranslationAtStart> HeroTypeTranslationScript;
    engine::Ptr<SetTranslationAtStart> HeroInfoTranslationScript;

    void UpdateClassType(const std::string& classType);
    // The class's key: its enumerator's name; a value without a name, its decimal digits (logged).
    static std::string ClassKey(int classType);
};

class SelectInitialHero : public engine::Component {
public:
    // --- fields, in declaration order ---
    int CurrentIndexOnList = 0;
    bool Male = true;
    engine::Ptr<engine::GameObject> MaleSprite, FemaleSprite;
    engine::Ptr<engine::ui::Image> HeroUnlockedImage;
    engine::Ptr<::HeroTypeInfo> HeroTypeInfo;
    // The shown hero's name and picture until the stat panels exist.
    engine::Ptr<engine::ui::Text> HeroNameText;
    engine::Ptr<engine::ui::Image> HeroImage;
    engine::Ptr<::GameNetworkManager> GameNetworkManager;
    std::vector<int> InitialsHeroIndexMale{7, 2, 4};
    std::vector<int> InitialsHeroIndexFemale{8, 3, 5};
    engine::Ptr<engine::GameObject> HeroUnlockedPanel;
    engine::Ptr<::HeroTypeInfo> HeroTypeInfoUnlockedPanel;
    engine::Ptr<engine::ui::Text> HeroUnlockedNameText;
    // What the hero screens add to the pick: the shown hero's and the chosen hero's stat panels.
    std::function<void(int heroIndex)> OnHeroShown, OnHeroUnlocked;

    void ShowHero(int heroIndex);
    void NextHero();
    void Back();
    void SetMaleFemaleHero();
    void SelectCurrentHeroToPlay();
    void UnlockNewHero(std::uint16_t heroSelectedIndex);
    void ShowHeroUnlockedPanel(int heroIndex);
    engine::Routine LoadNewScene();

    int ShownHero() const;
    bool Chosen() const { return chosen_; }

public:
    void Start() override;

private:
    const std::vector<int>& List() const { return Male ? InitialsHeroIndexMale : InitialsHeroIndexFemale; }
    bool chosen_ = false;
};
