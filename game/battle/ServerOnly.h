#pragma once
// The guards of an operation called on the wrong side: a server-side fighting operation called
// on an object that is not the server's (no server runs, or the object is a client's copy, as
// the copies of clients that share the server's process are: a host's, a test's), a client
// call's receiver where no client runs. Each logs naming the operation and tells the caller to
// stop.

#include <string_view>

namespace engine {
class Component;
class NetworkIdentity;
}  // namespace engine

namespace battle {

// True when the object is the server's: its network identity (its own or its parents') belongs
// to a server, or it has none yet, or one no world has taken yet, and a server runs here.
bool OnServersObject(const engine::Component& of);
// The same for an object whose identity is already known (null: it has none).
bool OnServersObject(const engine::NetworkIdentity* identity);

// True (after the warning) when the object the operation runs on is not the server's.
bool NoServer(const engine::Component& on, std::string_view signature);
// The same for a component that keeps its own object's identity (`known`, null when it has none
// or it is gone): no walk of the object's components and parents.
bool NoServer(const engine::NetworkIdentity* known, const engine::Component& on, std::string_view signature);

}  // namespace battle

namespace battle {

// True (after the error) when no client runs in this process: a client call's receiver stops.
bool NoClient(std::string_view signature);

}  // namespace battle
