#pragma once
// Account ids are the only credential a connection has, so the wire never carries one to a
// client that does not own it. A server writing for a client leaves the receiver's own id as it
// is and sends every other one blank (an empty text in the same place; none stays none).

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Nullable.h"
#include "engine/net/Wire.h"

namespace engine {
class NetworkConnection;
}

struct AccountIds {
    // The account id a connection is known by (its player object's), or none. The online play
    // layer tells how to find it; until then no connection owns an id.
    using Resolver = std::function<engine::String(const engine::NetworkConnection&)>;
    static void SetResolver(Resolver resolver);
    static engine::String OfConnection(const engine::NetworkConnection& connection);
    // Whether a message written with this writer may carry the id unchanged.
    static bool MayCarry(const engine::Writer& w, const engine::String& id);
    // The id as the writer's receiver may see it.
    static engine::String Visible(const engine::Writer& w, const engine::String& id);
    static std::string Visible(const engine::Writer& w, const std::string& id);
};

// The fields of a record that hold account ids (a text, or a list of texts); none by default.
template <class R>
struct AccountIdFields {
    static constexpr bool Has(std::string_view) { return false; }
};

struct Match;
struct GuildData;

// The creator of a match.
template <>
struct AccountIdFields<Match> {
    static constexpr bool Has(std::string_view name) { return name == "CreatePlayerId"; }
};
// The holder of a guild and the winner of every perfect win against it: the list keeps its
// length, so that a player can still count its own wins.
template <>
struct AccountIdFields<GuildData> {
    static constexpr bool Has(std::string_view name) {
        return name == "CurrentPlayerDbId" || name == "PlayersWinnerList";
    }
};
