#pragma once
// The screens that fill item cards and hear their taps. The equipment tab is a tab of the tavern;
// the shop, the forge and the two gem lists are screens of their own, reached only through these.

#include "engine/core/Component.h"

class ItemComponent;
class ItemComponentItem;

class ShopController : public engine::Component {
public:
    virtual void SelectWeapon(ItemComponent& card) = 0;
    virtual void SelectItem(ItemComponentItem& card) = 0;
};

class ForgeController : public engine::Component {
public:
    virtual void SelectWeapon(ItemComponent& card) = 0;
    virtual void SelectItem(ItemComponentItem& card) = 0;
    virtual void SelectGem(ItemComponentItem& card) = 0;
};

class AddGemPanel : public engine::Component {
public:
    virtual void SelectThisGem(ItemComponentItem& card) = 0;
};

class AddGemPanelToForge : public engine::Component {
public:
    virtual void SelectThisGem(ItemComponentItem& card) = 0;
};
