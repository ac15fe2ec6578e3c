#include "tests/app/ArenaFightGallery.h"

#include <algorithm>
#include <cmath>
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
#include "engine/gfx/ParticleSystem.h"
#include "engine/gfx/WorldText.h"
#include "game/battle/AttackSystem.h"
#include "game/battle/HeroEffects.h"
#include "game/battle/HeroStateMachine.h"
#include "game/battle/SimpleFillWarning.h"
#include "game/battle/TopDownCamera.h"
#include "game/battle/HeroTemplates.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerParty.h"
#include "game/battle/Stats.h"
#include "game/data/tables/GameData.h"
#include "game/frontend/MatchEndLooks.h"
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

// The fight in progress: its fighters and the frame times since it began; through the match
// camera, also the selected healer, the hero its ally keeps hitting and the staged marks.
struct FightState {
    std::vector<Fighter> Heroes;
    double Seconds = 0.0;
    int Frames = 0;
    engine::Ptr<TopDownCamera> Rig;
    engine::Ptr<PlayerController> Own;  // the player object of the followed side
    engine::Ptr<Player> Healer;
    engine::Ptr<Player> Flashed;
    engine::Ptr<engine::GameObject> Ring;
    engine::Vector3 MoveMark{0.f};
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
    bool MatchView = false;

    void Update() override {
        if (built_ && MatchView) Stage();
        engine::NetworkManager* host = Host.get();
        if (built_ || !host || !host->Client() || !host->Client()->LocalPlayer()) return;
        built_ = true;
        host->Client()->LocalPlayer()->gameObject().GetComponent<engine::NetworkMatch>()->SetMatchId(
            MatchExtensions::ToGuid(kMatch));
        const GameData& data = GameData::Current();
        // A paladin with sword and shield, an archer, a sorcerer against a thief with two
        // daggers, a berserk and a squire.
        // Through the match camera the first side's third hero is a priest, the selected one.
        const std::uint16_t sides[2][3] = {{0, 7, static_cast<std::uint16_t>(MatchView ? 10 : 1)}, {4, 9, 16}};
        const std::vector<engine::ArenaSpawnPoint>* spawns[2] = {&Points.Team1Position, &Points.Team2Position};
        std::vector<Player*> fighters[2];
        PlayerParty* own = nullptr;
        for (int side = 0; side < 2; ++side) {
            PlayerParty& party = Side(static_cast<std::uint16_t>(side + 1));
            if (side == 0) own = &party;
            for (int i = 0; i < 3; ++i) {
                engine::ArenaSpawnPoint at = (*spawns[side])[static_cast<std::size_t>(i)];
                if (MatchView && side == 0 && i == 0) {
                    // Through the match camera the paladin stands at the priest's left, where its
                    // flash is seen apart from the priest's numbers.
                    const engine::Vector3 across = Points.Team2Position[0].Position - Points.Team1Position[0].Position;
                    const engine::Vector3 right = glm::normalize(engine::Vector3(across.z, 0.f, -across.x));
                    at = (*spawns[0])[2];
                    at.Position -= right * 4.f;
                }
                Player& p = Spawn(*host, kHeroTemplate, data.HeroDB(), at);
                p.InitializePlayerLikeIa(Record(sides[side][i], 3, 10), party, std::vector<std::uint16_t>(5, 0),
                                         engine::String(kMatch));
                fighters[side].push_back(&p);
                if (MatchView) party.Heroes.Add(&p.gameObject());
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
                // Through the match camera the paladin holds its ground beside the priest, where
                // its flash is seen.
                if (MatchView && side == 0 && i == 0) continue;
                Player& attacker = *fighters[side][static_cast<std::size_t>(i)];
                Player& target = *fighters[1 - side][static_cast<std::size_t>(i)];
                attacker.gameObject().GetComponent<HeroStateMachine>()->CheckAttackEnemy(
                    target.gameObject().GetComponent<engine::NetworkIdentity>()->NetId());
            }
        if (MatchView) {
            own_ = own;
            healer_ = fighters[0][2];
            // The gallery's parties are not on the network: the priest's target line is this
            // process's own, as an owner's is.
            healer_->PlayerController = nullptr;
            // The hero hit over and over is its side's paladin, beside the priest: its flash and
            // critical number stand apart from the priest's heal numbers and the target's mark.
            hit_ = fighters[0][0];
        }
    }

private:
    // The first side stands for the local player's party: the match camera follows its priest.
    void Select(PlayerParty& own, Player& healer, Player& hit) {
        FightState& s = State();
        s.Healer = &healer;
        s.Flashed = &hit;
        auto& mark = engine::Runtime::Get().CreateObject("MoveMark").AddComponent<engine::gfx::ParticleSystem>();
        mark.Settings.Looping = true;
        mark.Settings.RateOverTime = 40.f;
        mark.Settings.StartColor = engine::palette::Azure;
        mark.Settings.Gravity = {0.f, 0.5f, 0.f};
        own.MoveMarkParticleSystem = &mark;
        own.CameraController = s.Rig;
        s.Own = own.PlayerController;
        own.SelectHero(healer);
    }

    // What a fight shows now and then, staged so that one picture holds it all: the priest's
    // numbers and raised attack, the flash of a hero hit over and over, a skill's warning ring
    // and a move mark.
    void Stage() {
        FightState& s = State();
        // A few frames in, once the heroes' overhead parts are built.
        if (staged_ == 5 && own_ && healer_ && hit_) Select(*own_, *healer_, *hit_);
        Player* healer = s.Healer.get();
        Player* hit = s.Flashed.get();
        if (!healer || !hit) {
            ++staged_;
            return;
        }
        if (auto* flash = battle::PresentationOf<DamageOutlineFlash>(*hit)) flash->StartDamageFlash();
        if (staged_++ % 30 != 0) return;
        using T = HeroEffectsController::PopUpType;
        if (auto* fx = healer->gameObject().GetComponent<HeroEffects>()) {
            fx->PopUpDamageHealText(T::Heal, "+48");
            fx->ActiveDamageBuff(true, true);
        }
        if (auto* fx = hit->gameObject().GetComponent<HeroEffects>()) fx->PopUpDamageHealText(T::Critical, "Critical +64");
        if (!s.Ring) {
            const engine::Vector3 at =
                healer->transform().Position() + s.Rig->transform().Forward() * 4.f + s.Rig->transform().Right() * 3.f;
            s.Ring = engine::Templates::Instantiate("mark/circle-medium", at, engine::IdentityRotation());
            if (auto* ring = s.Ring ? s.Ring->GetComponent<FillWarning>() : nullptr) ring->StartFillByTime(30.f, *healer);
            s.MoveMark = healer->transform().Position() + engine::Vector3(-2.f, 0.f, 2.f);
            healer->gameObject().GetComponent<HeroStateMachine>()->MoveMarkToPosition(s.MoveMark);
        }
    }

    bool built_ = false;
    int staged_ = 0;
    engine::Ptr<PlayerParty> own_;
    engine::Ptr<Player> healer_, hit_;
};

void BuildFight(bool matchView) {
    engine::Runtime& rt = engine::Runtime::Get();
    State() = {};
    const engine::ArenaLoad load = engine::Arena::Present(kArena);
    if (!load) return;
    const engine::Arena& arena = *load.arena;
    DrawArena(arena);
    auto& sun = rt.CreateObject("Sun").AddComponent<engine::gfx::DirectionalLight>();
    sun.transform().SetRotation(engine::EulerDegrees({55.f, -30.f, 0.f}));
    const engine::Vector3 look = arena.Camera().LookAt;
    if (matchView) {
        // Turned from the first side's spawn towards the second's.
        const engine::ArenaSpawnPoints points = arena.SpawnPoints();
        engine::Vector3 across = points.Team2Position[0].Position - points.Team1Position[0].Position;
        across.y = 0.f;
        const float yaw = std::atan2(across.x, across.z) * 57.2957795f;
        engine::GameObject* rig =
            engine::Templates::Instantiate(kMatchCameraTemplate, look, engine::EulerDegrees({0.f, yaw, 0.f}));
        State().Rig = rig->GetComponent<TopDownCamera>();
        // What a device's arena holds of a match's end: the defeat look among it.
        MatchEndLooks::AddToArena();
    } else {
        engine::GameObject& eye = rt.CreateObject("Main Camera");
        eye.SetTag("MainCamera");
        // Steeper than the match's default framing, so the middle pillar hides no one.
        eye.transform().SetPosition(look + engine::Vector3(0.f, 17.f, -7.5f));
        eye.AddComponent<engine::gfx::Camera>().FieldOfView = arena.Camera().FieldOfView;
        eye.transform().LookAt(look);
    }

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
    director.MatchView = matchView;
}

}  // namespace

void BuildArenaFight() { BuildFight(false); }

void RegisterArenaFightGallery() {
    RegisterHeroTemplates();
    TopDownCamera::RegisterTemplate();
    engine::Templates::Register(kGalleryPlayer, [](engine::GameObject& g) {
        g.AddComponent<engine::NetworkIdentity>();
        g.AddComponent<engine::NetworkMatch>();
    });
    engine::SceneManager::Register(kArenaFightGallery, [](engine::Scene&) { BuildFight(false); });
    engine::SceneManager::Register(kMatchViewGallery, [](engine::Scene&) { BuildFight(true); });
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
    // The marks, each a name and its screen point from the top left.
    const auto mark = [&](const char* name, const engine::Vector3& world) {
        const engine::Vector3 at = camera->WorldToScreenPoint(world);
        out << "mark\t" << name << ' ' << at.x << ' ' << height - at.y << '\n';
    };
    if (const Player* healer = s.Healer.get()) {
        const engine::Vector3 feet = healer->transform().Position();
        const float radius = healer->Stats ? healer->Stats->AttackDistance.Get() : 0.f;
        // Across the view, on either side of the priest.
        const engine::Vector3 side = s.Rig ? s.Rig->transform().Right() * radius : engine::Vector3(radius, 0.f, 0.f);
        mark("range-left", feet - side + engine::Vector3(0.f, 0.05f, 0.f));
        mark("range-right", feet + side + engine::Vector3(0.f, 0.05f, 0.f));
        mark("healer", feet + engine::Vector3(0.f, 1.f, 0.f));
        if (const AttackSystem* attack = healer->AttackSystem.get(); attack && attack->CurrentTargetStats)
            mark("target", attack->CurrentTargetStats->transform().Position());
    }
    if (const engine::GameObject* ring = s.Ring.get()) mark("ring", ring->transform().Position());
    for (const engine::gfx::WorldText* text : engine::FindObjectsOfType<engine::gfx::WorldText>())
        if (text->gameObject().GetComponent<PopUpComponent>())
            mark(text->Text.rfind("Critical", 0) == 0 ? "critical" : text->Text[0] == '+' ? "heal" : "damage",
                 text->transform().Position());
    if (const Player* hit = s.Flashed.get()) {
        mark("flashed", hit->transform().Position() + engine::Vector3(0.f, 0.9f, 0.f));
        out << "flashed-hero\t" << hit->gameObject().Name() << '\n';
    }
    out << "frame_ms\t" << (s.Frames ? 1000.0 * s.Seconds / s.Frames : 0.0) << '\n';
    return static_cast<bool>(out);
}

bool ShowArenaDefeat() {
    // As the losing device's end sequence puts it on: through the defeat look of the arena.
    PlayerController* loser = State().Own.get();
    DefeatFilter* filter = DefeatFilter::Instance();
    if (!loser || !filter || !State().Rig) return false;
    filter->SetLoserFilter(*loser);
    return true;
}
