/*
 * Registers one scene for each named state of the region lobby, and one more for a watched match.
 * A lobby scene builds the lobby and the inn, then leaves a GalleryState component behind that
 * applies the state's function once the lobby instance exists. The state functions work on the
 * live screens through their static instances and on the shared DataStore, with invented players
 * and matches in place of those a server would send. The spectator scene needs no lobby: it
 * creates heroes and players itself and builds the observer display over them.
 */
#include "tests/app/LobbyGallery.h"

#include <functional>
#include <stdexcept>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "game/battle/Player.h"
#include "game/battle/Stats.h"
#include "game/data/records/DataStore.h"
#include "game/frontend/FrontendScenes.h"
#include "game/frontend/ManageInnScreen.h"
#include "game/frontend/LobbyCards.h"
#include "game/frontend/MatchLists.h"
#include "game/frontend/MenuKit.h"
#include "game/frontend/ObserverDisplay.h"
#include "game/frontend/RankingBoard.h"
#include "game/frontend/UILobby.h"
#include "game/net/PlayerController.h"
#include "game/net/server/MatchMaker.h"
#include "game/net/server/MatchMakerSettings.h"

namespace {

// A root object by name, shown or not.
engine::GameObject& Root(const std::string& name) {
    // Objects queued for destruction are passed over, so a root on its way out is not returned in
    // place of a new one with the same name. A missing root throws, which lets callers use the
    // reference without a check.
    for (engine::GameObject* g : engine::Runtime::Get().AllObjects())
        if (!g->Parent() && !g->IsDestroyQueued() && g->Name() == name) return *g;
    throw std::runtime_error("no root object " + name);
}

// A player seen in the lobby, without a connection.
PlayerController& Peer(const char* nick, std::uint16_t slot, std::uint16_t leader, std::uint16_t elo) {
    auto& p = engine::Runtime::Get().CreateObject(std::string("Peer ") + nick).AddComponent<PlayerController>();
    // The fields are written without sync because this controller has no connection to send them
    // over.
    p.PlayerNickName.SetWithoutSync(engine::String(nick));
    p.PlayerSlot.SetWithoutSync(slot);
    p.TeamLeaderIndex.SetWithoutSync(leader);
    p.PlayerElo.SetWithoutSync(elo);
    return p;
}

// A match without a mission id is marked as being in play, one with an id as not: "AAAAA" with
// mission 0 gets inMatch true, "RUSH1" with 7001 gets false.
std::shared_ptr<Match> Listed(const char* code, const char* name, std::uint16_t league, std::uint16_t mission = 0) {
    auto m = std::make_shared<Match>();
    m->matchID = engine::String(code);
    m->MatchName = engine::String(name);
    m->MatchLeague = league;
    m->MatchMissionId = mission;
    m->inMatch = mission == 0;
    return m;
}

// The ready mark comes last because it is set on the host's card, which is reached through
// playerLobbyUI once the card has been spawned.
void MatchLobby(UILobby& lobby) {
    lobby.lobbyCanvas->SetActive(true);
    lobby.matchIDText->SetText("K7Q2M");
    PlayerController& host = Peer("Annabel", 0, 1, 1320);
    PlayerController& guest = Peer("Bartholomew the Bold", 1, 3, 980);
    lobby.SpawnPlayerUiPrefab(host);
    lobby.SpawnPlayerUiPrefab(guest);
    host.playerLobbyUI->GetComponent<UIPlayer>()->SetButtonReady(true);
}

// Fills one page of the board with made-up users. The zero-based rank runs on over the pages, and
// the name carries rank + 1, so names stay distinct although the ten first names repeat. Points
// fall by 45 a rank: rank 0 is "Annabel1" with 2600, rank 10 has 2150. The unsigned 16-bit points
// hold up to rank 57, as 58 * 45 = 2610 would go below zero.
void Ranking(int page) {
    RankingBoard& board = *RankingBoard::Instance;
    static const char* names[] = {"Annabel", "Bartholomew", "Cyd", "Dorota", "Eamon", "Fionnuala", "Gus",
                                  "Hildegard", "Ines", "Jory"};
    engine::List<ServerUser> rows = engine::List<ServerUser>::Empty();
    for (int i = 0; i < RankingBoard::kPageRows; ++i) {
        const int rank = page * RankingBoard::kPageRows + i;
        rows.Add(ServerUser(static_cast<std::uint16_t>(rank), engine::String(std::string(names[i % 10]) + std::to_string(rank + 1)),
                            static_cast<std::uint16_t>(2600 - rank * 45)));
    }
    // The store is filled before the board is shown and refilled, so that the refill comes after
    // the new rows, rank and points are in place.
    DataStore::DataUser->ServerUsers = rows;
    DataStore::DataUser->Rank = 33;
    DataStore::DataUser->HonorPoints = 1400;
    board.CurrentPage = page;
    board.ShowRankingBoard(true);
    board.ReFillRankingBoard();
}

// The table of states, built once. RegisterLobbyGallery turns each entry into a scene with the
// entry's name as its suffix, so a new state needs only a new entry here.
const std::vector<std::pair<std::string, std::function<void(UILobby&)>>>& States() {
    static const std::vector<std::pair<std::string, std::function<void(UILobby&)>>> states = {
        {"Free", [](UILobby&) {}},
        {"MatchLobby", MatchLobby},
        {"Versus",
         [](UILobby& lobby) {
             // The match lobby is set up first, so both players exist when the loading panel
             // opens.
             MatchLobby(lobby);
             lobby.ShowLoadingScenePanel();
         }},
        {"VersionPanel", [](UILobby& lobby) { lobby.ActiveNotSameVersionCanvas(true); }},
        {"BannedPanel", [](UILobby& lobby) { lobby.ActiveAccountBannedCanvas(); }},
        {"SpectateList",
         [](UILobby&) {
             // The list's root is switched on first, as its Instance is dereferenced on the next
             // line.
             Root("SpectateList").SetActive(true);
             ManageGamesToSpectate& list = *ManageGamesToSpectate::Instance;
             list.FillMatchList(engine::List<std::shared_ptr<Match>>(std::vector<std::shared_ptr<Match>>{
                 Listed("AAAAA", "Annabel vs Bartholomew", 4), Listed("BBBBB", "Cyd vs Dorota", 2),
                 Listed("CCCCC", "Eamon vs Fionnuala the Unconquered", 0)}));
         }},
        {"MissionList",
         [](UILobby&) {
             Root("MissionList").SetActive(true);
             PublicPveGamesToJoin& list = *PublicPveGamesToJoin::Instance;
             list.FillMatchList(engine::List<std::shared_ptr<Match>>(std::vector<std::shared_ptr<Match>>{
                 Listed("RUSH1", "", 0, 7001), Listed("DAILY", "", 0, 1002), Listed("ENDLS", "", 0, 5001),
                 Listed("STORY", "", 0, 0)}));
         }},
        {"RankingPage0", [](UILobby&) { Ranking(0); }},
        {"RankingPage1", [](UILobby&) { Ranking(1); }},
    };
    return states;
}

// Puts the scene in its state at its first frame that can take it (once every component has
// started): Apply says whether it could.
class GalleryState : public engine::Component {
public:
    // Asked once a frame until it returns true, then no more. It must be set before the first
    // Update, since calling an empty std::function throws.
    std::function<bool()> Apply;
    void Update() override {
        if (!done_) done_ = Apply();
    }

private:
    bool done_ = false;
};

// A watched match: two heroes a side, one dead, with status icons, and two other spectators.
void Spectator() {
    // Makes a hero from two components: name, level, team and death are kept in Stats, the index
    // in Player.
    auto hero = [](const char* name, std::uint16_t team, std::uint16_t index, std::uint16_t level, bool dead) -> Player& {
        engine::GameObject& g = engine::Runtime::Get().CreateObject(name);
        g.SetTag("Player");
        auto& p = g.AddComponent<Player>();
        auto& stats = g.AddComponent<Stats>();
        stats.HeroName.SetWithoutSync(engine::String(name));
        stats.HeroLevel.SetWithoutSync(level);
        stats.HeroTeam.SetWithoutSync(team);
        stats.IsDead.SetWithoutSync(dead);
        p.HeroIndex.SetWithoutSync(index);
        return p;
    };
    hero("Bramwell", 1, 0, 12, false);
    hero("Isolde", 1, 1, 11, false);
    hero("Corvin", 2, 4, 12, false);
    hero("Elowen", 2, 10, 10, true);
    // The leader index matches the HeroIndex of a hero on the player's own side: Annabel's 0 is
    // Bramwell, Bartholomew's 4 is Corvin.
    PlayerController& ann = Peer("Annabel", 0, 0, 1320);
    ann.PlayerTeam.SetWithoutSync(1);
    PlayerController& bob = Peer("Bartholomew the Bold", 1, 4, 980);
    bob.PlayerTeam.SetWithoutSync(2);
    PlayerController& watcher = Peer("Cyd", 0, 0, 0);
    watcher.Observer.SetWithoutSync(true);
    Peer("Dee", 0, 0, 0).Observer.SetWithoutSync(true);
    // Heroes, players and observers are all in place before the display is built and initialised.
    // The buttons indexed below exist only after that, and at least three are needed.
    InGameObserverUi& display = BuildObserverDisplay();
    display.InitObserverUi(watcher);
    display.CheckObservers();
    auto* first = display.AvatarHeroButtons[0]->StatusEffectAvatarUi.get();
    first->ActivateStunImage(true);
    first->ActiveDamageBuff(true, true);
    auto* third = display.AvatarHeroButtons[2]->StatusEffectAvatarUi.get();
    third->ActivatePoisonImage(true);
    third->ActiveDefenceBuff(true, false);
    third->ActiveDontMoveNegativeBuff(true);
    display.AvatarHeroButtons[1]->SelectHero();
}

}  // namespace

void RegisterLobbyGallery() {
    const std::string spectator = std::string(kLobbyGallery) + "/Spectator";
    // Scenes already registered are skipped, here and in the loop below, so the function can be
    // called again.
    if (!engine::SceneManager::IsRegistered(spectator))
        engine::SceneManager::Register(spectator, [](engine::Scene&) {
            engine::GameObject& back = engine::ui::CreateCanvas("Arena", {1920.f, 1080.f}, -10);
            MenuKit::Backdrop(back);
            // The heroes must be awake before the display reads them.
            back.AddComponent<GalleryState>().Apply = [] {
                Spectator();
                return true;
            };
        });
    for (const auto& [name, apply] : States()) {
        const std::string scene = std::string(kLobbyGallery) + "/" + name;
        if (engine::SceneManager::IsRegistered(scene)) continue;
        // The function is copied into the builder, and from there into the component, because both
        // run after this loop has ended.
        engine::SceneManager::Register(scene, [apply](engine::Scene& s) {
            MatchMaker::SceneValues values = MatchMakerSettings::ServerValues();
            values.OnlineMatchMaker = true;
            MatchMaker& registry = MatchMaker::Build(values);
            FrontendScenes::BuildLobby(s, false, &registry);
            ManageInnScreen::AddToLobby(s, false);
            engine::Runtime::Get().CreateObject("GalleryState").AddComponent<GalleryState>().Apply = [apply] {
                // Without a lobby instance the state is not applied yet, and false makes the
                // component try again in the next frame.
                if (!UILobby::instance) return false;
                apply(*UILobby::instance);
                return true;
            };
        });
    }
}
