// The owning client's description of its party at a match start (each hero's record with the
// gems of its equipped items and the upgrade level of each equipped item) and the spawn
// requests that carry it; on the server, the bots' parties.

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "game/data/records/DataStore.h"
#include "game/data/tables/GameData.h"
#include "game/net/PlayerController.h"
#include "game/net/player/PartyRequest.h"
#include "game/data/tables/Bot.h"

namespace {

constexpr std::uint16_t kBotUpgradeLevel = 3;
constexpr std::size_t kBotLevels = 15;

// The weapon type of a hero's weapon table; none for a hero the catalogue does not hold.
bool WeaponTypeOf(const HeroUnlocked& hero, Weapon::WeaponType& type) {
    const HeroDB& db = GameData::Current().HeroDB();
    if (hero.Index >= db.Heroes.size()) return false;
    const Hero& h = db.Heroes[hero.Index];
    if (!h.WeaponDb.Table) return false;
    type = h.WeaponDb->BdWeaponType;
    return true;
}

struct Accessory {
    std::int16_t index;
    Item::ItemType type;
    std::int16_t copy;
};
std::vector<Accessory> AccessoriesOf(const HeroUnlocked& h) {
    return {{h.RingEquipped, Item::ItemType::Ring, h.RingEquippedNumberInStock},
            {h.NecklaceEquipped, Item::ItemType::Necklace, h.NecklaceEquippedNumberInStock},
            {h.BeltEquipped, Item::ItemType::Belt, h.BeltEquippedNumberInStock},
            {h.BackEquipped, Item::ItemType::Back, h.BackEquippedNumberInStock}};
}

PartySpawns* Party(PlayerController& player) { return player.gameObject().GetComponent<PartySpawns>(); }

}  // namespace

std::vector<std::uint16_t> PlayerController::HeroGemsEquipped(const HeroUnlocked& heroUnlocked) const {
    std::vector<std::uint16_t> gems;
    const DataUser* user = DataStore::DataUser.get();
    if (!user) return gems;
    if (Weapon::WeaponType type; WeaponTypeOf(heroUnlocked, type)) {
        const auto onWeapon = user->GetGemsOnWeapon(heroUnlocked.CurrentEquipWeapon, type,
                                                    heroUnlocked.CurrentEquipWeaponNumberInStock);
        gems.insert(gems.end(), onWeapon.begin(), onWeapon.end());
    }
    for (const Accessory& a : AccessoriesOf(heroUnlocked)) {
        const auto onItem = user->GetGemsOnItem(a.index, a.type, a.copy);
        gems.insert(gems.end(), onItem.begin(), onItem.end());
    }
    return gems;
}

std::vector<std::uint16_t> PlayerController::GetItemsEquippedUpgradeLevel(
    const std::vector<HeroUnlocked>& heroOnParty) const {
    std::vector<std::uint16_t> levels;
    levels.reserve(5 * heroOnParty.size());
    const DataUser* user = DataStore::DataUser.get();
    for (const HeroUnlocked& hero : heroOnParty) {
        Weapon::WeaponType type{};
        const bool typed = WeaponTypeOf(hero, type);
        levels.push_back(user && typed ? static_cast<std::uint16_t>(user->CurrentUpgradeLevel(
                                             hero.CurrentEquipWeapon, type, hero.CurrentEquipWeaponNumberInStock))
                                       : 0);
        for (const Accessory& a : AccessoriesOf(hero))
            levels.push_back(user ? static_cast<std::uint16_t>(user->CurrentItemUpgradeLevel(a.index, a.type, a.copy))
                                  : 0);
    }
    return levels;
}

void PlayerController::SendPartyRequest(std::vector<HeroUnlocked> party, bool guildWar) {
    for (HeroUnlocked& hero : party) hero.GemsEquipped = engine::List<std::uint16_t>(HeroGemsEquipped(hero));
    const std::vector<std::uint16_t> levels = GetItemsEquippedUpgradeLevel(party);
    CurrentHeroUnlocked = engine::List<HeroUnlocked>(party);
    const engine::List<std::uint16_t> levelList(levels);
    if (guildWar) CmdSpawnHeroGuildWar(PlayerIndex, CurrentHeroUnlocked, levelList);
    else CmdSpawnHero(PlayerIndex, CurrentHeroUnlocked, levelList);
}

void PlayerController::InitializeGamePlayerSettings() {
    PartySpawns* party = Party(*this);
    if (party) party->CreatePartyCamera(true);
    std::vector<HeroUnlocked> heroes;
    if (DataUser* user = DataStore::DataUser.get())
        for (HeroUnlocked* owned : user->GetHeroOnParty())
            if (owned) heroes.push_back(*owned);
    SendPartyRequest(std::move(heroes), false);
}

bool PlayerController::InitializeGamePlayerSettingsGuildWar(std::uint16_t currentTurn) {
    if (currentTurn > 2) {
        engine::Log::Error("PlayerController.InitializeGamePlayerSettingsGuildWar: currentTurn " +
                           std::to_string(currentTurn) + " is out of range");
        return false;
    }
    const AutomaticHeroConfigData* config = DataStore::AutomaticHeroConfigData.get();
    const HeroesOnGuildWar* plan = config && config->HeroesOnGuildWars ? &*config->HeroesOnGuildWars : nullptr;
    // Fight t's heroes are the plan's block t * n .. t * n + n - 1, n heroes a team: a short block
    // is a short team, and a plan entry naming a hero this device does not own is left out.
    const std::size_t perFight = plan ? static_cast<std::size_t>(std::clamp(plan->GuildWarHeroSlot, 0, 3)) : 0;
    const std::size_t first = perFight * currentTurn;
    const std::size_t end = plan ? std::min(first + perFight, plan->HeroIndex.size()) : 0;
    // Checked before the camera or the ready flag is touched: a plan without this fight sends nothing.
    if (first >= end) {
        engine::Log::Error("PlayerController.InitializeGamePlayerSettingsGuildWar: the attack plan has no heroes for fight " +
                           std::to_string(currentTurn + 1));
        return false;
    }
    PartySpawns* party = Party(*this);
    if (party) {
        party->CreatePartyCamera(currentTurn == 0);
        party->ResetReady();
    }
    std::vector<HeroUnlocked> heroes;
    DataUser* user = DataStore::DataUser.get();
    for (std::size_t i = first; i < end; ++i)
        if (HeroUnlocked* owned = user ? user->GetHeroUnlocked(plan->HeroIndex[i]) : nullptr) heroes.push_back(*owned);
    SendPartyRequest(std::move(heroes), true);
    return true;
}

void PlayerController::InitializeGamePlayerSettingsLikeObserver() {
    if (PartySpawns* party = Party(*this)) party->CreatePartyCamera(true);
    CmdSpawnPlayerLikeObserver();
}

void PlayerController::InitializeGamePlayerBotSettings() {
    if (NoServer("void PlayerController::InitializeGamePlayerBotSettings()")) return;
    PartySpawns* party = Party(*this);
    if (!party || !BotData) {
        engine::Log::Warning("PlayerController: bot " + PlayerNickName.Get().str() + " has no party or no heroes");
        return;
    }
    const std::vector<HeroUnlocked> heroes(BotData->HeroUnlocks.begin(), BotData->HeroUnlocks.end());
    party->InitializePartyLikeIa(PlayerIndex, heroes, std::vector<std::uint16_t>(kBotLevels, kBotUpgradeLevel), matchID);
}

// The defender's heroes of the current fight, copied as for any bot.
void PlayerController::InitializeGamePlayerBotSettingsGuildWar() { InitializeGamePlayerBotSettings(); }
