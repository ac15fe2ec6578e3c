/*
 * Fetches small GETs with libcurl's multi interface, polled from the frame-start hook, with no
 * locking of its own. Each request becomes a Transfer that sits in the active list while curl
 * works on it and in the finished list once its outcome is known; Poll moves it across and then
 * hands the response to the caller. A request that is refused or cannot be started goes straight
 * to the finished list, so its failure arrives by the same route. Curl holds raw pointers to the
 * Transfer, which must therefore outlive its easy handle.
 */
#include "engine/io/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <exception>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

// Fills in what the caller of Get sees.
struct HttpAccess {
    // Deliver and Cancel both check IsDone before calling this, so a request is settled once and
    // its response does not change afterwards.
    static void Settle(HttpRequest& request, HttpResponse response) {
        request.response_ = std::move(response);
        request.done_ = true;
    }
};

namespace {

// Lives behind a unique_ptr because MakeEasy gives curl its address; moving the pointer from list
// to list leaves that address unchanged.
struct Transfer {
    std::shared_ptr<HttpRequest> request;
    Http::Callback done;
    bool hasOwner = false;
    LifeWatch owner;
    CURL* easy = nullptr;  // null for a request refused before it started
    std::size_t maxBody = 0;
    bool tooLarge = false;
    // refusedHop, like tooLarge, is set by a curl callback that can do no more than abort;
    // Complete turns the flag into a precise error text.
    bool httpsOnly = false, allowLoopbackHttp = false, refusedHop = false;
    char errorText[CURL_ERROR_SIZE] = {};
    // Filled while the transfer runs and moved into the request on delivery, so the caller does
    // not see a partial body.
    HttpResponse response;
};

struct Engine {
    CURLM* multi = nullptr;
    bool hooked = false;
    bool polling = false;
    std::vector<std::unique_ptr<Transfer>> active;    // in libcurl's hands
    std::vector<std::unique_ptr<Transfer>> finished;  // waiting for delivery

    // Active handles must leave the multi handle before they are cleaned up, and the multi handle
    // goes last. Those in finished have already left it or were never added.
    ~Engine() {
        for (auto& t : active) {
            curl_multi_remove_handle(multi, t->easy);
            curl_easy_cleanup(t->easy);
        }
        for (auto& t : finished)
            if (t->easy) curl_easy_cleanup(t->easy);
        if (multi) curl_multi_cleanup(multi);
    }
};

// Sets curl up on first use and registers the Poll hook once. If curl_multi_init fails, multi
// stays null and the next call tries again.
Engine& TheEngine() {
    static Engine e;
    if (!e.multi) {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        e.multi = curl_multi_init();
    }
    if (!e.hooked) {
        e.hooked = true;
        Runtime::Get().AddHook(FramePhase::FrameStart, [] { Http::Poll(); });
    }
    return e;
}

// The lambda takes unsigned char because tolower is undefined for negative char values.
std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool IsPlainHttp(std::string_view url) { return Lower(url.substr(0, 7)) == "http://"; }

// "http://127.0.0.1", "http://127.0.0.1:8080/..." (no user part, no other host).
bool IsLoopbackHttp(std::string_view url) {
    if (!IsPlainHttp(url)) return false;
    std::string_view rest = url.substr(7);
    constexpr std::string_view host = "127.0.0.1";
    if (!rest.starts_with(host)) return false;
    rest.remove_prefix(host.size());
    return rest.empty() || rest.front() == ':' || rest.front() == '/' || rest.front() == '?';
}

bool AllowedUrl(std::string_view url, const HttpOptions& options) {
    std::string head = Lower(url.substr(0, 8));
    const bool https = head.rfind("https://", 0) == 0;
    bool scheme = https || head.rfind("http://", 0) == 0;
    if (options.HttpsOnly && !https) scheme = options.AllowLoopbackHttp && IsLoopbackHttp(url);
    // The explicit length 4 keeps the leading NUL in the set; without it the literal would end
    // there and match nothing. A NUL in the address would also cut short the c_str() given to
    // curl.
    return scheme && url.find_first_of(std::string_view("\0\r\n ", 4)) == std::string_view::npos;
}

// Runs before every request of a transfer, redirects included: plain http only to the loopback
// address, when the options allow it at all.
int CheckEachHop(void* user, char* primaryIp, char*, int, int) {
    auto* t = static_cast<Transfer*>(user);
    if (!t->httpsOnly) return CURL_PREREQFUNC_OK;
    char* url = nullptr;
    curl_easy_getinfo(t->easy, CURLINFO_EFFECTIVE_URL, &url);
    if (!url || !IsPlainHttp(url)) return CURL_PREREQFUNC_OK;
    // Compares the address curl actually connected to, so a redirect to a host name is judged by
    // where it leads.
    if (t->allowLoopbackHttp && primaryIp && std::string_view(primaryIp) == "127.0.0.1") return CURL_PREREQFUNC_OK;
    t->refusedHop = true;
    return CURL_PREREQFUNC_ABORT;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::size_t n = size * count;
    // The limit is inclusive: with maxBody 10 and 8 bytes held, a chunk of 2 is appended and a
    // chunk of 3 aborts the transfer.
    if (t->response.Body.size() + n > t->maxBody) {
        t->tooLarge = true;
        return 0;  // stops the transfer
    }
    t->response.Body.append(data, n);
    return n;
}

// Rounds to the nearest millisecond, so 2.5 gives 2500 and 0.0004 gives 0. To curl, 0 means no
// limit for the whole request but its built-in default for connecting.
long Milliseconds(double seconds) { return seconds <= 0 ? 0 : static_cast<long>(seconds * 1000.0 + 0.5); }

CURL* MakeEasy(Transfer& t, const HttpOptions& options) {
    CURL* easy = curl_easy_init();
    if (!easy) return nullptr;
    curl_easy_setopt(easy, CURLOPT_URL, t.request->Url().c_str());
    // Allowing loopback puts http in the list for every host, so CheckEachHop has to narrow it
    // again.
    const char* protocols = options.HttpsOnly && !options.AllowLoopbackHttp ? "https" : "http,https";
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    t.httpsOnly = options.HttpsOnly;
    t.allowLoopbackHttp = options.AllowLoopbackHttp;
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &CheckEachHop);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, &t);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    // Keeps curl from using signals for its timeouts, which would affect the whole process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(options.TimeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(options.ConnectTimeoutSeconds));
    // Lets curl refuse early when the server announces a larger size; OnBody enforces the limit
    // when none is announced.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.MaxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "cindervault/" CV_VERSION);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorText);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
    return easy;
}

void Complete(Transfer& t, CURLcode result) {
    HttpResponse& r = t.response;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.Status);
    // The flags are tested before the result code, because curl reports both aborts only as
    // general callback or write errors.
    if (t.refusedHop) {
        r.Error = "Refused address (only https is fetched)";
    } else if (t.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        r.Error = "Answer larger than " + std::to_string(t.maxBody) + " bytes";
    } else if (result != CURLE_OK) {
        // The buffer stays empty when curl has no detail to add; the general text for the code
        // then takes its place.
        r.Error = t.errorText[0] ? t.errorText : curl_easy_strerror(result);
    } else if (r.Status >= 400) {
        r.Error = "HTTP " + std::to_string(r.Status);
    }
    // Drops partial downloads and the error pages of statuses such as 404, so they cannot pass for
    // content.
    if (!r.Ok()) r.Body.clear();
}

void Deliver(Transfer& t) {
    if (t.request->IsDone()) return;  // cancelled by an earlier completion of the same poll
    // Settling comes before the callback, which therefore finds IsDone true, and before the owner
    // check, so a caller polling the request still sees it complete when the callback is dropped.
    HttpAccess::Settle(*t.request, std::move(t.response));
    if (!t.done) return;
    if (t.hasOwner) {
        if (!t.owner.Alive()) return;
    }
    // An exception escaping into Poll would leave polling set, stopping all later polls, and lose
    // the rest of the batch.
    try {
        t.done(t.request->Response());
    } catch (const std::exception& e) {
        Log::Error("Download of " + t.request->Url() + " failed in its completion: " + e.what());
    }
}

}  // namespace

std::shared_ptr<HttpRequest> Http::Get(std::string_view url, Callback done, const Object* owner,
                                       const HttpOptions& options) {
    Engine& e = TheEngine();
    auto t = std::make_unique<Transfer>();
    t->request = std::make_shared<HttpRequest>();
    t->request->url_ = std::string(url);
    t->done = std::move(done);
    if (owner) {
        t->hasOwner = true;
        t->owner = owner->Watch();
    }
    t->maxBody = options.MaxBodyBytes;
    // Taken before t is moved into a list, after which t is null.
    std::shared_ptr<HttpRequest> request = t->request;

    if (!AllowedUrl(url, options)) {
        t->response.Error = std::string(options.HttpsOnly ? "Refused address (only https is fetched): "
                                                          : "Refused address (only http and https are fetched): ") +
                            std::string(url);
        e.finished.push_back(std::move(t));
        return request;
    }
    t->easy = MakeEasy(*t, options);
    // When only the add fails, the Transfer keeps its easy handle, and Poll frees it before
    // delivery.
    if (!t->easy || curl_multi_add_handle(e.multi, t->easy) != CURLM_OK) {
        t->response.Error = "Cannot start the download";
        e.finished.push_back(std::move(t));
        return request;
    }
    e.active.push_back(std::move(t));
    return request;
}

bool Http::Permits(std::string_view url, const HttpOptions& options) { return AllowedUrl(url, options); }

// Works at any moment before delivery. A request in the batch that Poll is delivering is in
// neither list; settling it here makes Deliver skip it.
void Http::Cancel(const std::shared_ptr<HttpRequest>& request) {
    if (!request || request->IsDone()) return;
    Engine& e = TheEngine();
    for (auto* list : {&e.active, &e.finished}) {
        auto it = std::find_if(list->begin(), list->end(), [&](const auto& t) { return t->request == request; });
        if (it == list->end()) continue;
        if (CURL* easy = (*it)->easy) {
            // Only active handles are attached to the multi handle, and they must be detached
            // before cleanup.
            if (list == &e.active) curl_multi_remove_handle(e.multi, easy);
            curl_easy_cleanup(easy);
        }
        list->erase(it);
        break;
    }
    HttpResponse cancelled;
    cancelled.Error = "Cancelled";
    HttpAccess::Settle(*request, std::move(cancelled));
}

// The batch being delivered is in neither list, so a completion that asks does not count itself or
// those after it.
int Http::Pending() {
    Engine& e = TheEngine();
    return static_cast<int>(e.active.size() + e.finished.size());
}

// Advances the transfers without blocking, collects those that ended, then delivers them. The
// polling flag stops a completion that calls Poll from starting a nested round.
void Http::Poll() {
    Engine& e = TheEngine();
    if (e.polling || (e.active.empty() && e.finished.empty())) return;  // re-entered from a completion, or idle
    e.polling = true;
    if (!e.active.empty()) {
        int running = 0;
        curl_multi_perform(e.multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(e.multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto it = std::find_if(e.active.begin(), e.active.end(),
                                   [&](const auto& t) { return t->easy == msg->easy_handle; });
            if (it == e.active.end()) continue;
            // The result must be read first: removing the handle from the multi handle invalidates
            // msg.
            Complete(**it, msg->data.result);
            curl_multi_remove_handle(e.multi, (*it)->easy);
            e.finished.push_back(std::move(*it));
            // The moved-from slot is null and must go at once, since the next search dereferences
            // every entry.
            e.active.erase(it);
        }
    }
    // Completions may start new requests; they are delivered in a later poll.
    std::vector<std::unique_ptr<Transfer>> ready;
    // Looping over e.finished itself would break when a completion calls Get or Cancel and changes
    // the list.
    ready.swap(e.finished);
    for (auto& t : ready) {
        if (t->easy) {
            curl_easy_cleanup(t->easy);
            t->easy = nullptr;
        }
        Deliver(*t);
    }
    e.polling = false;
}

}  // namespace engine
