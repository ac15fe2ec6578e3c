// The account store against the embedded document store in a temporary data folder.

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/TestWorld.h"
#include "engine/docdb/TypedCollection.h"
#include "game/data/accounts/Md5.h"
#include "game/data/saveserver/AccountSnapshot.h"
#include "game/data/saveserver/ManageSaveData.h"
#include "tests/engine/docdb/FileSizeLimit.h"
#include "tests/engine/io/TempDir.h"
#include "tests/game/data/saveserver/FullRecord.h"

namespace {

using engine::docdb::ErrorCode;
using engine::docdb::Filter;

// Runs the account store against a temporary data folder, with a new folder, world and store for
// each test. The tests act through the store's own calls and mostly read the outcome back over a
// second connection to the same collection, so what they compare is what was really stored.
// Passwords reach the store as cipher text, so the shared Md5 key is set before the first one is
// enciphered and cleared when the fixture goes. Two tests call the store from a component's
// update, where a write and its answer depend on the commit that ends the frame.
class AccountStoreTest : public ::testing::Test {
protected:
    // The store reference is bound from the world in the initialiser list, which works because
    // world is declared before store. The key must be set before pass is enciphered, and the
    // folder and hashing cost must be in place before Open.
    AccountStoreTest() : store(world.Spawn<ManageSaveData>()) {
        Md5::SetKey("TESTPHRASE0123456789XYZ");
        pass = Md5::EncryptData("hunter22");
        store.DatabaseUri = dir.Path();
        store.HashParameters = PasswordHashParameters::Cheapest();
        std::string error;
        // A constructor cannot use the ASSERT macros, so a failed Open is recorded here and the
        // test body still runs.
        EXPECT_TRUE(store.Open(error)) << error;
    }
    // Runs before the members are destroyed, and keeps this fixture's key from staying set for
    // whatever test follows in the same process.
    ~AccountStoreTest() override { Md5::ClearKey(); }

    // The same collection opened apart from the store, as another tool or server would.
    engine::docdb::TypedCollection<UserOnServer> Behind() {
        // Each call opens a new connection and puts it in other, which destroys the one before. Do
        // not call this or Stored while a collection from an earlier call is still in use.
        auto s = engine::docdb::OpenStore(dir.Path(), "QzvUserData");
        EXPECT_TRUE(s);
        other = std::move(*s);
        return engine::docdb::TypedCollection<UserOnServer>(*other->GetCollection("GameUsers"));
    }
    // The result has two layers: the outer one tells whether the query worked, the inner one
    // whether a document matched. Failing either is recorded, and an empty account is returned so
    // the caller can go on comparing.
    UserOnServer Stored(const std::string& email) {
        auto found = Behind().FindOne(Filter().Eq("UserEmail", email));
        EXPECT_TRUE(found && *found);
        return found && *found ? **found : UserOnServer{};
    }
    // The cipher is put in as given. Passed to AddNewUser it ends up hashed, but inserted through
    // Behind it stays as it is, which is how the legacy tests plant old passwords.
    static UserOnServer NewAccount(const std::string& email, const std::string& cipher, const char* nick = "Kai") {
        UserOnServer a = GetDataToSaveOnDb(savetest::FullPlayerRecord(nick), savetest::FullItemRecord());
        a.UserEmail = email;
        a.UserPassWord = cipher;
        a.LastSavedTime = "07/05/2024 09:10:11";
        return a;
    }
    // Turns the two-layer answer into a yes or no. An error from the store fails the test here, so
    // EXPECT_FALSE(Matches(...)) cannot pass quietly because a lookup broke.
    bool Matches(const std::string& email, const std::string& cipher) {
        auto r = store.CheckUserAndPassword(email, cipher);
        EXPECT_TRUE(r) << (r ? "" : r.Err().ToString());
        return r && r->has_value();
    }

    // Members are destroyed in reverse order, so the second connection goes first, then the world,
    // and the folder last, after what was opened in it.
    engine::test::TempDir dir;
    engine::test::World world;
    // The world spawned this component, so the fixture holds a reference and does not delete it.
    ManageSaveData& store;
    std::unique_ptr<engine::docdb::Store> other;
    std::string pass;  // the cipher text of the password the player types
};

TEST_F(AccountStoreTest, ANewAccountKeepsOnlyTheHashOfItsPassword) {
    ASSERT_TRUE(*store.AddNewUser(NewAccount("kai@example.com", pass)));
    const UserOnServer stored = Stored("kai@example.com");
    EXPECT_TRUE(PasswordHash::IsHash(stored.UserPassWord.str()));
    EXPECT_FALSE(stored.Id.IsEmpty());
    EXPECT_TRUE(*store.ExistUserEmail("kai@example.com"));
    EXPECT_TRUE(Matches("kai@example.com", pass));
    EXPECT_FALSE(Matches("kai@example.com", Md5::EncryptData("hunter23")));
    EXPECT_FALSE(Matches("Kai@example.com", pass));  // e-mails compare exactly
    EXPECT_FALSE(*store.ExistUserEmail("Kai@example.com"));
    EXPECT_FALSE(Matches("ann@example.com", pass));
}

TEST_F(AccountStoreTest, AnEmailNamesOneAccount) {
    ASSERT_TRUE(*store.AddNewUser(NewAccount("kai@example.com", pass)));
    auto second = store.AddNewUser(NewAccount("kai@example.com", Md5::EncryptData("other-pass"), "Impostor"));
    // A taken e-mail is an ordinary answer: the call succeeds and carries false. The first account
    // must then still be the one stored, with its nick Kai and not Impostor.
    ASSERT_TRUE(second);
    EXPECT_FALSE(*second);
    EXPECT_EQ(*Behind().Count(Filter().Eq("UserEmail", "kai@example.com")), 1);
    EXPECT_TRUE(Stored("kai@example.com").Nick == "Kai");
}

TEST_F(AccountStoreTest, AnEmailStoredTwiceBehindTheStoreIsAnErrorNeverAMatch) {
    auto behind = Behind();
    UserOnServer a = NewAccount("kai@example.com", pass), b = a;
    // Both inserts have to succeed, which shows that the collection itself accepts two documents
    // with one e-mail. Keeping e-mails unique is therefore the work of AddNewUser.
    ASSERT_TRUE(behind.InsertOne(a) && behind.InsertOne(b));
    EXPECT_TRUE(*store.ExistUserEmail("kai@example.com"));
    auto check = store.CheckUserAndPassword("kai@example.com", pass);
    // The password fits both documents, yet neither may be picked, since a save made with that key
    // could land on the wrong one.
    ASSERT_FALSE(check);
    EXPECT_EQ(check.Err().Code, ErrorCode::MultipleMatches);
    EXPECT_FALSE(*store.AddNewUser(NewAccount("kai@example.com", pass)));
}

struct Legacy {
    const char* name;
    std::string stored;  // the password as an older server kept it
};

TEST_F(AccountStoreTest, ALegacyPasswordIsMatchedOnceThenReplacedByItsHash) {
    const Legacy cases[] = {{"cipher text", Md5::EncryptData("hunter22")}, {"plain password", "hunter22"}};
    for (const Legacy& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string email = std::string(c.name) + "@example.com";
        UserOnServer old = NewAccount(email, c.stored);
        ASSERT_TRUE(Behind().InsertOne(old));
        EXPECT_FALSE(Matches(email, Md5::EncryptData("hunter23")));
        EXPECT_EQ(Stored(email).UserPassWord.str(), c.stored);  // a wrong password upgrades nothing

        EXPECT_TRUE(Matches(email, pass));
        const UserOnServer upgraded = Stored(email);
        // The hash is taken over the cipher text the client sends, not over the typed password, so
        // pass is what verifies.
        EXPECT_TRUE(PasswordHash::Verify(pass, upgraded.UserPassWord.str()));
        EXPECT_EQ(upgraded.Id, old.Id);
        // Putting the old password into a copy lets one comparison of whole records prove that the
        // upgrade touched no other field.
        UserOnServer rest = upgraded;
        rest.UserPassWord = old.UserPassWord;
        EXPECT_EQ(rest, old);  // nothing else changed
        EXPECT_TRUE(Matches(email, pass));
        // After the upgrade the old stored text must not work as a password: sending "hunter22"
        // itself has to fail. Where the stored text equals pass it is rightly accepted, so another
        // password is tried instead.
        EXPECT_FALSE(Matches(email, c.stored == pass ? Md5::EncryptData("x") : c.stored));
    }
}

TEST_F(AccountStoreTest, AnEmptyLegacyPasswordMatchesNothing) {
    UserOnServer old = NewAccount("kai@example.com", "");
    ASSERT_TRUE(Behind().InsertOne(old));
    // Both the cipher of an empty password and an empty string are tried, because a plain
    // comparison with the empty stored value could let one of them in.
    EXPECT_FALSE(Matches("kai@example.com", Md5::EncryptData("")));
    EXPECT_FALSE(Matches("kai@example.com", ""));
}

TEST_F(AccountStoreTest, AnUpdateReplacesOnlyTheSnapshotAndTheSaveTimeOfTheCheckedAccount) {
    ASSERT_TRUE(*store.AddNewUser(NewAccount("kai@example.com", pass)));
    const UserOnServer before = Stored("kai@example.com");
    // The upload carries an empty e-mail, an empty password and a foreign nick. None of these may
    // reach the stored account, which is found through the checked key alone.
    UserOnServer upload = NewAccount("", "", "Kai the Second");
    upload.Nick = "someone else";
    upload.DataUserOnDb.Coins = 5;
    auto key = *store.CheckUserAndPassword("kai@example.com", pass);
    ASSERT_TRUE(key);
    ASSERT_TRUE(store.UpdateUser(upload, *key));
    UserOnServer after = Stored("kai@example.com");
    EXPECT_EQ(after.DataUserOnDb, upload.DataUserOnDb);
    EXPECT_TRUE(engine::DateTime::ParseInvariant(after.LastSavedTime.str()));
    // The two fields that may change are put back to their old values, so the comparison below
    // covers the rest of the record.
    after.DataUserOnDb = before.DataUserOnDb;
    after.LastSavedTime = before.LastSavedTime;
    EXPECT_EQ(after, before);

    ASSERT_TRUE(*store.DeleteUser("kai@example.com"));
    // The key outlives its account. Using it afterwards must report NotFound and not bring the
    // account back.
    auto missing = store.UpdateUser(upload, *key);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.Err().Code, ErrorCode::NotFound);
}

// Runs its work in the update of the next frame, as the network's poll runs the commands.
struct InFrame : engine::Component {
    std::function<void()> Work;
    void Update() override {
        // Work is emptied before it is called, so it runs in one frame only, and an empty Work
        // does nothing.
        if (auto work = std::exchange(Work, nullptr)) work();
    }
};

TEST_F(AccountStoreTest, InsideAFrameASaveIsStoredByTheFramesCommitAndItsAnswerWaitsForIt) {
    ASSERT_TRUE(*store.AddNewUser(NewAccount("kai@example.com", pass)));
    const int coinsBefore = Stored("kai@example.com").DataUserOnDb.Coins;
    UserOnServer upload = NewAccount("", "");
    upload.DataUserOnDb.Coins = coinsBefore + 5;

    // Another connection, opened before the frame: it only reads while the frame writes.
    auto behind = Behind();
    auto coinsBehind = [&] {
        auto found = behind.FindOne(Filter().Eq("UserEmail", "kai@example.com"));
        // Minus one marks a failed or empty lookup, so it cannot be mistaken for the coins
        // expected below.
        return found && *found ? (*found)->DataUserOnDb.Coins : -1;
    };
    std::optional<bool> answer;
    int coinsSeenByAnotherBeforeTheAnswer = -1, coinsSeenByAnotherAtTheAnswer = -1;
    world.Spawn<InFrame>().Work = [&] {
        auto key = store.CheckUserAndPassword("kai@example.com", pass);
        // An ASSERT in a lambda leaves only the lambda. The answer then stays empty, and the check
        // after the frame stops the test.
        ASSERT_TRUE(key && *key);
        ASSERT_TRUE(store.UpdateUser(upload, **key));
        EXPECT_EQ((*store.GetUserOnServerByEmail("kai@example.com"))->DataUserOnDb.Coins, coinsBefore + 5)
            << "the store's own lookups see the save at once";
        coinsSeenByAnotherBeforeTheAnswer = coinsBehind();
        store.AfterCommit([&](bool stored) {
            answer = stored;
            coinsSeenByAnotherAtTheAnswer = coinsBehind();
        });
        EXPECT_FALSE(answer.has_value()) << "the answer waits for the frame's commit";
    };
    world.Frame();
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(*answer);
    EXPECT_EQ(coinsSeenByAnotherBeforeTheAnswer, coinsBefore) << "not on disk before the commit";
    EXPECT_EQ(coinsSeenByAnotherAtTheAnswer, coinsBefore + 5) << "on disk when the answer goes";

    bool now = false;
    store.AfterCommit([&](bool stored) { now = stored; });
    EXPECT_TRUE(now) << "outside a frame there is nothing to wait for";
}

TEST_F(AccountStoreTest, ASaveTheDiskRefusesInAFrameIsAnsweredFalseAndChangesNothing) {
    ASSERT_TRUE(*store.AddNewUser(NewAccount("kai@example.com", pass)));
    const UserOnServer before = Stored("kai@example.com");
    UserOnServer upload = NewAccount("", "", "Someone Else");
    upload.DataUserOnDb.Coins = before.DataUserOnDb.Coins + 5;
    auto key = store.CheckUserAndPassword("kai@example.com", pass);
    ASSERT_TRUE(key && *key);

    std::optional<bool> answer;
    world.Spawn<InFrame>().Work = [&] {
        const bool written = store.UpdateUser(upload, **key).Ok();
        // The callback runs after this lambda has returned, so written is captured by value. Both
        // flags are needed because the refusal may show at the write or not until the commit.
        store.AfterCommit([&, written](bool stored) { answer = written && stored; });
    };
    {
        // The limit holds for this block alone, so the reads and the second update below meet a
        // working disk again.
        engine::docdb::test::FileSizeLimit full(1024);
        world.Frame();
    }
    ASSERT_TRUE(answer.has_value()) << "every save is answered";
    EXPECT_FALSE(*answer);
    EXPECT_EQ(Stored("kai@example.com"), before);
    EXPECT_TRUE(store.UpdateUser(upload, **key)) << "the store works again once the disk does";
    EXPECT_EQ(Stored("kai@example.com").DataUserOnDb.Coins, before.DataUserOnDb.Coins + 5);
}

TEST_F(AccountStoreTest, ADeletionRemovesTheAccount) {
    ASSERT_TRUE(*store.AddNewUser(NewAccount("kai@example.com", pass)));
    EXPECT_TRUE(*store.DeleteUser("kai@example.com"));
    EXPECT_FALSE(*store.ExistUserEmail("kai@example.com"));
    // Deleting an account that is gone succeeds with the answer false, unlike the errors of a
    // closed store.
    EXPECT_FALSE(*store.DeleteUser("kai@example.com"));
}

TEST_F(AccountStoreTest, AClosedStoreAnswersErrorsNotMissingAccounts) {
    store.Close();
    // The results are tested without being dereferenced, so false here means an error. A missing
    // account would be a successful result holding false or nothing.
    EXPECT_FALSE(store.ExistUserEmail("kai@example.com"));
    EXPECT_FALSE(store.CheckUserAndPassword("kai@example.com", pass));
    EXPECT_FALSE(store.GetUserOnServerByEmail("kai@example.com"));
    EXPECT_FALSE(store.UpdateUser(UserOnServer{}, AccountKey{}));
    EXPECT_FALSE(store.DeleteUser("kai@example.com"));
    EXPECT_FALSE(store.AddNewUser(NewAccount("kai@example.com", pass)));
}

TEST_F(AccountStoreTest, TheDocumentKeepsTheFieldNamesAndWidths) {
    ASSERT_TRUE(*store.AddNewUser(NewAccount("kai@example.com", pass)));
    // Called for its side effect of opening other. The raw collection is then read from it, since
    // the typed one would hide the element types checked here.
    Behind();
    auto raw = (*other->GetCollection("GameUsers"))->FindOne(Filter().Eq("UserEmail", "kai@example.com"));
    ASSERT_TRUE(raw && *raw);
    const engine::docdb::Document& doc = **raw;
    EXPECT_TRUE(doc.Get("_id") && doc.Get("_id")->ObjectId());
    const auto snapshotValue = doc.Get("DataUserOnDb");
    ASSERT_TRUE(snapshotValue && snapshotValue->Document());
    const engine::docdb::Document& snapshot = *snapshotValue->Document();
    auto typeOf = [&](const char* name) { return snapshot.Get(name)->Type(); };
    using engine::docdb::ElementType;
    EXPECT_EQ(typeOf("HonorPoints"), ElementType::Int32);
    EXPECT_EQ(typeOf("PlayerOnServerIndex"), ElementType::Int32);
    EXPECT_EQ(typeOf("GameTime"), ElementType::Double);
    EXPECT_EQ(typeOf("EnergyTimer"), ElementType::String);
    EXPECT_EQ(typeOf("ItemData"), ElementType::Document);
    EXPECT_EQ(typeOf("UnlockedHeroes"), ElementType::Array);
}

}  // namespace
