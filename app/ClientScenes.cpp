/*
 * Loads the data the client needs, then registers a builder function for each of its scenes; a
 * builder runs later, when its scene is loaded. Boot builds the splash and the objects holding
 * translations and records, and the other builders put a base screen together and let further
 * screens add their parts to it. The lobby scenes come from one table that pairs a scene name with
 * its match registry values and extras. RegisterClientScenes has to succeed before Boot can be
 * loaded.
 */
#include "app/ClientScenes.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "game/battle/BattleSetup.h"
#include "game/modes/OpponentsSetup.h"
#include "game/battle/MatchHeroesService.h"
#include "game/battle/skills/SkillObjects.h"
#include "game/bodies/BodyCatalogue.h"
#include "game/data/records/DataStoreInGame.h"
#include "game/data/records/Internationalization.h"
#include "game/data/records/InternationalizationDb.h"
#include "game/data/tables/GameData.h"
#include "game/economy/AssociationScreen.h"
#include "game/economy/ChestScreens.h"
#include "game/economy/EconomyScreens.h"
#include "game/economy/FirstHeroScreen.h"
#include "game/economy/LiveScreens.h"
#include "game/frontend/AccountScreen.h"
#include "game/frontend/DialoguePanels.h"
#include "game/frontend/FrontendScenes.h"
#include "game/frontend/GuildWarsBoardScreen.h"
#include "game/frontend/ManageInnScreen.h"
#include "game/frontend/MatchEndLooks.h"
#include "game/frontend/ObserverDisplay.h"
#include "game/frontend/Pings.h"
#include "game/frontend/StylePack.h"
#include "game/heroes/ForgeScreen.h"
#include "game/heroes/TavernScreen.h"
#include "game/heroes/TrainingGroundScreen.h"
#include "game/modes/GameManagerPvE.h"
#include "game/net/connect/ArenaScenes.h"
#include "game/net/connect/ConnectionMenu.h"
#include "game/net/connect/ConnectionSettings.h"
#include "game/net/connect/ManageConnections.h"
#include "game/net/PlayerTemplate.h"
#include "game/net/server/MatchMaker.h"
#include "game/net/server/MatchMakerSettings.h"

namespace {

// Four sets of registry values are derived by copying and changing one or two switches. The server
// values become the online lobby (online on, missions and tournament off); the tournament copy
// turns Tournament on, the local copy swaps online for missions, and the guild war copy turns
// online off, which leaves all three switches off.
void RegisterLobbyScenes() {
    using S = ConnectionSettings;
    MatchMaker::SceneValues region = MatchMakerSettings::ServerValues();
    // These three switches are set here whatever ServerValues returned, because each copy below
    // starts from them.
    region.Tournament = false, region.PveMatchMaker = false, region.OnlineMatchMaker = true;
    MatchMaker::SceneValues tournament = region;
    tournament.Tournament = true;
    // The local-network lobby is hosted by a device, which also hosts its own missions.
    MatchMaker::SceneValues local = region;
    local.OnlineMatchMaker = false, local.PveMatchMaker = true;
    MatchMaker::SceneValues guildWar = region;
    guildWar.OnlineMatchMaker = false;
    struct Lobby {
        std::string name;
        MatchMaker::SceneValues values;
        bool lan;
        bool inn;  // the lobby hosts missions from its inn
        bool guildBoard = false;
    };
    const Lobby lobbies[] = {
        {S::Text(S::OnlineSceneLobby), region, false, true},
        {S::Text(S::TournamentSceneOnline), tournament, false, false},
        {S::Text(S::LanSceneLobby), local, true, true},
        {std::string(ManageConnections::GuildWarServerScene), guildWar, false, false, true},
    };
    for (const auto& [name, values, lan, inn, guildBoard] : lobbies) {
        // A name already taken is skipped, so when two settings give the same scene name the
        // earlier row of the table wins: online, then tournament, then local network, then guild
        // war. The builder captures its values by copy, since the table is gone when the scene
        // loads.
        if (!name.empty() && !engine::SceneManager::IsRegistered(name))
            engine::SceneManager::Register(name, [values, lan, inn, guildBoard](engine::Scene& scene) {
                // Each lobby carries the match registry with the values of its kind of server.
                MatchMaker& registry = MatchMaker::Build(values);
                // Only the online and tournament rows have OnlineMatchMaker on, so only their
                // lobbies are handed the registry; the local and guild war lobbies get null
                // although their registry was built too.
                FrontendScenes::BuildLobby(scene, lan, values.OnlineMatchMaker ? &registry : nullptr);
                if (inn) ManageInnScreen::AddToLobby(scene, lan);
                if (guildBoard) GuildWarsBoardScreen::AddToLobby(scene);
                if (inn) DialoguePanels::AddToLobby(scene);
                // The lobby's interface, hidden once a match's arena has loaded beside it.
                engine::GameObject& ui = engine::Runtime::Get().CreateObject("--- UI");
                // Moves the root objects that carry a canvas under the one UI object, so hiding
                // that object hides them together; roots without a canvas stay where they are. The
                // loop runs after the lobby, inn, board and dialogue builders so that their
                // canvases are found. Root canvases created by the calls after it stay outside the
                // UI object.
                for (engine::GameObject* object : scene.RootObjects())
                    if (object != &ui && object->GetComponent<engine::ui::Canvas>()) object->SetParent(&ui, false);
                MatchEndLooks::AddToArena();
                EconomyScreens::AddToLobby(scene);
                if (inn) DialoguePanels::AddBesideLobby();
            });
    }
}

}  // namespace

// The three loads that can fail all come before the first scene is registered, so a false return
// leaves no scene from this function behind. The game tables go first because the skill object
// templates, and the body templates at the end, are made from them.
bool RegisterClientScenes(std::string& error) {
    if (!GameData::LoadAtStartUp(error)) return false;
    // The objects skills leave in the arena: a host spawns them, every client accepts them.
    for (const std::string& name : RegisterSkillObjectTemplates()) PlayerObjectParts::AddClientTemplate(name);
    if (!StylePack::Load(error)) return false;
    // The translations are shared by pointer: the Boot builder holds one reference and hands it to
    // the Internationalization component, so the tables outlive this function.
    auto words = std::make_shared<InternationalizationDb>();
    if (!InternationalizationDb::Load(InternationalizationDb::DefaultPath(), *words, error)) return false;

    engine::SceneManager::Register("Boot", [words](engine::Scene& scene) {
        auto& keep = engine::Runtime::Get().CreateObject("Internationalization");
        // Loading the next scene would destroy this object together with Boot; marking it keeps
        // the translations there for the scenes that follow.
        engine::DontDestroyOnLoad(keep);
        keep.AddComponent<Internationalization>(words);
        auto& records = engine::Runtime::Get().CreateObject("DataStoreInGame");
        records.AddComponent<DataStoreInGame>();
        EconomyScreens::StartNotifications();
        FrontendScenes::BuildSplash(scene);
    });
    // FirstHeroScreen completes the scene that BuildNickScene has just built, so the two calls
    // keep this order.
    engine::SceneManager::Register(FrontendScenes::NickScene, [](engine::Scene& scene) {
        FrontendScenes::BuildNickScene(scene);
        FirstHeroScreen::Complete(scene);
    });
    // The menu itself is built first; the other screens then add their own parts to the same
    // scene.
    engine::SceneManager::Register(FrontendScenes::MainMenu, [](engine::Scene& scene) {
        FrontendScenes::BuildMainMenu(scene);
        TavernScreen::AddToMainMenu(scene);
        TrainingGroundScreen::AddToMainMenu(scene);
        EconomyScreens::AddToMainMenu(scene);
        AssociationScreen::AddToMainMenu(scene);
        ChestScreens::AddToMainMenu(scene);
        LiveScreens::AddToMainMenu(scene);
        ForgeScreen::AddToMainMenu(scene);
        DialoguePanels::AddToMainMenu(scene);
    });
    engine::SceneManager::Register(AccountScreen::SceneName, AccountScreen::BuildScene);
    engine::SceneManager::Register(ForgeScreen::SceneName, [](engine::Scene& scene) {
        ForgeScreen::Build(scene);
        EconomyScreens::AddToForge(scene);
    });
    engine::SceneManager::Register(AssociationScreen::SceneName, [](engine::Scene& scene) {
        AssociationScreen::Build(scene);
        EconomyScreens::AddToHall(scene);
    });
    engine::SceneManager::Register(TrainingGroundScreen::SceneName(), [](engine::Scene& scene) {
        TrainingGroundScreen::Build(scene);
        EconomyScreens::AddToTrainingGround(scene);
    });
    engine::SceneManager::Register(ConnectionMenu::SceneName, [](engine::Scene& scene) {
        ConnectionMenu::Build(scene);
        FrontendScenes::AddToConnectionMenu(scene);
        FrontendScenes::Dress(scene);
    });
    engine::SceneManager::Register(FrontendScenes::BazaarOnline, AssociationScreen::BuildHonorShop);
    // The lobbies come after the fixed scenes because their names are partly settings. A lobby set
    // to the name of a scene registered above is skipped by the IsRegistered test and cannot
    // replace, say, the main menu.
    RegisterLobbyScenes();
    RegisterArenaScenes();
    // A device hosts its own matches and shows the heroes of the ones it plays.
    BattleSetup::Install();
    OpponentsSetup::Install();
    InstallMatchDisplays();
    ShowPings::Install();
    RegisterMissionRefereeTemplates();
    RegisterBodyTemplates(GameData::Current());
    return true;
}
