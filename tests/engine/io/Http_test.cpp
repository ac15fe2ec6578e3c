/*
 * Tests Http against a small server on this machine, so the requests cross real sockets. Get
 * returns a handle at once; the answer, or an error, arrives while the World runs frames, both in
 * the handle's Response and in the optional callback. The tests therefore start a request, pump
 * frames until it is done and then look at the handle, the captured callback values or the request
 * lines the server saw. They also cover which addresses are refused, and what happens on
 * cancelling and when the owner is destroyed.
 */
#include "engine/io/Http.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/TestWorld.h"
#include "tests/engine/io/LocalHttpServer.h"

using engine::Http;
using engine::HttpOptions;
using engine::HttpRequest;
using engine::HttpResponse;

namespace {

using engine::test::kNews;
using engine::test::LocalServer;
using engine::test::Picture;

// Runs frames until the request completes; the network is real, so real time must pass.
void RunUntilDone(engine::test::World& w, const std::shared_ptr<HttpRequest>& request) {
    // The limit turns a request that never completes into a failure instead of a hang; the steady
    // clock is not moved by changes to the system time.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!request->IsDone() && std::chrono::steady_clock::now() < until) {
        w.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A fatal assertion leaves only this helper, so the calling test still runs on after a
    // timeout.
    ASSERT_TRUE(request->IsDone()) << request->Url();
}

// Finds a port nobody listens on: binding to port 0 makes the system pick a free one, getsockname
// reads it back, and closing the socket without ever listening leaves connections to be refused.
int ClosedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

}  // namespace

TEST(Http, DeliversTheAnswerOnTheMainThreadInALaterFrame) {
    LocalServer server;
    engine::test::World w;
    int calls = 0;
    std::thread::id deliveredOn;
    HttpResponse seen;
    auto request = Http::Get(server.Url("/news.json"), [&](const HttpResponse& r) {
        ++calls;
        deliveredOn = std::this_thread::get_id();
        seen = r;
    });
    // No frame has run yet, so neither the callback nor the done flag may have changed, however
    // fast the server answers.
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(request->IsDone());
    RunUntilDone(w, request);
    EXPECT_EQ(calls, 1);
    // Frames run on the test's thread; a callback made straight from a network thread would show
    // another id.
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());
    EXPECT_TRUE(seen.Ok()) << seen.Error;
    EXPECT_EQ(seen.Status, 200);
    EXPECT_EQ(seen.Body, kNews);
    EXPECT_EQ(request->Response().Body, kNews);
    EXPECT_EQ(server.RequestLines(), std::vector<std::string>{"GET /news.json HTTP/1.1"});
    // Further frames must not deliver the same answer again.
    w.Frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Http::Pending(), 0);
}

TEST(Http, PicturesKeepTheirBytesAndRedirectsAreFollowed) {
    LocalServer server;
    engine::test::World w;
    auto picture = Http::Get(server.Url("/picture.png"));
    auto moved = Http::Get(server.Url("/moved"));
    RunUntilDone(w, picture);
    RunUntilDone(w, moved);
    EXPECT_EQ(picture->Response().Body, Picture());
    // The handle reports the end of the redirect chain, not the redirect's own status.
    EXPECT_EQ(moved->Response().Status, 200);
    EXPECT_EQ(moved->Response().Body, kNews);
}

TEST(Http, FailuresComeBackAsErrors) {
    LocalServer server;
    engine::test::World w;
    struct Case {
        std::string url;
        HttpOptions options;
        long status;
        std::string errorStart;
    };
    const std::string closed = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/news.json";
    for (const Case& c : {
             // Status keeps the last answer received even when the request fails: 200 for the
             // oversized picture, 302 for the redirect to an unsupported protocol. It is 0 when no
             // answer came, as on a timeout or a refused connection.
             Case{server.Url("/missing"), {}, 404, "HTTP 404"},
             Case{server.Url("/slow"), {.TimeoutSeconds = 0.3}, 0, "Operation timed out"},
             Case{server.Url("/picture.png"), {.MaxBodyBytes = 1000}, 200, "Answer larger than 1000 bytes"},
             Case{server.Url("/elsewhere"), {}, 302, "Protocol \"ftp\" not supported"},
             Case{closed, {}, 0, "Failed to connect"},
         }) {
        SCOPED_TRACE(c.url);
        auto request = Http::Get(c.url, {}, nullptr, c.options);
        RunUntilDone(w, request);
        const HttpResponse& r = request->Response();
        EXPECT_FALSE(r.Ok());
        EXPECT_EQ(r.Status, c.status);
        EXPECT_EQ(r.Error.rfind(c.errorStart, 0), 0u) << r.Error;
        // No partial body is handed out, not even for the picture that passed the 1000 byte limit.
        EXPECT_EQ(r.Body, "");
    }
}

TEST(Http, OnlyWebAddressesAreFetched) {
    engine::test::World w;
    // Besides other schemes, the list has an empty address, one without a scheme, one with a space
    // and one whose line break would start a header of its own.
    for (const char* url : {"ftp://127.0.0.1/GiftData.json", "file:///etc/passwd", "", "127.0.0.1/DataEn.json",
                            "gopher://127.0.0.1/", "http://127.0.0.1/a b", "http://127.0.0.1/\r\nHost: x"}) {
        SCOPED_TRACE(url);
        std::string error;
        auto request = Http::Get(url, [&](const HttpResponse& r) { error = r.Error; });
        EXPECT_FALSE(request->IsDone());  // even a refusal arrives in a later frame
        // One frame is enough, as a refusal waits for no network.
        w.Frame();
        EXPECT_EQ(error.rfind("Refused address", 0), 0u) << error;
    }
}

TEST(Http, HttpsOnlyLetsPlainHttpThroughOnlyToTheLoopbackAddressWhenAllowed) {
    HttpOptions httpsOnly;
    httpsOnly.HttpsOnly = true;
    HttpOptions loopback = httpsOnly;
    loopback.AllowLoopbackHttp = true;
    struct Case {
        const char* url;
        bool strict, withLoopback;
    };
    // The host must be exactly 127.0.0.1. In 127.0.0.1.files.example it is only the start of a
    // longer name, and before an @ it is user information, the host being files.example. The name
    // localhost does not count either.
    for (const Case& c : {Case{"https://files.example/DataEn.json", true, true},
                          Case{"http://files.example/DataEn.json", false, false},
                          Case{"http://127.0.0.1:8080/DataEn.json", false, true}, Case{"http://127.0.0.1", false, true},
                          Case{"http://127.0.0.1.files.example/x", false, false},
                          Case{"http://127.0.0.1@files.example/x", false, false},
                          Case{"http://localhost/x", false, false}, Case{"ftp://127.0.0.1/x", false, false}}) {
        EXPECT_EQ(Http::Permits(c.url, httpsOnly), c.strict) << c.url;
        EXPECT_EQ(Http::Permits(c.url, loopback), c.withLoopback) << c.url;
    }

    // A refused address is never requested; an allowed one follows its redirect on the same host.
    LocalServer server;
    engine::test::World w;
    auto refused = Http::Get(server.Url("/news.json"), {}, nullptr, httpsOnly);
    auto moved = Http::Get(server.Url("/moved"), {}, nullptr, loopback);
    RunUntilDone(w, refused);
    RunUntilDone(w, moved);
    EXPECT_EQ(refused->Response().Error.rfind("Refused address (only https is fetched)", 0), 0u);
    EXPECT_EQ(moved->Response().Body, kNews);
    // Both lines belong to the moved request and its redirect target; the refused one left no
    // trace at the server.
    EXPECT_EQ(server.RequestLines(), (std::vector<std::string>{"GET /moved HTTP/1.1", "GET /news.json HTTP/1.1"}));
}

TEST(Http, CancelledRequestsAndRequestsOfDestroyedOwnersCallNoOne) {
    LocalServer server;
    engine::test::World w;
    bool called = false;
    auto cancelled = Http::Get(server.Url("/slow"), [&](const HttpResponse&) { called = true; });
    w.Frame();
    Http::Cancel(cancelled);
    // Cancel completes the handle immediately, without another frame.
    EXPECT_TRUE(cancelled->IsDone());
    EXPECT_EQ(cancelled->Response().Error, "Cancelled");

    auto& owner = w.Create("NewsPanel");
    auto orphan = Http::Get(server.Url("/news.json"), [&](const HttpResponse&) { called = true; }, &owner);
    // Destroying the owner silences the callback but does not abort the transfer, so the handle
    // still ends with a good answer.
    engine::Destroy(&owner);
    RunUntilDone(w, orphan);
    EXPECT_TRUE(orphan->Response().Ok());
    EXPECT_FALSE(called);
    EXPECT_EQ(Http::Pending(), 0);
}
