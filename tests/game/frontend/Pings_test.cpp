// The ping overlay over a client on the in-memory transport: what each round trip shows.
#include "tests/game/frontend/FrontendKit.h"

#include "engine/net/MemoryTransport.h"
#include "engine/net/NetworkManager.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "game/frontend/Pings.h"

namespace {

// Runs a server and one client in one world over the in-memory transport and checks what the ping
// overlay writes for the client's round trip. The constructor brings both ends up and waits for
// the connection, so a test only adds a canvas, a label and the overlay component. It then forces
// a round trip on the client's transport and moves the world's clock on until the overlay has
// refreshed. The record's switch has to be set before the frame in which the overlay first runs.
class Pings : public frontendtest::Client {
protected:
    Pings() {
        engine::GameObject& s = w.Create("Server");
        s.AddComponent<engine::MemoryTransport>().Port = 0;
        server = &s.AddComponent<engine::NetworkManager>();
        server->StartServer();
        engine::GameObject& c = w.Create("Client");
        // The port is known only once StartServer() has run, so the server must come up before the
        // client is configured.
        c.AddComponent<engine::MemoryTransport>().Port = server->ServerPort();
        client = &c.AddComponent<engine::NetworkManager>();
        client->StartClient();
        // The limit of 120 frames turns a connection that never comes into a failed expectation
        // instead of an endless loop.
        for (int i = 0; i < 120 && !client->IsClientConnected(); ++i) w.Frame();
        EXPECT_TRUE(client->IsClientConnected());
    }
    ~Pings() override {
        client->StopClient();
        server->StopServer();
    }
    void SetRoundTrip(double seconds) {
        // The cast is unchecked: it holds because the constructor gave this client a
        // MemoryTransport.
        static_cast<engine::MemoryTransportClient*>(client->Client()->Transport())->SetRoundTripForTesting(seconds);
    }
    engine::NetworkManager* server = nullptr;
    engine::NetworkManager* client = nullptr;
};

TEST_F(Pings, TheOverlayShowsTheRoundTripOnceASecondInItsColourAndSize) {
    engine::GameObject& canvas = engine::ui::CreateCanvas("Overlay");
    engine::ui::Text& text = engine::ui::CreateLabel(canvas, "PingText", "");
    DataStore::DataUser->ShowPings = true;
    auto& pings = canvas.AddComponent<ShowPings>();
    pings.PingPanel = engine::Ptr<engine::GameObject>(&text.gameObject());
    pings.PingText = engine::Ptr<engine::ui::Text>(&text);
    w.Frame();
    EXPECT_TRUE(text.gameObject().ActiveSelf()) << "shown by the record's switch";
    struct Case {
        double seconds;
        const char* shown;
        bool bad;
    };
    // Milliseconds are cut, not rounded: 0.1899 s reads 189 and keeps the normal style, while 190
    // takes the bad one. Below 30 ms nothing is shown, and 1500 ms is held at 999.
    for (const Case& c : {Case{0.029, "", false}, Case{0.030, "30 ms", false}, Case{0.1899, "189 ms", false},
                          Case{0.190, "190 ms", true}, Case{1.5, "999 ms", true}}) {
        SCOPED_TRACE(c.seconds);
        SetRoundTrip(c.seconds);
        w.Advance(1.05f);
        EXPECT_EQ(text.GetText(), c.shown);
        if (*c.shown) {
            EXPECT_EQ(text.FontSize, static_cast<float>(c.bad ? pings.FontSizeBad : pings.FontSizeNormal));
            EXPECT_EQ(text.color, c.bad ? pings.BadColor : pings.NormalColor);
        }
    }
    // The reading changes about once a second, not every frame.
    SetRoundTrip(0.05);
    // Only 0.2 s have passed, so the old text must still stand; the further second carries the
    // clock past the next refresh.
    w.Advance(0.2f);
    EXPECT_EQ(text.GetText(), "999 ms");
    w.Advance(1.f);
    EXPECT_EQ(text.GetText(), "50 ms");
    pings.HidePings = true;
    w.Advance(1.05f);
    EXPECT_EQ(text.GetText(), "");
}

TEST_F(Pings, ThePanelStaysHiddenUnlessTheRecordAsks) {
    engine::GameObject& canvas = engine::ui::CreateCanvas("Overlay");
    engine::ui::Text& text = engine::ui::CreateLabel(canvas, "PingText", "");
    DataStore::DataUser->ShowPings = false;
    auto& pings = canvas.AddComponent<ShowPings>();
    pings.PingPanel = engine::Ptr<engine::GameObject>(&text.gameObject());
    pings.PingText = engine::Ptr<engine::ui::Text>(&text);
    w.Frame();
    EXPECT_FALSE(text.gameObject().ActiveSelf());
}

}  // namespace
