/*
 * Builds the main menu with the tavern in it on prepared records and drives it through object
 * paths. A test first writes owned heroes and a team into the shared DataStore, then loads the
 * scene, which reads them. Taps run one frame each, and the checks look either at live objects, at
 * the record in memory or at a fresh load from disk. Keeping the last two apart lets a test tell a
 * change from a save.
 */
#pragma once
// The tavern in the main menu for one test, clicked by path as a player meets it: owned heroes and
// a stored team, then the objects and texts at paths and what the records and files hold.

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"
#include "game/data/records/DataUser.h"
#include "game/data/records/IOData.h"
#include "game/frontend/FrontendScenes.h"
#include "game/heroes/Tavern.h"
#include "game/heroes/TavernScreen.h"
#include "tests/game/frontend/FrontendKit.h"

namespace taverntest {

constexpr const char* kTeam = "Tavern/TeamSelection/TeamPanel/CurrentHeroTransform/";
constexpr const char* kBox = "Tavern/TeamSelection/BoxPanel/Box/Viewport/Content/";

class TavernScreenTest : public frontendtest::Client {
protected:
    // Owns heroes 0, 1, 2 and 4 (4 wears two daggers) and stores `team`, then opens the main menu.
    void Open(std::vector<std::uint16_t> team, std::vector<std::uint16_t> owned = {0, 1, 2, 4}) {
        Own(owned);
        OpenMenu(team);
    }
    // Each hero at its index + 3 with a copy of its class's first weapon.
    static void Own(const std::vector<std::uint16_t>& owned) {
        const auto& heroes = GameData::Current().HeroDB().Heroes;
        // Hero 0 gets level 3 and hero 4 level 7. Copies are handed out in list order, so the
        // order decides who wears which copy.
        for (std::uint16_t h : owned)
            DataStore::DataUser->UnlockHero(h, static_cast<std::uint16_t>(h + 3), 0, heroes[h].WeaponDb.BdWeaponType,
                                            heroes[h].StartSkillTreeSlot);
    }
    void OpenMenu(std::vector<std::uint16_t> team) {
        DataStore::DataUser->HeroesOnTeams = engine::List<std::uint16_t>(team);
        engine::SceneManager::Register(FrontendScenes::MainMenu, [](engine::Scene& scene) {
            FrontendScenes::BuildMainMenu(scene);
            TavernScreen::AddToMainMenu(scene);
        });
        ASSERT_TRUE(engine::SceneManager::LoadScene(FrontendScenes::MainMenu));
        w.Advance(0.1f);
    }
    void Tap(const std::string& path) {
        // A failed assertion leaves only this helper; the test itself runs on.
        ASSERT_EQ(Click(path), engine::ui::ClickResult::Clicked) << path;
        w.Frame();
    }
    static engine::GameObject* At(const std::string& path) {
        auto slash = path.find('/');
        // Roots already queued for destruction are passed over, so a path leads into the newly
        // loaded scene.
        for (engine::GameObject* g : engine::Runtime::Get().AllObjects())
            if (!g->Parent() && !g->IsDestroyQueued() && g->Name() == path.substr(0, slash))
                return slash == std::string::npos ? g : g->FindChild(path.substr(slash + 1));
        return nullptr;
    }
    static std::vector<std::string> Children(const std::string& path) {
        std::vector<std::string> names;
        // A missing object gives an empty list, just as one without children does.
        if (engine::GameObject* g = At(path))
            for (engine::GameObject* c : g->Children()) names.push_back(c->Name());
        return names;
    }
    static std::string TextAt(const std::string& path) {
        engine::GameObject* g = At(path);
        auto* t = g ? g->GetComponent<engine::ui::Text>() : nullptr;
        // The marker keeps a missing text apart from an empty one, which some tests expect.
        return t ? t->GetText() : "<none>";
    }
    static HeroSelectButton& Button(const std::string& path) { return *At(path)->GetComponent<HeroSelectButton>(); }
    static std::vector<std::uint16_t> Stored() {
        return {DataStore::DataUser->HeroesOnTeams.begin(), DataStore::DataUser->HeroesOnTeams.end()};
    }
    static std::string SavedFile() {
        // Read as raw bytes, so two snapshots are equal only if the content on disk is the same.
        std::ifstream in(IOData::PathOf(DataStore::name_file), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static std::vector<std::uint16_t> SavedTeam() {
        auto saved = IOData::Load<DataUser>(DataStore::name_file);
        if (!saved) return {};
        return {saved->HeroesOnTeams.begin(), saved->HeroesOnTeams.end()};
    }
    std::string boxMax() const { return std::to_string(GameData::Current().HeroDB().Heroes.Count() - 5); }
};

}  // namespace taverntest
