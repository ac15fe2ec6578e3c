#include "game/frontend/MatchEndLooks.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/ColorGrading.h"
#include "engine/ui/Widgets.h"
#include "game/frontend/MenuKit.h"
#include "game/frontend/StylePack.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerParty.h"
#include "game/battle/TopDownCamera.h"
#include "game/net/PlayerController.h"

namespace ui = engine::ui;
namespace gfx = engine::gfx;

void DefeatGrade::Awake() { DefeatFilter::Install(*this); }

void DefeatGrade::OnDestroy() {
    Lift();
    DefeatFilter::Uninstall(*this);
}

void DefeatGrade::SetLoserFilter(PlayerController& player) {
    // The party's match camera puts the look on its own camera.
    TopDownCamera* rig = player.PlayerParty ? player.PlayerParty->CameraController.get() : nullptr;
    if (engine::GameObject* eye = rig ? rig->CameraTransform.get() : nullptr) {
        rig->SetLoserFilter();
        grading_ = engine::Ptr<gfx::ColorGrading>(eye->GetComponent<gfx::ColorGrading>());
        loser_ = engine::Ptr<PlayerController>(&player);
        shown_ = true;
        return;
    }
    engine::Log::Info("Set texture");
    gfx::Camera* camera = gfx::Camera::Main();
    if (!camera) {
        engine::Log::Warning("DefeatGrade: no arena camera to grey out");
        return;
    }
    gfx::ColorGrading* grading = camera->gameObject().GetComponent<gfx::ColorGrading>();
    if (!grading) grading = &camera->gameObject().AddComponent<gfx::ColorGrading>();
    grading->SetLookup(gfx::ColorGrade::Defeat());
    grading->SetEnabled(true);
    grading_ = engine::Ptr<gfx::ColorGrading>(grading);
    loser_ = engine::Ptr<PlayerController>(&player);
    shown_ = true;
}

void DefeatGrade::Update() {
    if (shown_ && !loser_) Lift();
}

void DefeatGrade::Lift() {
    if (gfx::ColorGrading* grading = grading_.get()) grading->SetEnabled(false);
    grading_.reset();
    loser_.reset();
    shown_ = false;
}

void GuildInGamePanel::Awake() { GuildWarPanel::Install(*this); }

void GuildInGamePanel::OnDestroy() { GuildWarPanel::Uninstall(*this); }

void GuildInGamePanel::PerfectWin() {
    if (engine::GameObject* mark = PerfectWinMark.get()) mark->SetActive(true);
}

void WatchedMatchCamera::SetBodyOnObserver(Player& hero) { hero.SetBodyOnObserver(); }

void WatchedMatchCamera::SetCameraTarget(PlayerParty& party, Player& hero) { party.SelectHeroObserver(hero); }

void WatchedMatchCamera::RotateCamera(PlayerParty& party, int value) {
    if (TopDownCamera* rig = party.CameraController.get()) rig->RotateCamera(value);
}

void WatchedMatchCamera::SetCameraView(PlayerParty& party, bool topDownView) {
    if (TopDownCamera* rig = party.CameraController.get()) rig->SetCameraView(topDownView);
}

namespace MatchEndLooks {

void AddToArena() {
    engine::GameObject& looks = engine::Runtime::Get().CreateObject("DefeatGrade");
    looks.AddComponent<DefeatGrade>();
    looks.AddComponent<WatchedMatchCamera>();

    engine::GameObject& canvas = ui::CreateCanvas("GuildInGamePanel", {1920.f, 1080.f}, 350);
    engine::ConstructionScope scope;
    auto& panel = canvas.AddComponent<GuildInGamePanel>();
    ui::Text& mark = MenuKit::Caption(canvas, "PerfectWin", "GuildPerfectWin", "Heading");
    mark.color = StylePack::Color("Accent");
    mark.Alignment = ui::TextAnchor::MiddleCenter;
    mark.RaycastTarget = false;
    ui::RectOf(mark.gameObject()).Place({0.5f, 1.f}, {900.f, 110.f}, {0.f, -230.f});
    mark.gameObject().SetActive(false);
    panel.PerfectWinMark = engine::Ptr<engine::GameObject>(&mark.gameObject());
}

}  // namespace MatchEndLooks
