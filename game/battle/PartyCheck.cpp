// The check of a client's party spawn request: the records travel as the client sent them, and
// one bad index would stop the process that runs every match.

#include <string>

#include "engine/core/Log.h"
#include "engine/net/NetworkConnection.h"
#include "game/battle/PlayerParty.h"
#include "game/data/tables/GameData.h"
#include "game/net/PlayerController.h"

namespace {

// The first bad field of one record, or empty.
std::string FaultOf(const HeroUnlocked& hero, const HeroDB& db, const PotionsDb& potions) {
    if (hero.Index >= db.Heroes.size()) return "Index";
    const Hero& type = db.Heroes[hero.Index];
    const WeaponDb* weapons = type.WeaponDb.Table;
    if (!weapons || hero.CurrentEquipWeapon >= weapons->Weapons.size()) return "CurrentEquipWeapon";
    const struct {
        const char* name;
        std::int16_t index;
        Item::ItemType type;
    } accessories[] = {{"RingEquipped", hero.RingEquipped, Item::ItemType::Ring},
                       {"NecklaceEquipped", hero.NecklaceEquipped, Item::ItemType::Necklace},
                       {"BeltEquipped", hero.BeltEquipped, Item::ItemType::Belt},
                       {"BackEquipped", hero.BackEquipped, Item::ItemType::Back}};
    std::size_t pieces = 1;
    for (const auto& a : accessories) {
        if (a.index == -1) continue;
        const ItemDb* items = db.GetItemDb(a.type);
        if (a.index < 0 || !items || static_cast<std::size_t>(a.index) >= items->Items.size()) return a.name;
        ++pieces;
    }
    if (hero.PotionEquipped != -1 &&
        (hero.PotionEquipped < 0 || static_cast<std::size_t>(hero.PotionEquipped) >= potions.Potions.size()))
        return "PotionEquipped";
    if (hero.GemsEquipped.size() > 2 * pieces) return "GemsEquipped";
    for (std::uint16_t g : hero.GemsEquipped)
        if (g >= db.GemsDb.Gems.size()) return "GemsEquipped";
    const std::size_t skills = type.HeroSkills.Skills.size();
    for (std::uint16_t s : hero.UnlockedSkillsIndex)
        if (s >= skills) return "UnlockedSkillsIndex";
    for (std::uint16_t s : hero.EquippedSkillsIndex)
        if (s >= skills) return "EquippedSkillsIndex";
    if (hero.SkillTreeNodesUnlocked.size() > static_cast<std::size_t>(HeroUnlocked::kSkillTreeNodes))
        return "SkillTreeNodesUnlocked";
    return {};
}

}  // namespace

std::string PlayerParty::RequestFault(int playerIndex, const std::vector<HeroUnlocked>& heroes,
                                      const std::vector<std::uint16_t>& upgradeItems,
                                      const engine::String& matchId) const {
    if (heroes.empty() || heroes.size() > 3) return "unlockedHeroes";
    if (upgradeItems.size() != 5 * heroes.size()) return "upgradeItems";
    const PartyRegistry* registry = PartyRegistry::Current;
    if (!registry || !PlayerController || !registry->HasMember(matchId.str(), *PlayerController)) return "matchID";
    if (playerIndex != PlayerController->PlayerIndex) return "playerIndex";
    const engine::List<SpawnPoint>* points = registry->SpawnPoints(matchId.str(), playerIndex);
    if (!points || points->size() < heroes.size()) return "spawn points";
    const PotionsDb& potions = GameData::Current().PotionsDb();
    for (std::size_t i = 0; i < heroes.size(); ++i) {
        const std::string fault = FaultOf(heroes[i], Catalogue(), potions);
        if (!fault.empty()) return "unlockedHeroes[" + std::to_string(i) + "]." + fault;
    }
    return {};
}

bool PlayerParty::CheckSpawnRequest(std::string_view command, int playerIndex, const std::vector<HeroUnlocked>& heroes,
                                    const std::vector<std::uint16_t>& upgradeItems, const engine::String& matchId) {
    const std::string fault = RequestFault(playerIndex, heroes, upgradeItems, matchId);
    if (fault.empty()) return true;
    const engine::NetworkConnection* conn = ConnectionToClient();
    engine::Log::Warning("PlayerController." + std::string(command) + " from connection " +
                         std::to_string(conn ? conn->ConnectionId() : -1) + " refused: bad " + fault);
    return false;
}

bool PlayerParty::TournamentServer() const { return PartyRegistry::Current && PartyRegistry::Current->Tournament(); }
