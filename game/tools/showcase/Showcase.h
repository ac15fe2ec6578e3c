#pragma once
// The showcase components: a hero carousel, a weapon catalogue, a key-driven switch between
// objects and a key-driven row layout. They read the data tables and never touch the player's
// progress; nothing in the game uses them.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/LayerMask.h"
#include "game/data/tables/Hero.h"

// Shows the heroes of HeroIndexes one at a time at HeroPosition, each holding weapon 13 of its
// own weapon table; steps on the timer (AutoChange) and on the key A.
class PresentHeroes : public engine::Component {
public:
    static constexpr int kShownWeapon = 13;

    bool AutoChange = true;
    float ChangeHeroSpeed = 3.f;
    std::vector<int> HeroIndexes;
    engine::Ptr<engine::GameObject> HeroPosition;
    const HeroDB* HeroDb = nullptr;
    std::vector<engine::Ptr<engine::GameObject>> Heroes;
    int _currentHeroIndex = 0;
    float _changeTimer = 0.f;

    void Start() override;
    void Update() override;
    void InstantiateAllHero();
    void ActivateNextHero();
};

// A card per weapon of WeaponDb under Content, made from the template named by Weapons (the
// tavern's weapon card) and filled in the shop form, with the upgrade level the loaded player
// records hold for copy 0.
class ShowWeaponsAndItems : public engine::Component {
public:
    std::string Weapons = "ItemComponent";
    std::string Items;  // accessories: no operation uses it
    engine::Ptr<engine::GameObject> Content;
    const ::WeaponDb* WeaponDb = nullptr;

    void Start() override;
    void ShowWeapons();
};

// N shows the current object and moves on; B moves back and then shows.
class ActiveOnList : public engine::Component {
public:
    int CurrentActive = 0;
    std::vector<engine::Ptr<engine::GameObject>> Items;

    void Update() override;
    void ActiveNext();
    void ActiveBack();

private:
    void ShowOnly(int position);
};

// S lays Objects out from the origin, SpaceX along x and SpaceY along z apart.
class SetPositions : public engine::Component {
public:
    float SpaceX = 2.f;
    float SpaceY = 0.f;
    std::vector<engine::Ptr<engine::GameObject>> Objects;

    void Update() override;
    void SetPosition();
};

// Fields for dragging tests; no behaviour.
class TestingRay : public engine::Component {
public:
    engine::LayerMask groundLayers = 0;
    engine::Ptr<engine::GameObject> draggingObject;
    bool Drag = false;
};

// The display models of the showcase, built from primitives: a hero's avatar in its class's
// colours with its weapon mounts, and a weapon model of a weapon type.
engine::GameObject& BuildHeroAvatar(engine::GameObject& parent, const Hero& hero);
void BuildWeaponModel(engine::GameObject& mount, const Weapon& weapon, bool secondHand);
// The weapon the carousel shows for a hero: weapon 13, or the last of a shorter table (logged
// once per table); none for an empty table.
const Weapon* ShownWeapon(const Hero& hero);
