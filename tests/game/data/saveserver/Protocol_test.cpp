// The save protocol and the account screen, with the server and one device in this process.

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/TestWorld.h"
#include "engine/docdb/TypedCollection.h"
#include "engine/io/Paths.h"
#include "engine/net/MemoryTransport.h"
#include "engine/net/NetworkManager.h"
#include "game/data/accounts/Md5.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/IOData.h"
#include "game/data/saveserver/SaveScene.h"
#include "tests/engine/io/TempDir.h"
#include "tests/game/data/saveserver/FullRecord.h"
#include "tests/game/data/saveserver/MemorySaveServer.h"

namespace {

using engine::GameObject;

// Runs the save protocol end to end in one process: a test acts on the device's account screen,
// frames of the shared world carry the command to the server and the answer back, and the outcome
// is read from the panels, the device's records and file, and the server's store. The loading
// panel marks the wait for an answer. Cases hide the panels they have checked, so that a later
// case is not judged by an earlier result. Data path, records and password key belong to the
// process, so only one fixture may live at a time.
class SaveProtocolTest : public ::testing::Test {
protected:
    SaveProtocolTest() {
        Md5::SetKey("TESTPHRASE0123456789XYZ");
        engine::Paths::SetPersistentDataPath(deviceDir.Path());
        DataStore::Clear();
        RegisterSavePlayerTemplate(BuildPlainAccountScreen);

        // This helper is gone at the end of the constructor, but the components it points to
        // belong to the world's object, so copying the two pointers is enough.
        savetest::MemorySaveServer made(world.Create("SaveServer"), serverDir.Path());
        server = made.Manager;
        store = made.Store;

        GameObject& c = world.Create("Device");
        // The server was set up with port 0, so the port to join is asked of it once it has
        // started.
        c.AddComponent<engine::MemoryTransport>().Port = server->ServerPort();
        client = &c.AddComponent<engine::NetworkManager>();
        client->PlayerTemplate = std::string(SavePlayerTemplate);
        client->StartClient();
        EXPECT_TRUE(PumpUntil([&] { return client->Client() && client->Client()->LocalPlayer(); }));
        screen = client->Client()->LocalPlayer()->gameObject().GetComponent<SavePlayer>();

        DataStore::DataUser = std::make_shared<DataUser>(savetest::FullPlayerRecord());
        DataStore::ItemData = std::make_shared<ItemData>(savetest::FullItemRecord());
    }
    ~SaveProtocolTest() override {
        DataStore::Clear();
        engine::Paths::SetPersistentDataPath("");
        Md5::ClearKey();
    }

    // The condition is tested before each frame and again after the last: one already met costs no
    // frame, and one met by the final frame still counts. It can run more than once after it is
    // met, so it must have no side effects.
    bool PumpUntil(const std::function<bool()>& done, int frames = 120) {
        for (int i = 0; i < frames && !done(); ++i) world.Frame();
        return done();
    }
    // Frames until the loading panel goes; false when it stays.
    bool Answered() { return PumpUntil([&] { return !Shown(screen->LoadingPanel); }); }
    static bool Shown(GameObject* g) { return g && g->ActiveSelf(); }

    void TypeNewAccount(const std::string& email, const std::string& password, const std::string& repeat) {
        screen->EmailInputField.Text = email;
        screen->PasswordInputField.Text = password;
        screen->RepeatPasswordInputField.Text = repeat;
    }
    // An account made through the screen, as the device knows it afterwards.
    void CreateAccount(const std::string& email = "kai@example.com") {
        TypeNewAccount(email, "hunter22", "hunter22");
        screen->TryToCreateNewUser();
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(Answered());
        ASSERT_TRUE(Shown(screen->DataSaveSuccessFirstTime));
        screen->DataSaveSuccessFirstTime->SetActive(false);
    }
    std::optional<UserOnServer> OnServer(const std::string& email) {
        auto found = store->GetUserOnServerByEmail(email);
        // The lookup has two layers, the store's success and the account itself. A failed store
        // and a missing account both come out as nullopt, so the store must be open for nullopt to
        // mean that there is no account.
        return found ? *found : std::nullopt;
    }

public:
    // Members are destroyed in reverse order, so the world, with the server's store, goes before
    // the folders. They are public because the case callbacks reach them through a
    // SaveProtocolTest reference, where a derived test has no protected access.
    engine::test::TempDir serverDir, deviceDir;
    engine::test::World world;
    engine::NetworkManager* server = nullptr;
    engine::NetworkManager* client = nullptr;
    ManageSaveData* store = nullptr;
    SavePlayer* screen = nullptr;
};

struct ScreenCase {
    const char* name;
    const char* nick;
    const char* email;  // nullptr: no e-mail value at all
    bool records = true;
    const char* nicknameLabel;
    const char* emailLabel;
    const char* lastSaveLabel;
    bool loadButton, deleteButton, saveButton;
};

TEST_F(SaveProtocolTest, TheScreenShowsTheAccountOfTheDevice) {
    // Only the last row counts as having an account: an empty, blank or null e-mail and missing
    // records all give the placeholders. The save button goes only when the nickname is blank.
    const ScreenCase cases[] = {
        {"no account", "Kai", "", true, "___________", "___________", "__/__/__", true, false, true},
        {"a blank e-mail", "Kai", "  \t", true, "___________", "___________", "__/__/__", true, false, true},
        {"no e-mail value", "Kai", nullptr, true, "___________", "___________", "__/__/__", true, false, true},
        {"no records at all", "Kai", "", false, "___________", "___________", "__/__/__", true, false, true},
        {"no nickname yet", " ", "", true, "___________", "___________", "__/__/__", true, false, false},
        {"an account", "Kai", "kai@example.com", true, "Kai", "kai@example.com", "07/03/2024  14:05", false, true,
         true},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto user = std::make_shared<DataUser>(savetest::FullPlayerRecord(c.nick));
        user->Email = c.email;
        // Set on the user in every case, so the placeholder date shows that the label follows the
        // account and not the date.
        user->LastDateSave = savetest::At(3, 14, 5, 9);
        DataStore::DataUser = c.records ? user : nullptr;
        screen->SaveButton->SetActive(true);
        screen->CheckCurrentSaveState();
        EXPECT_TRUE(Shown(screen->CanvasGameObject));
        EXPECT_EQ(screen->Nickname.Text, c.nicknameLabel);
        EXPECT_EQ(screen->Email.Text, c.emailLabel);
        EXPECT_EQ(screen->LastSave.Text, c.lastSaveLabel);
        EXPECT_EQ(Shown(screen->LoadDataButton), c.loadButton);
        EXPECT_EQ(Shown(screen->DeleteButton), c.deleteButton);
        EXPECT_EQ(Shown(screen->SaveButton), c.saveButton);
        // SaveData opens the form for a new account unless the device has one. The delete button's
        // flag stands for having one here, as the two go together.
        screen->SaveData();
        EXPECT_EQ(Shown(screen->DirectSaveDataPanel), c.deleteButton);
        EXPECT_EQ(Shown(screen->NewPlayerForm), !c.deleteButton);
        screen->DirectSaveDataPanel->SetActive(false);
        screen->NewPlayerForm->SetActive(false);
    }
}

TEST_F(SaveProtocolTest, TheScreenDoesNotOpenByItselfInTheServersProcess) {
    world.Advance(1.f);
    EXPECT_FALSE(Shown(screen->CanvasGameObject));
}

TEST_F(SaveProtocolTest, WithoutAnAccountOnTheDeviceSavingAndDeletingSendNothing) {
    // FullPlayerRecord sets no e-mail. No frame runs before the check, so a loading panel raised
    // by either call would still be up.
    screen->TryToUpdateUserData();
    screen->DeleteDataOnServer();
    EXPECT_FALSE(Shown(screen->LoadingPanel));
}

TEST_F(SaveProtocolTest, TheDeviceCanLeaveTheSaveServer) {
    screen->Disconnect();
    EXPECT_TRUE(PumpUntil([&] { return server->ConnectionCount() == 0; }));
    EXPECT_FALSE(client->IsClientConnected());
}

struct PasswordCase {
    const char* name;
    const char* password;
    const char* repeat;
    GameObject* SavePlayer::*panel;  // what the device shows; nothing is sent unless it is the loading panel
};

TEST_F(SaveProtocolTest, TheDeviceChecksThePasswordBeforeSendingAnything) {
    // At least six characters are needed, counted as characters: five ñ are ten UTF-8 bytes and
    // still too short. The accepted row comes last because it creates the account whose absence
    // the other rows check.
    const PasswordCase cases[] = {
        {"empty", "", "", &SavePlayer::PasswordNeeds},
        {"five characters", "12345", "12345", &SavePlayer::PasswordNeeds},
        {"five characters in ten bytes", "ñññññ", "ñññññ", &SavePlayer::PasswordNeeds},
        {"a different repetition", "123456", "123457", &SavePlayer::PasswordNotMatch},
        {"a repetition in another case", "abcdef", "ABCDEF", &SavePlayer::PasswordNotMatch},
        {"six characters", "123456", "123456", &SavePlayer::LoadingPanel},
    };
    for (const PasswordCase& c : cases) {
        SCOPED_TRACE(c.name);
        TypeNewAccount("Kai@Example.COM", c.password, c.repeat);
        screen->TryToCreateNewUser();
        EXPECT_TRUE(Shown(screen->*c.panel));
        const bool sent = c.panel == &SavePlayer::LoadingPanel;
        // A refused password never raises the loading panel, so this returns at once; for the
        // password that is sent it waits for the answer.
        EXPECT_TRUE(Answered());
        EXPECT_EQ(OnServer("kai@example.com").has_value(), sent);
        EXPECT_EQ(DataStore::DataUser->Email == "kai@example.com", sent);
        (screen->*c.panel)->SetActive(false);
    }
    EXPECT_EQ(DataStore::DataUser->Password.str(), Md5::EncryptData("123456"));
    EXPECT_TRUE(Shown(screen->DataSaveSuccessFirstTime));
    EXPECT_EQ(IOData::Load<DataUser>(DataStore::name_file)->Email.str(), "kai@example.com");
}

// One failing command: prepare spoils the store or the records, send issues the command, and panel
// is a pointer to member, so a row can name the expected panel before any SavePlayer is at hand.
struct AnswerCase {
    const char* name;
    std::function<void(SaveProtocolTest&)> prepare;
    std::function<void(SavePlayer&)> send;
    GameObject* SavePlayer::*panel;
};

// Every command is answered, failures included, so the loading panel never stays up; nothing on
// the device changes on a negative answer.
TEST_F(SaveProtocolTest, EveryCommandIsAnsweredAndAFailureChangesNothing) {
    auto closeStore = [](SaveProtocolTest& t) { t.store->Close(); };
    auto wrongPassword = [](SaveProtocolTest&) { DataStore::DataUser->Password = Md5::EncryptData("not-it"); };
    auto upload = [](SavePlayer& s) { s.TryToUpdateUserData(); };
    auto restore = [](SavePlayer& s) {
        s.LoginEmailInputField.Text = "kai@example.com";
        s.LoginPasswordInputField.Text = "hunter22";
        s.LoadData();
    };
    auto remove = [](SavePlayer& s) { s.DeleteDataOnServer(); };
    auto createAgain = [](SavePlayer& s) {
        s.EmailInputField.Text = s.PasswordInputField.Text = s.RepeatPasswordInputField.Text = "";
        s.PasswordInputField.Text = s.RepeatPasswordInputField.Text = "hunter22";
        s.EmailInputField.Text = "KAI@example.com";
        s.TryToCreateNewUser();
    };
    auto badSavedDate = [](SaveProtocolTest& t) {
        auto account = *t.store->GetUserOnServerByEmail("kai@example.com");
        account->LastSavedTime = "yesterday";
        // Writes through a second handle on the server's folder, past the server's own store
        // object. The bad date stays for the rows after this one, which are deletions that fail
        // for other reasons.
        auto s = engine::docdb::OpenStore(t.serverDir.Path(), "QzvUserData");
        engine::docdb::TypedCollection<UserOnServer> users(*(*s)->GetCollection("GameUsers"));
        ASSERT_TRUE(users.FindOneAndReplace(engine::docdb::Filter::ById(account->Id), *account));
    };
    // Only an e-mail already in use has a panel of its own; a wrong password, a closed store and a
    // missing snapshot all look the same to the player.
    const AnswerCase cases[] = {
        {"the e-mail has an account", [](SaveProtocolTest&) {}, createAgain, &SavePlayer::ExistEmailPopUp},
        {"creation while the store fails", closeStore, createAgain, &SavePlayer::UserOrPasswordWrong},
        {"creation without a snapshot", [](SaveProtocolTest&) {},
         [](SavePlayer& s) { s.CmdTryToCreateNewUser("ann@example.com", Md5::EncryptData("hunter22"), nullptr); },
         &SavePlayer::UserOrPasswordWrong},
        {"upload with a wrong password", wrongPassword, upload, &SavePlayer::UserOrPasswordWrong},
        {"upload while the store fails", closeStore, upload, &SavePlayer::UserOrPasswordWrong},
        {"upload without a snapshot", [](SaveProtocolTest&) {},
         [](SavePlayer& s) { s.CmdTryToUpdateUserData("kai@example.com", DataStore::DataUser->Password, nullptr); },
         &SavePlayer::UserOrPasswordWrong},
        {"restore with a wrong password", [](SaveProtocolTest&) {},
         [](SavePlayer& s) {
             s.LoginEmailInputField.Text = "kai@example.com";
             s.LoginPasswordInputField.Text = "hunter23";
             s.LoadData();
         },
         &SavePlayer::UserOrPasswordWrong},
        {"restore while the store fails", closeStore, restore, &SavePlayer::UserOrPasswordWrong},
        {"restore of an unreadable document", badSavedDate, restore, &SavePlayer::UserOrPasswordWrong},
        {"deletion with a wrong password", wrongPassword, remove, &SavePlayer::UserOrPasswordWrong},
        {"deletion while the store fails", closeStore, remove, &SavePlayer::UserOrPasswordWrong},
    };
    CreateAccount();
    const DataUser device = *DataStore::DataUser;
    const std::optional<UserOnServer> account = OnServer("kai@example.com");
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare(*this);
        c.send(*screen);
        // Rows that call a Cmd method directly skip the screen's own steps, so the panel is raised
        // here; if it were down, Answered would return before any frame had run. No frame has
        // passed since sending, so this cannot cover up an answer.
        screen->LoadingPanel->SetActive(true);
        EXPECT_TRUE(Answered());
        EXPECT_TRUE(Shown(screen->*c.panel));
        (screen->*c.panel)->SetActive(false);
        std::string error;
        // Rows that close the store leave it shut, and both the checks below and the next row need
        // it open.
        if (!store->IsOpen()) {
            EXPECT_TRUE(store->Open(error)) << error;
        }
        // Undoes a wrong password that prepare put in memory. The record is copied anew for each
        // row, so no row can spoil the reference; the next line compares the file with it.
        DataStore::DataUser = std::make_shared<DataUser>(device);
        EXPECT_EQ(*IOData::Load<DataUser>(DataStore::name_file), device);
        auto now = OnServer("kai@example.com");
        ASSERT_TRUE(now);
        now->LastSavedTime = account->LastSavedTime;
        EXPECT_EQ(now->DataUserOnDb, account->DataUserOnDb);
        EXPECT_FALSE(OnServer("ann@example.com"));
    }
}

}  // namespace
