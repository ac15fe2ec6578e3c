#include "game/net/ManageChat.h"

#include <algorithm>
#include <cctype>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/net/Network.h"
#include "engine/net/NetworkConnection.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Utf8.h"
#include "engine/ui/Widgets.h"

namespace {

bool Blank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// The byte count a character with this first byte has; 0 for a byte no character starts with.
std::size_t CharBytes(unsigned char first) {
    if (first < 0x80) return 1;
    if (first >= 0xC2 && first <= 0xDF) return 2;
    if (first >= 0xE0 && first <= 0xEF) return 3;
    if (first >= 0xF0 && first <= 0xF4) return 4;
    return 0;
}

// A whole, well-formed character that is not a control character (C0, DEL or C1).
bool Printable(std::string_view c) {
    const auto first = static_cast<unsigned char>(c[0]);
    if (CharBytes(first) != c.size()) return false;
    if (c.size() == 1) return first >= 0x20 && first != 0x7F;
    if (c.size() == 2 && first == 0xC2) return static_cast<unsigned char>(c[1]) >= 0xA0;
    return true;
}

}  // namespace

void ManageChat::RegisterCalls(engine::CallTable<ManageChat>& t) {
    t.Command("CmdSendMessage", &ManageChat::CmdSendMessage);
    t.ClientRpc("RpcHandleMessage", &ManageChat::RpcHandleMessage);
}

std::string ManageChat::Tidy(std::string_view message) {
    std::string printable;
    printable.reserve(message.size());
    engine::ui::utf8::ForEachChar(message, [&](std::string_view c) {
        if (Printable(c)) printable.append(c);
    });
    const std::string bare = engine::ui::StripRichText(printable);
    std::string kept;
    std::size_t chars = 0;
    engine::ui::utf8::ForEachChar(bare, [&](std::string_view c) {
        if (chars++ < MaxMessageChars) kept.append(c);
    });
    return Blank(kept) ? std::string() : kept;
}

// --- the owner's device ---

void ManageChat::Send() {
    if (!engine::NetworkClient::Active())
        return engine::Log::Warning("ManageChat.Send called where no client runs.");
    if (!InputField || !engine::Input::GetKeyDown(engine::Key::Enter)) return;
    const std::string typed = InputField->GetText();
    if (Blank(typed)) return;
    CmdSendMessage(engine::String(typed));
    InputField->SetText("");
}

void ManageChat::OnStartAuthority() {
    if (!Canvas) BuildWindow();
    if (Canvas) Canvas->SetActive(true);
    subscription_ = OnMessage.AddListener([this](const std::string& line) { HandleNewMessage(line); });
    subscribed_ = true;
}

void ManageChat::OnDestroy() {
    if (subscribed_) OnMessage.RemoveListener(subscription_);
    subscribed_ = false;
    if (ownWindow_ && Canvas) engine::Destroy(Canvas.get());
}

void ManageChat::HandleNewMessage(const std::string& message) {
    if (!ChatText) return;
    std::string text = ChatText->GetText() + message;
    // Every line starts with its line break: the window keeps the text from the last
    // MaxLines-th break on.
    std::size_t breaks = 0;
    for (std::size_t i = text.size(); i-- > 0;) {
        if (text[i] != '\n' || ++breaks < MaxLines) continue;
        text.erase(0, i);
        break;
    }
    ChatText->SetText(std::move(text));
}

void ManageChat::BuildWindow() {
    namespace ui = engine::ui;
    constexpr int kWindowOrder = 5;
    constexpr float kWindowWidth = 300.f;
    // A narrow column at the right edge, between a screen's header and its bottom row of
    // buttons, where neither the lobby's panels nor the match display's controls stand; the
    // lobby's lists, its match lobby and every pop-up lie over it.
    engine::GameObject& canvas = ui::CreateCanvas(WindowName, {1920.f, 1080.f}, kWindowOrder);
    ui::Image& panel = ui::CreatePanel(canvas, "Chat");
    panel.RaycastTarget = false;
    ui::RectOf(panel.gameObject()).Place({1.f, 0.5f}, {kWindowWidth, 420.f}, {-20.f, -20.f});
    ui::Text& lines = ui::CreateLabel(panel.gameObject(), "ChatText", "", 24.f);
    // Players' lines are shown as typed, never as markup.
    lines.RichText = false;
    lines.Alignment = ui::TextAnchor::LowerLeft;
    lines.RaycastOff();
    ui::RectOf(lines.gameObject()).Stretch(16.f, 76.f, 16.f, 12.f);
    ui::InputField& input = ui::CreateInputField(panel.gameObject(), "InputField", "Say something");
    ui::RectOf(input.gameObject()).Place({0.5f, 0.f}, {kWindowWidth - 24.f, 56.f}, {0.f, 12.f});
    input.onEndEdit.AddListener([this](const std::string&) { Send(); });
    canvas.SetActive(false);
    ChatText = &lines;
    InputField = &input;
    Canvas = &canvas;
    ownWindow_ = true;
}

// --- the server ---

void ManageChat::CmdSendMessage(const engine::String& message) {
    if (SendCommand(&ManageChat::CmdSendMessage, message)) return;
    const std::string text = Tidy(message.str());
    if (text.empty()) return;
    const engine::NetworkConnection* owner = ConnectionToClient();
    if (!owner) return;
    RpcHandleMessage(engine::String("[" + std::to_string(owner->ConnectionId()) + "]: " + text));
}

// --- every client that sees the object ---

void ManageChat::RpcHandleMessage(const engine::String& message) {
    if (SendClientRpc(&ManageChat::RpcHandleMessage, message)) return;
    if (OnMessage.ListenerCount() > 0) OnMessage.Invoke("\n" + message.str());
}
