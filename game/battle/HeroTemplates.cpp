/*
 * Builds the objects for heroes and monsters from one shared recipe and registers it under two
 * template names. Fighter adds the common components first, then those that differ between the two
 * kinds, then the child points for attacks and followers. Parts added through AddMonsterPart are
 * kept in one list for the whole process and read each time a monster is built, so a part reaches
 * only monsters built after it was added.
 */
#include "game/battle/HeroTemplates.h"

#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Templates.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkTransform.h"
#include "engine/physics/PrimitiveColliders.h"
#include "game/battle/AttackSystem.h"
#include "game/battle/AttackTemplates.h"
#include "game/battle/EquippedItems.h"
#include "game/battle/HeroAnimations.h"
#include "game/battle/HeroEffects.h"
#include "game/battle/SimpleFillWarning.h"
#include "game/battle/HeroStateMachine.h"
#include "game/battle/AdvanceAutomaticSkills.h"
#include "game/battle/ManageAutomaticSkills.h"
#include "game/battle/ManageFear.h"
#include "game/battle/Player.h"
#include "game/battle/SelectOnClick.h"
#include "game/battle/ShowHeroDestination.h"
#include "game/battle/PlayerMovement.h"
#include "game/battle/PotionController.h"
#include "game/battle/RemoveObstacleAvoidance.h"
#include "game/battle/SkillController.h"
#include "game/battle/Stats.h"
#include "game/battle/UiHeroController.h"
#include "game/data/tables/GameData.h"

namespace {

// Held inside the function so the list exists from its first use, even if a part is added during
// static initialisation of another source file.
std::vector<std::pair<std::string, std::function<void(engine::GameObject&)>>>& MonsterParts() {
    static std::vector<std::pair<std::string, std::function<void(engine::GameObject&)>>> parts;
    return parts;
}

// A plain marker with a single link to its hero.
class InitPlayer : public engine::Component {
public:
    // Found on the same object, which is why Fighter adds Player before this component.
    engine::Ptr<::Player> Player;
    void Awake() override { Player = gameObject().GetComponent<::Player>(); }
};

void Fighter(engine::GameObject& g, bool monster) {
    // Monsters carry this tag too: TapOn uses it to tell a fighter from the ground, and TapOnHero
    // then tells friend from enemy by team.
    g.SetTag("Player");
    g.AddComponent<engine::NetworkIdentity>();
    g.AddComponent<engine::NetworkTransform>();
    g.AddComponent<engine::NetworkMatch>();
    g.AddComponent<engine::CapsuleCollider>();
    g.AddComponent<engine::NavMeshAgent>();
    auto& player = g.AddComponent<Player>();
    g.AddComponent<InitPlayer>();
    auto& stats = g.AddComponent<Stats>();
    // This flag makes HeroStateMachine treat the fighter as a bot, which goes from Idle to
    // Attacking unprompted, and lets it step aside when too close to its target.
    stats.IsEnemyIa = monster;
    g.AddComponent<EquippedItems>();
    g.AddComponent<HeroAnimations>();
    g.AddComponent<PotionController>();
    g.AddComponent<AttackSystem>();
    g.AddComponent<SkillController>();
    g.AddComponent<HeroStateMachine>();
    g.AddComponent<UiHeroController>();
    g.AddComponent<HeroEffects>();
    g.AddComponent<PlayerMovement>();
    g.AddComponent<ManageFear>();
    g.AddComponent<RemoveObstacleAvoidance>();
    if (monster) {
        g.AddComponent<ManageAutomaticSkills>();
    } else {
        g.AddComponent<AdvanceAutomaticSkills>();
        g.AddComponent<ShowHeroDestination>();
        SelectOnClick::AddTo(g);
    }
    // A monster's catalogue is the enemies' table, on every process that makes its copy.
    if (monster) player.HeroDb = &GameData::Current().EnemiesDB();
    if (monster)
        for (const auto& [name, part] : MonsterParts()) part(g);
    // The launch point of basic attacks and the points where the other party heroes gather.
    engine::GameObject& launch = engine::Runtime::Get().CreateObject("AttackLaunchZone", &g);
    // Positions are local to the fighter, so the launch point and the follower points move and
    // turn with it.
    launch.transform().SetLocalPosition({0.f, 1.f, 0.6f});
    // Two points mirrored across the fighter, each 1.2 to the side and 1.2 away along z, opposite
    // to the launch point.
    const engine::Vector3 followers[] = {{-1.2f, 0.f, -1.2f}, {1.2f, 0.f, -1.2f}};
    for (const auto& at : followers)
        engine::Runtime::Get().CreateObject("FollowerPosition", &g).transform().SetLocalPosition(at);
}

}  // namespace

// The first part under a name wins and a repeat is dropped, so registering twice does not add a
// component twice. Parts run in the order they were added.
void AddMonsterPart(const std::string& name, std::function<void(engine::GameObject&)> part) {
    auto& parts = MonsterParts();
    for (const auto& p : parts)
        if (p.first == name) return;
    parts.emplace_back(name, std::move(part));
}

// Registers the attack, effect and mark templates before the two fighters. The lambdas only store
// the choice of kind; Fighter runs when a template is built, not here.
void RegisterHeroTemplates() {
    RegisterAttackTemplates();
    battle::RegisterHeroEffectTemplates();
    battle::RegisterAnticipationMarks();
    engine::Templates::Register(kHeroTemplate, [](engine::GameObject& g) { Fighter(g, false); });
    engine::Templates::Register(kMonsterTemplate, [](engine::GameObject& g) { Fighter(g, true); });
}
