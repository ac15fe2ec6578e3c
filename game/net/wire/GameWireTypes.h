#pragma once
// Registers the readers and writers of the game's types with the networking layer, so that
// remote-call payloads and synchronised fields and lists use them. Called once at start-up,
// before any networking (the player object also makes sure of it when it is created); calling it
// again changes nothing.

#include <memory>

#include "engine/core/Nullable.h"
#include "engine/net/Wire.h"
#include "game/data/wire/GameWire.h"

void RegisterGameWireTypes();

namespace gamewire {

template <class T>
void RegisterType() {
    engine::WireTypes::Register<T>([](engine::Writer& w, const T& v) { gamewire::Write(w, v); },
                                   [](engine::Reader& r) { return gamewire::Read<T>(r); });
}

// A record, the record or none, and the lists of both. A record of another library (the
// account save records) is registered the same way by its owner.
template <class R>
void RegisterRecord() {
    RegisterType<R>();
    RegisterType<std::shared_ptr<R>>();
    RegisterType<engine::List<R>>();
    RegisterType<engine::List<std::shared_ptr<R>>>();
}

}  // namespace gamewire
