#pragma once
// HTTP GET for small downloads (news and gift texts, pictures).
//
// A request runs in the background without threads of the game's own: the engine drives every
// transfer from the runtime's frame-start hook (libcurl's multi interface, polled), and the
// completion is delivered there, on the main thread, in a later frame than the Get that
// started it, never from inside Get.
//
//   auto request = engine::Http::Get(url, [this](const engine::HttpResponse& r) {
//       if (!r.Ok()) engine::Log::Info(r.Error); else Show(r.Body);
//   }, this);
//   // or, in a sequence: co_await engine::WaitUntil([request] { return request->IsDone(); });
//
// Only http:// and https:// addresses are fetched (redirects too); certificates are checked.
// With HttpsOnly, only https is fetched and followed, and plain http only to 127.0.0.1 when
// AllowLoopbackHttp is also set (developer set-ups and tests); a refused address is never
// requested. A network failure, a timeout, a refused address and an HTTP status of 400 or more
// all count as errors, with a text for the log.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Object.h"

namespace engine {

struct HttpResponse {
    long Status = 0;    // the HTTP status; 0 when no answer arrived
    std::string Body;   // the bytes of the answer
    std::string Error;  // empty on success: "HTTP 404", "Timeout was reached", ...
    bool Ok() const { return Error.empty(); }
};

struct HttpOptions {
    double TimeoutSeconds = 30;         // the whole request
    double ConnectTimeoutSeconds = 10;  // until connected
    std::size_t MaxBodyBytes = 32u << 20;
    bool HttpsOnly = false;
    bool AllowLoopbackHttp = false;  // with HttpsOnly: plain http to 127.0.0.1 too
};

// What the caller keeps of a request; the engine fills it in when it completes.
class HttpRequest {
public:
    bool IsDone() const { return done_; }
    const HttpResponse& Response() const { return response_; }
    const std::string& Url() const { return url_; }

private:
    friend class Http;
    friend struct HttpAccess;
    std::string url_;
    bool done_ = false;
    HttpResponse response_;
};

class Http {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    // Starts a GET. `done` (optional) runs once on completion; when `owner` is given and is
    // destroyed first, `done` is dropped instead.
    static std::shared_ptr<HttpRequest> Get(std::string_view url, Callback done = {}, const Object* owner = nullptr,
                                            const HttpOptions& options = {});
    // Whether Get would fetch `url` with these options.
    static bool Permits(std::string_view url, const HttpOptions& options = {});
    // Stops a request; its callback does not run and it completes with the error "Cancelled".
    static void Cancel(const std::shared_ptr<HttpRequest>& request);
    // Requests started and not yet delivered.
    static int Pending();
    // Moves the transfers on and delivers completions; the frame-start hook calls it.
    static void Poll();
};

}  // namespace engine
