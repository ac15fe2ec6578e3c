/*
 * Opens one SQLite connection, caches its prepared statements and gives operations their
 * transactions. Db::Open sets the connection up step by step and closes it again when a step
 * fails. Writes then pass through BeforeWrite, directly or by way of Transaction::Begin, and two
 * flags tell it whether a group is armed and whether its transaction was begun. Transaction reads
 * SQLite's own autocommit state to choose between owning, nesting in and joining a transaction.
 * SQLite result codes become Errors in Fail, which reads the message from the handle and so has to
 * run before Close.
 */
#include "engine/docdb/SqliteDb.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/docdb/SqliteEncoding.h"

namespace engine::docdb::sqlite {
namespace {

// Checked by TrimCache alone, so one operation may go past it. The SQL text varies with the
// filter, for instance with the number of values in an In list, which is what makes the cache
// grow.
constexpr std::size_t kMaxCachedStatements = 128;
constexpr int kBusyTimeoutMs = 5000;

// The duplicate-key codes are matched whole because other constraint failures share their low
// byte, 19. The second switch keeps just that byte, so variants of busy, such as 517 (0x205, low
// byte 5), count as busy too.
ErrorCode CodeOf(int extended) {
    switch (extended) {
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY: return ErrorCode::DuplicateKey;
        case SQLITE_MISUSE: return ErrorCode::Closed;
        default: break;
    }
    switch (extended & 0xFF) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return ErrorCode::Unavailable;
        default: return ErrorCode::Storage;
    }
}

// SQLite would create the file with the process's default mode (often readable by everyone);
// made first, readable by its owner only, it also gives its journal files that mode (SQLite
// copies the database file's). An empty file is an empty database.
Result<void> CreateOwnerOnly(const std::string& path) {
    // O_EXCL makes the call fail on a file that exists, so the mode of an existing database is
    // left as it is.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    if (errno == EEXIST) return {};
    return MakeError(ErrorCode::Storage, "cannot create the database file " + path + ": " + std::strerror(errno));
}

}  // namespace

Result<std::shared_ptr<Db>> Db::Open(const std::string& path) {
    if (auto made = CreateOwnerOnly(path); !made) return made.Err();
    std::shared_ptr<Db> db(new Db());
    db->path_ = path;
    // NOMUTEX leaves out SQLite's lock on the connection, so two threads must not use one Db at
    // the same time.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(path.c_str(), &db->db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and has to be
        // closed.
        Error e = db->Fail("cannot open the database file " + path, rc);
        db->Close();
        return e;
    }
    sqlite3_extended_result_codes(db->db_, 1);
    // SQLite falls back to reading only when the file cannot be written; a store must write.
    if (sqlite3_db_readonly(db->db_, "main") == 1) {
        db->Close();
        return MakeError(ErrorCode::Storage, "the database file " + path + " cannot be written");
    }
    // A statement that meets another connection's lock retries for up to 5 seconds before it fails
    // as Unavailable.
    sqlite3_busy_timeout(db->db_, kBusyTimeoutMs);
    // Comes before the first statement because the expression indexes in the schema call these
    // functions.
    if ((rc = RegisterFunctions(db->db_)) != SQLITE_OK) {
        Error e = db->Fail("cannot register the document functions", rc);
        db->Close();
        return e;
    }
    // Reading the journal mode back also proves the file is a database.
    auto mode = db->Prepare("PRAGMA journal_mode=WAL");
    if (!mode) {
        Error e = mode.Err();
        db->Close();
        return e;
    }
    {
        Statement s(*mode);
        rc = sqlite3_step(s.get());
        std::string got = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0)) : "";
        if (got != "wal") {
            Error e = rc == SQLITE_ROW ? MakeError(ErrorCode::Storage, path + " cannot use write-ahead logging")
                                       : db->Fail("cannot read the database file " + path, rc);
            db->Close();
            return e;
        }
    }
    // A commit is on disk before it returns. The page cache holds the upper index levels of a
    // collection of a million documents (the default of 2 MB does not).
    if (auto r = db->Exec("PRAGMA synchronous=FULL; PRAGMA cache_size=-32768"); !r) {
        db->Close();
        return r.Err();
    }
    return db;
}

// Problems found in the file come back as text in a successful result; an Error means the check
// itself could not run to its end.
Result<std::string> Db::CheckIntegrity() {
    auto check = Prepare("PRAGMA integrity_check");
    if (!check) return check.Err();
    Statement s(*check);
    std::string report;
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        const unsigned char* line = sqlite3_column_text(s.get(), 0);
        if (!report.empty()) report += '\n';
        report += line ? reinterpret_cast<const char*>(line) : "";
    }
    if (rc != SQLITE_DONE) return Fail("cannot check the database file " + path_, rc);
    return report;
}

Db::~Db() { Close(); }

// Statements go first, since sqlite3_close_v2 keeps the connection alive while one is left. A
// second call finds an empty cache and a null handle and does nothing, which the destructor relies
// on.
void Db::Close() {
    for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
    statements_.clear();
    // Closing rolls back a group that was not committed.
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    groupArmed_ = groupOpen_ = false;
}

Result<void> Db::CheckOpen() const {
    if (!db_) return MakeError(ErrorCode::Closed, "the store is closed");
    return {};
}

// The cache owns the statement, so callers wrap it in Statement and don't finalize it. The same
// text gives the same statement, so two uses of one text must not overlap.
Result<sqlite3_stmt*> Db::Prepare(const std::string& sql) {
    if (auto r = CheckOpen(); !r) return r.Err();
    if (auto it = statements_.find(sql); it != statements_.end()) return it->second;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) return Fail("cannot prepare a statement", rc);
    statements_.emplace(sql, stmt);
    return stmt;
}

void Db::TrimCache() {
    if (statements_.size() < kMaxCachedStatements) return;
    for (auto& [text, stmt] : statements_) sqlite3_finalize(stmt);
    statements_.clear();
}

Result<void> Db::Exec(const std::string& sql) {
    if (auto r = CheckOpen(); !r) return r;
    int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Fail("cannot run a statement", rc);
    return {};
}

Error Db::Fail(std::string_view what) const { return Fail(what, db_ ? sqlite3_extended_errcode(db_) : SQLITE_MISUSE); }

Error Db::Fail(std::string_view what, int rc) const {
    // The handle's code has more detail but may stem from another call, so it counts only when the
    // low bytes agree: rc 19 with 2067 on the handle gives 2067, a duplicate key.
    int extended = db_ ? sqlite3_extended_errcode(db_) : rc;
    if ((extended & 0xFF) != (rc & 0xFF)) extended = rc;
    std::string message(what);
    message += ": ";
    message += db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    return MakeError(CodeOf(extended), std::move(message));
}

Result<void> Db::BeforeWrite() {
    if (auto r = CheckOpen(); !r) return r;
    if (!groupArmed_) return {};
    if (groupOpen_) {
        // SQLite has ended the transaction by itself. Without this test the next write would
        // commit alone, though the group's earlier writes are gone.
        if (!InTransaction())
            return MakeError(ErrorCode::Storage, "an earlier write of this group failed and undid the group");
        return {};
    }
    if (auto r = Exec("BEGIN IMMEDIATE"); !r) return r;
    // Set after BEGIN succeeds, so a busy failure leaves the group armed and the next write tries
    // again.
    groupOpen_ = true;
    return {};
}

Result<void> Db::CommitGroup() {
    if (auto r = CheckOpen(); !r) return r;
    const bool open = groupOpen_;
    // Cleared before the commit, so the group is over whatever the outcome. A group without writes
    // has nothing to commit.
    groupArmed_ = groupOpen_ = false;
    if (!open) return {};
    if (!InTransaction())
        return MakeError(ErrorCode::Storage, "an earlier write of this group failed and undid the group");
    if (auto r = Exec("COMMIT"); !r) {
        // A commit that fails may leave the transaction open; none of the group is kept.
        if (InTransaction()) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return r;
    }
    return {};
}

// In an armed group BeforeWrite has opened the transaction by the time InTransaction is asked, so
// a write there joins it or nests in it.
Result<std::unique_ptr<Transaction>> Transaction::Begin(Db& db, Use use) {
    const bool write = use != Use::Read;
    if (write)
        if (auto r = db.BeforeWrite(); !r) return r.Err();
    if (db.InTransaction()) {
        if (use != Use::Writes) return std::unique_ptr<Transaction>(new Transaction(db, Kind::Joined));
        if (auto r = db.Exec("SAVEPOINT cv_operation"); !r) return r.Err();
        return std::unique_ptr<Transaction>(new Transaction(db, Kind::Savepoint));
    }
    if (auto r = db.Exec(write ? "BEGIN IMMEDIATE" : "BEGIN"); !r) return r.Err();
    return std::unique_ptr<Transaction>(new Transaction(db, Kind::Own));
}

Transaction::~Transaction() {
    if (done_ || !db_.IsOpen() || !db_.InTransaction()) return;
    switch (kind_) {
        case Kind::Own: sqlite3_exec(db_.Handle(), "ROLLBACK", nullptr, nullptr, nullptr); break;
        case Kind::Savepoint:
            // ROLLBACK TO undoes the changes but keeps the savepoint on SQLite's stack; RELEASE
            // takes it off.
            sqlite3_exec(db_.Handle(), "ROLLBACK TO cv_operation; RELEASE cv_operation", nullptr, nullptr, nullptr);
            break;
        case Kind::Joined: break;
    }
}

Result<void> Transaction::Commit() {
    Result<void> r;
    switch (kind_) {
        case Kind::Own: r = db_.Exec("COMMIT"); break;
        case Kind::Savepoint: r = db_.Exec("RELEASE cv_operation"); break;
        case Kind::Joined: break;
    }
    // A failed COMMIT leaves done_ false, so the destructor still rolls back. For a savepoint,
    // success only merges the changes into the outer transaction.
    if (r) done_ = true;
    return r;
}

}  // namespace engine::docdb::sqlite
