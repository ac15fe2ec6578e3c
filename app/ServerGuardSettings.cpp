// The operator's settings of what both servers allow one peer, read into the guards every
// server of the process starts with.

#include <charconv>
#include <string>

#include "app/Launch.h"
#include "engine/io/Settings.h"
#include "engine/net/NetworkManager.h"
#include "engine/net/ServerGuards.h"

namespace {

constexpr const char* kHelloTimeout = "HelloTimeout";
constexpr const char* kMaxAwaitingHello = "MaxAwaitingHello";
constexpr const char* kMessageMemoryBudgetMB = "MessageMemoryBudgetMB";
constexpr const char* kMaxRefusedMessages = "MaxRefusedMessages";
constexpr const char* kMaxConnections = "MaxConnections";
// ENet's own limit of peers, less room for those still to greet.
constexpr int kMostConnections = 4000;

// A number of at least `least`; false with `error` set otherwise.
template <class N>
bool ReadNumber(const char* name, N least, N& out, std::string& error) {
    // The text is parsed as it stands: from_chars skips no leading blanks, takes no plus sign and
    // does not depend on the locale.
    const std::string text = engine::Settings::GetString(name);
    N value{};
    auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    // Three ways to fail: no number or one too big for N (ec), characters left over (ptr), or a
    // value below the bound. "5s" parses as 5 but stops at the "s", so it is refused.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || value < least) {
        error = "the setting " + std::string(name) + " must be a number of at least " + std::to_string(least) +
                ", not '" + text + "'";
        return false;
    }
    // Written only on success, so a refused setting leaves the caller's value as it was.
    out = value;
    return true;
}

}  // namespace

void DeclareServerGuardSettings() {
    using engine::Settings;
    Settings::Declare(kHelloTimeout, "5", "servers: seconds a new connection has to greet before it is closed");
    Settings::Declare(kMaxAwaitingHello, "64",
                      "servers: connections that may wait for their greeting at once, apart from those served; "
                      "a newcomer beyond it closes the one waiting longest");
    Settings::Declare(kMessageMemoryBudgetMB, "16",
                      "servers: megabytes one incoming message may decode into; a bigger one closes its connection");
    Settings::Declare(kMaxRefusedMessages, "50",
                      "servers: refused messages (for objects that do not exist, not the sender's, or sent the "
                      "wrong way) within 10 s that close a connection");
    // The default is the cap itself, so a setting left alone passes the upper check in
    // ApplyServerGuardSettings.
    Settings::Declare(kMaxConnections, std::to_string(kMostConnections).c_str(),
                      "servers: clients served at once (at most " + std::to_string(kMostConnections) + ")");
}

bool ApplyServerGuardSettings(std::string& error) {
    // Works on a copy. The shared defaults change only after every check has passed, so a failure
    // leaves both the guards and the connection limit untouched.
    engine::ServerGuards g = engine::ServerGuards::Default();
    double timeout = 0;
    long long budgetMB = 0;
    int maxConnections = 0;
    // The chain stops at the first setting that fails, and `error` names that one.
    if (!ReadNumber(kHelloTimeout, 0.1, timeout, error) || !ReadNumber(kMaxAwaitingHello, 1, g.MaxAwaitingHello, error) ||
        !ReadNumber(kMessageMemoryBudgetMB, 1LL, budgetMB, error) ||
        !ReadNumber(kMaxRefusedMessages, 1, g.MaxRefusedMessages, error) ||
        !ReadNumber(kMaxConnections, 1, maxConnections, error))
        return false;
    if (maxConnections > kMostConnections) {
        error = "the setting " + std::string(kMaxConnections) + " must be at most " + std::to_string(kMostConnections);
        return false;
    }
    // Checked before the conversion to bytes, which keeps the product within a 64-bit size: 4096
    // MB is 4294967296 bytes, already one more than 32 bits hold.
    if (budgetMB > 4096) {
        error = "the setting " + std::string(kMessageMemoryBudgetMB) + " must be at most 4096";
        return false;
    }
    g.HelloTimeout = timeout;
    // The cast comes first so that the multiplication is done in size_t; the default 16 becomes
    // 16777216 bytes.
    g.MessageMemoryBudget = static_cast<std::size_t>(budgetMB) * 1024 * 1024;
    engine::ServerGuards::Default() = g;
    engine::NetworkManager::DefaultMaxConnections() = maxConnections;
    return true;
}
