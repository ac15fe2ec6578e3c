// The built executable as a real account save server on a loopback port, and two devices of
// one player in this process, each with its own data folder and records.

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/TestWorld.h"
#include "engine/docdb/TypedCollection.h"
#include "engine/io/Paths.h"
#include "engine/net/Network.h"
#include "game/data/accounts/Md5.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/IOData.h"
#include "game/data/saveserver/AccountSnapshot.h"
#include "game/data/saveserver/SaveScene.h"
#include "tests/engine/io/TempDir.h"
#include "tests/game/data/saveserver/FullRecord.h"
#include "tests/game/data/saveserver/SaveDevice.h"
#include "tests/game/data/saveserver/SaveServerProcess.h"

namespace {

// Given both to Md5 in this process and to the server on its command line, so a password encrypted
// here matches the form the server works with. The log checks also search for it.
constexpr const char* kPhrase = "TESTPHRASE0123456789XYZ";

using savetest::Device;

// One server process serves the whole suite, so accounts made by one test stay in its store for
// the next. The world is built anew for each test.
class SaveServerProcessTest : public ::testing::Test {
protected:
    // The order matters: the key must be set before the old accounts are planted, because one of
    // them holds an encrypted password, and the accounts must be in the store before the server
    // starts on that folder.
    static void SetUpTestSuite() {
        serverDir = new engine::test::TempDir();
        Md5::SetKey(kPhrase);
        PlantLegacyAccounts();
        port = savetest::FreeUdpPort();
        server = new savetest::SaveServerProcess(CV_CINDERVAULT_BINARY, serverDir->Path());
        ASSERT_TRUE(server->Launch({"--cipher-pass-phrase", kPhrase, "--save-server-port", std::to_string(port)}));
        ASSERT_TRUE(server->WaitUntilListening()) << server->Output();
    }
    static void TearDownTestSuite() {
        EXPECT_EQ(server->Stop(), 0) << server->Output();  // a clean stop on SIGTERM
        const std::string out = server->Output();
        // Texts() strips the prefix from each log line, so one search across the line break proves
        // that the version follows the announcement directly.
        EXPECT_NE(server->Texts().find("=== Server Save data Build ===\n=== Server version: " CV_VERSION " ===\n"),
                  std::string::npos)
            << out;
        EXPECT_EQ(out.find(kPhrase), std::string::npos);
        // Commands are logged by their names and outcomes, never with what they carried.
        for (const std::string& secret : {std::string("example.com"), std::string("hunter2"), Md5::EncryptData("hunter22")})
            EXPECT_EQ(out.find(secret), std::string::npos) << secret;
        // The server goes first: its data and its output file lie in the folder that serverDir
        // owns.
        delete server;
        delete serverDir;
        Md5::ClearKey();
    }

    // Accounts of an older server, whose passwords predate hashing.
    static void PlantLegacyAccounts() {
        auto store = engine::docdb::OpenStore(serverDir->Path(), "QzvUserData");
        ASSERT_TRUE(store);
        engine::docdb::TypedCollection<UserOnServer> users(*(*store)->GetCollection("GameUsers"));
        // The same password in the two old forms, encrypted and plain text, so both must accept
        // "hunter22" at login.
        for (auto [email, password] : {std::pair{"old-cipher@example.com", Md5::EncryptData("hunter22")},
                                       std::pair{"old-plain@example.com", std::string("hunter22")}}) {
            // The snapshot leaves e-mail, password and save time unset, so they are filled in
            // below. The nickname "Veteran" later shows that a login really brought this record.
            UserOnServer a = GetDataToSaveOnDb(savetest::FullPlayerRecord("Veteran"), savetest::FullItemRecord());
            a.UserEmail = email;
            a.UserPassWord = password;
            a.LastSavedTime = "01/02/2020 03:04:05";
            ASSERT_TRUE(users.InsertOne(a));
        }
    }
    // The stored password of an account, read beside the running server.
    static std::string StoredPassword(const std::string& email) {
        // Opened afresh on each call, so a test sees what the server has written up to that
        // moment.
        auto store = engine::docdb::OpenStore(serverDir->Path(), "QzvUserData");
        engine::docdb::TypedCollection<UserOnServer> users(*(*store)->GetCollection("GameUsers"));
        auto found = users.FindOne(engine::docdb::Filter().Eq("UserEmail", email));
        return found && *found ? (**found).UserPassWord.str() : "<none>";
    }

    // With batch mode off this process acts as a device with graphics, which connects and does not
    // start a server of its own. The template must be registered before a test makes its devices.
    SaveServerProcessTest() {
        engine::Application::SetBatchMode(false);
        RegisterSavePlayerTemplate(BuildPlainAccountScreen);
    }
    // The records and the data path are global to the process, so they are reset here to keep one
    // test's device out of the next test.
    ~SaveServerProcessTest() override {
        DataStore::Clear();
        engine::Paths::SetPersistentDataPath("");
    }

    bool Pump(const std::function<bool()>& done, double seconds = 15) { return world.FramesUntil(done, seconds); }
    bool Connected(Device& d) { return Pump([&] { return d.Screen() != nullptr; }); }
    // Tolerates a null panel and reads the object's own active flag.
    static bool Shown(engine::GameObject* g) { return g && g->ActiveSelf(); }

    // Uses the device for one screen action and waits for the server's answer; the panel the
    // answer showed, or "no answer".
    std::string Act(Device& d, const std::function<void(SavePlayer&)>& action) {
        d.Use();
        SavePlayer& s = *d.Screen();
        // Panels left open by an earlier action are hidden first, otherwise they would be taken
        // for this action's answer.
        for (engine::GameObject* g : Panels(s)) g->SetActive(false);
        action(s);
        // The loading panel must be up as soon as the action returns. If it is not, nothing is
        // awaited and the result is "no answer"; otherwise frames run until the panel closes or
        // the time is up.
        bool answered = Shown(s.LoadingPanel) && Pump([&] { return !Shown(s.LoadingPanel); });
        std::string shown = answered ? "" : "no answer";
        // Names are joined with commas, so a test that expects a single name also proves that no
        // second panel opened. An answer that shows none of them gives an empty string.
        for (engine::GameObject* g : Panels(s))
            if (answered && Shown(g)) shown += (shown.empty() ? "" : ",") + g->Name();
        d.Leave();
        return shown;
    }
    static std::vector<engine::GameObject*> Panels(SavePlayer& s) {
        return {s.ExistEmailPopUp,    s.PasswordNotMatch, s.PasswordNeeds,  s.UserOrPasswordWrong, s.DataLoadedSuccess,
                s.DataSaveSuccessFirstTime, s.DataSaveSuccess, s.DataDeletedSuccess};
    }
    // Captures by copy, so the returned action stays valid after the caller's temporary strings
    // are gone.
    static std::function<void(SavePlayer&)> Login(const std::string& email, const std::string& password) {
        return [=](SavePlayer& s) {
            s.LoginEmailInputField.Text = email;
            s.LoginPasswordInputField.Text = password;
            s.LoadData();
        };
    }

    // Static, because the suite's set-up and tear-down run without a fixture object; raw pointers
    // let the tear-down choose when each is destroyed.
    static engine::test::TempDir* serverDir;
    static savetest::SaveServerProcess* server;
    static std::uint16_t port;
    engine::test::World world;
};

engine::test::TempDir* SaveServerProcessTest::serverDir = nullptr;
savetest::SaveServerProcess* SaveServerProcessTest::server = nullptr;
std::uint16_t SaveServerProcessTest::port = 0;

// What the other device must hold after restoring what `from` uploaded.
DataUser RestoredFrom(DataUser from, const DataUser& restored) {
    // Taken from the restored record itself, which leaves this field out of the comparison: the
    // device cannot know the server's clock.
    from.LastDateSave = restored.LastDateSave;  // the server's save time
    // Achievements are not part of the upload, so they come back as null whatever the sender had.
    from.AchievementsUnlocked.SetNull();
    return from;
}

TEST_F(SaveServerProcessTest, ThePlayersRecordsMoveFromOneDeviceToAnother) {
    // The two devices start with different players and items, so a restore that did nothing could
    // not pass the comparisons below.
    Device phone("Phone", port, savetest::FullPlayerRecord("Kai"), savetest::FullItemRecord());
    Device tablet("Tablet", port, savetest::FullPlayerRecord("Ann"), DataStoreInGame::DefaultItemRecord());
    ASSERT_TRUE(Connected(phone) && Connected(tablet));
    // A device with graphics only connects.
    EXPECT_FALSE(engine::NetworkServer::Active());
    EXPECT_FALSE(world.Logged("=== Server Save data Build ==="));

    // The screen opens by itself on a device, showing that it has no account yet.
    phone.Use();
    ASSERT_TRUE(Pump([&] { return Shown(phone.Screen()->CanvasGameObject); }));
    EXPECT_EQ(phone.Screen()->Email.Text, "___________");
    phone.Leave();

    // Registered with capitals on purpose: the address must come back in lower case, and the later
    // steps use other spellings of it.
    EXPECT_EQ(Act(phone,
                  [](SavePlayer& s) {
                      s.EmailInputField.Text = "Kai@Example.com";
                      s.PasswordInputField.Text = s.RepeatPasswordInputField.Text = "hunter22";
                      s.TryToCreateNewUser();
                  }),
              "DataSaveSuccessFirstTime");
    EXPECT_TRUE(phone.user->Email == "kai@example.com");
    // The device keeps the encrypted password while the server stores a hash, so the two stored
    // forms differ.
    EXPECT_EQ(phone.user->Password.str(), Md5::EncryptData("hunter22"));
    EXPECT_TRUE(PasswordHash::IsHash(StoredPassword("kai@example.com")));

    // Nobody else gets an account with that e-mail.
    const DataUser tabletBefore = *tablet.user;
    EXPECT_EQ(Act(tablet,
                  [](SavePlayer& s) {
                      s.EmailInputField.Text = "kai@example.com";
                      s.PasswordInputField.Text = s.RepeatPasswordInputField.Text = "another-pass";
                      s.TryToCreateNewUser();
                  }),
              "ExistEmailPopUp");
    // A refused registration must leave the whole local record as it was, e-mail and password
    // included.
    EXPECT_EQ(*tablet.user, tabletBefore);

    // Changed after the account was made, so the tablet can match these values only if the update
    // replaced the first upload.
    phone.user->Coins = 4242;
    phone.items->CurrentPotions.Add(5);
    EXPECT_EQ(Act(phone, [](SavePlayer& s) { s.TryToUpdateUserData(); }), "DataSaveSuccess");

    EXPECT_EQ(Act(tablet, Login("KAI@example.com", "hunter22")), "DataLoadedSuccess");
    EXPECT_EQ(*tablet.user, RestoredFrom(*phone.user, *tablet.user));
    ItemData expectedItems = *phone.items;
    // A restore sets the owner of the items to the account's nickname, whatever the uploaded
    // record held.
    expectedItems.UserId = "Kai";
    EXPECT_EQ(*tablet.items, expectedItems);
    tablet.Use();
    // The tablet must be in use here, since the load goes through the global data path and has to
    // read the tablet's own file.
    EXPECT_EQ(*IOData::Load<DataUser>(DataStore::name_file), *tablet.user);
    EXPECT_EQ(tablet.Screen()->Email.Text, "kai@example.com");
    EXPECT_FALSE(Shown(tablet.Screen()->LoadDataButton));
    tablet.Leave();

    // The tablet plays on and saves; the phone takes it back.
    tablet.user->Diamonds = 1;
    EXPECT_EQ(Act(tablet, [](SavePlayer& s) { s.TryToUpdateUserData(); }), "DataSaveSuccess");
    EXPECT_EQ(Act(phone, Login("kai@example.com", "hunter22")), "DataLoadedSuccess");
    EXPECT_EQ(phone.user->Diamonds, 1);

    const auto rightPassword = phone.user->Password;
    // Deleting sends no typed password, so a wrong one is put into the record itself. The right
    // one is kept to repeat the request.
    phone.user->Password = Md5::EncryptData("hunter23");
    EXPECT_EQ(Act(phone, [](SavePlayer& s) { s.DeleteDataOnServer(); }), "UserOrPasswordWrong");
    EXPECT_TRUE(PasswordHash::IsHash(StoredPassword("kai@example.com")));
    phone.user->Password = rightPassword;
    EXPECT_EQ(Act(phone, [](SavePlayer& s) { s.DeleteDataOnServer(); }), "DataDeletedSuccess");
    EXPECT_TRUE(phone.user->Email == "" && phone.user->Password == "");
    EXPECT_EQ(StoredPassword("kai@example.com"), "<none>");
    // A deleted account gets the same answer as a wrong password.
    EXPECT_EQ(Act(tablet, Login("kai@example.com", "hunter22")), "UserOrPasswordWrong");

    // Each handled command is logged with its name, outcome and time.
    for (const char* line : {"CmdTryToCreateNewUser: created in ", "CmdTryToCreateNewUser: e-mail taken in ",
                             "CmdTryToUpdateUserData: saved in ", "CmdLoadData: loaded in ", "CmdLoadData: refused in ",
                             "CmdDeleteDataOnServer: refused in ", "CmdDeleteDataOnServer: deleted in "})
        EXPECT_NE(server->Texts().find(line), std::string::npos) << line;
}

TEST_F(SaveServerProcessTest, AnOlderAccountsPasswordIsAcceptedOnceAndThenHashed) {
    Device phone("Phone", port, savetest::FullPlayerRecord("Kai"), savetest::FullItemRecord());
    ASSERT_TRUE(Connected(phone));
    for (const char* email : {"old-cipher@example.com", "old-plain@example.com"}) {
        SCOPED_TRACE(email);
        // A failed login must not convert the stored password; the next check finds it still in
        // its old form.
        EXPECT_EQ(Act(phone, Login(email, "hunter23")), "UserOrPasswordWrong");
        EXPECT_FALSE(PasswordHash::IsHash(StoredPassword(email)));
        EXPECT_EQ(Act(phone, Login(email, "hunter22")), "DataLoadedSuccess");
        EXPECT_TRUE(phone.user->NickName == "Veteran");
        EXPECT_EQ(phone.user->Password.str(), Md5::EncryptData("hunter22"));
        // The hash is made over the encrypted password, not over the typed text, so Verify is
        // given the encrypted form.
        EXPECT_TRUE(PasswordHash::Verify(Md5::EncryptData("hunter22"), StoredPassword(email)));
        // The second login runs against the new hash, where the first ran against the old form.
        EXPECT_EQ(Act(phone, Login(email, "hunter22")), "DataLoadedSuccess");
    }
}

TEST(SaveServerStart, RefusesToStartWithoutAPassPhraseOrWithUnusableSettings) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* says;
    };
    // Each case breaks one setting: 1000 lies between the powers 512 and 1024, and 70000 is above
    // the highest port, 65535.
    const Case cases[] = {
        {"no pass phrase", {}, "no cipher pass phrase is set"},
        {"an empty pass phrase", {"--cipher-pass-phrase", ""}, "no cipher pass phrase is set"},
        {"a hash cost that is no power of two", {"--cipher-pass-phrase", kPhrase, "--password-hash-cost", "1000"},
         "power of two"},
        {"a port out of range", {"--cipher-pass-phrase", kPhrase, "--save-server-port", "70000"}, "SaveServerPort"},
        {"no failed password attempt allowed", {"--cipher-pass-phrase", kPhrase, "--password-failures-per-account", "0"},
         "failed password attempts allowed"},
        {"a check time that is no number", {"--cipher-pass-phrase", kPhrase, "--password-check-ms-per-frame", "soon"},
         "PasswordCheckMsPerFrame is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so no output or data of an earlier run can satisfy the
        // checks.
        engine::test::TempDir dir;
        savetest::SaveServerProcess p(CV_CINDERVAULT_BINARY, dir.Path());
        // Exit code 2 is a refusal by the program itself; an end by a signal would give 128 or
        // more.
        EXPECT_EQ(p.RunToEnd(c.args), 2);
        EXPECT_NE(p.Output().find(c.says), std::string::npos) << p.Output();
        EXPECT_EQ(p.Output().find(kPhrase), std::string::npos);
    }
}

TEST(SaveServerStart, HelpSaysThatTheSettingsFileIsThePlaceForAPassPhrase) {
    engine::test::TempDir dir;
    savetest::SaveServerProcess p(CV_CINDERVAULT_BINARY, dir.Path());
    EXPECT_EQ(p.RunToEnd({"--help"}), 0);
    const std::string out = p.Output();
    const auto option = out.find("--cipher-pass-phrase");
    ASSERT_NE(option, std::string::npos) << out;
    // The search starts at the option's position, so the warning has to come after the option's
    // name in the help text.
    EXPECT_NE(out.find("other users of this machine can read a value given on the command line; put it in the "
                       "settings file",
                       option),
              std::string::npos)
        << out;
    // A store that is not there cannot be checked.
    EXPECT_EQ(p.RunToEnd({"--check-store"}), 1);
    EXPECT_NE(p.Output().find("QzvUserData: cannot be checked: not found: there is no store file"), std::string::npos) << p.Output();
}

}  // namespace
