// What only the embedded store can show: its file on disk.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <vector>

#include "engine/docdb/Store.h"
#include "tests/engine/docdb/FileSizeLimit.h"
#include "tests/engine/docdb/TempFolder.h"

namespace engine::docdb {
namespace {

// Runs the embedded store against a real folder and checks what ends up in its SQLite file: which
// files appear and with what mode, which folders and files are refused, and what is left after a
// refused write, an abandoned group or a dead writer. Most cases write through one store, then
// look again through a second store, a raw SQLite connection or CheckStore, so that the answer
// comes from the file and not from the writer's memory. Counts by rating are checked beside plain
// counts, because the index over HonorPoints has to change together with the documents.
Document Rated(const std::string& nick, int rating) {
    Document d;
    d.AppendString("Nick", nick).AppendInt32("HonorPoints", rating);
    return d;
}

// The flag asks for a counted index, so a count by rating tests the index's own numbers and not
// just the table's rows.
const CollectionOptions kRanking{{{{"HonorPoints"}, true}}};

// EXPECT does not end the test, so a failed open is reported here and comes back as null. The
// message after << is built only on failure, which matters because Err() may only be asked of a
// failed result.
std::unique_ptr<Store> OpenIn(const std::string& folder) {
    auto r = OpenStore(folder, "Qzv");
    EXPECT_TRUE(r.Ok()) << r.Err().ToString();
    return r.Ok() ? std::move(r).Value() : nullptr;
}

TEST(SqliteStore, OneFilePerDatabaseInTheDataFolder) {
    test::TempFolder folder;
    // Nothing has made this folder yet, so the open has to create it before it can place the file.
    std::string data = folder / "data";
    auto store = OpenIn(data);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->GetCollection("QzvUsers").Ok());
    EXPECT_TRUE(std::filesystem::exists(folder / "data/Qzv.db")) << "the missing data folder is made";
}

// The failure value 01000 lies outside the 0777 mask, so a missing file can never compare equal to
// a real mode.
unsigned ModeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 01000;
}

TEST(SqliteStore, ItsFilesAreReadableByTheirOwnerOnly) {
    test::TempFolder folder;
    // Under mask 022 a file created with ordinary modes would come out as 0644, so finding 0600
    // shows that the store narrows the mode itself. The mask belongs to the whole process and is
    // put back right after the open.
    const mode_t before = ::umask(022);
    auto store = OpenIn(folder.Path());
    ::umask(before);
    ASSERT_TRUE(store);
    auto c = store->GetCollection("QzvUsers", kRanking).Value();
    ASSERT_TRUE(c->InsertOne(Rated("kai", 1)).Ok());
    // The store must still be open here: SQLite removes the -wal and -shm files when the last
    // connection closes.
    for (const char* name : {"Qzv.db", "Qzv.db-wal", "Qzv.db-shm"}) EXPECT_EQ(ModeOf(folder / name), 0600u) << name;
}

// A stand-in for the store's field function, so that a plain connection can write rows whose
// index entries disagree with the real one.
void WrongField(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_int(ctx, 42); }

TEST(SqliteStore, TheIntegrityCheckRunsWithTheStoresOwnFunctions) {
    test::TempFolder folder;
    // Without a database file the check answers NotFound, which is kept apart from a check that
    // ran and found damage.
    EXPECT_EQ(CheckStore(folder.Path(), "Qzv").Err().Code, ErrorCode::NotFound);
    {
        auto store = OpenIn(folder.Path());
        // The plain index on Nick is what the raw insert below puts out of step with its table.
        auto c = store->GetCollection("QzvUsers", CollectionOptions{{{{"Nick"}, false}}}).Value();
        for (int i = 0; i < 50; ++i) ASSERT_TRUE(c->InsertOne(Rated("p" + std::to_string(i), i)).Ok());
    }
    auto whole = CheckStore(folder.Path(), "Qzv");
    ASSERT_TRUE(whole.Ok()) << whole.Err().ToString();
    EXPECT_EQ(*whole, "ok");

    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((folder / "Qzv.db").c_str(), &raw), SQLITE_OK);
    // SQLite needs a function used by an index to be known and deterministic before it will write
    // to the table. Both names are therefore registered with two arguments on this connection, and
    // both answer 42.
    for (const char* f : {"cv_field", "cv_bucket"})
        sqlite3_create_function_v2(raw, f, 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, WrongField, nullptr,
                                   nullptr, nullptr);
    // Copies one stored document under a new 12-byte id. The row itself is sound, but its index
    // entry is built from 42 instead of the document's field.
    EXPECT_EQ(sqlite3_exec(raw, "INSERT INTO QzvUsers(id, doc) SELECT x'0102030405060708090a0b0c', doc FROM QzvUsers "
                                "WHERE seq = 7",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(raw);
    sqlite3_close(raw);
    auto damaged = CheckStore(folder.Path(), "Qzv");
    // Ok() says only that the check could run; what it found is in the text, which is "ok" for a
    // whole file and names the index here.
    ASSERT_TRUE(damaged.Ok()) << damaged.Err().ToString();
    EXPECT_NE(*damaged, "ok");
    EXPECT_NE(damaged->find("index"), std::string::npos) << *damaged;
}

TEST(SqliteStore, AFileThatCannotServeIsAStorageError) {
    test::TempFolder folder;
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // store looks at them.
    std::ofstream(folder / "plain") << "not a folder";
    // A directory takes the place of the database file, so the folder is usable but the file
    // cannot be opened.
    std::filesystem::create_directories(folder / "dir/Qzv.db");
    std::filesystem::create_directories(folder / "garbage");
    // 8192 bytes of x are long enough to hold a SQLite header but do not contain one.
    std::ofstream(folder / "garbage/Qzv.db") << std::string(8192, 'x');

    for (const std::string& where : {folder / "plain", folder / "dir", folder / "garbage"}) {
        auto r = OpenStore(where, "Qzv");
        ASSERT_FALSE(r.Ok()) << where;
        EXPECT_EQ(r.Err().Code, ErrorCode::Storage) << where;
    }
}

TEST(SqliteStore, CollectionNamesThatDifferOnlyInCaseDoNotShareATable) {
    test::TempFolder folder;
    auto store = OpenIn(folder.Path());
    auto users = store->GetCollection("QzvUsers").Value();
    ASSERT_TRUE(users->InsertOne(Rated("p", 1)).Ok());
    // SQLite compares table names without regard to case, so this name would reach the table of
    // QzvUsers. The store has to refuse it, while the exact name still works afterwards.
    auto other = store->GetCollection("qzvusers");
    ASSERT_FALSE(other.Ok()) << "it would see the documents of QzvUsers";
    EXPECT_EQ(other.Err().Code, ErrorCode::InvalidArgument);
    EXPECT_TRUE(store->GetCollection("QzvUsers").Ok());
}

// Makes a file unwritable even for root (the immutable attribute), or by its mode otherwise.
class Unwritable {
public:
    // Mode bits do not stop root from writing, so root needs the immutable flag and other users
    // get by with 0444. Callers must ask Done() before relying on the lock, since a file system
    // may support neither.
    explicit Unwritable(const std::string& path) : path_(path) {
        if (geteuid() != 0) {
            done_ = chmod(path.c_str(), 0444) == 0;
            return;
        }
        done_ = SetImmutable(true);
    }
    // Undoes just what the constructor managed to do. An immutable file cannot be deleted even by
    // root, so the flag has to go before the folder is cleaned up.
    ~Unwritable() {
        if (!done_) return;
        if (geteuid() != 0)
            chmod(path_.c_str(), 0644);
        else
            SetImmutable(false);
    }
    bool Done() const { return done_; }

private:
    bool SetImmutable(bool on) {
        // Opened for reading because an immutable file cannot be opened for writing, and the flag
        // must still be clearable then.
        int fd = open(path_.c_str(), O_RDONLY);
        if (fd < 0) return false;
        int flags = 0;
        bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        // Changes one bit and keeps the file's other flags. If reading them failed, ok is false
        // and the write below is skipped, so the zero in flags never replaces the real ones.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        close(fd);
        return ok;
    }
    std::string path_;
    bool done_ = false;
};

TEST(SqliteStore, AnUnwritableDatabaseFileIsRefusedAtOpening) {
    test::TempFolder folder;
    {
        auto store = OpenIn(folder.Path());
        ASSERT_TRUE(store->GetCollection("QzvUsers").Value()->InsertOne(Rated("p", 1)).Ok());
    }
    // Declared after folder and so destroyed before it, which makes the file writable again first.
    // The store above has already closed, so the next open starts afresh.
    Unwritable lock(folder / "Qzv.db");
    if (!lock.Done()) GTEST_SKIP() << "this file system cannot make the file unwritable";
    auto r = OpenStore(folder.Path(), "Qzv");
    // The refusal has to come from opening itself, not from the first write later on.
    ASSERT_FALSE(r.Ok());
    EXPECT_EQ(r.Err().Code, ErrorCode::Storage);
    EXPECT_NE(r.Err().Message.find("cannot be written"), std::string::npos) << r.Err().Message;
}

TEST(SqliteStore, AWriteTheDiskRefusesIsAnErrorAndLeavesNothingHalfDone) {
    test::TempFolder folder;
    ObjectId kept;
    {
        auto store = OpenIn(folder.Path());
        auto c = store->GetCollection("QzvUsers", kRanking).Value();
        kept = c->InsertOne(Rated("kept", 1500)).Value();
        {
            // The limit lasts until the end of this block; the insert after it shows that the
            // refusals did not leave the connection stuck in a failed transaction.
            test::FileSizeLimit limit(1024);
            auto refused = c->InsertOne(Rated("refused", 1600));
            ASSERT_FALSE(refused.Ok());
            EXPECT_EQ(refused.Err().Code, ErrorCode::Storage);
            // Two documents in one call: the refusal covers both, and neither may be found after
            // reopening.
            auto many = c->InsertMany({Rated("m1", 1), Rated("m2", 2)});
            ASSERT_FALSE(many.Ok());
            EXPECT_EQ(many.Err().Code, ErrorCode::Storage);
            // The replacement would turn 1500 into 9, so a half-done one would show up in the
            // counts below.
            auto replaced = c->FindOneAndReplace(Filter::ById(kept), Rated("kept", 9));
            ASSERT_FALSE(replaced.Ok());
            EXPECT_EQ(replaced.Err().Code, ErrorCode::Storage);
        }
        EXPECT_TRUE(c->InsertOne(Rated("after", 1700)).Ok()) << "the store works again once the disk does";
    }
    auto store = OpenIn(folder.Path());
    auto c = store->GetCollection("QzvUsers", kRanking).Value();
    // "kept" and "after" remain. Their ratings 1500 and 1700 both pass the bound of 1000, so the
    // indexed count must be 2 as well: a leaked "refused" would make it 3, and a replacement that
    // reached only the index would make it 1.
    EXPECT_EQ(c->Count(Filter::All()).Value(), 2);
    EXPECT_EQ(c->Count(Filter().Gt("HonorPoints", 1000)).Value(), 2);
    EXPECT_EQ(*c->FindOne(Filter::ById(kept)).Value()->Get("HonorPoints")->Int32(), 1500);
}

TEST(SqliteStore, AWriteGroupIsStoredOnlyByItsCommit) {
    test::TempFolder folder;
    auto store = OpenIn(folder.Path());
    auto c = store->GetCollection("QzvUsers", kRanking).Value();
    auto other = OpenIn(folder.Path());  // another process's view of the file
    auto behind = other->GetCollection("QzvUsers", kRanking).Value();

    ASSERT_TRUE(store->BeginWriteGroup().Ok());
    ASSERT_TRUE(c->InsertOne(Rated("grouped", 1500)).Ok());
    // The second store reads through its own connection, so it sees committed data and not the
    // open group.
    EXPECT_EQ(behind->Count(Filter::All()).Value(), 0) << "not stored before the commit";
    ASSERT_TRUE(store->CommitWriteGroup().Ok());
    EXPECT_EQ(behind->Count(Filter::All()).Value(), 1);
    EXPECT_EQ(behind->Count(Filter().Gt("HonorPoints", 1000)).Value(), 1);

    ASSERT_TRUE(store->BeginWriteGroup().Ok());
    ASSERT_TRUE(c->InsertOne(Rated("dropped", 1600)).Ok());
    // The group holding "dropped" is still open. Closing must roll it back in both the table and
    // the counts: 1600 would otherwise raise each count from 1 to 2.
    store->Close();
    EXPECT_EQ(behind->Count(Filter::All()).Value(), 1) << "closing before the commit undoes the group";
    EXPECT_EQ(behind->Count(Filter().Gt("HonorPoints", 1000)).Value(), 1);
}

TEST(SqliteStore, AFailedWriteInAGroupIsUndoneAloneAndAFailedCommitUndoesTheGroup) {
    test::TempFolder folder;
    ObjectId kept;
    {
        auto store = OpenIn(folder.Path());
        auto c = store->GetCollection("QzvUsers", kRanking).Value();
        kept = c->InsertOne(Rated("kept", 1500)).Value();

        ASSERT_TRUE(store->BeginWriteGroup().Ok());
        ASSERT_TRUE(c->InsertOne(Rated("grouped", 1600)).Ok());
        Document again = Rated("again", 1700);
        // Reusing the key of "kept" makes this document fail on its key while the disk is still
        // working normally.
        again.AppendObjectId("_id", kept);
        EXPECT_EQ(c->InsertOne(again).Err().Code, ErrorCode::DuplicateKey);
        // "m1" is valid but shares a call with a duplicate, so it is undone too. "grouped",
        // written by an earlier call of the same group, stays, which gives 2 with "kept".
        EXPECT_EQ(c->InsertMany({Rated("m1", 1800), again}).Err().Code, ErrorCode::DuplicateKey);
        ASSERT_TRUE(store->CommitWriteGroup().Ok());
        EXPECT_EQ(c->Count(Filter::All()).Value(), 2) << "the group keeps what did not fail";

        ASSERT_TRUE(store->BeginWriteGroup().Ok());
        // The disk may refuse at the insert, at the replacement or not before the commit,
        // depending on when pages are written out. The test accepts any of these and needs at
        // least one.
        bool refused;
        {
            test::FileSizeLimit limit(1024);
            // The || tries the replacement only if the large insert got through.
            refused = !c->InsertOne(Rated(std::string(20000, 'x'), 1900)).Ok() ||
                      !c->ReplaceOne(Filter::ById(kept), Rated("kept", 1)).Ok();
            auto committed = store->CommitWriteGroup();
            refused = refused || !committed.Ok();
            if (!committed.Ok()) {
                EXPECT_EQ(committed.Err().Code, ErrorCode::Storage);
            }
        }
        EXPECT_TRUE(refused) << "the disk refused the group somewhere";
        // The group must be over whether its commit succeeded or not; otherwise the next insert
        // would join it and not be stored by itself.
        EXPECT_FALSE(store->WriteGroupOpen());
        EXPECT_TRUE(c->InsertOne(Rated("after", 2000)).Ok()) << "the store works again once the disk does";
    }
    auto store = OpenIn(folder.Path());
    auto c = store->GetCollection("QzvUsers", kRanking).Value();
    // The three are "kept", "grouped" and "after". The refused insert had 1900, so the count above
    // 1850 would be 2 if it had survived.
    EXPECT_EQ(c->Count(Filter::All()).Value(), 3);
    EXPECT_EQ(c->Count(Filter().Gt("HonorPoints", 1850)).Value(), 1) << "only the insert after the group";
    EXPECT_EQ(*c->FindOne(Filter::ById(kept)).Value()->Get("HonorPoints")->Int32(), 1500);
}

TEST(SqliteStore, InsertsSurviveAWriterThatDiesWithoutClosing) {
    test::TempFolder folder;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child leaves by _exit on each path, or it would go on to run the remaining tests as a
    // second process. Its exit codes 2, 3 and 4 tell the parent whether the open, the collection
    // or an insert failed.
    if (child == 0) {
        auto r = OpenStore(folder.Path(), "Qzv");
        if (!r) _exit(2);
        auto c = (*r)->GetCollection("QzvUsers", kRanking);
        if (!c) _exit(3);
        for (int i = 0; i < 20; ++i)
            if (!(*c)->InsertOne(Rated("p" + std::to_string(i), i)).Ok()) _exit(4);
        _exit(0);  // no close, no checkpoint, no destructors
    }
    int status = 0;
    waitpid(child, &status, 0);
    // WEXITSTATUS means something only for a process that exited by itself and was not killed by a
    // signal.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    auto store = OpenIn(folder.Path());
    auto c = store->GetCollection("QzvUsers", kRanking).Value();
    // Ratings run from 0 to 19, so 10 of the 20 are at least 10. The rows and the index counts
    // both have to survive without a checkpoint.
    EXPECT_EQ(c->Count(Filter::All()).Value(), 20);
    EXPECT_EQ(c->Count(Filter().Gte("HonorPoints", 10)).Value(), 10);
}

TEST(SqliteStore, ACountedIndexDeclaredLaterCountsTheDocumentsAlreadyThere) {
    test::TempFolder folder;
    auto store = OpenIn(folder.Path());
    auto plain = store->GetCollection("QzvUsers").Value();
    std::vector<Document> docs;
    // Gives ten documents for each rating from 0 to 9, so above 6 there are 7, 8 and 9, which
    // makes 30.
    for (int i = 0; i < 100; ++i) docs.push_back(Rated("p", i % 10));
    ASSERT_TRUE(plain->InsertMany(docs).Ok());

    auto counted = store->GetCollection("QzvUsers", kRanking).Value();
    EXPECT_EQ(counted->Count(Filter().Gt("HonorPoints", 6)).Value(), 30);
    EXPECT_EQ(counted->Count(Filter().Eq("HonorPoints", 0)).Value(), 10);

    // A second connection on the same file (another process, say) writes through the same counts.
    auto other = OpenIn(folder.Path());
    // This collection is opened without naming the index, yet its insert of 9 must raise the count
    // to 31. Keeping the counts right cannot depend on the options a writer passes.
    ASSERT_TRUE(other->GetCollection("QzvUsers").Value()->InsertOne(Rated("q", 9)).Ok());
    EXPECT_EQ(counted->Count(Filter().Gt("HonorPoints", 6)).Value(), 31);
}

// Stores `doc` as the only document of QzvUsers through a connection of its own, as damage on
// disk would leave it.
void OverwriteStored(const std::string& file, const std::vector<std::uint8_t>& doc) {
    sqlite3* raw = nullptr;
    // An ASSERT in a helper leaves the helper only; the calling test goes on.
    ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    // There is no WHERE, so each row would be overwritten. The table must also have no field
    // index, because this connection does not know the functions such an index calls.
    ASSERT_EQ(sqlite3_prepare_v2(raw, "UPDATE QzvUsers SET doc = ?1", -1, &stmt, nullptr), SQLITE_OK);
    sqlite3_bind_blob(stmt, 1, doc.data(), static_cast<int>(doc.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
    sqlite3_finalize(stmt);
    sqlite3_close(raw);
}

TEST(SqliteStore, ADamagedStoredDocumentIsAnErrorNotAnAbsentOne) {
    test::TempFolder folder;
    auto store = OpenIn(folder.Path());
    auto c = store->GetCollection("QzvUsers").Value();
    const Document guild = Rated("g", 2);
    Document nested = Rated("p", 1);
    nested.AppendDocument("Guild", guild);
    ObjectId id = c->InsertOne(nested).Value();
    // Read back because the stored form has _id in front, and the offsets below are counted in
    // those bytes.
    const Document stored = *c->FindOne(Filter::ById(id)).Value();
    const std::vector<std::uint8_t> whole(stored.Data(), stored.Data() + stored.Size());
    // 4 length bytes, 1 type byte, "_id" with its zero (4) and 12 key bytes make 21, the type byte
    // of Nick. The N of its name follows at 22.
    const std::size_t nickType = 4 + 1 + 4 + 12;  // after the length and the _id element
    ASSERT_EQ(whole[nickType + 1], 'N');
    // Guild comes last, so the document ends with Guild's bytes and one closing zero. The type
    // byte lies 7 before them: 1 for itself and 6 for "Guild" with its zero; 0x03 marks an
    // embedded document in BSON.
    const std::size_t guildLength = stored.Size() - 1 - guild.Size();  // the last element's value
    ASSERT_EQ(whole[guildLength - 7], 0x03);

    const Filter byNick = Filter().Eq("Nick", "p"), byRating = Filter().Eq("HonorPoints", 1),
                 intoGuild = Filter().Eq("Guild.Nick", "g");
    struct Damage {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::vector<Filter> reaching;  // lookups whose element is at or past the damage
    };
    // The first sample declares 5 bytes and has 5, but ends in 1 where BSON requires a zero. The
    // other two start as exact copies and get one changed byte each below.
    std::vector<Damage> damages = {{"a bad length", {0x05, 0, 0, 0, 0x01}, {byNick, byRating, intoGuild}},
                                   {"an unknown element type", whole, {byNick, byRating, intoGuild}},
                                   {"an embedded document past its parent", whole, {intoGuild}}};
    // No BSON element has type 0x20, and a reader cannot tell how long such a value is. It can
    // therefore not step over Nick to the later elements, so all three lookups must fail.
    damages[1].bytes[nickType] = 0x20;
    // The embedded document now claims 127 bytes instead of 34 and runs past its parent. Nick and
    // HonorPoints lie before it, so just the lookup into Guild is listed as reaching the damage.
    damages[2].bytes[guildLength] = 0x7F;
    for (const auto& damage : damages) {
        OverwriteStored(folder / "Qzv.db", damage.bytes);
        // A lookup by key finds the row without reading its fields, but must still refuse to hand
        // out the damaged document.
        auto byId = c->FindOne(Filter::ById(id));
        ASSERT_FALSE(byId.Ok()) << damage.name;
        EXPECT_EQ(byId.Err().Code, ErrorCode::Storage) << damage.name;
        for (std::size_t i = 0; i < damage.reaching.size(); ++i) {
            const Filter& filter = damage.reaching[i];
            // FindOne, Find and Count must all give an error here; an empty answer or a zero would
            // pass the damage off as no match.
            auto found = c->FindOne(filter);
            ASSERT_FALSE(found.Ok()) << damage.name << ", lookup " << i;
            EXPECT_EQ(found.Err().Code, ErrorCode::Storage) << damage.name << ", lookup " << i;
            auto filtered = c->Find(filter);
            ASSERT_FALSE(filtered.Ok()) << damage.name << ", lookup " << i;
            EXPECT_EQ(filtered.Err().Code, ErrorCode::Storage) << damage.name << ", lookup " << i;
            auto counted = c->Count(filter);
            ASSERT_FALSE(counted.Ok()) << damage.name << ", lookup " << i;
            EXPECT_EQ(counted.Err().Code, ErrorCode::Storage) << damage.name << ", lookup " << i;
        }
    }
}

}  // namespace
}  // namespace engine::docdb
