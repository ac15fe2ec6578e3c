// The client on a virtual display driven by a script of steps, writing one picture per named
// state: the screenshot fixture of the screen tests.
//
//   client_states OUT_DIR STEP...
//     scene NAME         load a scene (after "Boot", the boot scene's records are installed)
//     frames N           run N frames of 1/60 s
//     click PATH         click the object at PATH as a player would
//     type PATH TEXT     set the text of the input field at PATH
//     nick TEXT          give the installed player record this nickname
//     hero INDEX LEVEL   give the player the hero of that catalogue index (with its first weapon)
//     team I,J,...       store that team
//     language N         switch the player's language (0 English, 1 Spanish)
//     weapon HERO W      the owned hero wears weapon W of its table
//     weaponcopy TYPE W  give the player a copy of weapon W of that weapon type
//     accessory TYPE I   give the player a copy of accessory I of that type (1 ring .. 4 back)
//     wear HERO TYPE I C the owned hero wears copy C of accessory I of that type
//     potions I,J,...    the potion stock
//     gems I,J,...       gems added to the end of the gem inventory
//     oldgems            the item record predates the socket rules (its gems are taken out once)
//     drink HERO P       the owned hero carries potion P (also its favourite)
//     skills HERO U E    the owned hero's unlocked and equipped skills (lists I,J,...)
//     level N            give it this player level
//     show PATH          switch the object at PATH on
//     minutes N          move the device clock N minutes forward (both clocks stand still from then on)
//     seconds N          move both clocks N seconds forward (both stand still from then on)
//     clock HH:MM:SS     set the device clock to that local time of today (it stands still from then on)
//     timed NAME N       run N frames of 1/60 s and write OUT_DIR/NAME.txt: the mean real time of a frame in ms
//     record FIELD N     set a field of the installed player record: Energy, Coins, Diamonds, Chests, EpicChests,
//                        MaxHonorPoint, EnergyMinutesAgo, RewardStep, HonorPoints, LanguageIndex,
//                        Claim (an honor-track claim), Unlock (an achievement id),
//                        Mission (a completed mission id), Tutorial (a tutorial or letter seen), Rank, OnlineGames, OnlineGamesWon,
//                        GameTimeMinutes, NewsMinutesAgo
//     setting NAME VALUE set an operator setting (read by the screens made after it)
//     wait               run frames until no download is left running (at most 10 s)
//     key LETTER         press and release a letter key over one frame
//     boxes NAME         write OUT_DIR/NAME.boxes: the screen boxes of the arena fight's heroes
//     display STATE      put the owner's match display over the arena fight in that state
//     lanhost IP MAP PLAYERS MAX  list a host that answered the local-network discovery
//     ping MS            a client connected in memory to a host of this process, with that round trip
//     shot NAME PATH     write OUT_DIR/NAME.png and OUT_DIR/NAME.rect, the screen rectangle
//                        (left, top, width, height in pixels) of the object at PATH
// Exit code 0 when every step did what it said, else 1 with the failing step on stderr.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/CrashTrace.h"
#include "app/ClientScenes.h"
#include "app/ClientShell.h"
#include "app/Launch.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/gfx/Screenshot.h"
#include "engine/io/Clock.h"
#include "engine/io/Http.h"
#include "engine/io/Settings.h"
#include "engine/net/ClientWorld.h"
#include "engine/net/MemoryTransport.h"
#include "engine/net/Network.h"
#include "engine/net/NetworkManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/DataUser.h"
#include "game/data/tables/GameData.h"
#include "game/heroes/EquipmentRules.h"
#include "tests/app/AccountGallery.h"
#include "tests/app/ArenaFightGallery.h"
#include "game/net/connect/GameNetworkManager.h"
#include "game/net/connect/NetworkDiscoveryCustom.h"
#include "tests/app/ChatGallery.h"
#include "tests/app/DialogueGallery.h"
#include "tests/app/FighterPanelsGallery.h"
#include "tests/app/HeroWidgetsGallery.h"
#include "tests/app/LobbyGallery.h"
#include "tests/app/GuildBoardGallery.h"
#include "tests/app/MatchDisplayGallery.h"

namespace {

// A client of this process connected in memory to a host of its own, kept across scenes, whose
// round trip the step says; false when it does not connect.
bool PingThroughMemory(double seconds) {
    static engine::Ptr<engine::NetworkManager> client;
    if (!client) {
        engine::GameObject& host = engine::Runtime::Get().CreateObject("PingHost");
        engine::DontDestroyOnLoad(host);
        auto& served = host.AddComponent<engine::MemoryTransport>();
        served.Port = 0;
        auto& server = host.AddComponent<engine::NetworkManager>();
        if (!server.StartServer()) return false;
        engine::GameObject& device = engine::Runtime::Get().CreateObject("PingClient");
        engine::DontDestroyOnLoad(device);
        device.AddComponent<engine::MemoryTransport>().Port = server.ServerPort();
        client = &device.AddComponent<engine::NetworkManager>();
        client->StartClient();
    }
    for (int i = 0; i < 60 && !engine::NetworkClient::IsConnected(); ++i) engine::Runtime::Get().Frame(1.f / 60.f);
    engine::ClientWorld* world = client ? client->Client() : nullptr;
    auto* memory = world ? dynamic_cast<engine::MemoryTransportClient*>(world->Transport()) : nullptr;
    if (!memory || !engine::NetworkClient::IsConnected()) return false;
    memory->SetRoundTripForTesting(seconds);
    return true;
}

// The object at PATH, shown or not.
engine::GameObject* Find(const std::string& path) {
    auto slash = path.find('/');
    engine::GameObject* root = nullptr;
    for (engine::GameObject* g : engine::Runtime::Get().AllObjects())
        if (!g->Parent() && !g->IsDestroyQueued() && g->Name() == path.substr(0, slash)) root = g;
    if (!root || slash == std::string::npos) return root;
    return root->FindChild(path.substr(slash + 1));
}

bool SetRecord(DataUser& user, const std::string& field, int n) {
    if (field == "Energy") user.Energy = n;
    else if (field == "Coins") user.Coins = n;
    else if (field == "Diamonds") user.Diamonds = n;
    else if (field == "Chests") user.CurrentChests = n;
    else if (field == "EpicChests") user.CurrentEpicChests = n;
    else if (field == "MaxHonorPoint") user.MaxHonorPoint = n;
    else if (field == "EnergyMinutesAgo") user.EnergyTimer = engine::Clock::Now() - engine::TimeSpan::FromMinutes(n);
    else if (field == "RewardStep") user.RewardStep = n;
    else if (field == "HonorPoints") user.HonorPoints = n;
    else if (field == "LanguageIndex") user.LanguageIndex = n;
    else if (field == "Claim") user.UnlockBattlePass(n);
    else if (field == "Unlock") user.AchievementsUnlocked.Ensure().push_back(static_cast<std::uint16_t>(n));
    else if (field == "Mission") user.MissionsCompleted.Ensure().push_back(static_cast<std::uint16_t>(n));
    else if (field == "Tutorial") user.TutorialsIndex.Add(n);
    else if (field == "Rank") user.Rank = static_cast<std::uint16_t>(n);
    else if (field == "OnlineGames") user.OnlineGames = static_cast<std::uint16_t>(n);
    else if (field == "OnlineGamesWon") user.OnlineGamesWon = static_cast<std::uint16_t>(n);
    else if (field == "GameTimeMinutes") user.GameTime = engine::TimeSpan::FromMinutes(n);
    else if (field == "NewsMinutesAgo") user.CheckNewsTimer = engine::Clock::DeviceNow() - engine::TimeSpan::FromMinutes(n);
    else return false;
    return true;
}

// "I,J,..." as numbers.
std::vector<int> Numbers(const std::string& text) {
    std::vector<int> out;
    std::stringstream list(text);
    for (std::string item; std::getline(list, item, ',');) out.push_back(std::stoi(item));
    return out;
}

bool Fail(const std::string& what) {
    std::fprintf(stderr, "client_states: %s\n", what.c_str());
    return false;
}

bool Run(const std::string& out, const std::vector<std::string>& a) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::string& step = a[i];
        drivertest::SetStep((step + (i + 1 < a.size() ? " " + a[i + 1] : std::string())).c_str());
        auto arg = [&](std::size_t k) -> const std::string& {
            static const std::string none;
            return i + k < a.size() ? a[i + k] : none;
        };
        if (step == "scene") {
            if (!engine::SceneManager::LoadScene(arg(1))) return Fail("no scene " + arg(1));
            i += 1;
        } else if (step == "frames") {
            int n = std::stoi(arg(1));
            for (int f = 0; f < n; ++f) engine::Runtime::Get().Frame(1.f / 60.f);
            i += 1;
        } else if (step == "click") {
            auto r = engine::ui::EventSystem::ClickByPath(arg(1));
            if (r != engine::ui::ClickResult::Clicked) return Fail("click " + arg(1) + ": " + engine::ui::ToString(r));
            i += 1;
        } else if (step == "type") {
            engine::GameObject* g = Find(arg(1));
            auto* field = g ? g->GetComponent<engine::ui::InputField>() : nullptr;
            if (!field) return Fail("no input field " + arg(1));
            field->SetText(arg(2));
            i += 2;
        } else if (step == "nick") {
            if (!DataStore::DataUser) return Fail("no player record");
            DataStore::DataUser->NickName = arg(1);
            i += 1;
        } else if (step == "hero") {
            if (!DataStore::DataUser) return Fail("no player record");
            int index = std::stoi(arg(1));
            const auto& heroes = GameData::Current().HeroDB().Heroes;
            if (index < 0 || index >= heroes.Count()) return Fail("no hero " + arg(1));
            DataStore::DataUser->UnlockHero(static_cast<std::uint16_t>(index), static_cast<std::uint16_t>(std::stoi(arg(2))),
                                            0, heroes[index].WeaponDb.BdWeaponType, heroes[index].StartSkillTreeSlot);
            i += 2;
        } else if (step == "team") {
            if (!DataStore::DataUser) return Fail("no player record");
            engine::List<std::uint16_t> team = engine::List<std::uint16_t>::Empty();
            for (int h : Numbers(arg(1))) team.push_back(static_cast<std::uint16_t>(h));
            DataStore::DataUser->HeroesOnTeams = team;
            i += 1;
        } else if (step == "weapon") {
            HeroUnlocked* hero = DataStore::DataUser ? DataStore::DataUser->GetHeroUnlocked(std::stoi(arg(1))) : nullptr;
            if (!hero) return Fail("no owned hero " + arg(1));
            hero->CurrentEquipWeapon = static_cast<std::uint16_t>(std::stoi(arg(2)));
            i += 2;
        } else if (step == "weaponcopy") {
            if (!DataStore::DataUser) return Fail("no player record");
            DataStore::DataUser->UnlockWeapon(std::stoi(arg(2)), static_cast<Weapon::WeaponType>(std::stoi(arg(1))));
            i += 2;
        } else if (step == "accessory") {
            if (!DataStore::DataUser) return Fail("no player record");
            const int type = std::stoi(arg(1));
            if (type < 1 || type > 4) return Fail("no accessory type " + arg(1));
            DataStore::DataUser->UnlockItem(std::stoi(arg(2)), static_cast<Item::ItemType>(type));
            i += 2;
        } else if (step == "wear") {
            HeroUnlocked* hero = DataStore::DataUser ? DataStore::DataUser->GetHeroUnlocked(std::stoi(arg(1))) : nullptr;
            if (!hero) return Fail("no owned hero " + arg(1));
            if (!EquipmentRules::SetSlot(*hero, static_cast<Item::ItemType>(std::stoi(arg(2))), std::stoi(arg(3)),
                                         std::stoi(arg(4))))
                return Fail("no accessory slot " + arg(2));
            i += 4;
        } else if (step == "potions") {
            if (!DataStore::ItemData) return Fail("no item record");
            DataStore::ItemData->CurrentPotions = engine::List<int>::Empty();
            for (int p : Numbers(arg(1))) DataStore::ItemData->CurrentPotions.push_back(p);
            i += 1;
        } else if (step == "gems") {
            if (!DataStore::ItemData) return Fail("no item record");
            for (int g : Numbers(arg(1))) DataStore::ItemData->CurrentGemsInInventory.Ensure().push_back(Gems(g));
            i += 1;
        } else if (step == "oldgems") {
            if (!DataStore::ItemData) return Fail("no item record");
            DataStore::ItemData->RemoveGems = false;
        } else if (step == "drink") {
            HeroUnlocked* hero = DataStore::DataUser ? DataStore::DataUser->GetHeroUnlocked(std::stoi(arg(1))) : nullptr;
            if (!hero) return Fail("no owned hero " + arg(1));
            hero->PotionEquipped = hero->FavoritePotion = static_cast<std::int16_t>(std::stoi(arg(2)));
            i += 2;
        } else if (step == "skills") {
            HeroUnlocked* hero = DataStore::DataUser ? DataStore::DataUser->GetHeroUnlocked(std::stoi(arg(1))) : nullptr;
            if (!hero) return Fail("no owned hero " + arg(1));
            hero->UnlockedSkillsIndex = engine::List<std::uint16_t>::Empty();
            hero->EquippedSkillsIndex = engine::List<std::uint16_t>::Empty();
            for (int s : Numbers(arg(2))) hero->UnlockedSkillsIndex.push_back(static_cast<std::uint16_t>(s));
            for (int s : Numbers(arg(3))) hero->EquippedSkillsIndex.push_back(static_cast<std::uint16_t>(s));
            i += 3;
        } else if (step == "language") {
            if (!DataStore::DataUser) return Fail("no player record");
            DataStore::DataUser->LanguageIndex = std::stoi(arg(1));
            i += 1;
        } else if (step == "record") {
            if (!DataStore::DataUser) return Fail("no player record");
            if (!SetRecord(*DataStore::DataUser, arg(1), std::stoi(arg(2)))) return Fail("no record field " + arg(1));
            i += 2;
        } else if (step == "minutes") {
            engine::Clock::SetDeviceTimeForTesting(engine::Clock::DeviceUtcNow() + engine::TimeSpan::FromMinutes(std::stoi(arg(1))));
            i += 1;
        } else if (step == "timed") {
            const int n = std::stoi(arg(2));
            const auto begin = std::chrono::steady_clock::now();
            for (int f = 0; f < n; ++f) engine::Runtime::Get().Frame(1.f / 60.f);
            const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - begin;
            std::ofstream(out + "/" + arg(1) + ".txt") << spent.count() / std::max(n, 1) << '\n';
            i += 2;
        } else if (step == "seconds") {
            engine::Clock::SetDeviceTimeForTesting(engine::Clock::DeviceUtcNow());
            engine::Clock::AdvanceForTesting(engine::TimeSpan::FromSeconds(std::stoi(arg(1))));
            i += 1;
        } else if (step == "clock") {
            int h = 0, m = 0, sec = 0;
            if (std::sscanf(arg(1).c_str(), "%d:%d:%d", &h, &m, &sec) != 3) return Fail("no time " + arg(1));
            const engine::DateTime local = engine::Clock::DeviceNow().Date() + engine::TimeSpan::FromHours(h) +
                                           engine::TimeSpan::FromMinutes(m) + engine::TimeSpan::FromSeconds(sec);
            const engine::DateTime guess(local.Ticks(), engine::DateTimeKind::Utc);
            const engine::TimeSpan offset =
                engine::DateTime(engine::Clock::ToLocal(guess).Ticks()) - engine::DateTime(guess.Ticks());
            engine::Clock::SetDeviceTimeForTesting(engine::DateTime(local.Ticks() - offset.Ticks(), engine::DateTimeKind::Utc));
            i += 1;
        } else if (step == "setting") {
            engine::Settings::Set(arg(1), arg(2));
            i += 2;
        } else if (step == "wait") {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (engine::Http::Pending() > 0 && std::chrono::steady_clock::now() < until) {
                engine::Runtime::Get().Frame(1.f / 60.f);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            if (engine::Http::Pending() > 0) return Fail("wait: a download never finished");
        } else if (step == "key") {
            if (arg(1).size() != 1 || arg(1)[0] < 'a' || arg(1)[0] > 'z') return Fail("no letter " + arg(1));
            const auto key = static_cast<engine::Key>(static_cast<int>(engine::Key::A) + (arg(1)[0] - 'a'));
            engine::Input::SetKey(key, true);
            engine::Runtime::Get().Frame(1.f / 60.f);
            engine::Input::SetKey(key, false);
            i += 1;
        } else if (step == "lanhost") {
            GameNetworkManager* manager = GameNetworkManager::Find();
            engine::GameObject* child = manager ? manager->gameObject().FirstChild() : nullptr;
            auto* discovery = child ? child->GetComponent<NetworkDiscoveryCustom>() : nullptr;
            if (!discovery) return Fail("no local-network discovery");
            engine::DiscoveryAnswer host;
            host.Address = arg(1);
            host.FromPort = 18418;
            host.Values = {{"Port", "7777"}, {"Map", arg(2)}, {"Players", arg(3)}, {"MaxNumPlayers", arg(4)}};
            discovery->m_discoveredServers.push_back(host);
            i += 4;
        } else if (step == "ping") {
            if (!PingThroughMemory(std::stod(arg(1)) / 1000.0)) return Fail("ping: the client did not connect");
            i += 1;
        } else if (step == "level") {
            if (!DataStore::DataUser) return Fail("no player record");
            DataStore::DataUser->PlayerGlobalLevel = std::stoi(arg(1));
            i += 1;
        } else if (step == "show") {
            engine::GameObject* g = Find(arg(1));
            if (!g) return Fail("nothing at " + arg(1));
            g->SetActive(true);
            i += 1;
        } else if (step == "display") {
            if (!ShowMatchDisplayState(arg(1))) return Fail("display " + arg(1) + ": no such state or no party yet");
            i += 1;
        } else if (step == "boxes") {
            if (!WriteArenaFightBoxes(out + "/" + arg(1) + ".boxes")) return Fail("boxes " + arg(1) + ": no fight shown");
            i += 1;
        } else if (step == "defeat") {
            if (!ShowArenaDefeat()) return Fail("defeat: no match camera");
        } else if (step == "shot") {
            engine::GameObject* g = Find(arg(2));
            if (!g || !g->ActiveInHierarchy()) return Fail("shot " + arg(1) + ": nothing shown at " + arg(2));
            engine::ui::Rect r = engine::ui::RectOf(*g).ScreenRect();
            float height = engine::Input::ScreenSize().y;
            std::ofstream(out + "/" + arg(1) + ".rect") << r.x << ' ' << height - r.YMax() << ' ' << r.width << ' '
                                                         << r.height << '\n';
            if (!engine::gfx::CaptureScreenshot(out + "/" + arg(1) + ".png")) return Fail("shot " + arg(1));
            i += 2;
        } else {
            return Fail("unknown step " + step);
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    drivertest::ReportCrashes();
    if (argc < 2) return Fail("usage: client_states OUT_DIR STEP..."), 2;
    DeclareAllSettings();
    std::string error;
    if (!LoadSettings(LaunchOptions{}, error)) return Fail(error), 1;
    if (!RegisterClientScenes(error)) return Fail(error), 1;
    RegisterHeroWidgetsGallery();
    RegisterFighterPanelsGallery();
    RegisterChatGallery();
    RegisterAccountGallery();
    RegisterDialogueGallery();
    RegisterLobbyGallery();
    RegisterArenaFightGallery();
    RegisterMatchDisplayGallery();
    RegisterGuildBoardGallery();
    if (!StartClientShell("Cindervault")) return Fail("no window"), 1;
    bool ok = Run(argv[1], std::vector<std::string>(argv + 2, argv + argc));
    StopClientShell();
    return ok ? 0 : 1;
}
