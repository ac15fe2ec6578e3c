// The password conversion: a table of stored forms, then the tool through the executable on an
// embedded account store.

#include "game/tools/db/AccountTools.h"

#include <gtest/gtest.h>

#include "engine/docdb/Store.h"
#include "engine/docdb/TypedCollection.h"
#include "game/data/accounts/Md5.h"
#include "game/data/saveserver/UserOnServer.h"
#include "tests/game/tools/ToolsProcess.h"

namespace {

constexpr const char* kPhrase = "TOOLS-TEST-PHRASE-1";

TEST(PasswordConversion, EachStoredFormBecomesWhatTheSaveServerChecks) {
    Md5::SetKey(kPhrase);
    const auto cheap = PasswordHashParameters::Cheapest();
    const std::string hashed = PasswordHash::Hash(Md5::EncryptData("kept"), cheap);
    struct Case {
        const char* name;
        std::string stored;
        StoredPassword form;
        std::string plain;  // what the player types; empty: nothing to convert
    };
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
            EXPECT_TRUE(converted.empty()) << c.name;
            continue;
        }
        EXPECT_TRUE(PasswordHash::IsHash(converted)) << c.name;
        EXPECT_TRUE(PasswordHash::Verify(Md5::EncryptData(c.plain), converted)) << c.name;
        EXPECT_FALSE(PasswordHash::Verify(Md5::EncryptData(c.plain + "x"), converted)) << c.name;
        EXPECT_EQ(FormOf(converted), StoredPassword::Hash) << c.name;
    }
    Md5::ClearKey();
}

class AccountTools : public ::testing::Test {
protected:
    void SetUp() override {
        AssetsCopy::Write(home.Path("settings.json"), std::string(R"({"CipherPassPhrase": ")") + kPhrase +
                                                          R"(", "PasswordHashCost": "2", "PasswordHashBlockSize": "1"})");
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
            ids[email] = u.Id.ToHex();
        }
    }
    void TearDown() override { Md5::ClearKey(); }

    std::map<std::string, std::string> Passwords() const {
        auto store = engine::docdb::OpenStore(home.Path("db"), "QzvUserData");
        auto users = engine::docdb::TypedCollection<AccountKey>(*(*store)->GetCollection("GameUsers"));
        std::map<std::string, std::string> out;
        auto all = users.Find(engine::docdb::Filter());
        for (const AccountKey& k : *all) out[k.UserEmail.str()] = k.UserPassWord.str();
        return out;
    }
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
    EXPECT_EQ(Passwords(), before);
    ToolsOutcome dry = Tools("accounts hash-passwords");
    EXPECT_EQ(dry.Code, 0) << dry.Output;
    EXPECT_NE(dry.Output.find("user: 4"), std::string::npos) << dry.Output;
    EXPECT_EQ(Passwords(), before);

    ToolsOutcome run = Tools("accounts hash-passwords --apply");
    ASSERT_EQ(run.Code, 0) << run.Output;
    EXPECT_NE(run.Output.find("Written 2 (1 cipher texts, 1 plain), skipped 1 already hashed, 1 empty"), std::string::npos)
        << run.Output;
    const auto after = Passwords();
    EXPECT_TRUE(PasswordHash::Verify(Md5::EncryptData("alpha"), after.at("a@x.org")));
    EXPECT_TRUE(PasswordHash::Verify(Md5::EncryptData("bravo"), after.at("b@x.org")));
    EXPECT_EQ(after.at("c@x.org"), "");
    EXPECT_EQ(after.at("d@x.org"), before.at("d@x.org"));
    EXPECT_EQ(after.at(""), "nomail");
    ToolsOutcome again = Tools("accounts hash-passwords --apply");
    EXPECT_NE(again.Output.find("Written 0"), std::string::npos) << again.Output;
    EXPECT_EQ(Passwords(), after);
}

TEST_F(AccountTools, SetPasswordReadsStandardInput) {
    const std::string command = "--settings '" + home.Path("settings.json") + "' accounts set-password " + ids["a@x.org"] +
                                " --apply --db '" + home.Path("db") + "' < '" + home.Path("pw.txt") + "'";
    AssetsCopy::Write(home.Path("pw.txt"), "n3w pass\n");
    ToolsOutcome r = RunTools(home, command);
    ASSERT_EQ(r.Code, 0) << r.Output;
    EXPECT_EQ(r.Output.find("n3w pass"), std::string::npos);
    EXPECT_TRUE(PasswordHash::Verify(Md5::EncryptData("n3w pass"), Passwords().at("a@x.org")));
}

}  // namespace
