// The password conversion: a table of stored forms, then the tool through the executable on an
// embedded account store.

#include "game/tools/db/AccountTools.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/docdb/Store.h"
#include "engine/docdb/TypedCollection.h"
#include "game/data/accounts/Md5.h"
#include "game/data/saveserver/AccountSnapshot.h"
#include "game/data/saveserver/UserOnServer.h"
#include "tests/game/data/saveserver/FullRecord.h"
#include "tests/game/data/saveserver/SaveDevice.h"
#include "tests/game/data/saveserver/SaveServerProcess.h"
#include "tests/game/tools/FailingStore.h"
#include "tests/game/tools/ToolsProcess.h"

namespace {

// One phrase for three places: the key in this process, the settings file for the tool and the
// argument for the save server. They must agree, because the hashes are made from cipher text and
// a different key gives a different cipher text.
constexpr const char* kPhrase = "TOOLS-TEST-PHRASE-1";

TEST(PasswordConversion, EachStoredFormBecomesWhatTheSaveServerChecks) {
    // The key is shared by the whole process and must be set before the first EncryptData, which
    // the table below already uses.
    Md5::SetKey(kPhrase);
    const auto cheap = PasswordHashParameters::Cheapest();
    const std::string hashed = PasswordHash::Hash(Md5::EncryptData("kept"), cheap);
    struct Case {
        const char* name;
        std::string stored;
        StoredPassword form;
        std::string plain;  // what the player types; empty: nothing to convert
    };
    // The Base64 row makes sure that a password is not taken for cipher text by its looks: it has
    // the alphabet and padding of one but must be kept as the player's own text. The blanks in the
    // last row must survive, since trimming them would change the password.
    const Case cases[] = {
        {"empty", "", StoredPassword::Empty, ""},
        {"already hashed", hashed, StoredPassword::Hash, ""},
        {"cipher text", Md5::EncryptData("secret1"), StoredPassword::CipherText, "secret1"},
        {"plain", "secret2", StoredPassword::Plain, "secret2"},
        {"plain that is Base64", "QUFBQUFBQUFBQUFBQUFBQQ==", StoredPassword::Plain, "QUFBQUFBQUFBQUFBQUFBQQ=="},
        {"plain with blanks", " pass word ", StoredPassword::Plain, " pass word "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormOf(c.stored), c.form) << c.name;
        const std::string converted = ConvertedPassword(c.stored, cheap);
        if (c.plain.empty()) {
            // An empty result is the sign for nothing to convert, so a caller must not store it
            // over the old value; for a stored hash that would lose the password.
            EXPECT_TRUE(converted.empty()) << c.name;
            continue;
        }
        EXPECT_TRUE(PasswordHash::IsHash(converted)) << c.name;
        // The hash covers the cipher text of the password and not the password itself, because
        // cipher text is what the client sends. This works only as long as encrypting the same
        // text gives the same result each time.
        EXPECT_TRUE(PasswordHash::Verify(Md5::EncryptData(c.plain), converted)) << c.name;
        EXPECT_FALSE(PasswordHash::Verify(Md5::EncryptData(c.plain + "x"), converted)) << c.name;
        // The result is recognised as a hash, which is what keeps a second conversion from hashing
        // it again.
        EXPECT_EQ(FormOf(converted), StoredPassword::Hash) << c.name;
    }
    Md5::ClearKey();
}

// Gives each test its own directory with a settings file and a store of five accounts: one for
// each stored form, and one without an email address.
class AccountTools : public ::testing::Test {
protected:
    void SetUp() override {
        AssetsCopy::Write(home.Path("settings.json"), std::string(R"({"CipherPassPhrase": ")") + kPhrase +
                                                          R"(", "PasswordHashCost": "2", "PasswordHashBlockSize": "1"})");
        // The tool runs as a process of its own and takes the phrase from the settings file; this
        // call is for the encrypting and verifying done in the test itself.
        Md5::SetKey(kPhrase);
        auto store = engine::docdb::OpenStore(home.Path("db"), "QzvUserData");
        auto users = engine::docdb::TypedCollection<UserOnServer>(*(*store)->GetCollection("GameUsers"));
        const std::pair<const char*, std::string> accounts[] = {
            {"a@x.org", Md5::EncryptData("alpha")},
            {"b@x.org", "bravo"},
            {"c@x.org", ""},
            {"d@x.org", PasswordHash::Hash(Md5::EncryptData("delta"), PasswordHashParameters::Cheapest())},
            {"", "nomail"},
        };
        for (const auto& [email, password] : accounts) {
            UserOnServer u;
            u.Id = engine::docdb::ObjectId::New();
            u.Nick = std::string("N") + email;
            u.UserEmail = std::string(email);
            u.UserPassWord = password;
            u.LastSavedTime = std::string("2026-01-01");
            ASSERT_TRUE(users.InsertOne(u));
            // The ids are new in each run, so they are kept by email for the command that names
            // its account by id.
            ids[email] = u.Id.ToHex();
        }
    }
    void TearDown() override { Md5::ClearKey(); }

    // Opens the store anew on each call, so it shows what a tool process left on disk. The result
    // is keyed by email, which works because the sample addresses differ, the empty one included.
    std::map<std::string, std::string> Passwords(const std::string& db = "db") const {
        auto store = engine::docdb::OpenStore(home.Path(db), "QzvUserData");
        auto users = engine::docdb::TypedCollection<AccountKey>(*(*store)->GetCollection("GameUsers"));
        std::map<std::string, std::string> out;
        auto all = users.Find(engine::docdb::Filter());
        for (const AccountKey& k : *all) out[k.UserEmail.str()] = k.UserPassWord.str();
        return out;
    }
    // Without the settings the tool has no pass phrase, which is the case the first test needs.
    ToolsOutcome Tools(const std::string& args, bool withSettings = true) {
        return RunTools(home, (withSettings ? "--settings '" + home.Path("settings.json") + "' " : std::string()) + args +
                                  " --db '" + home.Path("db") + "'");
    }

    AssetsCopy home;
    std::map<std::string, std::string> ids;
};

TEST_F(AccountTools, HashPasswordsConvertsOnceAndNeedsThePassPhrase) {
    const auto before = Passwords();
    ToolsOutcome none = Tools("accounts hash-passwords --apply", false);
    EXPECT_EQ(none.Code, 1);
    EXPECT_NE(none.Output.find("no cipher pass phrase"), std::string::npos) << none.Output;
    // The run without a phrase must stop before its first write, even though the plain password
    // could be told from a hash without one.
    EXPECT_EQ(Passwords(), before);
    ToolsOutcome dry = Tools("accounts hash-passwords");
    EXPECT_EQ(dry.Code, 0) << dry.Output;
    // The account without an email is not counted, so 4 of the 5 remain. Without --apply the
    // command only reports, and the stored passwords must be unchanged.
    EXPECT_NE(dry.Output.find("user: 4"), std::string::npos) << dry.Output;
    EXPECT_EQ(Passwords(), before);

    ToolsOutcome run = Tools("accounts hash-passwords --apply");
    ASSERT_EQ(run.Code, 0) << run.Output;
    // The four accounts add up: a is cipher text and b is plain, so two are written; d is already
    // hashed and c is empty, so both are skipped.
    EXPECT_NE(run.Output.find("Written 2 (1 cipher texts, 1 plain), skipped 1 already hashed, 1 empty"), std::string::npos)
        << run.Output;
    const auto after = Passwords();
    EXPECT_TRUE(PasswordHash::Verify(Md5::EncryptData("alpha"), after.at("a@x.org")));
    EXPECT_TRUE(PasswordHash::Verify(Md5::EncryptData("bravo"), after.at("b@x.org")));
    EXPECT_EQ(after.at("c@x.org"), "");
    EXPECT_EQ(after.at("d@x.org"), before.at("d@x.org"));
    // The account without an email keeps its plain text, in line with the count of 4 above.
    EXPECT_EQ(after.at(""), "nomail");
    ToolsOutcome again = Tools("accounts hash-passwords --apply");
    EXPECT_NE(again.Output.find("Written 0"), std::string::npos) << again.Output;
    EXPECT_EQ(Passwords(), after);
}

// Each account's password as what it lets in: a hash as the plain password it checks.
std::map<std::string, std::string> Meanings(const std::map<std::string, std::string>& passwords) {
    std::map<std::string, std::string> out;
    for (const auto& [email, stored] : passwords) {
        // Anything that is not a hash stands for itself, so an account left unconverted shows up
        // as a difference.
        std::string meaning = stored;
        if (PasswordHash::IsHash(stored))
            for (const char* plain : {"alpha", "bravo", "delta"})
                if (PasswordHash::Verify(Md5::EncryptData(plain), stored)) meaning = std::string("hash of ") + plain;
        out[email] = meaning;
    }
    return out;
}

TEST_F(AccountTools, AStoreFailingMidwayThenASecondRunEqualsOneCleanRun) {
    // Copied before either run, so that the clean run and the interrupted one start from the same
    // accounts with the same ids.
    std::filesystem::copy(home.Path("db"), home.Path("clean"), std::filesystem::copy_options::recursive);
    // Calls the conversion in this process and not through the executable, because the failing
    // store has to be wrapped around the real one.
    AccountCommand c;
    c.Apply = true;
    c.Hash = PasswordHashParameters::Cheapest();
    c.Db.Where = home.Path("clean");
    ASSERT_EQ(HashPasswords(c).ExitCode, 0);
    const auto once = Meanings(Passwords("clean"));

    c.Db.Where = home.Path("db");
    // Lets one write through and then fails, so of the two accounts to convert exactly one is
    // done.
    c.Db.Wrap = toolstest::FailAfter(1);
    {
        engine::LogCapture log;
        ToolResult r = HashPasswords(c);
        EXPECT_EQ(r.ExitCode, 1);
        EXPECT_NE(r.Error.find("the store failed"), std::string::npos) << r.Error;
        EXPECT_TRUE(log.Contains("Written 1 before the failure"));
        // The words belong to the summary of a completed run, which must not appear after a
        // failure.
        EXPECT_FALSE(log.Contains("cipher texts"));
    }
    // Guards the test itself: if the interrupted run had already finished everything, the
    // comparison after the second run would prove nothing.
    EXPECT_NE(Meanings(Passwords()), once);
    c.Db.Wrap = nullptr;
    ASSERT_EQ(HashPasswords(c).ExitCode, 0);
    EXPECT_EQ(Meanings(Passwords()), once);
}

TEST_F(AccountTools, SetPasswordReadsStandardInput) {
    // The password comes through a redirected file, so it never stands on the command line. The
    // account is named by its id.
    const std::string command = "--settings '" + home.Path("settings.json") + "' accounts set-password " + ids["a@x.org"] +
                                " --apply --db '" + home.Path("db") + "' < '" + home.Path("pw.txt") + "'";
    // The line break ends the input and is not part of the password, while the blank inside it is;
    // the check below verifies exactly that text.
    AssetsCopy::Write(home.Path("pw.txt"), "n3w pass\n");
    ToolsOutcome r = RunTools(home, command);
    ASSERT_EQ(r.Code, 0) << r.Output;
    // The tool's output must not repeat the password it has read.
    EXPECT_EQ(r.Output.find("n3w pass"), std::string::npos);
    EXPECT_TRUE(PasswordHash::Verify(Md5::EncryptData("n3w pass"), Passwords().at("a@x.org")));
}

// The converted accounts restored from a device through a real save server, which checks the
// client's cipher text against the hash the tool stored.
TEST(ConvertedPasswords, RestoreThroughARealSaveServer) {
    AssetsCopy home;
    AssetsCopy::Write(home.Path("settings.json"), std::string(R"({"CipherPassPhrase": ")") + kPhrase +
                                                      R"(", "PasswordHashCost": "2", "PasswordHashBlockSize": "1"})");
    engine::test::TempDir serverDir;
    Md5::SetKey(kPhrase);
    const std::pair<const char*, std::string> accounts[] = {{"cipher@x.org", Md5::EncryptData("hunter22")},
                                                            {"plain@x.org", "hunter22"}};
    {
        // The inner block ends the life of this handle before the tool opens the same directory;
        // the check after the conversion does the same before the server starts.
        auto store = engine::docdb::OpenStore(serverDir.Path(), "QzvUserData");
        ASSERT_TRUE(store);
        engine::docdb::TypedCollection<UserOnServer> users(*(*store)->GetCollection("GameUsers"));
        for (const auto& [email, password] : accounts) {
            // A full record and not a bare account, so that a successful load has a nickname to
            // bring back.
            UserOnServer a = GetDataToSaveOnDb(savetest::FullPlayerRecord("Veteran"), savetest::FullItemRecord());
            a.UserEmail = std::string(email);
            a.UserPassWord = password;
            a.LastSavedTime = std::string("01/02/2020 03:04:05");
            ASSERT_TRUE(users.InsertOne(a));
        }
    }
    // The settings come from one directory and the store from another, the one the save server is
    // started on afterwards.
    ToolsOutcome converted = RunTools(home, "--settings '" + home.Path("settings.json") +
                                                "' accounts hash-passwords --apply --db '" + serverDir.Path() + "'");
    ASSERT_EQ(converted.Code, 0) << converted.Output;
    {
        auto store = engine::docdb::OpenStore(serverDir.Path(), "QzvUserData");
        engine::docdb::TypedCollection<AccountKey> users(*(*store)->GetCollection("GameUsers"));
        auto all = users.Find(engine::docdb::Filter());
        ASSERT_TRUE(all);
        for (const AccountKey& k : *all) EXPECT_TRUE(PasswordHash::IsHash(k.UserPassWord.str())) << k.UserEmail.str();
    }

    const std::uint16_t port = savetest::FreeUdpPort();
    savetest::SaveServerProcess server(CV_CINDERVAULT_BINARY, serverDir.Path());
    ASSERT_TRUE(server.Launch({"--cipher-pass-phrase", kPhrase, "--save-server-port", std::to_string(port)}));
    ASSERT_TRUE(server.WaitUntilListening()) << server.Output();
    // The device below is a client living in the test process, so the process must not count as a
    // batch-mode server.
    engine::Application::SetBatchMode(false);
    RegisterSavePlayerTemplate(BuildPlainAccountScreen);
    {
        savetest::Device phone("Phone", port, DataStoreInGame::DefaultPlayerRecord(), DataStoreInGame::DefaultItemRecord());
        ASSERT_TRUE(savetest::Pump([&] { return phone.Screen() != nullptr; }));
        for (const auto& [email, password] : accounts) {
            SCOPED_TRACE(email);
            phone.Use();
            SavePlayer& s = *phone.Screen();
            // Switched off first, so that finding it active later can only come from this
            // account's answer and not from the one before.
            s.DataLoadedSuccess->SetActive(false);
            // Taken before the command is sent, so the wait ends with a new answer and is not
            // satisfied by the previous account's.
            const int before = s.AnswersReceived;
            // Both accounts get the same cipher text, although one was stored encrypted and the
            // other plain: after the conversion the server can no longer tell them apart.
            s.CmdLoadData(engine::String(email), engine::String(Md5::EncryptData("hunter22")));
            EXPECT_TRUE(savetest::Pump([&] { return s.AnswersReceived > before; }, 10));
            EXPECT_TRUE(s.DataLoadedSuccess->ActiveSelf());
            EXPECT_TRUE(DataStore::DataUser->NickName == "Veteran");
            phone.Leave();
        }
    }
    EXPECT_EQ(server.Stop(), 0) << server.Output();
    // The loaded data, the data path and the key belong to the whole process, so they are reset
    // for the tests that run after this one.
    DataStore::Clear();
    engine::Paths::SetPersistentDataPath("");
    Md5::ClearKey();
}

}  // namespace
