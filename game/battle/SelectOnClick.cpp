/*
 * Keeps a tap volume near a hero and turns a click on it into a selection by the hero's party.
 * AddTo builds the object and links it to the hero, Start makes the volume or removes the object,
 * and the delayed sequence detaches it for an owned hero or destroys it. From then on LateUpdate
 * moves it, switches its collider and destroys it once the hero is gone.
 */
#include "game/battle/SelectOnClick.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/io/Preferences.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/physics/PointerClicks.h"
#include "engine/physics/PrimitiveColliders.h"
#include "game/battle/Damage.h"
#include "game/battle/HeroStateMachine.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerParty.h"
#include "game/battle/Stats.h"

void SelectOnClick::Awake() {
    RegisterMethod(engine::PointerClicks::kMessage, [this] { OnPointerClick(); });
}

void SelectOnClick::Start() {
    // A copy no client sees never selects. Its volume is never made: even for the frames before
    // it goes, a volume in the match's physics world changes the order in which that world
    // reports the fight's own contacts.
    const auto* id = Player ? Player->Identity() : nullptr;
    if (id && id->IsServer() && !id->IsClient()) {
        _isDestroyed = true;
        engine::Runtime::Get().Destroy(&gameObject());
        return;
    }
    MakeVolume();
    StartCoroutine(StartSequence());
}

void SelectOnClick::MakeVolume() {
    // Also keeps a collider that was assigned beforehand, so a second one is not added.
    if (Collider) return;
    auto& capsule = gameObject().AddComponent<engine::CapsuleCollider>();
    capsule.SetRadius(0.7f);
    capsule.SetHeight(2.3f);
    capsule.SetCenter({0.f, 1.1f, 0.f});
    if (engine::GameObject* hero = ParentTransform.get())
        if (const engine::Collider* body = hero->GetComponent<engine::Collider>()) capsule.SetInterestGroup(body->Group());
    Collider = &capsule;
}

engine::Routine SelectOnClick::StartSequence() {
    co_await engine::WaitForSeconds(3.f);
    engine::Runtime& rt = engine::Runtime::Get();
    // A missing key leaves the feature on; only a stored 0 turns it off.
    if (engine::Preferences::HasKey(kAllowSelectHeroOnScreen) && engine::Preferences::GetInt(kAllowSelectHeroOnScreen) == 0)
        rt.Destroy(&gameObject());
    // Once detached, the object no longer moves or goes with the hero, so LateUpdate has to do
    // both through ParentTransform.
    if (Player && Player->HasAuthority()) gameObject().SetParent(nullptr, true);
    else rt.Destroy(&gameObject());
}

void SelectOnClick::LateUpdate() {
    engine::GameObject* hero = ParentTransform.get();
    if (!hero) {
        // The flag keeps Destroy from being asked again if another frame comes before the object
        // is gone.
        if (!_isDestroyed) engine::Runtime::Get().Destroy(&gameObject());
        _isDestroyed = true;
        return;
    }
    // Closes half the remaining gap each frame: a hero 1 metre away is 0.5, then 0.25 away if it
    // stands still.
    transform().SetPosition(engine::Lerp(transform().Position(), hero->transform().Position(), 0.5f));
    if (engine::Collider* collider = Collider.get()) {
        const Stats* stats = Player ? Player->Stats.get() : nullptr;
        collider->SetEnabled(stats && !stats->IsDead && !Player->Selected);
        // Taps look only into the hero's match.
        if (const engine::Collider* body = hero->GetComponent<engine::Collider>(); body && !(body->Group() == collider->Group()))
            collider->SetInterestGroup(body->Group());
    }
}

void SelectOnClick::SelectHero() {
    if (Player && Player->PlayerParty) Player->PlayerParty->SelectHero(*Player);
}

void SelectOnClick::OnPointerClick() {
    if (HeroStateMachine::IsPointerOverUiObject() || !Player || Player->Selected) return;
    for (const auto& listener : OnClick)
        if (listener) listener();
}

// Start reads Player and ParentTransform, so both are set here right after the component is added;
// Awake needs neither. The listener's reference stays valid because the component itself owns the
// list that holds it.
SelectOnClick& SelectOnClick::AddTo(engine::GameObject& hero) {
    engine::GameObject& holder = engine::Runtime::Get().CreateObject("SelectOnClick", &hero);
    // Hit volumes pass through it; taps and the pointer-click report meet it before the body.
    holder.SetLayer(kHitsIgnoreLayer);
    auto& select = holder.AddComponent<SelectOnClick>();
    select.Player = hero.GetComponent<::Player>();
    select.ParentTransform = &hero;
    select.OnClick.push_back([&select] { select.SelectHero(); });
    return select;
}
