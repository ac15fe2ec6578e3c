/*
 * Converts an account document to its wire fields and back; the reader takes the account's own
 * fields first, then the snapshot's presence flag, then the snapshot.
 */
#include "game/data/saveserver/SaveWire.h"

#include "game/data/wire/GameWire.h"

void WriteUserOnServer(engine::Writer& w, const UserOnServer& account) { gamewire::detail::WriteFields(w, account); }

UserOnServer ReadUserOnServer(engine::Reader& r) {
    UserOnServer account;
    // Binding to the base limits this read to AccountKey's fields; the snapshot must wait until
    // its flag has been read.
    AccountKey& key = account;
    gamewire::detail::ReadFields(r, key);
    if (!r.ReadBool()) throw engine::WireError("an account document without its snapshot");
    gamewire::detail::ReadFields(r, account.DataUserOnDb);
    return account;
}

void RegisterSaveWireTypes() {
    if (engine::WireTypes::Has<UserOnServer>()) return;
    engine::WireTypes::Register<UserOnServer>(WriteUserOnServer, ReadUserOnServer);
}
