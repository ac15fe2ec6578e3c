/*
 * Decides, message by message, whether an account id goes out whole or blank, by asking the
 * installed resolver which id the receiving connection owns. Both Visible overloads go through
 * MayCarry, so the rule stands in one place.
 */
#include "game/data/wire/AccountIds.h"

namespace {

// A function-local static is built on first use, so SetResolver also works during static
// initialization.
AccountIds::Resolver& CurrentResolver() {
    static AccountIds::Resolver resolver;
    return resolver;
}

}  // namespace

void AccountIds::SetResolver(Resolver resolver) { CurrentResolver() = std::move(resolver); }

engine::String AccountIds::OfConnection(const engine::NetworkConnection& connection) {
    const Resolver& resolver = CurrentResolver();
    return resolver ? resolver(connection) : engine::String();
}

// For clients, an id needs a known receiver whose own id resolves and matches exactly; otherwise
// it is withheld.
bool AccountIds::MayCarry(const engine::Writer& w, const engine::String& id) {
    const engine::WireAudience& audience = w.Audience();
    if (!audience.ToClients || id.IsNullOrEmpty()) return true;
    if (!audience.Receiver) return false;
    const engine::String own = OfConnection(*audience.Receiver);
    return !own.IsNullOrEmpty() && own.str() == id.str();
}

engine::String AccountIds::Visible(const engine::Writer& w, const engine::String& id) {
    return MayCarry(w, id) ? id : engine::String(std::string());
}

std::string AccountIds::Visible(const engine::Writer& w, const std::string& id) {
    return MayCarry(w, engine::String(id)) ? id : std::string();
}
