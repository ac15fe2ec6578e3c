/*
 * Builds the objects that carry basic attacks and registers them by name. Each projectile is one
 * row of a table, and one shared builder turns a row into a networked trigger sphere with a
 * gravity-free body, a Damage component and a coloured look. The melee volume has a builder of its
 * own and starts inactive. Registration and the name list walk the same table, so a new row
 * reaches both.
 */
#include "game/battle/AttackTemplates.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/physics/PrimitiveColliders.h"
#include "engine/physics/Rigidbody.h"
#include "game/battle/Damage.h"
#include "game/battle/ShotLooks.h"

namespace {

struct Projectile {
    const char* name;
    float speed;
    float radius;
    engine::Color look;
};

namespace palette = engine::palette;

// Speeds in units per second; radii of the hit sphere; the colour a client sees it in.
constexpr Projectile kProjectiles[] = {
    {"attack/arrow", 24.f, 0.2f, palette::Sand},
    {"attack/crossbow-bolt", 26.f, 0.2f, palette::Steel},
    {"attack/firebolt-small", 16.f, 0.3f, palette::Amber},
    {"attack/flask-small", 14.f, 0.3f, palette::Emerald},
    {"attack/holy-spark", 16.f, 0.3f, palette::Gold},
    {"attack/leaf-bolt", 16.f, 0.3f, palette::Grass},
    {"attack/shadow-orb", 14.f, 0.35f, palette::Violet},
    {"attack/acid-spit", 14.f, 0.3f, palette::Emerald},
    {"attack/bog-bolt", 14.f, 0.3f, palette::Teal},
    {"attack/bolt", 22.f, 0.2f, palette::Azure},
    {"attack/bone-arrow", 22.f, 0.2f, palette::Sand},
    {"attack/dark-spark", 16.f, 0.3f, palette::Violet},
    {"attack/rivet", 24.f, 0.2f, palette::Steel},
    {"attack/soul-bolt", 15.f, 0.35f, palette::Sky},
    {"attack/spark", 18.f, 0.25f, palette::Azure},
    {"attack/stone", 18.f, 0.25f, palette::StoneDark},
};

void BuildProjectile(engine::GameObject& g, const Projectile& p) {
    g.AddComponent<engine::NetworkIdentity>();
    g.AddComponent<engine::NetworkMatch>();
    auto& sphere = g.AddComponent<engine::SphereCollider>();
    sphere.SetTrigger(true);
    sphere.SetRadius(p.radius);
    // The body and the match component go on before Damage, because Damage::Awake looks both up on
    // this object.
    auto& body = g.AddComponent<engine::Rigidbody>();
    body.SetUseGravity(false);
    auto& damage = g.AddComponent<Damage>();
    damage.LaunchAttack = true;
    damage.ProjectileSpeed = p.speed;
    // The look gets 0.6 of the hit radius: an arrow with radius 0.2 passes 0.12.
    AddShotLook(g, p.look, p.radius * 0.6f);
}

// A box ahead of the hero, sized from its reach at each swing.
void BuildMeleeVolume(engine::GameObject& g) {
    g.AddComponent<engine::BoxCollider>().SetTrigger(true);
    // With LaunchAttack false, Damage gives no starting push, ignores walls and only deactivates
    // when it ends, so the volume can be armed again.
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
    RegisterShotLookTemplates();
    engine::Templates::Register(kMeleeHitTemplate, BuildMeleeVolume);
    // The builder captures its row by value, so it does not depend on the loop variable.
    for (const Projectile& p : kProjectiles)
        engine::Templates::Register(p.name, [p](engine::GameObject& g) { BuildProjectile(g, p); });
}
