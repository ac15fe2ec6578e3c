/*
 * Runs a training scene where the player browses owned heroes, one of whom may be in training.
 * Start builds a hidden avatar per owned hero, selects the first, places the trainee and its
 * scarecrow, then aims the camera. Later picks go through Select, which checks the list position,
 * refreshes avatars, prices and panels, and then chooses between the camera's two focus points.
 * Two kinds of number run through the code: a position in UnlockedHeroes and a hero's index in
 * HeroDb, and they are not interchangeable. Avatars attack on their own timer while their Training
 * flag is set.
 */
#include "game/heroes/TrainingGround.h"

#include "engine/anim/Animator.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/DataUser.h"
#include "game/data/records/HeroUnlocked.h"
#include "game/data/tables/Hero.h"
#include "game/heroes/HeroPanels.h"
#include "game/heroes/ManageTraining.h"
#include "game/heroes/SkillTree.h"
#include "game/heroes/Tavern.h"
#include "game/heroes/TavernKit.h"
#include "game/heroes/TrainingRules.h"

namespace {

using TavernKit::Show;

// A missing place leaves the object where it stands; otherwise it takes both the position and the
// rotation of the marker.
void Place(engine::GameObject& object, const engine::GameObject* place) {
    if (place) object.transform().SetPositionAndRotation(place->transform().Position(), place->transform().Rotation());
}

// One step of a critically damped spring from `current` towards `target`, reaching it in about
// `smoothTime` seconds without overshooting; `velocity` carries the spring's state between steps.
// No speed limit.
engine::Vector3 SmoothDamp(const engine::Vector3& current, const engine::Vector3& target, engine::Vector3& velocity,
                           float smoothTime, float deltaTime) {
    if (deltaTime <= 0.f) return current;
    // The floor keeps the division below finite when the smoothing time is zero or negative.
    smoothTime = smoothTime > 0.0001f ? smoothTime : 0.0001f;
    const float omega = 2.f / smoothTime;
    const float x = omega * deltaTime;
    // A close fit of exp(-x) that stays stable for long steps.
    const float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    // Example: smoothTime 1 and deltaTime 0.5 give omega 2, x 1 and decay 1/2.715, about 0.368.
    // Starting at rest 10 units from the target, pull is 10, so the next offset is 20 * 0.368,
    // about 7.4 units, and the velocity becomes about -7.4.
    const engine::Vector3 offset = current - target;
    const engine::Vector3 pull = (velocity + omega * offset) * deltaTime;
    velocity = (velocity - omega * pull) * decay;
    engine::Vector3 next = target + (offset + pull) * decay;
    // Past the target on the far side: stop on it.
    if (glm::dot(target - current, next - target) > 0.f) {
        next = target;
        // Speed left over here would carry the position off the target again on the next step.
        velocity = engine::Vector3(0.f);
    }
    return next;
}

}  // namespace

// --- camera -------------------------------------------------------------------------------------

void TrainingCamera::Start() {
    // The offset is measured once, from the placement the scene starts with. If either object is
    // missing, Offset keeps the value it had.
    if (auto* c = CameraTransform.get(); c && Target.get())
        Offset = c->transform().Position() - Target->transform().Position();
}

void TrainingCamera::LateUpdate() {
    engine::GameObject* camera = CameraTransform.get();
    // Both focus points share the one Offset, so the training field is framed from the same
    // relative position as Target. Switching the flag only changes the goal; the spring state in
    // _velocity carries on, which makes the move a glide and not a jump.
    engine::GameObject* focus = SeeTrainingField ? TrainingFieldPosition.get() : Target.get();
    if (!camera || !focus) return;
    const engine::Vector3 next = SmoothDamp(camera->transform().Position(), focus->transform().Position() + Offset,
                                            _velocity, SmoothTime, engine::Time::DeltaTime());
    camera->transform().SetPosition(next);
}

// --- an avatar's attacks ------------------------------------------------------------------------

void SimpleHeroAction::Start() { _attackRate = AttackRate; }

// AttackRate serves as the countdown, while _attackRate holds the full period that Start copied
// from it. The period therefore has to be in AttackRate before Start runs.
void SimpleHeroAction::Update() {
    if (!Training) return;
    AttackRate -= engine::Time::DeltaTime();
    if (AttackRate > 0.f) return;
    // The countdown restarts from the full period, so any overshoot is dropped: with a period of
    // 1.5, reaching -0.01 still sets 1.5.
    AttackRate = _attackRate;
    LaunchAttack();
}

void SimpleHeroAction::LaunchAttack() {
    // Cycles through three values: from 0 the attacks get 1, 2, 0, then 1 again.
    _attackCount = _attackCount < 2 ? _attackCount + 1 : 0;
    if (auto* a = HeroAnimator.get()) {
        a->SetTrigger("Attack");
        a->SetInteger("AttackCount", _attackCount);
    }
    if (AttackPrefab.get()) {
        // An effect routine still running from the previous attack would hide the new effect
        // partway through, so it is stopped before the next one starts.
        StopCoroutine(effect_);
        effect_ = StartCoroutine(LaunchAttackPrefab());
    }
}

// Hides and places the effect, waits AttackLaunchTime, shows it for AttackTime, then hides it. The
// placement is taken before the first wait, so later movement of the launch transform does not
// shift the effect. Hiding it first also makes the later Show a real activation, which is what
// triggers OnEnable on a projectile such as AvatarRangeAttack.
engine::Routine SimpleHeroAction::LaunchAttackPrefab() {
    if (auto* effect = AttackPrefab.get(); effect && AttackLaunchTransform.get()) {
        effect->SetActive(false);
        effect->transform().SetPositionAndRotation(AttackLaunchTransform->transform().Position(),
                                                   AttackLaunchTransform->transform().Rotation());
    }
    co_await engine::WaitForSeconds(AttackLaunchTime);
    Show(AttackPrefab.get(), true);
    co_await engine::WaitForSeconds(AttackTime);
    Show(AttackPrefab.get(), false);
}

void SimpleHeroAction::OnEnable() { Show(WeaponPrefab.get(), true); }

void SimpleHeroAction::OnDisable() {
    Show(WeaponPrefab.get(), false);
    // Once stopped, the routine never reaches its final hide, so the effect has to be switched off
    // here by hand.
    StopCoroutine(effect_);
    Show(AttackPrefab.get(), false);
}

// Each activation is a new shot along the object's current forward direction, so the object must
// be placed and turned before it is switched on. Clearing the velocity first keeps the speed of
// the previous flight from adding to the new force.
void AvatarRangeAttack::OnEnable() {
    if (auto* body = ProjectileRigidBody.get()) {
        body->SetVelocity(engine::Vector3(0.f));
        body->AddForce(transform().Forward() * ProjectileSpeed);
    }
}

void AvatarRangeAttack::OnTriggerEnter(engine::Collider& other) {
    if (!ExplosionEffectPrefab.empty())
        engine::Templates::Instantiate(ExplosionEffectPrefab, other.ClosestPoint(transform().Position()),
                                       engine::IdentityRotation());
    // The projectile is switched off, not destroyed, so that the next attack can activate it
    // again.
    gameObject().SetActive(false);
}

// Colliders without the "Attack" tag are ignored, so only tagged attacks set off the damage
// animation.
void ScareCrowReactions::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag("Attack")) return;
    if (auto* a = ScareCrowAnimator.get()) a->SetTrigger(TakeDamage);
}

// --- the hero list ----------------------------------------------------------------------------

void SelectHeroOnTrainingButton::SetupButton(int indexOnList, const std::string& heroAvatar, bool training) {
    // This is the position in UnlockedHeroes, not the hero's catalogue index; SelectThisHero hands
    // it back to the scene unchanged.
    IndexOnList = indexOnList;
    if (auto* i = HeroImage.get()) i->SpriteName = heroAvatar;
    if (auto* m = TrainingMark.get()) m->gameObject().SetActive(training);
}

void SelectHeroOnTrainingButton::SelectThisHero() {
    if (auto* scene = SelectHeroTrainingScene.get()) scene->SelectHeroByIndexOnList(IndexOnList);
}

// --- the scene ----------------------------------------------------------------------------------

void SelectHeroTrainingScene::Start() {
    HeroInTrainingIndex = -1;
    CurrentIndexPosition = 0;
    if (!DataStore::DataUser || !HeroDb) return;
    // The avatars must exist before the next two steps: selecting a hero switches its avatar on,
    // and SetupTrainingHero looks up the trainee's avatar to move it. The camera comes last
    // because it compares the indices those steps set.
    for (const ::HeroUnlocked& hero : DataStore::DataUser->UnlockedHeroes) InstantiateHero(hero.Index, hero.CurrentEquipWeapon);
    if (::HeroUnlocked* first = AtPosition(0)) SetupHeroSelected(*first);
    SetupTrainingHero();
    if (auto* camera = TrainingCamera.get()) camera->SeeTrainingField = HeroIndex == HeroInTrainingIndex;
}

::HeroUnlocked* SelectHeroTrainingScene::AtPosition(int position) const {
    if (!DataStore::DataUser) return nullptr;
    auto& heroes = DataStore::DataUser->UnlockedHeroes;
    // With 3 owned heroes the valid positions are 0 to 2. Anything else logs a warning and gives
    // null, which callers must check. The result points into the user's own list, so changes made
    // through it reach the stored record.
    if (position < 0 || position >= heroes.Count()) {
        engine::Log::Warning(engine::Format("Training ground: no owned hero at position {0} of {1}", position, heroes.Count()));
        return nullptr;
    }
    return &heroes[static_cast<std::size_t>(position)];
}

// Takes a catalogue index. Null is a normal result, since InstantiateHero creates no avatar for a
// hero outside the catalogue or without a body.
SimpleHeroAction* SelectHeroTrainingScene::AvatarOf(int heroIndex) const {
    for (const auto& a : HeroInScene)
        if (SimpleHeroAction* avatar = a.get(); avatar && avatar->HeroIndex == heroIndex) return avatar;
    return nullptr;
}

// Reads HeroDb without a check, so the caller must have made sure it is set, as Start does.
void SelectHeroTrainingScene::InstantiateHero(int heroIndex, int weaponIndex) {
    if (heroIndex < 0 || heroIndex >= HeroDb->Heroes.Count()) {
        engine::Log::Warning(engine::Format("Training ground: hero {0} is not in the catalogue; no avatar", heroIndex));
        return;
    }
    const Hero& hero = HeroDb->Heroes[heroIndex];
    const engine::GameObject* normal = NormalPosition.get();
    const engine::Vector3 at = normal ? normal->transform().Position() : engine::Vector3(0.f);
    const engine::Quaternion turn = normal ? normal->transform().Rotation() : engine::IdentityRotation();
    engine::GameObject* avatar = engine::Templates::Instantiate(hero.Hero3dAvatarPrefab.str(), at, turn);
    if (!avatar) {
        engine::Log::Warning(engine::Format("Training ground: hero {0} has no body \"{1}\"", heroIndex, hero.Hero3dAvatarPrefab.str()));
        return;
    }
    auto& action = avatar->AddComponent<SimpleHeroAction>();
    auto* mounts = avatar->GetComponent<HandleWeaponPosition>();
    // A missing weapon table or an index outside it gives null, and the avatar is then built
    // without weapons.
    const Weapon* weapon = hero.WeaponDb.Table && weaponIndex >= 0 && weaponIndex < hero.WeaponDb->Weapons.Count()
                               ? &hero.WeaponDb->Weapons[weaponIndex]
                               : nullptr;
    // The main weapon is kept on the action so that OnEnable and OnDisable can show and hide it.
    // The second weapon below is only attached to its mount and is not tracked there.
    if (weapon && mounts && mounts->WeaponPosition.get())
        action.WeaponPrefab = engine::Templates::Instantiate(weapon->Prefab.str(), mounts->WeaponPosition.get());
    avatar->SetName(hero.HeroName.str());
    if (weapon && weapon->Have2Weapons && mounts && mounts->WeaponPosition2.get())
        engine::Templates::Instantiate(weapon->Prefab2.str(), mounts->WeaponPosition2.get());
    if (mounts) mounts->SetupWeaponAnimator();
    action.HeroIndex = heroIndex;
    action.AttackRate = hero.HeroInitialStats.AttackSpeed;
    action.HeroAnimator = avatar->GetComponent<engine::anim::Animator>();
    if (AvatarDressing) AvatarDressing(hero, *avatar);
    HeroInScene.emplace_back(&action);
    // Avatars begin hidden; SetupHeroSelected shows the chosen one and SetupTrainingHero the one
    // in training.
    avatar->SetActive(false);
}

void SelectHeroTrainingScene::SetupHeroSelected(::HeroUnlocked& hero) {
    if (!HeroDb || hero.Index >= HeroDb->Heroes.size()) {
        engine::Log::Warning(engine::Format("Training ground: hero {0} is not in the catalogue", hero.Index));
        return;
    }
    const Hero& catalogue = HeroDb->Heroes[hero.Index];
    // Picking a hero that is not training shows its avatar and keeps any trainee visible: with
    // hero 2 training and hero 5 picked, avatars 2 and 5 are on and the rest off. Picking the
    // trainee leaves every avatar as it was.
    if (!hero.Training)
        for (const auto& a : HeroInScene)
            if (SimpleHeroAction* avatar = a.get())
                avatar->gameObject().SetActive(avatar->HeroIndex == hero.Index || avatar->Training);
    HeroIndex = hero.Index;
    HeroLevel = hero.Level;
    if (auto* i = AvatarHeroImage.get()) i->SpriteName = catalogue.HeroIcon.str();
    Show(TrainingImage.get(), hero.Training);
    if (auto* t = HeroCurrentSkillCountText.get()) t->SetText(std::to_string(hero.SkillsPoints));
    if (auto* shake = ShakeAnimator.get()) shake->SetBool(Shake, hero.SkillsPoints != 0);
    HeroTrainingPrice = TrainingRules::Price(HeroLevel);
    // While a hero is in training, the price shown follows the trainee's level, not the selected
    // hero's. Ending early costs half as much again: a price of 200 gives 300. With nobody in
    // training, the force-end price is left untouched.
    if (HeroInTrainingIndex >= 0 && DataStore::DataUser)
        if (const ::HeroUnlocked* training = DataStore::DataUser->GetHeroUnlocked(DataStore::DataUser->GetTrainingHero())) {
            HeroTrainingPrice = TrainingRules::Price(training->Level);
            const float p = static_cast<float>(HeroTrainingPrice);
            HeroTrainingForceEndPrice = TrainingRules::ClampToInt(static_cast<double>(p + p * 0.5f));
        }
    for (auto* t : {HeroTrainingPriceText.get(), TrainingCostOnConfirmationPopUp.get()})
        if (t) t->SetText(std::to_string(HeroTrainingPrice));
    if (auto* panel = HeroStatsInfo.get()) {
        panel->UpdateHeroGeneralInfo(catalogue.HeroName.str(), HeroLevel, catalogue.HeroClassInfo.str(),
                                     catalogue.HeroTypeIcon.str(), hero.SkillsPoints);
        // When no values come back, the panel keeps the stats it was already showing.
        if (auto shown = TrainingRules::ShownValues(*HeroDb, *DataStore::DataUser, hero))
            panel->UpdateStats((*shown)[0], 0, (*shown)[1], 0, (*shown)[2], 0, (*shown)[3], 0, (*shown)[4], 0);
    }
    if (auto* tree = SkillTreeController.get()) tree->SetupHeroSkillTree(HeroIndex);
    AvoidContinueTraining(hero);
}

void SelectHeroTrainingScene::AvoidContinueTraining(const ::HeroUnlocked& hero) {
    // The limit itself counts as finished: a hero at MaxHeroLevel - 1 can still train, while one
    // at MaxHeroLevel gets a disabled button and the alert image.
    const bool below = hero.Level < MaxHeroLevel;
    if (auto* b = TrainingButton.get()) b->SetInteractable(below);
    Show(NormalLevelUpButtonImage.get(), below);
    Show(MaxAlertImage.get(), !below);
}

void SelectHeroTrainingScene::Select(int position) {
    ::HeroUnlocked* hero = AtPosition(position);
    if (!hero) return;
    // The position is stored only after the lookup succeeds, so a rejected pick leaves the current
    // selection alone. MoveCamera must come after SetupHeroSelected because it reads the HeroIndex
    // set there.
    CurrentIndexPosition = position;
    SetupHeroSelected(*hero);
    MoveCamera();
}

void SelectHeroTrainingScene::SelectHeroByIndexOnList(int index) {
    Select(index);
    Show(SelectHeroPopUp.get(), false);
}

void SelectHeroTrainingScene::SelectNextHero() {
    const int count = DataStore::DataUser ? DataStore::DataUser->UnlockedHeroes.Count() : 0;
    if (count == 0) return;
    // Wraps past the end: with 3 heroes, position 2 is followed by 0.
    Select(CurrentIndexPosition + 1 >= count ? 0 : CurrentIndexPosition + 1);
}

void SelectHeroTrainingScene::SelectPreviousHero() {
    const int count = DataStore::DataUser ? DataStore::DataUser->UnlockedHeroes.Count() : 0;
    if (count == 0) return;
    // Wraps the other way: with 3 heroes, position 0 goes to 2. The empty list is handled above,
    // as count - 1 would otherwise give -1.
    Select(CurrentIndexPosition - 1 < 0 ? count - 1 : CurrentIndexPosition - 1);
}

// Takes a catalogue index, unlike Select, and leaves CurrentIndexPosition and the camera alone.
// ShowHeroStatsOnBack can therefore return to the hero at the remembered position.
void SelectHeroTrainingScene::UpdateHeroStats(int heroIndex) {
    ::HeroUnlocked* hero = DataStore::DataUser ? DataStore::DataUser->GetHeroUnlocked(heroIndex) : nullptr;
    if (hero) SetupHeroSelected(*hero);
}

void SelectHeroTrainingScene::ShowHeroStatsOnBack() {
    if (::HeroUnlocked* hero = AtPosition(CurrentIndexPosition)) SetupHeroSelected(*hero);
}

void SelectHeroTrainingScene::ShowSelectHeroPopUp() {
    // The list is rebuilt at each opening, before it becomes visible, so its training marks match
    // the current records.
    SetupPopUpToSelectHeroes();
    Show(SelectHeroPopUp.get(), true);
}

void SelectHeroTrainingScene::SetupPopUpToSelectHeroes() {
    std::vector<SelectHeroOnTrainingButton*> buttons;
    for (const auto& b : SelectHeroOnTrainingButtons)
        if (auto* button = b.get()) {
            // Every button is hidden first so that spares stay off: 8 buttons and 5 heroes leave 3
            // hidden.
            button->gameObject().SetActive(false);
            buttons.push_back(button);
        }
    if (!DataStore::DataUser || !HeroDb) return;
    const auto& heroes = DataStore::DataUser->UnlockedHeroes;
    for (int i = 0; i < heroes.Count(); ++i) {
        if (static_cast<std::size_t>(i) >= buttons.size()) {
            engine::Log::Warning(engine::Format("Training ground: {0} owned heroes, {1} list buttons", heroes.Count(), buttons.size()));
            break;
        }
        const ::HeroUnlocked& hero = heroes[static_cast<std::size_t>(i)];
        const std::string icon = hero.Index < HeroDb->Heroes.size() ? HeroDb->Heroes[hero.Index].HeroIcon.str() : "";
        // The loop position doubles as the button's number, so a hero missing from the catalogue
        // still gets a button and does not shift the ones after it.
        buttons[i]->SetupButton(i, icon, hero.Training);
        buttons[i]->gameObject().SetActive(true);
    }
}

void SelectHeroTrainingScene::SetupTrainingHero() {
    HeroInTrainingIndex = DataStore::DataUser ? DataStore::DataUser->GetTrainingHero() : -1;
    if (HeroInTrainingIndex < 0) return;
    // Relies on HeroInTrainingIndex having just been set, since the hero's class decides where the
    // scarecrow goes.
    SetScareCrowPosition();
    if (SimpleHeroAction* avatar = AvatarOf(HeroInTrainingIndex)) {
        Place(avatar->gameObject(), TrainingPosition.get());
        // This flag starts the attack timer in SimpleHeroAction::Update and also keeps the avatar
        // visible when another hero is selected.
        avatar->Training = true;
        avatar->gameObject().SetActive(true);
    }
}

void SelectHeroTrainingScene::SetScareCrowPosition() {
    engine::GameObject* scareCrow = ScareCrow.get();
    if (!scareCrow || !HeroDb || HeroInTrainingIndex < 0 || HeroInTrainingIndex >= HeroDb->Heroes.Count()) return;
    const HeroStats::HeroClass heroClass = HeroDb->Heroes[HeroInTrainingIndex].HeroInitialStats.HeroType;
    const auto spot = TrainingRules::SpotFor(heroClass);
    // A class with no known spot leaves the scarecrow where it is, and the trainee is still placed
    // by the caller.
    if (!spot) {
        engine::Log::Warning(engine::Format("Training ground: hero class {0} is outside its table; the scarecrow stays",
                                            static_cast<int>(heroClass)));
        return;
    }
    if (*spot == TrainingRules::ScareCrowSpot::Melee) Place(*scareCrow, ScareCrowMeleePosition.get());
    if (*spot == TrainingRules::ScareCrowSpot::Range) Place(*scareCrow, ScareCrowRangePosition.get());
}

// Undoes the placement and stops the attacks, but neither hides the avatar nor changes
// HeroInTrainingIndex. The avatar goes out of sight when another hero that is not training is next
// selected.
void SelectHeroTrainingScene::RemoveTrainingHero(int trainingHeroIndex) {
    if (SimpleHeroAction* avatar = AvatarOf(trainingHeroIndex)) {
        Place(avatar->gameObject(), NormalPosition.get());
        avatar->Training = false;
    }
}

void SelectHeroTrainingScene::MoveCamera() {
    if (auto* camera = TrainingCamera.get()) camera->SeeTrainingField = HeroIndex == HeroInTrainingIndex;
}
