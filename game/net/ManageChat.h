#pragma once
// Short text lines between the players that see one player object. A line typed on the owner's
// device goes up as a command; the server tidies it, prefixes the sender's connection number and
// sends it back down as a client call from the same object, so it reaches exactly the clients
// that see that object (the clients of its match, or of the lobby). The window of the chat this
// client owns appends every line it receives, its own only once the server has sent it back.

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Nullable.h"
#include "engine/core/Object.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

class ManageChat : public engine::NetworkBehaviour {
public:
    // What the server keeps of a message, in whole characters, and the lines the window keeps.
    static constexpr std::size_t MaxMessageChars = 200;
    static constexpr std::size_t MaxLines = 100;
    // The name of the window a chat builds when the scene gives it none.
    static constexpr const char* WindowName = "ChatCanvas";

    // --- fields, in declaration order ---
    engine::Ptr<engine::ui::Text> ChatText;
    engine::Ptr<engine::ui::InputField> InputField;
    engine::Ptr<engine::GameObject> Canvas;
    // Raised on a client for every line received; the chat this client owns listens.
    static inline engine::ui::UiEvent<const std::string&> OnMessage;

    // Client: sends the typed line when Return went down this frame and the line is not blank.
    void Send();
    // Appends a received line ("\n" and the line) to the window, which keeps its last MaxLines.
    void HandleNewMessage(const std::string& message);
    // What the server relays of a message: markup tags and control characters removed, at most
    // MaxMessageChars whole characters; empty when nothing is left to show.
    static std::string Tidy(std::string_view message);

    void CmdSendMessage(const engine::String& message);
    void RpcHandleMessage(const engine::String& message);
    static void RegisterCalls(engine::CallTable<ManageChat>& t);

    void OnStartAuthority() override;
    void OnDestroy() override;

    // A window of its own (a text area above an input field, hidden until this client owns
    // it), for a chat the scene gives none.
    void BuildWindow();

private:

    bool ownWindow_ = false;
    bool subscribed_ = false;
    engine::ui::UiEvent<const std::string&>::Id subscription_ = 0;
};
