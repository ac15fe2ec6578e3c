#pragma once
// The store a database tool works on, as `--db` names it: a folder (the embedded store), a
// "mongodb://" URI without a password, or "@FILE", a descriptor {"Url": ..., "Db": ...} whose URL
// may carry credentials, so that a password never stands on a command line.

#include <functional>
#include <memory>
#include <string>

#include "engine/docdb/Store.h"

struct DbTarget {
    std::string Where;         // folder or URI, credentials included
    std::string DescriptorDb;  // the descriptor's database name; empty without a descriptor
    // When set, the opened store is handed through it (a test puts a failing store around it).
    std::function<std::unique_ptr<engine::docdb::Store>(std::unique_ptr<engine::docdb::Store>)> Wrap;

    // The folder, or the URI with its password masked: what the tools print and write in plans.
    std::string Host() const;
    // Opens `database`; a descriptor naming another one is refused unless `useDescriptorDb`,
    // which opens the descriptor's database instead. Logs database, collection and host first.
    engine::docdb::Result<std::unique_ptr<engine::docdb::Store>> Open(const std::string& database,
                                                                     const std::string& collection,
                                                                     bool useDescriptorDb = false) const;
};

// False with why for a password in a URI, a descriptor that does not read, or an empty name.
bool ParseDbTarget(const std::string& argument, DbTarget& out, std::string& why);

// "mongodb://user:secret@host/" as "mongodb://user:***@host/"; anything else as it is.
std::string MaskedUri(const std::string& uri);
