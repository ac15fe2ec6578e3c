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
    // Opens (creating when missing) the database file in WAL mode with full syncs on commit.
    static Result<std::shared_ptr<Db>> Open(const std::string& path);
    ~Db();

    bool IsOpen() const { return db_ != nullptr; }
    void Close();
    sqlite3* Handle() const { return db_; }
    const std::string& Path() const { return path_; }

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

private:
    Db() = default;
    sqlite3* db_ = nullptr;
    std::string path_;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

// A transaction that rolls back unless committed.
class Transaction {
public:
    // Immediate: takes the write lock at once, so the reads inside see what they write over.
    static Result<std::unique_ptr<Transaction>> Begin(Db& db, bool write);
    ~Transaction();
    Result<void> Commit();

private:
    explicit Transaction(Db& db) : db_(db) {}
    Db& db_;
    bool done_ = false;
};

}  // namespace engine::docdb::sqlite
