// Chat lines between the players that see one player object: what a device sends, what the
// server relays and to whom, and what the owned window shows.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/net/ClientWorld.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/net/ManageChat.h"
#include "game/net/MatchExtensions.h"
#include "tests/engine/net/NetKit.h"

namespace {

// Types lines into clients' chat windows and checks what comes back from a server in the same
// process. Join connects a client, Own and OnServer fetch the two copies of its chat, and Type
// plays one round: input, key, Send, then enough frames for the answer. ManageChat::OnMessage is
// static and so shared by the clients, which is why a listener must ask which client world is
// current to know who heard a line.
constexpr const char* kChatPlayer = "ChatPlayer";
constexpr const char* kSilentPlayer = "SilentPlayer";

// A server and its clients whose player objects carry the chat (or, for a silent player,
// nothing but their identity).
class Chat : public ::testing::Test {
protected:
    // The templates are registered first, as the managers refer to them by name. Server and
    // clients both list ChatBoard, so that a client can build its copy when the server spawns one.
    Chat() {
        engine::Templates::Register(kChatPlayer, [](engine::GameObject& g) {
            g.AddComponent<engine::NetworkIdentity>();
            g.AddComponent<engine::NetworkMatch>();
            g.AddComponent<ManageChat>();
        });
        engine::Templates::Register(kSilentPlayer, [](engine::GameObject& g) {
            g.AddComponent<engine::NetworkIdentity>();
            g.AddComponent<engine::NetworkMatch>();
        });
        engine::Templates::Register("ChatBoard", [](engine::GameObject& g) {
            g.AddComponent<engine::NetworkIdentity>();
            g.AddComponent<ManageChat>();
        });
        s.server = &s.MakeManager("Server");
        s.server->PlayerTemplate = kChatPlayer;
        s.server->SpawnTemplates.push_back("ChatBoard");
        s.server->StartServer();
    }
    // The event is static and outlives the test. A listener left behind could hold references to a
    // finished test's locals, as the one that fills `heard` does.
    ~Chat() override { ManageChat::OnMessage.RemoveAllListeners(); }

    engine::NetworkManager& Join(const char* playerTemplate = kChatPlayer) {
        auto& c = s.MakeManager("Client" + std::to_string(s.clients.size()));
        c.PlayerTemplate = playerTemplate;
        c.SpawnTemplates.push_back("ChatBoard");
        c.gameObject().GetComponent<engine::Transport>()->Port = s.server->ServerPort();
        // The server's own template decides what a joining player gets, so it is switched for a
        // silent player and put back once the client is ready; otherwise later clients would be
        // silent too.
        if (std::string(playerTemplate) == kSilentPlayer) s.server->PlayerTemplate = kSilentPlayer;
        c.StartClient();
        s.clients.push_back(&c);
        EXPECT_TRUE(s.AllReady());
        s.server->PlayerTemplate = kChatPlayer;
        s.Pump(3);
        return c;
    }
    ManageChat& Own(engine::NetworkManager& c) {
        return *c.Client()->LocalPlayer()->gameObject().GetComponent<ManageChat>();
    }
    // The network id is the same on both sides, so the client's id finds the server's copy of the
    // object.
    ManageChat& OnServer(engine::NetworkManager& c) { return *s.OnServer<ManageChat>(c.Client()->LocalPlayer()->NetId()); }
    // Asked of the server's copy, whose connection to the client carries the number that opens
    // each relayed line.
    int ConnectionOf(engine::NetworkManager& c) { return OnServer(c).ConnectionToClient()->ConnectionId(); }

    // Types the text and, when told, presses Return in the same frame.
    void Type(ManageChat& chat, const std::string& text, bool pressReturn = true) {
        chat.InputField->SetText(text);
        // The key has to be down before Send, which does nothing with the text otherwise. It is
        // released after the frame, or a later call without Return would send as well.
        if (pressReturn) engine::Input::SetKey(engine::Key::Enter, true);
        chat.Send();
        s.world.Frame();
        engine::Input::SetKey(engine::Key::Enter, false);
        s.Pump(3);
    }
    static std::string Window(const ManageChat& chat) { return chat.ChatText->GetText(); }

    nettest::Session s;
};

TEST_F(Chat, WhatTheServerRelaysOfATypedLine) {
    auto& c = Join();
    ManageChat& chat = Own(c);
    ASSERT_TRUE(chat.Canvas && chat.Canvas->ActiveSelf()) << "the owner's window is shown";
    const std::string prefix = "\n[" + std::to_string(ConnectionOf(c)) + "]: ";
    struct Case {
        const char* name;
        std::string typed;
        bool pressReturn;
        std::string shown;  // what the window gains; empty: nothing
        std::string left;   // what stays in the input
    };
    // The limit is 200 characters, so the relayed line keeps the 150 a's and the first 50 b's.
    const std::string long250 = std::string(150, 'a') + std::string(100, 'b');
    // 200 characters of which the last two bytes would split the euro sign.
    const std::string euros = std::string(199, 'x') + "\xE2\x82\xAC\xE2\x82\xAC";
    // The euro case has 201 characters in 205 bytes. The limit counts characters, so 199 x's and
    // one whole euro sign stay, 202 bytes in all; a cut at 200 bytes would leave the sign's first
    // byte alone. Three spaces stay in the input as not sent, whereas a line of nothing but tags
    // leaves the input and still shows nothing.
    for (const Case& k : {
             Case{"a plain line", "hello", true, "hello", ""},
             Case{"three spaces", "   ", true, "", "   "},
             Case{"no Return", "wait", false, "", "wait"},
             Case{"250 characters", long250, true, long250.substr(0, 200), ""},
             Case{"whole characters", euros, true, std::string(199, 'x') + "\xE2\x82\xAC", ""},
             Case{"size and colour tags", "<size=60><color=#ff0000>big red</color></size> news", true,
                  "big red news", ""},
             Case{"control characters", "be\x01l\x7Fl\x1b[2J", true, "bell[2J", ""},
             Case{"nothing but tags", "<b></b><i></i>", true, "", ""},
         }) {
        SCOPED_TRACE(k.name);
        // Emptied for each case, so that the window holds just what this line adds.
        chat.ChatText->SetText("");
        Type(chat, k.typed, k.pressReturn);
        // Where nothing is expected, the sender's prefix must be missing too.
        EXPECT_EQ(Window(chat), k.shown.empty() ? "" : prefix + k.shown);
        EXPECT_EQ(chat.InputField->GetText(), k.left);
    }
}

TEST_F(Chat, TheSenderSeesItsLineOnlyOnceTheServerSendsItBack) {
    auto& c = Join();
    ManageChat& chat = Own(c);
    // Does by hand what Type does, because Type pumps the session and would hide the moment
    // between sending and the answer.
    chat.InputField->SetText("first");
    engine::Input::SetKey(engine::Key::Enter, true);
    chat.Send();
    EXPECT_EQ(chat.InputField->GetText(), "");
    EXPECT_EQ(Window(chat), "") << "nothing is shown before the server answers";
    s.world.Frame();
    engine::Input::SetKey(engine::Key::Enter, false);
    s.Pump(3);
    EXPECT_EQ(Window(chat), "\n[" + std::to_string(ConnectionOf(c)) + "]: first");
}

TEST_F(Chat, TheWindowKeepsItsLastHundredLines) {
    auto& c = Join();
    ManageChat& onServer = OnServer(c);
    for (int i = 1; i <= 101; ++i) onServer.RpcHandleMessage(engine::String("line " + std::to_string(i)));
    s.Pump(3);
    const std::string shown = Window(Own(c));
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 100);
    EXPECT_EQ(shown.substr(0, 8), "\nline 2\n");
    EXPECT_EQ(shown.substr(shown.size() - 9), "\nline 101");
}

TEST_F(Chat, ALineReachesTheClientsOfTheSendersMatchOnlyEachOnce) {
    std::vector<engine::NetworkManager*> c;
    for (int i = 0; i < 4; ++i) c.push_back(&Join());
    // Three players in one match, the fourth in another.
    for (int i = 0; i < 4; ++i)
        OnServer(*c[i]).gameObject().GetComponent<engine::NetworkMatch>()->SetMatchId(
            MatchExtensions::ToGuid(i < 3 ? "MATCH1" : "MATCH2"));
    // Gives the server time to apply the new match ids to who sees whom before anyone speaks.
    s.Pump(5);
    std::vector<std::pair<const engine::ClientWorld*, std::string>> heard;
    // Stores the client world together with the line, since one listener hears every client in the
    // process.
    ManageChat::OnMessage.AddListener(
        [&heard](const std::string& line) { heard.emplace_back(engine::ClientWorld::Current(), line); });
    ASSERT_EQ(ConnectionOf(*c[2]), 3);
    Type(Own(*c[2]), "hello");
    std::vector<std::pair<const engine::ClientWorld*, std::string>> expected;
    for (int i = 0; i < 3; ++i) expected.emplace_back(c[i]->Client(), "\n[3]: hello");
    // The order in which clients handle a line is not part of the test, so both lists are sorted.
    // Comparing whole lists also catches a client that hears the line twice, which would make four
    // entries instead of three.
    std::sort(heard.begin(), heard.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(heard, expected);

    heard.clear();
    Type(Own(*c[3]), "elsewhere");
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, c[3]->Client());
}

TEST_F(Chat, AClientOwningNoChatShowsNothing) {
    auto& silent = Join(kSilentPlayer);
    engine::GameObject* board = engine::Templates::Instantiate("ChatBoard");
    // Spawned without an owner, so the client gets a copy of the chat that does not belong to it.
    s.server->Server()->Spawn(*board);
    s.Pump(5);
    ManageChat* copy = s.On<ManageChat>(silent, board->GetComponent<engine::NetworkIdentity>()->NetId());
    ASSERT_TRUE(copy) << "the client sees the chat";
    board->GetComponent<ManageChat>()->RpcHandleMessage(engine::String("[9]: anyone?"));
    s.Pump(5);
    EXPECT_FALSE(copy->Canvas) << "no window where the chat is not owned";
    // The line was sent to this client's copy, yet just an owned chat subscribes to the event and
    // opens a window.
    EXPECT_EQ(ManageChat::OnMessage.ListenerCount(), 0);
    EXPECT_EQ(engine::FindObject(ManageChat::WindowName), nullptr);
}

TEST_F(Chat, AnOwnedChatStopsListeningWhenItGoes) {
    auto& c = Join();
    // The server holds a copy of this chat too, so a count of one shows that the copy on the
    // server does not subscribe.
    EXPECT_EQ(ManageChat::OnMessage.ListenerCount(), 1);
    c.StopClient();
    s.Pump(5);
    EXPECT_EQ(ManageChat::OnMessage.ListenerCount(), 0);
    EXPECT_EQ(engine::FindObject(ManageChat::WindowName), nullptr) << "its window went with it";
}

// Uses a bare world with no server, client or templates: Send has to return with a warning instead
// of reaching for a connection.
TEST(ChatAlone, SendingWhereNoClientRunsOnlyWarns) {
    engine::test::World w;
    auto& chat = w.Spawn<ManageChat>();
    chat.Send();
    EXPECT_TRUE(w.Logged("ManageChat.Send called where no client runs."));
}

}  // namespace
