/*
 * Drives the in-match buttons for skills, shortcuts and the potion. The bar hides its buttons and
 * then binds each one it needs to a hero and an index; from then on each button checks in its own
 * Update whether the hero can act and listens for its key. A launch either goes straight to the
 * hero's SkillController or begins aiming, which raises the selecting flag on the whole party,
 * starts the aimed launch and hides the match menu.
 */
#include "game/frontend/SkillBar.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerParty.h"
#include "game/battle/PotionController.h"
#include "game/battle/SkillController.h"
#include "game/battle/Stats.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/DataUser.h"
#include "game/data/tables/GameData.h"
#include "game/data/tables/Potion.h"
#include "game/frontend/InGameMenu.h"
#include "game/net/PlayerController.h"

namespace {

void Switch(engine::GameObject* g, bool on) {
    if (g) g->SetActive(on);
}

// A missing hero or missing stats counts as unable to cast, so callers may pass null.
bool CanCast(const Player* hero) { return hero && hero->Stats && hero->Stats->CanLaunchSkill(); }

// The hero's own table comes first; the game's shared table is used only when the hero has none.
const PotionsDb& PotionTable(const Player& hero) {
    return hero.PotionsDb ? *hero.PotionsDb : GameData::Current().PotionsDb();
}

// Every hero of the party aims, or none does: while one aims, the party's taps give no orders.
void SetSelecting(PlayerParty* party, Player& hero, bool selecting) {
    // The hero is set apart from the list, so aiming works without a party too.
    if (hero.SkillController) hero.SkillController->SelectingSkillPosition = selecting;
    if (!party) return;
    // The component list is filled just before it is walked, so the flag goes to the heroes the
    // party has now.
    party->FillHeroesPlayerComponent();
    for (const auto& h : party->HeroesPlayerComponent)
        if (h && h->SkillController) h->SkillController->SelectingSkillPosition = selecting;
}

// The match display of the hero's owner, when it is this device's.
MatchMenu* MenuOf(const Player* hero) {
    const PlayerController* owner = hero ? hero->PlayerController.get() : nullptr;
    MatchDisplay* display = owner ? owner->UiInGame.get() : nullptr;
    return display ? display->InGameMenuUi() : nullptr;
}

}  // namespace

// --- a skill button ---

bool SkillButton::Aimed(::Skill::SkillLaunchType type) {
    using T = ::Skill::SkillLaunchType;
    return type == T::AreaAttack || type == T::Warp || type == T::ChargeTypeSkill || type == T::LoadSkillType ||
           type == T::TrowAndExplodeSkill;
}

void SkillButton::SetupButton(::PlayerParty* party, ::Player& hero, const ::Skill& skill, std::uint16_t skillIndex) {
    PlayerParty = engine::Ptr<::PlayerParty>(party);
    Player = engine::Ptr<::Player>(&hero);
    SkillIndex = skillIndex;
    if (auto* icon = SkillIcon.get()) icon->SpriteName = skill.SkillIcon.str();
    Skill = skill;
    SkillLaunchType = skill.LaunchType;
    // The cover and the ready flag are brought up to date before the button is shown.
    CheckSkillState();
    gameObject().SetActive(true);
}

// A missing controller or an index past the cooldown list reads as 0, which means not cooling
// down.
float SkillButton::CoolDown() const {
    const ::SkillController* skills = Player ? Player->SkillController.get() : nullptr;
    if (!skills || SkillIndex >= skills->HeroSkills.SkillCoolDowns.size()) return 0.f;
    return skills->HeroSkills.SkillCoolDowns[SkillIndex];
}

void SkillButton::Update() { CheckSkillState(); }

// Cooldown is tested first, so its number shows even when the hero also cannot cast; a hero who
// merely cannot cast gets the cover without a number. The key is read only in the ready state and
// is ignored while the player is typing.
void SkillButton::CheckSkillState() {
    if (!Player) return;
    engine::GameObject* cover = CoolDownImage.get();
    const float c = CoolDown();
    if (c > 0.f) {
        _canUseSkill = false;
        Switch(cover, true);
        // Rounded up, so 2.3 seconds shows 3 and 0.2 shows 1; the count does not show 0 while the
        // skill is still cooling.
        if (auto* t = CoolDownText.get()) t->SetText(std::to_string(static_cast<int>(std::ceil(c))));
    } else if (!CanCast(Player.get())) {
        _canUseSkill = false;
        Switch(cover, true);
        if (auto* t = CoolDownText.get()) t->SetText("");
    } else {
        Switch(cover, false);
        _canUseSkill = true;
        if (engine::Input::GetKeyDown(KeyCode) && !engine::ui::EventSystem::IsTyping()) LaunchSkill();
    }
}

void SkillButton::LaunchSkill() {
    ::Player* hero = Player.get();
    // Tested again because the flag dates from the last check, and the hero may have lost the
    // ability to cast or begun a cooldown since then.
    if (!_canUseSkill || !CanCast(hero) || CoolDown() > 0.f || !hero->SkillController) return;
    if (Aimed(Skill.LaunchType)) WaitForSkillOnAreaLaunch();
    else hero->SkillController->LaunchSkill(SkillIndex);
}

void SkillButton::WaitForSkillOnAreaLaunch() {
    ::Player* hero = Player.get();
    if (!hero || !hero->SkillController) return;
    // The flags go up before the aimed launch begins, so no party hero takes the aiming tap as an
    // order. They are still up when this returns.
    SetSelecting(PlayerParty ? PlayerParty.get() : hero->PlayerParty.get(), *hero, true);
    hero->SkillController->LaunchAreaSkill(SkillIndex);
    if (MatchMenu* menu = MenuOf(hero)) menu->ActiveCanvasGroup(false);
}

// --- the potion button ---

void PotionUiButton::SetupButton(::Player& hero) {
    PotionIndex = hero.CurrentPotion.Get();
    const auto& potions = PotionTable(hero).Potions;
    if (PotionIndex >= 0 && PotionIndex < potions.Count()) {
        Player = engine::Ptr<::Player>(&hero);
        if (auto* icon = PotionIcon.get()) icon->SpriteName = potions[static_cast<std::size_t>(PotionIndex)].Icon.str();
        gameObject().SetActive(true);
        return;
    }
    if (PotionIndex >= 0)
        LogOnce("potion " + std::to_string(PotionIndex),
                "PotionUiButton: potion " + std::to_string(PotionIndex) + " is not in the potion table; no button");
    Player.reset();
    gameObject().SetActive(false);
}

void PotionUiButton::Update() {
    // Runs before the key test, so the key acts on this frame's state.
    CheckPotionState();
    if (_canLaunchPotion && engine::Input::GetKeyDown(engine::Key::F) && !engine::ui::EventSystem::IsTyping())
        LaunchPotion();
}

void PotionUiButton::CheckPotionState() {
    ::Player* hero = Player.get();
    if (!hero) {
        _canLaunchPotion = false;
        return;
    }
    // The button's visibility follows the hero's current potion, while PotionIndex is set only by
    // SetupButton, so a hero given another potion needs the button set up again.
    gameObject().SetActive(hero->CurrentPotion.Get() >= 0);
    _canLaunchPotion = CanCast(hero);
    Switch(CooldownImage.get(), !_canLaunchPotion);
}

void PotionUiButton::LaunchPotion() {
    ::Player* hero = Player.get();
    if (!_canLaunchPotion || !CanCast(hero) || hero->CurrentPotion.Get() < 0) return;
    engine::Log::Info("Launch potion: " + std::to_string(PotionIndex));
    WaitForPotionOnAreaLaunch();
}

void PotionUiButton::WaitForPotionOnAreaLaunch() {
    ::Player* hero = Player.get();
    auto* potion = hero ? hero->gameObject().GetComponent<PotionController>() : nullptr;
    // Leaving here, before the flags are raised, keeps the party from being stuck in aiming with
    // no potion launch to follow. It also keeps a negative index away from the unsigned cast
    // below.
    if (!potion || PotionIndex < 0) return;
    SetSelecting(hero->PlayerParty.get(), *hero, true);
    potion->LaunchPotion(static_cast<std::uint16_t>(PotionIndex));
    if (MatchMenu* menu = MenuOf(hero)) menu->ActiveCanvasGroup(false);
}

// --- the bar ---

void InGameSkillUi::ActivateHeroSelectedSkillsUi(SkillController& controller) {
    for (const auto& b : SkillButton)
        if (auto* button = b.get()) button->gameObject().SetActive(false);
    ::Player* hero = controller.Player.get();
    if (!hero) return;
    std::size_t i = 0;
    for (const std::uint16_t s : controller.EquippedSkills) {
        if (i >= SkillButton.size()) break;
        if (s >= controller.HeroSkills.Skills.size()) {
            LogOnce("skill " + std::to_string(hero->HeroIndex.Get()) + "/" + std::to_string(s),
                    "InGameSkillUi: skill " + std::to_string(s) + " is not one of hero " +
                        std::to_string(hero->HeroIndex.Get()) + "'s; its button stays hidden");
            // The button position does not advance for an unknown skill, so no gap appears. With
            // four skills and 0, 9 and 2 equipped, the first button gets skill 0 and the second
            // gets skill 2.
            continue;
        }
        if (auto* button = SkillButton[i].get())
            button->SetupButton(hero->PlayerParty.get(), *hero, controller.HeroSkills.Skills[s], s);
        ++i;
    }
}

void InGameSkillUi::ActivateHeroSelectedPotion(::Player& hero) {
    if (auto* button = PotionUiButton.get()) button->SetupButton(hero);
}

// A shortcut gets a button only if its hero is in the saved party, is among the given objects and
// has that skill. Skipped entries use up no button, so the ones shown stay packed in the order of
// the list, and entries beyond the last button are dropped.
void InGameSkillUi::ActiveShortcutSkills(std::span<const ShortcutSkill> shortcuts,
                                         std::span<engine::GameObject* const> heroes) {
    for (const auto& b : ShortcutSkillButton)
        if (auto* button = b.get()) button->gameObject().SetActive(false);
    std::vector<HeroUnlocked*> saved;
    // Without a loaded user the saved party is empty, so no shortcut passes the test below.
    if (DataStore::DataUser) saved = DataStore::DataUser->GetHeroOnParty();
    std::size_t k = 0;
    for (const ShortcutSkill& entry : shortcuts) {
        if (k >= ShortcutSkillButton.size()) break;
        bool inSavedParty = false;
        for (const HeroUnlocked* h : saved) inSavedParty = inSavedParty || (h && h->Index == entry.HeroIndex);
        if (!inSavedParty) continue;
        ::Player* hero = nullptr;
        // The first object whose Player has the wanted index is used; null entries and objects
        // without a Player are passed over.
        for (engine::GameObject* g : heroes) {
            ::Player* p = g ? g->GetComponent<::Player>() : nullptr;
            if (p && p->HeroIndex.Get() == entry.HeroIndex) {
                hero = p;
                break;
            }
        }
        if (!hero) continue;
        const ::SkillController* skills = hero->SkillController.get();
        if (!skills || entry.SkillIndex < 0 || static_cast<std::size_t>(entry.SkillIndex) >= skills->HeroSkills.Skills.size()) {
            LogOnce("shortcut " + std::to_string(entry.HeroIndex) + "/" + std::to_string(entry.SkillIndex),
                    "InGameSkillUi: shortcut skill " + std::to_string(entry.SkillIndex) + " is not one of hero " +
                        std::to_string(entry.HeroIndex) + "'s; skipped");
            continue;
        }
        // The range test above has ruled out negative indices, so the conversion to unsigned
        // cannot wrap one round.
        const auto index = static_cast<std::uint16_t>(entry.SkillIndex);
        if (auto* button = ShortcutSkillButton[k].get())
            button->SetupButton(hero->PlayerParty.get(), *hero, skills->HeroSkills.Skills[index], index);
        ++k;
    }
}

// --- the cancel button's look ---

void CancelSkillButtonChange::OnEnable() {
    Switch(ButtonText ? &ButtonText->gameObject() : nullptr, true);
    Switch(Focus.get(), false);
}

// The text and the focus mark are opposites: true shows the mark and hides the text, false does
// the reverse.
void CancelSkillButtonChange::ActiveDeactivate(bool active) {
    Switch(ButtonText ? &ButtonText->gameObject() : nullptr, !active);
    Switch(Focus.get(), active);
}
