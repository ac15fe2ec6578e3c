#include "game/net/connect/ConnectionMenu.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/net/Transport.h"
#include "engine/ui/Widgets.h"
#include "game/net/connect/ChangeRegions.h"
#include "game/net/connect/ConnectionSettings.h"
#include "game/net/connect/GameNetworkManager.h"
#include "game/net/connect/JoinLanButton.h"
#include "game/net/connect/ManageConnections.h"
#include "game/net/connect/NetworkManagerObject.h"

namespace ui = engine::ui;

namespace {

template <class C, class F>
void OnClick(ui::Button& button, C& target, F operation) {
    engine::Ptr<C> ref(&target);
    button.onClick.AddListener([ref, operation] {
        if (C* t = ref.get()) (t->*operation)();
    });
}

engine::GameObject& Notice(engine::GameObject& canvas, const char* name, const char* text) {
    ui::Image& panel = ui::CreatePanel(canvas, name);
    ui::RectOf(panel.gameObject()).Place({0.5f, 0.5f}, {760.f, 260.f});
    ui::RectOf(ui::CreateLabel(panel.gameObject(), "Label", text, 40.f).gameObject()).Stretch(24.f, 110.f, 24.f, 24.f);
    return panel.gameObject();
}

}  // namespace

void ConnectionMenu::Build(engine::Scene&) {
    GameNetworkManager* manager = GameNetworkManager::Find();
    if (!manager) manager = &NetworkManagerObject::Create(ConnectionSettings::Port(ConnectionSettings::LanPort), true);
    manager->OfflineScene = SceneName;

    engine::ConstructionScope scope;
    engine::GameObject& canvas = ui::CreateCanvas("ConnectionMenu");

    ui::Image& panel = ui::CreatePanel(canvas, "Menu");
    // Right of centre, clear of the local-network panel drawn at the screen's left.
    ui::RectOf(panel.gameObject()).Place({0.7f, 0.5f}, {720.f, 960.f});
    ui::CanvasGroup& group = ui::AddCanvasGroup(panel.gameObject());
    auto& layout = panel.gameObject().AddComponent<ui::LayoutGroup>();
    layout.Pad = {40.f, 40.f, 40.f, 40.f};
    layout.Spacing = 16.f;
    layout.ControlChildWidth = true;

    ui::Button& region = ui::CreateButton(panel.gameObject(), "RegionServerButton", "Play online");
    ui::Toggle& america = ui::CreateToggle(panel.gameObject(), "RegionToggle", "America region");
    ui::Button& tournament = ui::CreateButton(panel.gameObject(), "TournamentServerButton", "Tournament");
    ui::Button& guildWar = ui::CreateButton(panel.gameObject(), "GuildWarServerButton", "Guild war");
    ui::Button& host = ui::CreateButton(panel.gameObject(), "HostLanButton", "Host a local game");
    ui::Button& joinLan = ui::CreateButton(panel.gameObject(), "JoinLanButton", "Join a local game");
    ui::InputField& address = ui::CreateInputField(panel.gameObject(), "AddressField", "Server address");
    ui::Button& joinAddress = ui::CreateButton(panel.gameObject(), "JoinAddressButton", "Join address");

    ui::Button& back = ui::CreateButton(canvas, "BackButton", "Back");
    ui::RectOf(back.gameObject()).Place({0.f, 1.f}, {220.f, 80.f}, {140.f, -70.f});
    back.onClick.AddListener([] {
        if (engine::SceneManager::IsRegistered(MainMenuScene)) engine::SceneManager::LoadScene(MainMenuScene);
    });

    ui::Text& connecting = ui::CreateLabel(canvas, "ConnectingAlert", "Connecting...", 56.f);
    ui::RectOf(connecting.gameObject()).Place({0.5f, 0.5f}, {800.f, 120.f});
    connecting.gameObject().SetActive(false);

    engine::GameObject& error = Notice(canvas, "NetWorkErrorMessage", "The connection failed. Try again later.");
    ui::Button& close = ui::CreateButton(error, "CloseButton", "OK");
    ui::RectOf(close.gameObject()).Place({0.5f, 0.f}, {220.f, 80.f}, {0.f, 60.f});
    engine::Ptr<engine::GameObject> errorRef(&error);
    close.onClick.AddListener([errorRef] {
        if (engine::GameObject* e = errorRef.get()) e->SetActive(false);
    });
    error.SetActive(false);

    engine::GameObject& menuObject = engine::Runtime::Get().CreateObject("ManageConnections");
    auto& menu = menuObject.AddComponent<ManageConnections>();
    menu.ApplySettings();
    menu.MenuConnectionCanvasGroup = &group;
    menu.ConnectingAlert = &connecting.gameObject();
    menu.BackButton = &back.gameObject();
    menu.InputField = &address;
    menu.NetworkManager = manager;
    menu.KcpManager = manager->gameObject().GetComponent<engine::Transport>();
    menu.NetWorkErrorMessage = &error;

    auto& regions = america.gameObject().AddComponent<ChangeRegions>();
    regions.Connections = &menu;
    regions.RegionToggle = &america;

    auto& lan = joinLan.gameObject().AddComponent<JoinLanButton>();
    lan.ButtonImage = joinLan.gameObject().GetComponent<ui::Image>();
    lan.JoinSprite = "ui.chevron";
    lan.PanelCanvas = &group;
    lan.ConnectingAlert = &connecting.gameObject();
    lan.BackButton = &back.gameObject();
    lan.Button = &joinLan;

    OnClick(region, menu, &ManageConnections::ReConnectToServer);
    OnClick(tournament, menu, &ManageConnections::ReConnectToTournamentServer);
    OnClick(guildWar, menu, &ManageConnections::ReConnectToGuildWarServer);
    OnClick(host, menu, &ManageConnections::HostLocalServer);
    OnClick(joinAddress, menu, &ManageConnections::JoinToLocalServer);
    OnClick(joinLan, lan, &JoinLanButton::PressButton);
}
