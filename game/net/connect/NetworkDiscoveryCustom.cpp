/*
 * Collects the answers of hosts on the local network and connects to one of them. Refresh and
 * LookupServer each open a time window and send a request; OnDiscoveredServer keeps answers that
 * fall in a window. The list then serves two users: Update hands its first host to a registered
 * join button, and OnGUI draws it as a developer's table. Both connect through connectAction,
 * which is Connect unless replaced.
 */
#include "game/net/connect/NetworkDiscoveryCustom.h"

#include <charconv>

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/NetworkManager.h"
#include "engine/net/Transport.h"
#include "game/net/connect/GameNetworkManager.h"
#include "game/net/connect/JoinLanButton.h"

namespace {

// Accepts the text only if all of it is a decimal number that fits in 16 bits; "77a" and "65536"
// give no port.
std::optional<std::uint16_t> ParsePort(const std::string& text) {
    unsigned value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

// Four decimal numbers 0-255 joined by dots.
bool IsIpv4(const std::string& text) {
    const char* p = text.data();
    const char* end = p + text.size();
    // Each round after the first needs a dot before its number, so "10.0.0" fails in the fourth
    // round.
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (p == end || *p != '.') return false;
            ++p;
        }
        unsigned value = 0;
        auto [next, ec] = std::from_chars(p, end, value);
        // The length limit refuses padded numbers such as "0001", which the value test alone would
        // let through.
        if (ec != std::errc() || next == p || next - p > 3 || value > 255) return false;
        p = next;
    }
    // Anything after the fourth number, such as the last dot of "10.0.0.1.", makes the text
    // invalid.
    return p == end;
}

engine::Transport* TransportOf(engine::NetworkManager& manager) {
    if (manager.ActiveTransport) return manager.ActiveTransport;
    return manager.gameObject().GetComponent<engine::Transport>();
}

}  // namespace

NetworkDiscoveryCustom::NetworkDiscoveryCustom() {
    connectAction = [this](const Answer& answer) { Connect(answer); };
}

void NetworkDiscoveryCustom::Awake() {
    if (!Discovery) Discovery = gameObject().GetComponent<engine::NetworkDiscovery>();
}

void NetworkDiscoveryCustom::OnEnable() {
    // Repeated from Awake, for a discovery component that was not there yet at that time.
    if (!Discovery) Discovery = gameObject().GetComponent<engine::NetworkDiscovery>();
    engine::Ptr<NetworkDiscoveryCustom> self(this);
    // A non-zero id means the handler is registered, which prevents a second registration. The
    // handler holds a checked pointer instead of this, so a call that arrives after the component
    // is gone does nothing.
    if (engine::NetworkDiscovery* d = Discovery.get(); d && !answerHandler_) {
        answerHandler_ = d->AddAnswerHandler([self](const Answer& answer) {
            if (NetworkDiscoveryCustom* me = self.get()) me->OnDiscoveredServer(answer);
        });
    }
    if (!panel_) panel_ = engine::ui::ImmediateGui::Add(0, [self] {
        if (NetworkDiscoveryCustom* me = self.get()) me->OnGUI();
    });
}

void NetworkDiscoveryCustom::OnDisable() {
    if (engine::NetworkDiscovery* d = Discovery.get(); d && answerHandler_) d->RemoveAnswerHandler(answerHandler_);
    // Clearing both ids lets the next OnEnable register the handler and the panel again.
    answerHandler_ = 0;
    if (panel_) engine::ui::ImmediateGui::Remove(panel_);
    panel_ = 0;
}

// A manager on this object or above it is preferred to the one found by tag.
engine::NetworkManager* NetworkDiscoveryCustom::Manager() const {
    if (auto* m = gameObject().GetComponentInParent<engine::NetworkManager>()) return m;
    return GameNetworkManager::Find();
}

void NetworkDiscoveryCustom::Refresh() {
    // Old hosts go first and the time is set before the broadcast, so that answers to this request
    // fall inside the window IsRefreshing tests.
    m_discoveredServers.clear();
    m_timeWhenRefreshed = engine::Time::RealtimeSinceStartup();
    if (engine::NetworkDiscovery* d = Discovery.get()) d->BroadcastRequest();
}

void NetworkDiscoveryCustom::LookupServer() {
    auto port = ParsePort(m_lookupServerPort);
    // An invalid address or port ends the lookup without a message and leaves an earlier lookup in
    // force.
    if (!IsIpv4(m_lookupServerIP) || !port) return;
    m_timeWhenLookedUpServer = engine::Time::RealtimeSinceStartup();
    // Stored before sending, because the answer is matched against this end point. One lookup is
    // remembered at a time; a new one replaces it.
    m_lookupServer = DiscoveryEndPoint{m_lookupServerIP, *port};
    if (engine::NetworkDiscovery* d = Discovery.get()) d->SendRequest(m_lookupServerIP, *port);
}

void NetworkDiscoveryCustom::Connect(const Answer& answer) {
    engine::NetworkManager* manager = Manager();
    engine::Transport* transport = manager ? TransportOf(*manager) : nullptr;
    if (!manager || !transport) return;
    manager->NetworkAddress = answer.Address;
    // The game port is the one the host announces under "Port", not FromPort, which belongs to the
    // discovery exchange. Without a readable port no client is started.
    auto port = ParsePort(answer.Value("Port"));
    if (!port) {
        engine::Log::Error("The host at " + answer.Address + " announced no game port: \"" + answer.Value("Port") +
                           "\"");
        return;
    }
    transport->Port = *port;
    manager->StartClient();
}

// The window is half-open: once exactly refreshInterval has passed, the refresh is over.
bool NetworkDiscoveryCustom::IsRefreshing() const {
    return engine::Time::RealtimeSinceStartup() - m_timeWhenRefreshed < refreshInterval;
}

bool NetworkDiscoveryCustom::IsLookingUpAnyServer() const {
    return engine::Time::RealtimeSinceStartup() - m_timeWhenLookedUpServer < refreshInterval &&
           m_lookupServer.has_value();
}

bool NetworkDiscoveryCustom::IsLookingUpServer(const DiscoveryEndPoint& endPoint) const {
    return engine::Time::RealtimeSinceStartup() - m_timeWhenLookedUpServer < refreshInterval &&
           m_lookupServer == endPoint;
}

void NetworkDiscoveryCustom::OnDiscoveredServer(const Answer& answer) {
    // Late answers are dropped. An answer counts during a refresh from anywhere, or during a
    // lookup if it comes from the very address and port that were asked.
    if (!IsRefreshing() && !IsLookingUpServer(DiscoveryEndPoint{answer.Address, answer.FromPort})) return;
    for (Answer& known : m_discoveredServers) {
        if (known.SameEndPoint(answer)) {
            // A repeated answer replaces the old one in place, so hosts keep the order in which
            // they first answered and the table rows do not jump.
            known = answer;
            return;
        }
    }
    m_discoveredServers.push_back(answer);
}

// Holds one button; a later call replaces the earlier one.
void NetworkDiscoveryCustom::AddButton(::JoinLanButton& joinLanButton) { JoinLanButton = &joinLanButton; }

void NetworkDiscoveryCustom::Update() {
    _searchTime -= engine::Time::DeltaTime();
    if (_searchTime > 0.f) return;
    // A host is therefore not handed over the moment it answers but at the next check, which can
    // be up to 5 s later.
    _searchTime = 5.f;
    DisplayServer();
}

void NetworkDiscoveryCustom::DisplayServer() {
    ::JoinLanButton* button = JoinLanButton.get();
    // Once the button has a host it gets no other, even if more answers arrive.
    if (!button || button->ServerFound) return;
    // An empty list clears the button's stored answer; otherwise the host that answered first is
    // joined at once.
    if (m_discoveredServers.empty()) button->SetupButton(false, std::nullopt);
    else button->SetupButton(true, m_discoveredServers.front());
}

void NetworkDiscoveryCustom::OnGUI() {
    namespace gui = engine::ui::gui;
    if (!drawGUI) return;
    if (engine::GameObject* notice = CoveringNotice.get(); notice && notice->ActiveInHierarchy()) return;
    engine::NetworkManager* manager = Manager();
    // The panel is for choosing a connection, so it disappears while a server or client is active.
    if (!manager || manager->IsServerActive() || manager->IsClientActive()) return;

    gui::BeginArea("NetworkDiscoveryCustom", {static_cast<float>(offsetX), static_cast<float>(offsetY),
                                              static_cast<float>(width), static_cast<float>(height)});
    // During a refresh the button keeps its place but its result is ignored, so a click cannot
    // start a second broadcast. The lookup button below works the same way.
    if (IsRefreshing()) gui::Button("Refreshing...", 0.f, 25.f);
    else if (gui::Button("Refresh LAN", 0.f, 25.f)) Refresh();

    gui::Label("Lookup server: ");
    gui::BeginHorizontal();
    gui::Label("IP:");
    gui::TextField("LookupIp", m_lookupServerIP, 120.f);
    gui::Space(10.f);
    gui::Label("Port:");
    gui::TextField("LookupPort", m_lookupServerPort, 60.f);
    gui::Space(10.f);
    if (IsLookingUpAnyServer()) gui::Button("Lookup...", 80.f, 25.f);
    else if (gui::Button("Lookup", 80.f, 25.f)) LookupServer();
    gui::EndHorizontal();

    gui::BeginHorizontal();
    gui::Toggle("Display broadcast addresses", m_displayBroadcastAddresses);
    if (m_displayBroadcastAddresses) {
        gui::Space(10.f);
        std::string list;
        for (const auto& a : engine::NetworkDiscovery::BroadcastAddresses()) list += (list.empty() ? "" : ", ") + a;
        gui::Label(list);
    }
    gui::EndHorizontal();

    gui::Label(engine::Format("Servers [{0}]:", static_cast<int>(m_discoveredServers.size())));

    // Headers and rows share this width so that the columns line up.
    const float column = static_cast<float>(ColumnWidth());
    gui::BeginHorizontal();
    for (const auto& header : m_headerNames) gui::Button(header, column);
    gui::EndHorizontal();

    // A click is remembered as a copy and acted on after the layout is closed. Connecting inside
    // the loop could change the list being walked and would run with areas and rows still open.
    std::optional<Answer> chosen;
    gui::BeginScrollView("Hosts", m_scrollViewPos);
    for (std::size_t i = 0; i < m_discoveredServers.size(); ++i) {
        const Answer& entry = m_discoveredServers[i];
        // The row index keeps buttons apart when two hosts show the same address.
        gui::PushId(static_cast<int>(i));
        gui::BeginHorizontal();
        if (gui::Button(entry.Address, column)) chosen = entry;
        // Starts at 1 because the first column is the address button; the other headers double as
        // the keys of the answer's values.
        for (std::size_t k = 1; k < m_headerNames.size(); ++k) gui::LabelCentered(entry.Value(m_headerNames[k]), column);
        gui::EndHorizontal();
        gui::PopId();
    }
    gui::EndScrollView();
    gui::EndArea();
    if (chosen && connectAction) connectAction(*chosen);
}
