#pragma once
// The screens that fill item cards and hear their taps. The equipment tab is a tab of the tavern;
// the shop is reached through this interface; the forge and its two gem lists are its own screens.

#include "engine/core/Component.h"
#include "game/heroes/Forge.h"
#include "game/heroes/ForgeGems.h"

class ItemComponent;
class ItemComponentItem;

class ShopController : public engine::Component {
public:
    virtual void SelectWeapon(ItemComponent& card) = 0;
    virtual void SelectItem(ItemComponentItem& card) = 0;
};
