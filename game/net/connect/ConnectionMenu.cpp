/*
 * Builds the connection menu's scene in code and wires it to the network manager. Widgets come
 * first, then the components that work on them, and the click listeners last, since each listener
 * needs its target to exist. ManageConnections and JoinLanButton share the same canvas group,
 * connecting alert and Back button, so both act on one set of widgets. ChangeRegions passes the
 * region on to ManageConnections.
 */
#include "game/net/connect/ConnectionMenu.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/io/Settings.h"
#include "engine/net/Transport.h"
#include "engine/ui/Widgets.h"
#include "game/data/records/TranslatedText.h"
#include "game/net/connect/ChangeRegions.h"
#include "game/net/connect/ConnectionSettings.h"
#include "game/net/connect/GameNetworkManager.h"
#include "game/net/connect/JoinLanButton.h"
#include "game/net/connect/ManageConnections.h"
#include "game/net/connect/NetworkDiscoveryCustom.h"
#include "game/net/connect/NetworkManagerObject.h"

namespace ui = engine::ui;

namespace {

// The listener holds a Ptr rather than a reference, so a click after the target is gone does
// nothing. The operation is a member function without arguments.
template <class C, class F>
void OnClick(ui::Button& button, C& target, F operation) {
    engine::Ptr<C> ref(&target);
    button.onClick.AddListener([ref, operation] {
        if (C* t = ref.get()) (t->*operation)();
    });
}

// The failure notice: a pop-up of its own, opaque and above the whole menu.
engine::GameObject& Notice(const char* name, const char* key) {
    // CreatePopup hands back the inner panel, while the whole pop-up is its parent. Returning the
    // parent lets the caller hide everything with one SetActive, and reach the panel again as the
    // child "Panel".
    ui::Image& panel = ui::CreatePopup(name, {860.f, 360.f});
    ui::Text& label = ui::CreateLabel(panel.gameObject(), "Label", "", 40.f);
    ui::RectOf(label.gameObject()).Stretch(40.f, 130.f, 40.f, 90.f);
    Translate(label, key);
    return *panel.gameObject().Parent();
}

// The button is created with an empty caption, and its child "Text" then gets its words from the
// translation key. The height is set here because the menu's layout is only told to control the
// width.
ui::Button& Button(engine::GameObject& parent, const char* name, const char* key) {
    ui::Button& b = ui::CreateButton(parent, name, "");
    ui::RectOf(b.gameObject()).SizeDelta.y = 84.f;
    Translate(*b.gameObject().FindChild("Text")->GetComponent<ui::Text>(), key);
    return b;
}

}  // namespace

void ConnectionMenu::Build(engine::Scene&) {
    GameNetworkManager* manager = GameNetworkManager::Find();
    // A manager that already exists is reused, so coming back to this scene does not make a second
    // one. Only a new one is given the LAN port from the settings.
    if (!manager) manager = &NetworkManagerObject::Create(ConnectionSettings::Port(ConnectionSettings::LanPort), true);
    // Set on a reused manager as well, so it always names this scene.
    manager->OfflineScene = SceneName;

    // Read once for two uses that must agree: the menu's position and whether the discovery panel
    // is drawn.
    const bool developerPanel = engine::Settings::GetBool(ConnectionSettings::DeveloperDiscoveryPanel);
    engine::ConstructionScope scope;
    engine::GameObject& canvas = ui::CreateCanvas("ConnectionMenu");
    ui::Image& backdrop = ui::CreateImage(canvas, "Backdrop", "ui.backdrop", ui::Color::White());
    ui::RectOf(backdrop.gameObject()).Stretch();
    backdrop.RaycastTarget = false;

    ui::Image& panel = ui::CreatePanel(canvas, "Menu");
    // With the developer's discovery panel at the screen's left, the menu stands clear of it.
    ui::RectOf(panel.gameObject()).Place({developerPanel ? 0.91f : 0.5f, 0.44f}, {720.f, 820.f});
    // The group covers only what lies under the panel. The title, the Back button and the
    // connecting alert are children of the canvas, so changing the group leaves them as they are.
    ui::CanvasGroup& group = ui::AddCanvasGroup(panel.gameObject());
    auto& layout = panel.gameObject().AddComponent<ui::LayoutGroup>();
    layout.Pad = {40.f, 40.f, 36.f, 36.f};
    layout.Spacing = 14.f;
    layout.ControlChildWidth = true;

    ui::Text& title = ui::CreateLabel(canvas, "Title", "", 64.f);
    title.Bold = true;
    title.Shadow = true;
    title.color = ui::CurrentTheme().Accent;
    ui::RectOf(title.gameObject()).Place({0.5f, 1.f}, {1000.f, 90.f}, {0.f, -40.f});
    Translate(title, "Multiplayer");

    ui::Button& region = Button(panel.gameObject(), "RegionServerButton", "PlayOnline");
    // The region: its picture and the button that flips it.
    engine::GameObject& regionRow = ui::CreateUiObject(panel.gameObject(), "RegionRow");
    ui::RectOf(regionRow).SizeDelta.y = 84.f;
    // The Europe picture is only a starting value; ChangeRegions puts in the sprite of the current
    // region.
    ui::Image& regionPicture = ui::CreateImage(regionRow, "RegionImage", "region/Europe", ui::Color::White());
    regionPicture.RaycastTarget = false;
    ui::RectOf(regionPicture.gameObject()).Place({0.f, 0.5f}, {84.f, 84.f});
    ui::Button& flip = Button(regionRow, "RegionButton", "ChangeRegion");
    // The inset of 100 leaves room in the row for the picture, which is 84 wide.
    ui::RectOf(flip.gameObject()).Stretch(100.f, 0.f, 0.f, 0.f);
    ui::Button& tournament = Button(panel.gameObject(), "TournamentServerButton", "Tournament");
    ui::Button& guildWar = Button(panel.gameObject(), "GuildWarServerButton", "GuildWarServer");
    ui::Button& host = Button(panel.gameObject(), "HostLanButton", "HostLocalGame");
    ui::Button& joinLan = Button(panel.gameObject(), "JoinLanButton", "JoinLocalGame");
    // The button's picture says whether a host was found: searching, then found.
    ui::Image& lanIcon = ui::CreateImage(joinLan.gameObject(), "Icon", "ui.lan/searching", ui::Color::White());
    ui::RectOf(lanIcon.gameObject()).Place({0.f, 0.5f}, {72.f, 72.f}, {56.f, 0.f});
    // The icon lies on top of the button, so it must not take the clicks meant for it.
    lanIcon.RaycastTarget = false;
    ui::RectOf(*joinLan.gameObject().FindChild("Text")).Stretch(100.f, 4.f, 24.f, 4.f);
    ui::InputField& address = ui::CreateInputField(panel.gameObject(), "AddressField", "");
    address.gameObject().GetComponent<ui::Image>()->SpriteName = "ui.field";
    Translate(*address.gameObject().FindChild("Placeholder")->GetComponent<ui::Text>(), "ServerAddress");
    ui::Button& joinAddress = Button(panel.gameObject(), "JoinAddressButton", "JoinAddress");

    ui::Button& back = Button(canvas, "BackButton", "Back");
    back.gameObject().GetComponent<ui::Image>()->color = ui::Color::Hex(0x3b5f8f);
    ui::RectOf(back.gameObject()).Place({0.f, 1.f}, {240.f, 84.f}, {150.f, -70.f});
    back.onClick.AddListener([] {
        // When no main menu scene is registered, the click does nothing and the player stays here.
        if (engine::SceneManager::IsRegistered(MainMenuScene)) engine::SceneManager::LoadScene(MainMenuScene);
    });

    ui::Text& connecting = ui::CreateLabel(canvas, "ConnectingAlert", "", 56.f);
    ui::RectOf(connecting.gameObject()).Place({0.5f, 0.5f}, {900.f, 120.f});
    connecting.Bold = true;
    connecting.Shadow = true;
    Translate(connecting, "Connecting");
    // Built hidden; the two components that start connections are handed it below.
    connecting.gameObject().SetActive(false);

    engine::GameObject& error = Notice("NetWorkErrorMessage", "ConnectionFailed");
    // The button goes on the inner panel, not on the pop-up's root, so it is placed relative to
    // the visible box.
    ui::Button& close = Button(*error.FindChild("Panel"), "CloseButton", "OK");
    ui::RectOf(close.gameObject()).Place({0.5f, 0.f}, {240.f, 84.f}, {0.f, 70.f});
    // Held as a Ptr so that the listener can tell when the notice no longer exists.
    engine::Ptr<engine::GameObject> errorRef(&error);
    close.onClick.AddListener([errorRef] {
        if (engine::GameObject* e = errorRef.get()) e->SetActive(false);
    });
    error.SetActive(false);

    // Discovery is looked for on the manager's first child only; without a child or the component
    // there, this step is skipped.
    if (engine::GameObject* child = manager->gameObject().FirstChild())
        if (auto* discovery = child->GetComponent<NetworkDiscoveryCustom>()) {
            discovery->drawGUI = developerPanel;
            // Assigned at every build, because a reused manager may still refer to the notice of
            // an earlier menu.
            discovery->CoveringNotice = engine::Ptr<engine::GameObject>(&error);
        }

    engine::GameObject& menuObject = engine::Runtime::Get().CreateObject("ManageConnections");
    auto& menu = menuObject.AddComponent<ManageConnections>();
    // Runs before the assignments below, so the widgets and manager given here have the last word.
    menu.ApplySettings();
    menu.MenuConnectionCanvasGroup = &group;
    menu.ConnectingAlert = &connecting.gameObject();
    menu.BackButton = &back.gameObject();
    menu.InputField = &address;
    menu.NetworkManager = manager;
    // The transport is taken from the manager's own object, so menu and manager work on the same
    // one.
    menu.KcpManager = manager->gameObject().GetComponent<engine::Transport>();
    menu.NetWorkErrorMessage = &error;

    // Made after the menu, because SetRegion copies the region into it through Connections.
    auto& regions = regionRow.AddComponent<ChangeRegions>();
    regions.Connections = &menu;
    regions.RegionImage = engine::Ptr<ui::Image>(&regionPicture);
    OnClick(flip, regions, &ChangeRegions::ChangeRegion);

    // Sits on the button's own object and is given the icon along with the sprite that replaces
    // the searching picture.
    auto& lan = joinLan.gameObject().AddComponent<JoinLanButton>();
    lan.ButtonImage = engine::Ptr<ui::Image>(&lanIcon);
    lan.JoinSprite = "ui.lan/found";
    lan.PanelCanvas = &group;
    lan.ConnectingAlert = &connecting.gameObject();
    lan.BackButton = &back.gameObject();
    lan.Button = &joinLan;

    // The three server buttons, hosting and joining by address all go to the menu component. Only
    // the LAN join goes to JoinLanButton.
    OnClick(region, menu, &ManageConnections::ReConnectToServer);
    OnClick(tournament, menu, &ManageConnections::ReConnectToTournamentServer);
    OnClick(guildWar, menu, &ManageConnections::ReConnectToGuildWarServer);
    OnClick(host, menu, &ManageConnections::HostLocalServer);
    OnClick(joinAddress, menu, &ManageConnections::JoinToLocalServer);
    OnClick(joinLan, lan, &JoinLanButton::PressButton);
}
