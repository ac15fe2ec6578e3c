/*
 * Shows the guild wars board with fixed data and a host running over an in-memory transport. Build
 * fills the player's record if there is one, puts four guilds in a store that keeps them
 * unchanged, registers the network templates and starts the host. The board screen is built last,
 * once the store and the host it may turn to are in place.
 */
#include "tests/app/GuildBoardGallery.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/net/MemoryTransport.h"
#include "game/data/records/DataStore.h"
#include "game/frontend/GuildWarsBoardScreen.h"
#include "game/net/PlayerController.h"
#include "game/net/PlayerTemplate.h"
#include "game/net/connect/GameNetworkManager.h"
#include "game/net/referee/RefereeTemplates.h"
#include "game/net/server/ServerServices.h"

namespace {

// kOwn is the player's record id, the holder of guild 1 and the id repeated in the winners' lists;
// kOther holds the remaining guilds.
constexpr const char* kOwn = "aaaaaaaaaaaaaaaaaaaaaaaa";
constexpr const char* kOther = "bbbbbbbbbbbbbbbbbbbbbbbb";

// GuildRank is left at its default, so all four guilds share one rank and a query returns either
// all of them or none.
GuildData Guild(std::int16_t id, const char* nick, const char* holder, int ownWins, int battles, int winTimes,
                std::vector<std::uint16_t> defenders) {
    GuildData g;
    g.GuildId = id;
    g.GuildTeamRequirements = 3;
    g.GuildPlayersByTeamRequirements = 2;
    g.CoinsRewards = 150;
    g.DiamondsRewards = 5;
    g.CurrentPlayerNick = engine::String(nick);
    g.CurrentPlayerDbId = engine::String(holder);
    g.Battles = static_cast<std::int16_t>(battles);
    g.WinTimes = static_cast<std::int16_t>(winTimes);
    g.ConquestTimeDate = engine::String("11/02/2026 18:40:00");
    g.CurrentHeroDefenders = engine::List<HeroUnlocked>::Empty();
    for (std::uint16_t index : defenders) {
        HeroUnlocked h;
        h.Index = index;
        h.Level = 12;
        g.CurrentHeroDefenders.Add(h);
    }
    g.PlayersWinnerList = engine::List<std::string>::Empty();
    // The winners' list holds one entry per win, duplicates included: an ownWins of 19 adds the
    // player's id 19 times.
    for (int i = 0; i < ownWins; ++i) g.PlayersWinnerList.Add(kOwn);
    return g;
}

// The lobby's guild store: one rank of guilds, read only.
class GalleryGuildStore : public engine::Component, public GuildStore {
public:
    std::vector<GuildData> guilds;
    // Registration follows the component's life: installed on Awake and withdrawn on destruction,
    // so no destroyed store stays installed.
    void Awake() override { Install(*this); }
    void OnDestroy() override { Uninstall(*this); }
    engine::docdb::Result<std::vector<GuildData>> GetCurrentGuildsData(int guildRank) override {
        std::vector<GuildData> out;
        for (const GuildData& g : guilds)
            if (g.GuildRank == guildRank) out.push_back(g);
        return out;
    }
    // The writes below leave the guilds untouched. Combat counts and attack records report
    // success, while using an attack or storing a claim answers false.
    engine::docdb::Result<bool> UpdateGuildCombatCount(std::int16_t) override { return true; }
    engine::docdb::Result<void> UpdateGuildCombatCountLost(std::int16_t, const engine::String&) override { return {}; }
    engine::docdb::Result<void> RecordGuildAttack(std::int16_t, const engine::String&) override { return {}; }
    engine::docdb::Result<bool> UseGuildAttack(std::int16_t, const engine::String&) override { return false; }

protected:
    engine::docdb::Result<bool> StoreGuildClaim(std::int16_t, const engine::String&, const engine::String&,
                                                const engine::List<HeroUnlocked>&) override {
        return false;
    }
};

void Build(engine::Scene&) {
    engine::Runtime& rt = engine::Runtime::Get();
    // Without a loaded record this part is skipped. The player gets heroes 0 to 8 at level 10,
    // while the guilds' defenders are level 12 with indexes up to 17.
    if (DataUser* user = DataStore::DataUser.get()) {
        user->ServerDbId = engine::String(kOwn);
        user->Energy = 10;
        user->UnlockedHeroes = engine::List<HeroUnlocked>::Empty();
        for (std::uint16_t i = 0; i < 9; ++i) {
            HeroUnlocked h;
            h.Index = i;
            h.Level = 10;
            user->UnlockedHeroes.Add(h);
        }
    }
    auto& store = rt.CreateObject("GuildStore").AddComponent<GalleryGuildStore>();
    // The numbers after the holder are the player's own wins, battles and win times. Guild 2's
    // nick contains markup tags, and guilds 2 and 4 differ by one own win, 19 against 20.
    store.guilds = {Guild(1, "Ann", kOwn, 0, 12, 5, {0, 1, 2, 3, 4, 5}),
                    Guild(2, "<b>Bob</b>", kOther, 19, 40, 22, {6, 7, 8, 9, 10, 11}),
                    Guild(3, "Cleo", kOther, 2, 9, 1, {3, 5, 7, 9, 11, 13}),
                    Guild(4, "Dario", kOther, 20, 31, 20, {12, 13, 14, 15, 16, 17})};
    // The host names its templates by string, so they are registered before it starts.
    RegisterPlayerTemplate();
    RegisterRefereeTemplates();
    engine::GameObject& net = rt.CreateObject("GalleryGuildHost");
    net.AddComponent<engine::MemoryTransport>().Port = 0;
    auto& host = net.AddComponent<GameNetworkManager>();
    host.PlayerTemplate = kPlayerTemplate;
    host.SpawnTemplates = RefereeTemplateNames();
    for (const auto& name : PlayerObjectParts::ClientTemplates()) host.SpawnTemplates.push_back(name);
    host.StartHost();
    GuildWarsBoardScreen::Build();
}

}  // namespace

void RegisterGuildBoardGallery() { engine::SceneManager::Register(kGuildBoardGallery, Build); }
