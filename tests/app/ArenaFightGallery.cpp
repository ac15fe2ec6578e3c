#include "tests/app/ArenaFightGallery.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/gfx/BodyModel.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/Light.h"
#include "engine/gfx/Mesh.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/nav/Arena.h"
#include "engine/nav/Navigation.h"
#include "engine/net/MemoryTransport.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkManager.h"
#include "game/battle/HeroStateMachine.h"
#include "game/battle/HeroTemplates.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerParty.h"
#include "game/battle/Stats.h"
#include "game/data/tables/GameData.h"
#include "game/net/MatchExtensions.h"
#include "game/net/PlayerController.h"

namespace {

constexpr const char* kArena = "EmberColosseum";
constexpr const char* kMatch = "GALLERY";
constexpr const char* kGalleryPlayer = "GalleryPlayer";

struct Fighter {
    engine::Ptr<Player> Hero;
    engine::Vector3 Spawn{0.f};
};

// The fight in progress: its fighters and the frame times since it began.
struct FightState {
    std::vector<Fighter> Heroes;
    double Seconds = 0.0;
    int Frames = 0;
};
FightState& State() {
    static FightState state;
    return state;
}

// Draws the arena's pieces: sand to walk on, stone obstacles, dark walls.
void DrawArena(const engine::Arena& arena) {
    engine::Runtime& rt = engine::Runtime::Get();
    for (const engine::ArenaPiece& piece : arena.Pieces()) {
        std::vector<engine::Vector3> triangles;
        triangles.reserve(piece.Indices.size());
        for (std::uint32_t i : piece.Indices) triangles.push_back(piece.Vertices[i]);
        engine::gfx::Mesh mesh = engine::gfx::shapes::FromTriangles(triangles);
        const engine::Color colour = piece.Kind == engine::ArenaPieceKind::WalkArea   ? engine::palette::Sand
                                     : piece.Kind == engine::ArenaPieceKind::Obstacle ? engine::palette::Stone
                                                                                      : engine::palette::StoneDark;
        rt.CreateObject("Arena " + piece.Name)
            .AddComponent<engine::gfx::MeshRenderer>(engine::gfx::Share(std::move(mesh)),
                                                     engine::gfx::MakeMaterial(colour, 0.f));
    }
}

// Counts the frame times of the fight.
class FrameClock : public engine::Component {
public:
    void Update() override {
        // Wall-clock time: the driver steps the game's own clock by fixed frames.
        const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        FightState& s = State();
        if (last_ > 0.0) {
            s.Seconds += now - last_;
            ++s.Frames;
        }
        last_ = now;
    }

private:
    double last_ = 0.0;
};

// A side's party: a player object that is not on the network, holding its team.
PlayerParty& Side(std::uint16_t team) {
    engine::GameObject& g = engine::Runtime::Get().CreateObject("Side" + std::to_string(team));
    auto& controller = g.AddComponent<PlayerController>();
    auto& party = g.AddComponent<PlayerParty>();
    controller.PlayerTeam = team;
    controller.PlayerParty = &party;
    party.PlayerController = &controller;
    return party;
}

Player& Spawn(engine::NetworkManager& host, const char* kind, const HeroDB& db, const engine::ArenaSpawnPoint& at) {
    engine::GameObject* g = engine::Templates::Instantiate(kind, at.Position, at.Rotation());
    Player& player = *g->GetComponent<Player>();
    player.HeroDb = &db;
    const engine::Guid group = MatchExtensions::ToGuid(kMatch);
    g->GetComponent<engine::NetworkMatch>()->SetMatchId(group);
    engine::Navigation::AssignGroup(*g, group);
    host.Server()->Spawn(*g);
    return player;
}

HeroUnlocked Record(std::uint16_t index, std::uint16_t weapon, std::uint16_t level) {
    HeroUnlocked h;
    h.Index = index;
    h.Level = level;
    h.CurrentEquipWeapon = weapon;
    return h;
}

// Once the host's own player is in the match: both parties, the monsters, and every hero
// sent against the hero across from it.
class FightDirector : public engine::Component {
public:
    engine::Ptr<engine::NetworkManager> Host;
    engine::ArenaSpawnPoints Points;

    void Update() override {
        engine::NetworkManager* host = Host.get();
        if (built_ || !host || !host->Client() || !host->Client()->LocalPlayer()) return;
        built_ = true;
        host->Client()->LocalPlayer()->gameObject().GetComponent<engine::NetworkMatch>()->SetMatchId(
            MatchExtensions::ToGuid(kMatch));
        const GameData& data = GameData::Current();
        // A paladin with sword and shield, an archer, a sorcerer against a thief with two
        // daggers, a berserk and a squire.
        const std::uint16_t sides[2][3] = {{0, 7, 1}, {4, 9, 16}};
        const std::vector<engine::ArenaSpawnPoint>* spawns[2] = {&Points.Team1Position, &Points.Team2Position};
        std::vector<Player*> fighters[2];
        for (int side = 0; side < 2; ++side) {
            PlayerParty& party = Side(static_cast<std::uint16_t>(side + 1));
            for (int i = 0; i < 3; ++i) {
                const engine::ArenaSpawnPoint& at = (*spawns[side])[static_cast<std::size_t>(i)];
                Player& p = Spawn(*host, kHeroTemplate, data.HeroDB(), at);
                p.InitializePlayerLikeIa(Record(sides[side][i], 3, 10), party, std::vector<std::uint16_t>(5, 0),
                                         engine::String(kMatch));
                fighters[side].push_back(&p);
                State().Heroes.push_back({&p, at.Position});
            }
        }
        // Monsters beside the fight: a rat, an orc and an ogre king, each at its own size.
        const std::uint16_t monsters[] = {0, 10, 16};
        for (int i = 0; i < 3; ++i) {
            Player& m = Spawn(*host, kMonsterTemplate, data.EnemiesDB(),
                              Points.TeamEnemiesPosition[static_cast<std::size_t>(i)]);
            m.InitializeEnemy(Record(monsters[i], 0, 10), 1000, engine::String(kMatch), {});
        }
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < 3; ++i) {
                Player& attacker = *fighters[side][static_cast<std::size_t>(i)];
                Player& target = *fighters[1 - side][static_cast<std::size_t>(i)];
                attacker.gameObject().GetComponent<HeroStateMachine>()->CheckAttackEnemy(
                    target.gameObject().GetComponent<engine::NetworkIdentity>()->NetId());
            }
    }

private:
    bool built_ = false;
};

void BuildFight() {
    engine::Runtime& rt = engine::Runtime::Get();
    State() = {};
    const engine::ArenaLoad load = engine::Arena::Present(kArena);
    if (!load) return;
    const engine::Arena& arena = *load.arena;
    DrawArena(arena);
    auto& sun = rt.CreateObject("Sun").AddComponent<engine::gfx::DirectionalLight>();
    sun.transform().SetRotation(engine::EulerDegrees({55.f, -30.f, 0.f}));
    engine::GameObject& eye = rt.CreateObject("Main Camera");
    eye.SetTag("MainCamera");
    // Steeper than the match's default framing, so the middle pillar hides no one.
    const engine::Vector3 look = arena.Camera().LookAt;
    eye.transform().SetPosition(look + engine::Vector3(0.f, 17.f, -7.5f));
    eye.AddComponent<engine::gfx::Camera>().FieldOfView = arena.Camera().FieldOfView;
    eye.transform().LookAt(look);

    engine::GameObject& net = rt.CreateObject("GalleryHost");
    net.AddComponent<engine::MemoryTransport>().Port = 0;
    auto& host = net.AddComponent<engine::NetworkManager>();
    host.PlayerTemplate = kGalleryPlayer;
    host.SpawnTemplates = {kHeroTemplate, kMonsterTemplate};
    host.StartHost();
    rt.CreateObject("FrameClock").AddComponent<FrameClock>();
    auto& director = rt.CreateObject("FightDirector").AddComponent<FightDirector>();
    director.Host = &host;
    director.Points = arena.SpawnPoints();
}

}  // namespace

void BuildArenaFight() { BuildFight(); }

void RegisterArenaFightGallery() {
    RegisterHeroTemplates();
    engine::Templates::Register(kGalleryPlayer, [](engine::GameObject& g) {
        g.AddComponent<engine::NetworkIdentity>();
        g.AddComponent<engine::NetworkMatch>();
    });
    engine::SceneManager::Register(kArenaFightGallery, [](engine::Scene&) { BuildFight(); });
}

bool WriteArenaFightBoxes(const std::string& path) {
    const FightState& s = State();
    if (s.Heroes.empty()) return false;
    engine::GameObject* eye = engine::Runtime::Get().FindWithTag("MainCamera");
    auto* camera = eye ? eye->GetComponent<engine::gfx::Camera>() : nullptr;
    if (!camera) return false;
    const float height = engine::Input::ScreenSize().y;
    std::ofstream out(path);
    for (const Fighter& f : s.Heroes) {
        const Player* p = f.Hero.get();
        if (!p || !p->HeroBody) return false;
        const engine::GameObject& root = *p->HeroBody->Parent();
        const auto* rig = root.GetComponent<engine::gfx::BodyRig>();
        const float tall = rig ? rig->Style.Height : 1.7f;
        const engine::Vector3 feet = root.transform().Position();
        // The screen rectangle of the body's upright box.
        const float half = 0.3f * (rig ? rig->Style.Bulk : 1.f);
        float left = 1e9f, right = -1e9f, low = 1e9f, high = -1e9f;
        for (float x : {-half, half})
            for (float y : {0.f, tall})
                for (float z : {-half, half}) {
                    const engine::Vector3 at = camera->WorldToScreenPoint(feet + engine::Vector3(x, y, z));
                    left = std::min(left, at.x), right = std::max(right, at.x);
                    low = std::min(low, at.y), high = std::max(high, at.y);
                }
        // Screen points count up from the bottom; the box counts rows from the top.
        out << p->gameObject().Name() << '\t' << left << ' ' << height - high << ' ' << right - left << ' '
            << high - low << ' ' << engine::Distance(feet, p->transform().Position()) << ' '
            << engine::Distance(feet, f.Spawn) << '\n';
    }
    out << "frame_ms\t" << (s.Frames ? 1000.0 * s.Seconds / s.Frames : 0.0) << '\n';
    return static_cast<bool>(out);
}
