/*
 * Binds the game's value types to the networking layer in one start-up call. It first installs the
 * resolver that turns a connection into an account id, then registers a reader and a writer per
 * type through the templates of the header.
 */
#include "game/net/wire/GameWireTypes.h"

#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/io/DateTime.h"
#include "engine/net/NetworkConnection.h"
#include "engine/net/NetworkIdentity.h"
#include "game/data/wire/AccountIds.h"
#include "game/data/records/EquipmentCopies.h"
#include "game/data/records/GuildData.h"
#include "game/data/records/HeroUnlocked.h"
#include "game/data/records/ItemData.h"
#include "game/data/records/ServerUser.h"
#include "game/data/records/ShortcutSkill.h"
#include "game/data/tables/HeroStats.h"
#include "game/data/tables/Item.h"
#include "game/data/tables/Weapon.h"
#include "game/net/Match.h"
#include "game/net/PlayerController.h"

void RegisterGameWireTypes() {
    // The initialiser of a function-local static runs once, even when several threads call at the
    // same time, so repeated calls register nothing twice.
    static const bool registered = [] {
        using namespace gamewire;
        // Goes from the connection to its player object and on to the controller; a connection
        // without either yields an empty id.
        AccountIds::SetResolver([](const engine::NetworkConnection& connection) -> engine::String {
            engine::NetworkIdentity* player = connection.Identity();
            if (!player) return {};
            auto* controller = player->gameObject().GetComponent<PlayerController>();
            return controller ? controller->PlayerOnServerIndex.Get() : engine::String();
        });
        RegisterRecord<HeroUnlocked>();
        RegisterType<engine::List<bool>>();
        RegisterType<engine::List<std::uint16_t>>();
        RegisterType<HeroStats::HeroClass>();
        RegisterType<engine::List<std::int32_t>>();
        RegisterRecord<WeaponUnlocked>();
        RegisterType<Weapon::WeaponType>();
        RegisterRecord<ItemUnlocked>();
        RegisterType<Item::ItemType>();
        RegisterRecord<ShortcutSkill>();
        RegisterRecord<ServerUser>();
        RegisterRecord<WeaponsExtraProperties>();
        RegisterRecord<ItemExtraProperties>();
        RegisterRecord<Gems>();
        // Matches travel only as shared pointers, so RegisterType is used instead of
        // RegisterRecord, which would also register the plain value and its list.
        RegisterType<std::shared_ptr<Match>>();
        RegisterType<engine::List<std::shared_ptr<Match>>>();
        RegisterType<engine::DateTime>();
        RegisterType<SyncListGameObject>();
        RegisterType<SyncListUint>();
        RegisterRecord<GuildData>();
        // Lists of std::string and of engine::String are different types, so each needs its own
        // registration.
        RegisterType<engine::List<std::string>>();
        RegisterType<engine::List<engine::String>>();
        return true;
    }();
    (void)registered;
}
