/*
 * Gives a skill object its life cycle and its targeting. SetSkill stores the skill and the caster
 * and starts the removal timer. From then on, contacts and area passes sort fighters through
 * InMatch and the team comparison before HitEnemy or HealAlly applies the skill. Timers and a lost
 * caster lead to DestroyAttack, which the kinds build on Remove. Awake must have registered that
 * method name before a timer fires. The area passes share one process-wide set of buffers, taken
 * and given back in strict nesting order.
 */
#include "game/battle/skills/SkillBase.h"

#include <deque>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Templates.h"
#include "engine/nav/Navigation.h"
#include "engine/net/Network.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/physics/Physics.h"
#include "game/battle/Player.h"
#include "game/battle/ServerOnly.h"
#include "game/battle/Stats.h"
#include "game/net/MatchExtensions.h"

namespace {

// The area passes reuse these buffers, one per depth of nesting (a hit can end in a death whose
// consequences run another pass); a buffer that a query fills is doubled and the query asked
// again, so there is no limit and the order stays the engine's.
class AreaBuffers {
public:
    std::vector<engine::Collider*>& Enter() {
        if (buffers_.size() <= depth_) buffers_.emplace_back(32);
        return buffers_[depth_++];
    }
    void Leave() { --depth_; }

private:
    // A deque, because adding a buffer at its end leaves references to the earlier ones valid: an
    // outer pass still walks its buffer while a nested pass adds the next.
    std::deque<std::vector<engine::Collider*>> buffers_;
    std::size_t depth_ = 0;
};

AreaBuffers& Buffers() {
    static AreaBuffers buffers;
    return buffers;
}

const Player* PlayerOf(const Stats& s) {
    if (const Player* p = s.Player.get()) return p;
    return s.gameObject().GetComponent<Player>();
}

}  // namespace

void SkillBase::Awake() {
    // The timers find the removal by this name, and the lambda calls it virtually, so the kind's
    // own override runs. A kind that overrides Awake has to call this one.
    RegisterMethod("DestroyAttack", [this] { DestroyAttack(); });
}

void SkillBase::OnStartServer() {
    const engine::NetworkIdentity* id = Identity();
    dedicatedServerCopy_ = id && id->Server() && !id->Server()->HasLocalClient();
}

const Skill& SkillBase::SkillStats() const {
    static const Skill none;
    return skill_ ? *skill_ : none;
}

void SkillBase::SetSkill(std::shared_ptr<const Skill> skillSettings, Stats& casterStats) {
    // A null skill becomes a default one, so the reads of skill_ below need no check.
    if (!skillSettings) skillSettings = std::make_shared<const Skill>();
    CasterStats = &casterStats;
    // Stays true after the caster is gone; EndsForMissingCaster needs it to tell a lost caster
    // from one never given.
    hadCaster_ = true;
    skill_ = std::move(skillSettings);
    SkillLifeTime = skill_->LifeTime;
    Invoke("DestroyAttack", skill_->LifeTime);
}

void SkillBase::DestroyByForceTime(float time) { Invoke("DestroyAttack", time); }

void SkillBase::OnSkillDestroyed() {
    if (OnDestroyEffect.empty() || dedicatedServerCopy_) return;
    if (!engine::Templates::Has(OnDestroyEffect)) return;
    engine::GameObject* effect = engine::Templates::Instantiate(OnDestroyEffect);
    if (effect) effect->transform().SetPosition(transform().Position());
}

// A changed life time goes out as mask 1 and its value, 8 + 4 bytes. With nothing changed the zero
// mask is still written, and false is returned.
bool SkillBase::OnSerialize(engine::Writer& w, bool initialState) {
    if (initialState) {
        w.WriteFloat(SkillLifeTime);
        return true;
    }
    const std::uint64_t mask = SyncVarDirtyBits();
    w.WriteUInt64(mask);
    if (mask & SkillLifeTime.Bit()) w.WriteFloat(SkillLifeTime);
    return mask != 0;
}

void SkillBase::OnDeserialize(engine::Reader& r, bool initialState) {
    if (initialState) {
        SkillLifeTime.ReadApply(r);
        return;
    }
    const std::uint64_t mask = r.ReadUInt64();
    // Rejects bits beyond the known fields: with one field, mask 1 shifted by 1 gives 0 and
    // passes, while mask 2 gives 1 and throws.
    if ((mask >> SyncVars().size()) != 0) throw engine::WireError("dirty bit of no field");
    if (mask & SkillLifeTime.Bit()) SkillLifeTime.ReadApply(r);
}

const engine::Guid& SkillBase::MatchGroup() const {
    static const engine::Guid kNone{};
    const engine::NetworkIdentity* id = Identity();
    return id ? id->Group() : kNone;
}

void SkillBase::PutInMatch(engine::GameObject& object, const engine::Guid& group) {
    if (auto* match = object.GetComponent<engine::NetworkMatch>()) match->SetMatchId(group);
    else if (auto* id = object.GetComponent<engine::NetworkIdentity>()) id->SetGroup(group);
    engine::Navigation::AssignGroup(object, group);
}

bool SkillBase::InMatch(const Stats& candidate) const {
    const Player* p = PlayerOf(candidate);
    if (!p) return false;
    // The fighters an object meets are nearly all of its own match: the digest of the last code
    // seen is kept, so a pass does not hash every candidate's code again.
    const std::string& code = p->MatchId.Get().str();
    const engine::Guid& group = MatchGroup();
    // Both the code and the group must equal the remembered pair, so a later change of the
    // object's group is noticed. Candidates with codes A, A, B, A cost three digests, as just the
    // last code is kept. Known forces the first call to compute, since a fresh record holds no
    // answer yet.
    if (!matchSeen_.Known || code != matchSeen_.Code || group != matchSeen_.Group) {
        matchSeen_.Code = code;
        matchSeen_.Group = group;
        matchSeen_.Same = MatchExtensions::ToGuid(code) == group;
        matchSeen_.Known = true;
    }
    return matchSeen_.Same;
}

bool SkillBase::IsEnemy(const Stats& candidate) const {
    const Stats* caster = CasterStats.get();
    return caster && InMatch(candidate) && candidate.HeroTeam.Get() != caster->HeroTeam.Get();
}

bool SkillBase::IsAlly(const Stats& candidate) const {
    const Stats* caster = CasterStats.get();
    return caster && InMatch(candidate) && candidate.HeroTeam.Get() == caster->HeroTeam.Get();
}

void SkillBase::HitEnemy(Stats& enemy) {
    Stats* caster = CasterStats.get();
    if (!caster) return;
    // The attack values are read at the moment of the hit, so changes to the caster since the cast
    // count.
    enemy.Damage(static_cast<float>(caster->AttackPhysic.Get()), static_cast<float>(caster->AttackMagic.Get()),
                 SkillStats(), caster);
}

void SkillBase::HealAlly(Stats& ally) {
    Stats* caster = CasterStats.get();
    if (!caster) return;
    if (SkillStats().FixedDamage) {
        ally.SimpleHeal(static_cast<float>(SkillStats().FixedDamageAmount));
        // Zero attack values keep the caster's strength out of a fixed heal, while the skill
        // itself is still handed on.
        ally.Heal(0.f, 0.f, SkillStats());
        return;
    }
    ally.Heal(static_cast<float>(caster->AttackPhysic.Get()), static_cast<float>(caster->AttackMagic.Get()),
              SkillStats());
}

void SkillBase::AreaPass(float radius, engine::LayerMask mask, AreaEffect effect) {
    AreaBuffers& buffers = Buffers();
    std::vector<engine::Collider*>& found = buffers.Enter();
    const engine::Vector3 center = transform().Position();
    const engine::GroupFilter group{MatchGroup()};
    int count = 0;
    for (;;) {
        count = engine::Physics::OverlapSphere(center, radius, found, mask, group);
        // A full buffer may mean a cut-off result, so just a count below the size is accepted.
        // With 70 colliders, 32 and 64 slots come back full and 128 returns 70. The larger size is
        // kept for later passes at this depth.
        if (static_cast<std::size_t>(count) < found.size()) break;
        found.resize(found.size() * 2);
    }
    for (int i = 0; i < count; ++i) {
        engine::Collider* c = found[static_cast<std::size_t>(i)];
        // An earlier hit in this loop can have ended an object whose collider is still listed.
        if (!c || !c->IsAlive()) continue;
        Stats* candidate = c->gameObject().GetComponent<Stats>();
        if (!candidate) continue;
        if (effect == AreaEffect::Damage) {
            if (IsEnemy(*candidate)) HitEnemy(*candidate);
        } else if (IsAlly(*candidate)) {
            HealAlly(*candidate);
        }
    }
    // Must be reached for every Enter: a return from inside the loop would leave the depth raised
    // and shift later passes to further buffers.
    buffers.Leave();
}

bool SkillBase::IsServerCopy() const {
    const engine::NetworkIdentity* id = Identity();
    return id && id->IsServer();
}

// A skill object's frame and fixed-step work asks this every time. The identity that collected
// this behaviour, when it sits on the object itself, is the one the walk up from the object would
// find first: then no walk of the object's components and parents.
bool SkillBase::ServerProcess() const {
    const engine::NetworkIdentity* id = Identity();
    if (id && &id->gameObject() == &gameObject()) return battle::OnServersObject(id);
    return battle::OnServersObject(*this);
}

bool SkillBase::EndsForMissingCaster() {
    // An object never handed a caster, such as a client's copy, carries on; one whose caster still
    // exists does too.
    if (!hadCaster_ || CasterStats) return false;
    DestroyAttack();
    return true;
}

bool SkillBase::Remove(bool deactivateFirst) {
    if (removed_) return false;
    // Set before the steps below, so a removal asked for again while they run returns at once. The
    // cancel then drops the timers still pending from SetSkill or DestroyByForceTime.
    removed_ = true;
    CancelInvoke("DestroyAttack");
    if (deactivateFirst) gameObject().SetActive(false);
    engine::NetworkServer::Destroy(gameObject());
    return true;
}
