/*
 * Turns a --db argument into a target and opens it. ParseDbTarget takes either a store address or
 * @ with a descriptor file, which supplies both address and database name. Open settles that name
 * against the one the tool asks for, logs the target and opens the store. The logged address goes
 * through MaskedUri, which shares UserInfo with the password test, so both take the same part of
 * it as user information.
 */
#include "game/tools/db/DbTarget.h"

#include "engine/core/Log.h"
#include "engine/io/Json.h"

namespace {

struct ServerUri {
    std::string Url;
    std::string Db;
    template <class V>
    void Fields(V& v) {
        v("Url", Url);
        v("Db", Db);
    }
};

// The user-information part of a URI ("user:secret"), as [begin, end) in `uri`; empty when none.
std::pair<std::size_t, std::size_t> UserInfo(const std::string& uri) {
    const std::size_t scheme = uri.find("://");
    if (scheme == std::string::npos) return {0, 0};
    const std::size_t start = scheme + 3;
    const std::size_t hostEnd = uri.find_first_of("/?", start);
    const std::size_t at = uri.rfind('@', hostEnd == std::string::npos ? std::string::npos : hostEnd);
    if (at == std::string::npos || at < start) return {0, 0};
    return {start, at};
}

bool HasPassword(const std::string& uri) {
    auto [begin, end] = UserInfo(uri);
    return end > begin && uri.substr(begin, end - begin).find(':') != std::string::npos;
}

}  // namespace

std::string MaskedUri(const std::string& uri) {
    auto [begin, end] = UserInfo(uri);
    // Without user information, or with a user name and no colon, there is nothing to mask and the
    // address returns unchanged.
    if (end <= begin) return uri;
    const std::string info = uri.substr(begin, end - begin);
    const std::size_t colon = info.find(':');
    if (colon == std::string::npos) return uri;
    return uri.substr(0, begin) + info.substr(0, colon) + ":***" + uri.substr(end);
}

std::string DbTarget::Host() const { return MaskedUri(Where); }

bool ParseDbTarget(const std::string& argument, DbTarget& out, std::string& why) {
    // Reset first, so nothing of an earlier target, such as its DescriptorDb, carries over into
    // this one.
    out = {};
    if (argument.empty()) {
        why = "--db names no store";
        return false;
    }
    if (argument[0] == '@') {
        ServerUri descriptor;
        engine::json::JsonError err;
        if (!engine::json::LoadJsonFile(argument.substr(1), descriptor, err, {.MissingFieldIsError = true})) {
            why = "the store descriptor does not read: " + err.ToString();
            return false;
        }
        // Missing fields already failed the load; this catches those present but empty. An empty
        // Db would look to Open like a target without a descriptor.
        if (descriptor.Url.empty() || descriptor.Db.empty()) {
            why = "the store descriptor " + argument.substr(1) + " needs both \"Url\" and \"Db\"";
            return false;
        }
        out.Where = descriptor.Url;
        out.DescriptorDb = descriptor.Db;
        return true;
    }
    if (HasPassword(argument)) {
        why = "a password in --db would be seen by every user of this machine: put it in a descriptor file and pass "
              "--db @FILE";
        return false;
    }
    out.Where = argument;
    return true;
}

engine::docdb::Result<std::unique_ptr<engine::docdb::Store>> DbTarget::Open(const std::string& database,
                                                                           const std::string& collection,
                                                                           bool useDescriptorDb) const {
    std::string name = database;
    // With "Test" in the descriptor and "QzvUserData" asked for, the call fails, or opens "Test"
    // if useDescriptorDb is set. This keeps a tool from working on a different database unnoticed.
    if (!DescriptorDb.empty() && DescriptorDb != database) {
        if (!useDescriptorDb)
            return engine::docdb::MakeError(engine::docdb::ErrorCode::InvalidArgument,
                                            "the store descriptor names database \"" + DescriptorDb +
                                                "\", this tool works on \"" + database + "\"");
        name = DescriptorDb;
    }
    engine::Log::Info("Database: " + name + ", collection: " + collection + ", host: " + Host());
    auto store = engine::docdb::OpenStore(Where, name);
    // A failed opening is returned as it is, so Wrap only receives a store that opened, and takes
    // it over.
    if (!store || !Wrap) return store;
    return Wrap(std::move(store).Value());
}
