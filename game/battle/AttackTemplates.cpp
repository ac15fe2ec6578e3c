#include "game/battle/AttackTemplates.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/physics/PrimitiveColliders.h"
#include "engine/physics/Rigidbody.h"
#include "game/battle/Damage.h"

namespace {

struct Projectile {
    const char* name;
    float speed;
    float radius;
};

// Speeds in units per second; radii of the hit sphere.
constexpr Projectile kProjectiles[] = {
    {"attack/arrow", 24.f, 0.2f},         {"attack/crossbow-bolt", 26.f, 0.2f}, {"attack/firebolt-small", 16.f, 0.3f},
    {"attack/flask-small", 14.f, 0.3f},   {"attack/holy-spark", 16.f, 0.3f},    {"attack/leaf-bolt", 16.f, 0.3f},
    {"attack/shadow-orb", 14.f, 0.35f},   {"attack/acid-spit", 14.f, 0.3f},     {"attack/bog-bolt", 14.f, 0.3f},
    {"attack/bolt", 22.f, 0.2f},          {"attack/bone-arrow", 22.f, 0.2f},    {"attack/dark-spark", 16.f, 0.3f},
    {"attack/rivet", 24.f, 0.2f},         {"attack/soul-bolt", 15.f, 0.35f},    {"attack/spark", 18.f, 0.25f},
    {"attack/stone", 18.f, 0.25f},
};

void BuildProjectile(engine::GameObject& g, const Projectile& p) {
    g.AddComponent<engine::NetworkIdentity>();
    g.AddComponent<engine::NetworkMatch>();
    auto& sphere = g.AddComponent<engine::SphereCollider>();
    sphere.SetTrigger(true);
    sphere.SetRadius(p.radius);
    auto& body = g.AddComponent<engine::Rigidbody>();
    body.SetUseGravity(false);
    auto& damage = g.AddComponent<Damage>();
    damage.LaunchAttack = true;
    damage.ProjectileSpeed = p.speed;
}

// A box ahead of the hero, sized from its reach at each swing.
void BuildMeleeVolume(engine::GameObject& g) {
    g.AddComponent<engine::BoxCollider>().SetTrigger(true);
    g.AddComponent<Damage>().LaunchAttack = false;
    // Armed by the first swing.
    g.SetActive(false);
}

}  // namespace

const std::vector<std::string>& ProjectileTemplateNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Projectile& p : kProjectiles) out.emplace_back(p.name);
        return out;
    }();
    return names;
}

void RegisterAttackTemplates() {
    engine::Templates::Register(kMeleeHitTemplate, BuildMeleeVolume);
    for (const Projectile& p : kProjectiles)
        engine::Templates::Register(p.name, [p](engine::GameObject& g) { BuildProjectile(g, p); });
}
