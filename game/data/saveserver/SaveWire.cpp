#include "game/data/saveserver/SaveWire.h"

#include <type_traits>

namespace {

struct FieldWriting {
    engine::Writer& w;
    template <class F>
    void operator()(const char*, F& field) {
        w.Write<std::remove_cv_t<F>>(field);
    }
};

struct FieldReading {
    engine::Reader& r;
    template <class F>
    void operator()(const char*, F& field) {
        field = r.Read<std::remove_cv_t<F>>();
    }
};

}  // namespace

void WriteUserOnServer(engine::Writer& w, const UserOnServer& account) {
    w.Write(account.Nick);
    w.Write(account.UserEmail);
    w.Write(account.UserPassWord);
    w.Write(account.LastSavedTime);
    w.WriteBool(true);
    FieldWriting fields{w};
    const_cast<DataUserOnDb&>(account.DataUserOnDb).Fields(fields);
}

UserOnServer ReadUserOnServer(engine::Reader& r) {
    UserOnServer account;
    account.Nick = r.Read<engine::String>();
    account.UserEmail = r.Read<engine::String>();
    account.UserPassWord = r.Read<engine::String>();
    account.LastSavedTime = r.Read<engine::String>();
    if (!r.ReadBool()) throw engine::WireError("an account document without its snapshot");
    FieldReading fields{r};
    account.DataUserOnDb.Fields(fields);
    return account;
}

void RegisterSaveWireTypes() {
    if (engine::WireTypes::Has<UserOnServer>()) return;
    engine::WireTypes::Register<UserOnServer>(WriteUserOnServer, ReadUserOnServer);
}
