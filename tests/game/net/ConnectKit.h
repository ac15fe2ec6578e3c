#pragma once
// Stand-ins for what the connection code reaches beyond itself (the lobby screen, the match
// registry, the guild store) and the player's records on a device, for the connection tests.

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Application.h"
#include "engine/core/TestWorld.h"
#include "engine/core/Time.h"
#include "engine/io/Clock.h"
#include "engine/io/Paths.h"
#include "engine/net/MemoryTransport.h"
#include "engine/ui/Widgets.h"
#include "game/net/connect/GameNetworkManager.h"
#include "game/net/connect/GraphicsDevice.h"
#include "game/net/connect/ManageConnections.h"
#include "game/data/records/DataStore.h"
#include "game/net/PlayerController.h"
#include "game/net/screens/LobbyBoards.h"
#include "game/net/screens/LobbyScreen.h"
#include "game/net/server/ServerServices.h"
#include "tests/engine/io/TempDir.h"

namespace connecttest {

// A lobby card: counts its refreshes and shows the last ready state it was given.
struct FakeCard : engine::Component, LobbyCard {
    int refreshed = 0;
    std::vector<bool> readyStates;
    void UpdateUi() override { ++refreshed; }
    void SetButtonReady(bool ready) override { readyStates.push_back(ready); }
};

// Records what the player object's replies ask of the lobby; every card and slot button is an
// object of its own.
struct FakeLobby : engine::Component, LobbyScreen {
    struct Reply {
        std::string kind;  // "host", "join", "observer" or "search"
        bool success;
        std::string code;
    };
    int banned = 0;
    int loadingHidden = 0;
    std::vector<bool> versionPanels;
    std::vector<Reply> replies;
    std::vector<engine::Ptr<engine::GameObject>> cards;
    std::vector<engine::Ptr<engine::GameObject>> buttons;

    void Awake() override { Install(*this); }
    void OnDestroy() override { Uninstall(*this); }

    void ActiveAccountBannedCanvas() override { ++banned; }
    void ActiveLoadingCanvas(bool active) override { loadingHidden += active ? 0 : 1; }
    void ActiveNotSameVersionCanvas(bool notSameVersion) override { versionPanels.push_back(notSameVersion); }
    void HostSuccess(bool success, const engine::String& code) override { replies.push_back({"host", success, code}); }
    void JoinSuccess(bool success, const engine::String& code) override { replies.push_back({"join", success, code}); }
    void JoinSuccessLikeObserver(bool success, const engine::String& code) override {
        replies.push_back({"observer", success, code});
    }
    void SearchGameSuccess(bool success, const engine::String& code) override {
        replies.push_back({"search", success, code});
    }
    engine::GameObject* SpawnPlayerUiPrefab(PlayerController& player) override {
        engine::GameObject& card = engine::Runtime::Get().CreateObject("Card " + player.PlayerNickName.Get().str());
        card.AddComponent<FakeCard>();
        cards.emplace_back(&card);
        return &card;
    }
    // What the lobby's host and join answers do for the local player's own card.
    FakeCard& GiveCard(PlayerController& player) {
        engine::GameObject* card = SpawnPlayerUiPrefab(player);
        player.playerLobbyUI = card;
        return *card->GetComponent<FakeCard>();
    }
    engine::GameObject* SlotLobbyButton(int slot) override {
        if (slot < 0 || slot > 3) return nullptr;
        while (buttons.size() < 4)
            buttons.emplace_back(&engine::Runtime::Get().CreateObject("Slot " + std::to_string(buttons.size())));
        return buttons[static_cast<std::size_t>(slot)].get();
    }
    // The slot whose button holds the card, or -1.
    int SlotOf(const engine::GameObject* card) const {
        for (std::size_t i = 0; card && i < buttons.size(); ++i)
            if (card->Parent() == buttons[i].get()) return static_cast<int>(i);
        return -1;
    }
    int Replies(const std::string& kind, bool success) const {
        int n = 0;
        for (const auto& r : replies) n += r.kind == kind && r.success == success ? 1 : 0;
        return n;
    }
    // When the scene-loading panel showed and faded, in time since start.
    std::vector<double> panelShown, panelFaded;
    int cannotConnect = 0;
    void ShowLoadingScenePanel() override { panelShown.push_back(engine::Time::TimeSinceStartPrecise()); }
    void FadeOutLoadingScenePanel() override { panelFaded.push_back(engine::Time::TimeSinceStartPrecise()); }
    bool FadedNear(double t) const {
        for (double f : panelFaded)
            if (f > t - 0.05 && f < t + 0.05) return true;
        return false;
    }
    void ActiveCannotConnectCanvas() override { ++cannotConnect; }
    std::uint16_t TeamMaxLevelPLayerLevel() override { return 0; }
    std::uint16_t GetPlayerLeague() override { return 0; }
    std::uint16_t GetPlayerMaxLeague() override { return 0; }

    int LiveCards() const {
        int n = 0;
        for (const auto& c : cards) n += c ? 1 : 0;
        return n;
    }
};

// One of the lobby's two match lists: the rows of each answer, one answer after another.
template <class List>
struct FakeList : engine::Component, List {
    std::vector<std::vector<std::shared_ptr<Match>>> answers;

    void Awake() override { List::Install(*this); }
    void OnDestroy() override { List::Uninstall(*this); }
    void FillMatchList(const engine::List<std::shared_ptr<Match>>& matches) override {
        answers.emplace_back(matches.begin(), matches.end());
    }
};
using FakeSpectateList = FakeList<SpectateList>;
using FakeMissionList = FakeList<MissionList>;

struct FakeRegistry : engine::Component, MatchRegistry {
    std::vector<std::string> left;  // the match codes of the players that left

    void Awake() override { Install(*this); }
    void OnDestroy() override { Uninstall(*this); }
    void PlayerDisconnected(PlayerController&, const engine::String& matchID) override {
        left.push_back(matchID.str());
    }
    void RemoveFromAliveTeam(GameManager&, std::uint16_t) override {}
};

// The guild-war server's guilds in memory, as the store keeps them: the guilds in their order,
// the attacks each account ordered and has not reported, and the wins it recorded.
struct MemoryGuildStore : engine::Component, GuildStore {
    std::vector<GuildData> guilds;
    std::map<std::pair<std::int16_t, std::string>, int> attacks;
    std::vector<std::pair<std::int16_t, std::string>> wins;
    std::vector<std::int16_t> claims;  // the guilds whose claims reached the store
    // Every operation fails as an unreachable database does.
    bool failing = false;

    void Awake() override { Install(*this); }
    void OnDestroy() override { Uninstall(*this); }

    GuildData* Find(std::int16_t id) {
        for (GuildData& g : guilds)
            if (g.GuildId == id) return &g;
        return nullptr;
    }
    static engine::docdb::Error Down() { return {engine::docdb::ErrorCode::Unavailable, "the database is down"}; }

    engine::docdb::Result<std::vector<GuildData>> GetCurrentGuildsData(int guildRank) override {
        if (failing) return Down();
        std::vector<GuildData> out;
        for (const GuildData& g : guilds)
            if (g.GuildRank == guildRank) out.push_back(g);
        return out;
    }
    engine::docdb::Result<bool> UpdateGuildCombatCount(std::int16_t id) override {
        if (failing) return Down();
        GuildData* g = Find(id);
        if (g) ++g->Battles;
        return g != nullptr;
    }
    engine::docdb::Result<void> UpdateGuildCombatCountLost(std::int16_t guildId,
                                                           const engine::String& playerId) override {
        if (failing) return Down();
        wins.emplace_back(guildId, playerId.str());
        if (GuildData* g = Find(guildId)) {
            ++g->WinTimes;
            g->PlayersWinnerList.Add(playerId.str());
        }
        return {};
    }
    engine::docdb::Result<void> RecordGuildAttack(std::int16_t guildId, const engine::String& playerId) override {
        if (failing) return Down();
        ++attacks[{guildId, playerId.str()}];
        return {};
    }
    engine::docdb::Result<bool> UseGuildAttack(std::int16_t guildId, const engine::String& playerId) override {
        if (failing) return Down();
        auto it = attacks.find({guildId, playerId.str()});
        if (it == attacks.end() || it->second == 0) return false;
        --it->second;
        return true;
    }

protected:
    engine::docdb::Result<bool> StoreGuildClaim(std::int16_t id, const engine::String& playerNick,
                                                const engine::String& currentPlayerDbId,
                                                const engine::List<HeroUnlocked>& heroesToDefend) override {
        if (failing) return Down();
        claims.push_back(id);
        GuildData* g = Find(id);
        if (!g || std::count(g->PlayersWinnerList.begin(), g->PlayersWinnerList.end(), currentPlayerDbId.str()) < 20)
            return false;
        g->CurrentPlayerNick = playerNick;
        g->CurrentPlayerDbId = currentPlayerDbId;
        g->WinTimes = 0;
        g->Battles = 0;
        g->CurrentHeroDefenders = heroesToDefend;
        g->PlayersWinnerList = engine::List<std::string>::Empty();
        g->SetConquestTime(engine::Clock::LocalNow());
        return true;
    }
};

// One device's player records, installed in a fresh data folder.
class Device {
public:
    Device() {
        engine::Paths::SetPersistentDataPath(dir_.Path());
        DataStore::Clear();
    }
    ~Device() {
        DataStore::Clear();
        engine::Paths::SetPersistentDataPath("");
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // The records of a player whose party is led by hero `leader`; they become the installed
    // ones, which the next connection announces.
    struct Player {
        std::string nick = "Ann";
        std::int16_t oldId = -1;
        std::string dbId = "Ann-placeholder-123";
        bool leftMatch = false;
        std::int16_t lastGuildWin = 0;
        std::uint16_t leader = 7;
    };
    static void Install(const Player& p) {
        auto user = std::make_shared<DataUser>();
        user->NickName = p.nick;
        user->PlayerOnServerIndex = p.oldId;
        user->ServerDbId = p.dbId;
        user->LeaveOnlineMatch = p.leftMatch;
        HeroUnlocked hero;
        hero.Index = p.leader;
        user->UnlockedHeroes = engine::List<HeroUnlocked>{hero};
        user->HeroesOnTeams = engine::List<std::uint16_t>{p.leader};
        DataStore::DataUser = user;
        auto settings = std::make_shared<AutomaticHeroConfigData>();
        settings->LasGuildWin = p.lastGuildWin;
        DataStore::AutomaticHeroConfigData = settings;
    }

    // The records as the files hold them now.
    static std::shared_ptr<DataUser> SavedUser() {
        auto installed = DataStore::DataUser;
        DataStore::LoadData();
        auto saved = DataStore::DataUser;
        DataStore::DataUser = installed;
        return saved;
    }
    static std::shared_ptr<AutomaticHeroConfigData> SavedSettings() {
        auto installed = DataStore::AutomaticHeroConfigData;
        DataStore::LoadHeroAutomaticData();
        auto saved = DataStore::AutomaticHeroConfigData;
        DataStore::AutomaticHeroConfigData = installed;
        return saved;
    }

    std::string Folder() const { return dir_.Path(); }

private:
    engine::test::TempDir dir_;
};

// A process started as a client with a window (or as told), put back afterwards.
class ProcessKind {
public:
    explicit ProcessKind(bool batchMode = false, bool nullDevice = false) {
        engine::Application::SetBatchMode(batchMode);
        GraphicsDevice::PretendForTesting(nullDevice);
    }
    ~ProcessKind() {
        engine::Application::SetBatchMode(false);
        GraphicsDevice::PretendForTesting(std::nullopt);
        GameNetworkManager::OnClientConnected.Clear();
        GameNetworkManager::OnClientDisConnected.Clear();
    }
    ProcessKind(const ProcessKind&) = delete;
    ProcessKind& operator=(const ProcessKind&) = delete;
};

// A network manager on the in-memory transport, tagged as the scene's one unless told.
inline GameNetworkManager& MemoryManager(engine::test::World& w, std::uint16_t port, bool tagged = true) {
    engine::GameObject& g = w.Create(tagged ? "NetworkManager" : "OtherManager");
    if (tagged) g.SetTag(GameNetworkManager::Tag);
    g.AddComponent<engine::MemoryTransport>().Port = port;
    return g.AddComponent<GameNetworkManager>();
}

// The connection menu's parts as plain objects, with the menu on an object of its own.
struct Menu {
    ManageConnections* menu = nullptr;
    engine::ui::CanvasGroup* group = nullptr;
    engine::ui::InputField* field = nullptr;
    engine::GameObject* alert = nullptr;
    engine::GameObject* back = nullptr;
    engine::GameObject* error = nullptr;

    explicit Menu(engine::test::World& w) {
        namespace ui = engine::ui;
        engine::GameObject& canvas = ui::CreateCanvas("Canvas");
        group = &ui::AddCanvasGroup(ui::CreateUiObject(canvas, "Buttons"));
        field = &ui::CreateInputField(canvas, "Address", "Server address");
        alert = &ui::CreateUiObject(canvas, "ConnectingAlert");
        back = &ui::CreateUiObject(canvas, "BackButton");
        error = &ui::CreateUiObject(canvas, "NetWorkErrorMessage");
        error->SetActive(false);
        menu = &w.Spawn<ManageConnections>();
        menu->MenuConnectionCanvasGroup = group;
        menu->InputField = field;
        menu->ConnectingAlert = alert;
        menu->BackButton = back;
        menu->NetWorkErrorMessage = error;
    }

    bool Shown() const { return group->Interactable && group->Alpha() == 1.f; }
    bool Hidden() const { return !group->Interactable && group->Alpha() == 0.f; }
};

}  // namespace connecttest
