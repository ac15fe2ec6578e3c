#pragma once
// One SQLite connection of the embedded store, shared by the store and its collections: the
// prepared statements it keeps, transactions, and SQLite failures turned into Errors.

#include <sqlite3.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/docdb/Result.h"

namespace engine::docdb::sqlite {

class Db;

// A prepared statement in use: reset and unbound when it goes out of scope.
class Statement {
public:
    Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_;
};

class Db {
public:
    // Opens (creating when missing, readable by its owner only) the database file in WAL mode
    // with full syncs on commit.
    static Result<std::shared_ptr<Db>> Open(const std::string& path);
    ~Db();

    bool IsOpen() const { return db_ != nullptr; }
    void Close();
    sqlite3* Handle() const { return db_; }
    const std::string& Path() const { return path_; }

    // SQLite's integrity check, with the document functions its indexes use: "ok", or the
    // problems it found, one a line.
    Result<std::string> CheckIntegrity();
    // Closed error when the connection was closed.
    Result<void> CheckOpen() const;
    // A cached prepared statement for the text.
    Result<sqlite3_stmt*> Prepare(const std::string& sql);
    // Drops the cached statements when there are many; only between operations, when no
    // Statement is alive.
    void TrimCache();
    // Runs statements that return no rows.
    Result<void> Exec(const std::string& sql);
    Error Fail(std::string_view what) const;
    Error Fail(std::string_view what, int rc) const;

    // Group commit (Store::BeginWriteGroup): once armed, the first write opens one transaction
    // that every later write joins, until CommitGroup.
    void ArmGroup() { groupArmed_ = true; }
    bool GroupArmed() const { return groupArmed_; }
    // Ends the group: commits its transaction when a write opened one; on a failure every write
    // of the group is undone.
    Result<void> CommitGroup();
    // Every write calls this before it writes: it opens the group's transaction at the group's
    // first write, and refuses to write when SQLite has already undone the group (after a
    // failure that ends the transaction, such as a full disk).
    Result<void> BeforeWrite();
    // True inside an open transaction (a group's, or an operation's own).
    bool InTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }

private:
    Db() = default;
    sqlite3* db_ = nullptr;
    std::string path_;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
    bool groupArmed_ = false;
    bool groupOpen_ = false;  // the group's transaction was begun
};

// The transaction of one operation, rolled back unless committed. Inside a transaction that is
// open already (a write group's), an operation that writes with more than one statement is a
// savepoint of it, so that a failing operation undoes only its own changes; any other operation
// just joins it (one statement is undone whole when it fails).
class Transaction {
public:
    enum class Use { Read, OneWrite, Writes };
    // Writing: immediate, taking the write lock at once, so the reads inside see what they write
    // over.
    static Result<std::unique_ptr<Transaction>> Begin(Db& db, Use use);
    ~Transaction();
    Result<void> Commit();

private:
    enum class Kind { Own, Savepoint, Joined };
    Transaction(Db& db, Kind kind) : db_(db), kind_(kind) {}
    Db& db_;
    Kind kind_;
    bool done_ = false;
};

}  // namespace engine::docdb::sqlite
