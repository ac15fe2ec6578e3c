/*
 * Puts the owner's match display over a running arena fight and changes it into a state asked for
 * by name. The registered scene builds only the fight. ShowMatchDisplayState is called while that
 * scene runs: it finds the first side's party, replaces any earlier display with a fresh one,
 * gives it the counters and icons of a fight, and then opens the panel or the aim that the state
 * needs. It returns false as long as the party is not there, so a caller can ask again later.
 */
#include "tests/app/MatchDisplayGallery.h"

#include <cmath>
#include <vector>

#include "engine/gfx/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerParty.h"
#include "game/battle/SkillController.h"
#include "game/battle/Stats.h"
#include "game/data/records/DataStore.h"
#include "game/battle/UiHeroController.h"
#include "game/frontend/EndPanels.h"
#include "game/frontend/InGameMenu.h"
#include "game/frontend/ObserverDisplay.h"
#include "game/frontend/SkillBar.h"
#include "game/net/PlayerController.h"
#include "tests/app/ArenaFightGallery.h"

namespace {

// Holds the display that Fresh built last. The static sits inside the function, so it is
// constructed at first use, and Fresh assigns through the returned reference.
engine::Ptr<InGameMenuUi>& Shown() {
    static engine::Ptr<InGameMenuUi> display;
    return display;
}

// The first side's player object, once its heroes stand in the arena; the fight gives each hero
// its party, the party's lists are filled here in the order the heroes were made.
PlayerController* Owner() {
    // Each link may still be missing while the fight is being set up: the side object, its
    // controller, its party, and at last its heroes. Any gap gives null.
    engine::GameObject* side = engine::Runtime::Get().Find("Side1");
    auto* pc = side ? side->GetComponent<PlayerController>() : nullptr;
    PlayerParty* party = pc ? pc->PlayerParty.get() : nullptr;
    if (!party) return nullptr;
    // Filled only while empty, so repeated calls do not add a hero twice. The two lists grow
    // together and share their indices; a hero that joins after the first filling is not added
    // here.
    if (party->HeroesPlayerComponent.empty())
        for (Player* hero : engine::Runtime::Get().FindObjectsOfType<Player>())
            if (hero->PlayerParty.get() == party) {
                party->HeroesPlayerComponent.emplace_back(hero);
                party->Heroes.Add(&hero->gameObject());
            }
    return party->HeroesPlayerComponent.empty() ? nullptr : pc;
}

// A fresh display over the first side's party, its first hero selected.
InGameMenuUi* Fresh(PlayerController& pc) {
    // Removed at once and not at the end of the frame, because new objects are built in this same
    // call and the old ones would still be found by name.
    for (const char* root : {"MatchDisplay", "EndGamePanel", "PanelLeaveGame"})
        if (engine::GameObject* g = engine::Runtime::Get().Find(root)) engine::Runtime::Get().DestroyImmediate(g);
    PlayerParty& party = *pc.PlayerParty;
    InGameMenuUi& d = BuildMatchDisplay();
    d.SetHeroAvatars(pc);
    Player& first = *party.HeroesPlayerComponent.front();
    for (const auto& b : d.AvatarHeroButtons) b->ActiveMark(b->Player.get() == &first);
    if (SkillController* skills = first.SkillController.get()) {
        // The skills are added only when there are none, since this runs again for every state
        // asked for.
        if (skills->HeroSkills.Skills.empty()) skills->AddPlayerSkills();
        skills->EquippedSkills.clear();
        // Equips the first three active skills by their index in the skill list, not by their
        // place among the active ones. If skills 0, 2, 3 and 5 are active, the list becomes 0, 2,
        // 3.
        for (std::uint16_t i = 0; i < skills->HeroSkills.Skills.size() && skills->EquippedSkills.size() < 3; ++i)
            if (skills->HeroSkills.Skills[i].TypeOfSkill == Skill::SkillType::ActiveSkill) skills->EquippedSkills.push_back(i);
        d.InGameSkillUi->ActivateHeroSelectedSkillsUi(*skills);
    }
    first.CurrentPotion.SetWithoutSync(0);
    d.InGameSkillUi->ActivateHeroSelectedPotion(first);
    std::vector<engine::GameObject*> heroes;
    for (int i = 0; i < party.Heroes.Count(); ++i) heroes.push_back(party.Heroes.At(i));
    const std::vector<ShortcutSkill> none;
    d.InGameSkillUi->ActiveShortcutSkills(none, heroes);
    Shown() = engine::Ptr<InGameMenuUi>(&d);
    return &d;
}

// The dressing shared by all states, as it is applied before the state's name is looked at. The
// status icons go on the second avatar, and a party of one goes without them.
void Fight(InGameMenuUi& d) {
    d.UpdateExtraLife(2);
    d.UpdateEnemyCount(4, 9);
    if (d.AvatarHeroButtons.size() > 1)
        if (auto* icons = d.AvatarHeroButtons[1]->StatusEffectAvatarUi.get()) {
            icons->ActivateStunImage(true);
            icons->ActiveDamageBuff(true, true);
            icons->ActivatePoisonImage(true);
        }
    if (!d.InGameSkillUi->SkillButton.empty())
        if (SkillButton* b = d.InGameSkillUi->SkillButton[1].get(); b && b->Player && b->Player->SkillController) {
            auto& coolDowns = b->Player->SkillController->HeroSkills.SkillCoolDowns;
            if (b->SkillIndex < coolDowns.size()) coolDowns[b->SkillIndex] = 3.f;
        }
}

// Places the skill marker as if in mid-drag. For each hero of the party it tries 16 points on the
// range circle, drops those near the window's edge and keeps the point with the best score. It
// gives false without a camera, a fitting point or the marker's template.
bool Aim(InGameMenuUi& d, PlayerController& pc) {
    const engine::gfx::Camera* camera = engine::gfx::Camera::Main();
    if (!camera) return false;
    const engine::Vector2 screen = engine::Input::ScreenSize();
    auto onScreen = [&](const engine::Vector3& p) {
        const engine::Vector3 s = camera->WorldToScreenPoint(p);
        return engine::Vector2(s.x, s.y);
    };
    // The party's hero nearest the middle of the view aims, toward the open sand on its side:
    // the marker on the range circle, away from the arena's middle pillar.
    constexpr float kRange = 6.f;
    const engine::Vector2 pillar = onScreen(engine::Vector3(camera->transform().Position().x, 0.f, 0.f));
    Player* caster = nullptr;
    engine::Vector3 best(0.f);
    // A point has to score above -1 to be taken; if none does, caster stays null.
    float bestScore = -1.f;
    for (const auto& hero : pc.PlayerParty->HeroesPlayerComponent) {
        if (!hero || !hero->SkillController) continue;
        const engine::Vector3 at = hero->transform().Position();
        for (int k = 0; k < 16; ++k) {
            // Steps of 22.5 degrees: k = 0 lies 6 units along x from the hero, k = 4 lies 6 units
            // along z.
            const float t = 6.2831853f * static_cast<float>(k) / 16.f;
            const engine::Vector3 point = at + engine::Vector3(std::cos(t), 0.f, std::sin(t)) * kRange;
            const engine::Vector2 p = onScreen(point);
            // Keeps the marker clear of the edges: in a 1280 x 720 window x must lie in 120 to
            // 1160 and y in 140 to 560.
            if (p.x < 120.f || p.y < 140.f || p.x > screen.x - 120.f || p.y > screen.y - 160.f) continue;
            // Distance from the pillar counts in full, the hero's distance from the middle of the
            // view by half and against it. A point 400 pixels from the pillar with its hero 200
            // off the middle scores 300; 420 and 500 give only 170.
            const float score = glm::length(p - pillar) - 0.5f * glm::length(onScreen(at) - screen * 0.5f);
            if (score > bestScore) bestScore = score, best = point, caster = hero.get();
        }
    }
    if (!caster) return false;
    engine::GameObject* g = engine::Templates::Instantiate("aim/area");
    auto* marker = g ? g->GetComponent<LaunchSkillMarker>() : nullptr;
    if (!marker) return false;
    Skill skill;
    skill.AllowedCastDistance = kRange;
    marker->SetupSkillLaunchUi(skill, 0, *caster->SkillController);
    const engine::Vector3 at = caster->transform().Position();
    marker->transform().SetPosition(best);
    marker->transform().SetRotation(engine::LookRotation(best - at));
    // Run once by hand after the move, because the component is switched off just below and gets
    // no further update of its own.
    marker->LateUpdate();
    if (marker->KeepCloseToPlayer) marker->KeepCloseToPlayer->SetActive(true);
    marker->SetEnabled(false);  // a picture of the drag: no pointer moves it
    // The range circle the aim shows around the caster.
    if (auto* ui = caster->gameObject().GetComponent<UiHeroController>()) {
        ui->SetAttackRangeArea(kRange);
        ui->ActiveLimitLines(true, false);
    }
    d.ActiveCanvasGroup(false);
    return true;
}

// The pause panel's settings list the heroes of the local player's match, each with its equipped
// skills; the first skill of each hero is switched on, the others off.
void FightersOnThePausePanel(PlayerController& pc) {
    // The panel reads the local player, so the first side's controller takes that place. Its hero
    // list is cleared first, or a second "pause" would list each hero twice.
    PlayerController::localPlayerController = engine::Ptr<PlayerController>(&pc);
    pc.CurrentHeroUnlocked.Clear();
    AutomaticHeroConfigData* settings = DataStore::AutomaticHeroConfigData.get();
    for (const auto& hero : pc.PlayerParty->HeroesPlayerComponent) {
        if (!hero) continue;
        HeroUnlocked h;
        h.Index = hero->HeroIndex.Get();
        std::vector<std::uint16_t> equipped;
        if (const SkillController* skills = hero->SkillController.get()) equipped = skills->EquippedSkills;
        // A hero with no equipped skills, or without a skill controller, is listed with skills 0,
        // 1 and 2.
        if (equipped.empty()) equipped = {0, 1, 2};
        h.EquippedSkillsIndex = engine::List<std::uint16_t>(equipped);
        // Without settings data the loop does nothing, but the hero is still listed.
        for (std::size_t j = 0; settings && j < equipped.size(); ++j) settings->ActiveAutomaticSkill(h.Index, equipped[j], j == 0);
        pc.CurrentHeroUnlocked.Add(h);
    }
}

}  // namespace

void RegisterMatchDisplayGallery() {
    RegisterArenaFightGallery();
    // Aim instantiates its marker by template name, so this has to run before the "aim" state is
    // asked for.
    AimMarkers::Register();
    engine::SceneManager::Register(kMatchDisplayGallery, [](engine::Scene&) { BuildArenaFight(); });
}

bool ShowMatchDisplayState(const std::string& state) {
    PlayerController* pc = Owner();
    if (!pc) return false;
    // The old display is gone from here on, even when the name turns out to be unknown and the
    // call returns false.
    InGameMenuUi* d = Fresh(*pc);
    if (!d) return false;
    Fight(*d);
    ManageGameOverPanel& panel = *d->GameOverFiller;
    if (state == "fight") return true;
    if (state == "aim") return Aim(*d, *pc);
    if (state == "pause") FightersOnThePausePanel(*pc), d->Pause();
    else if (state == "win") panel.SetupGameOverPanel(false, true, 150, 12, 1, 0, 3), d->YouWin(false, 0, 0.f, false, 100);
    else if (state == "rankedloss")
        panel.SetupGameOverPanel(true, false, 20, 0, 0, 0, 0), d->YouLose(true, 1488, -12.6f, true, false, 0);
    else if (state == "endless") panel.SetupWaveEnd(7, 0, 0), d->EndEndlessGame(7);
    else if (state == "wave") d->UpdateWaveCount(8), d->SetWaveReward(120, 8, 1);
    else if (state == "draw") panel.SetupDraw(), d->YouDraw(true);
    else return false;
    return true;
}
