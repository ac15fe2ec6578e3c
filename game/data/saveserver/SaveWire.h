#pragma once
// The wire form of the account document: after the presence flag, Nick, UserEmail,
// UserPassWord, LastSavedTime and the snapshot, each in declaration order; the document key is
// not sent. A snapshot is never none: a message that says so is malformed. Payloads carry the
// document as std::shared_ptr<UserOnServer>, whose presence flag the layer writes; the
// registered form is what follows the flag.

#include "engine/net/Wire.h"
#include "game/data/saveserver/UserOnServer.h"

// Registers the reader and writer of UserOnServer with the networking layer (once; later calls
// do nothing). Must run before the first account message is read or written.
void RegisterSaveWireTypes();

void WriteUserOnServer(engine::Writer& w, const UserOnServer& account);
UserOnServer ReadUserOnServer(engine::Reader& r);
