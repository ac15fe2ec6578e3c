/*
 * Withholds account ids from clients that do not own them: a writer bound for a client keeps an id
 * if it is the receiver's own and gets an empty string otherwise. Both Visible overloads ask
 * MayCarry, which finds the receiver's id through OfConnection.
 */
#include "game/net/wire/AccountIds.h"

#include "engine/core/GameObject.h"
#include "engine/net/NetworkConnection.h"
#include "engine/net/NetworkIdentity.h"
#include "game/net/PlayerController.h"

engine::String AccountIds::OfConnection(const engine::NetworkConnection& connection) {
    engine::NetworkIdentity* player = connection.Identity();
    if (!player) return {};
    auto* controller = player->gameObject().GetComponent<PlayerController>();
    return controller ? controller->PlayerOnServerIndex.Get() : engine::String();
}

bool AccountIds::MayCarry(const engine::Writer& w, const engine::String& id) {
    const engine::WireAudience& audience = w.Audience();
    if (!audience.ToClients || id.IsNullOrEmpty()) return true;
    // With no single receiver known, ownership cannot be proved, so the id is withheld.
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
