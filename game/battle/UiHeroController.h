#pragma once
// The client-side overhead display of a fighter: a small panel above its head with the life
// bar, the life as "current/max" and the label "Lv.n Name", which shows with each life change
// and hides again after a quiet time; a ground sprite in the bar's colour; the selection mark;
// the attack-range circle. It also drives the life bar and text of the hero's avatar button on
// the owner's or spectator's display, once that button has set them.
//
// Only client copies work: on a dedicated server's copy it switches itself off at its start
// and builds nothing.

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/gfx/Color.h"
#include "game/battle/DrawCircle.h"

namespace engine::ui {
class ProgressBar;
class Text;
class CanvasGroup;
}  // namespace engine::ui
namespace engine::gfx {
class MeshRenderer;
}
class Player;

class UiHeroController : public engine::Component {
public:
    // --- fields, in declaration order ---
    engine::Ptr<::Player> Player;
    float TimeToHideBars = 3.f;
    engine::Color PlayerLifeBarsColor = engine::palette::LifeAlly;
    engine::Color PlayerLifeBarsColorAllied = engine::Color::Hex(0x3DA5F2);
    engine::Ptr<engine::ui::ProgressBar> ProgressbarComponent;
    engine::Ptr<engine::ui::ProgressBar> ProgressbarAvatarComponent;
    engine::Ptr<engine::ui::Text> LifeText;
    engine::Ptr<engine::ui::Text> LevelAndNameText;
    engine::Ptr<engine::ui::Text> LifeAvatarText;
    engine::Ptr<engine::ui::CanvasGroup> PlayerHealthBarsCanvasGroup;
    engine::Ptr<engine::GameObject> SelectedMark;
    engine::Ptr<engine::gfx::MeshRenderer> SpriteRenderer;
    engine::Color HealerColor = engine::palette::Heal;
    engine::Color DamageColor = engine::palette::Amber;
    bool _hasAuthority = false;
    bool _colorSetup = false;
    bool _levelNameSetup = false;
    float _hideBarTime = 0.f;
    bool _hide = false;

    void Awake() override;
    void Start() override;
    // The hide countdown.
    void FixedUpdate() override;

    // From the life hook: the new life (at least 0), the maximum, and whether this client owns
    // the fighter.
    void UpdateLifeBars(int current, int max, bool hasAuthority);
    void HideBars();
    // An avatar button takes over the avatar's life bar and "current/max" line, written at once
    // from the fighter's life and then by every life change.
    void SetAvatarLife(engine::Ptr<engine::ui::ProgressBar> bar, engine::Ptr<engine::ui::Text> text);
    void SetLocalPlayerColors();
    // Also counts as the colours being decided.
    void SetAlliedPlayerColors();
    void ActivateSelectedMark(bool active);
    void SetAttackRangeArea(float attackRange);
    void ActiveLimitLines(bool active, bool isHealer);
    // While the hero is invisible to others or its body is hidden.
    void HideUiComponents(bool hide);

    // Moves the panel to where a monster's or summon's body model wants it, when the model
    // says so.
    void FollowBodyModel(const engine::GameObject& model);

    // The panel's transparency: 1 shown, 0 hidden.
    float PanelAlpha() const;

private:
    DrawCircle* RangeCircle() const;
    void SetPanelAlpha(float alpha);
    void Tint(const engine::Color& color);
    void BuildPanel();

    engine::Ptr<DrawCircle> rangeCircle_;
};
