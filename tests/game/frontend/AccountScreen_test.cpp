// The drawn account screen clicked by path against a save server in this process: the creation
// form with its refusals, a save over the account, the restore form with a wrong and a right
// password, and the loading panel while an answer is awaited.
#include "tests/game/frontend/FrontendKit.h"

#include <functional>

#include "engine/io/Preferences.h"
#include "engine/io/Settings.h"
#include "engine/net/MemoryTransport.h"
#include "engine/net/NetworkManager.h"
#include "engine/ui/InputField.h"
#include "game/data/accounts/Md5.h"
#include "game/data/saveserver/SaveScene.h"
#include "game/frontend/AccountScreen.h"
#include "game/frontend/FrontendScenes.h"
#include "game/frontend/Pings.h"
#include "game/net/connect/ConnectionSettings.h"
#include "tests/game/data/saveserver/FullRecord.h"
#include "tests/game/data/saveserver/MemorySaveServer.h"

namespace {

using engine::GameObject;

// Runs a save server and a device's client in one process and one world, so each `w.Frame()` moves
// both sides on and an answer arrives only while frames are pumped. The constructor prepares the
// shared key, player template and records, then starts the server and connects. Tests tap and type
// by object path, wait for the answer's pop-up, and compare the labels, the device's records in
// `DataStore` and the server's store.
class AccountScreenTest : public frontendtest::Client {
protected:
    AccountScreenTest() {
        Md5::SetKey("TESTPHRASE0123456789XYZ");
        RegisterSavePlayerTemplate(AccountScreen::Dress);
        // `DataStore` is shared by the whole process, so both records are made anew and nothing an
        // earlier test changed carries over.
        DataStore::DataUser = std::make_shared<DataUser>(savetest::FullPlayerRecord("Kai"));
        DataStore::ItemData = std::make_shared<ItemData>(savetest::FullItemRecord());

        savetest::MemorySaveServer made(w.Create("SaveServer"), serverDir.Path());
        server = made.Manager;
        store = made.Store;
        // A failed ASSERT inside ends only `Connect`, but gtest counts it as a fatal failure of
        // the constructor and skips the test body.
        Connect();
    }
    ~AccountScreenTest() override { Md5::ClearKey(); }

    // A device's connection: its player object starts and draws the screen.
    void Connect() {
        // Each call makes a new device object and overwrites `client`, so stop the earlier client
        // before calling again.
        GameObject& c = w.Create("Device");
        c.AddComponent<engine::MemoryTransport>().Port = server->ServerPort();
        client = &c.AddComponent<engine::NetworkManager>();
        client->PlayerTemplate = std::string(SavePlayerTemplate);
        client->StartClient();
        // The order of the conditions guards the pointers: there is no local player to ask for
        // until `Client()` exists. `At` also finds a hidden screen, so this waits for it to exist,
        // not to show.
        ASSERT_TRUE(PumpUntil([&] { return client->Client() && client->Client()->LocalPlayer() && At("AccountScreen"); }));
        // A device shows the screen by itself; a process that is also the server leaves it to us.
        client->Client()->LocalPlayer()->gameObject().GetComponent<SavePlayer>()->CheckCurrentSaveState();
        ASSERT_TRUE(Shown("AccountScreen"));
    }
    // The condition is tested before each frame and once after the last, so one that already holds
    // costs no frame. `done` runs more than once and must have no side effects.
    bool PumpUntil(const std::function<bool()>& done, int frames = 120) {
        for (int i = 0; i < frames && !done(); ++i) w.Frame();
        return done();
    }
    // False for a hidden object and for a missing one alike; a test that needs the object gone
    // compares `At` with nullptr.
    static bool Shown(const std::string& path) {
        GameObject* g = frontendtest::At(path);
        return g && g->ActiveInHierarchy();
    }
    // What the player types into the field at `path`, over what it held.
    void Type(const std::string& path, const std::string& text) {
        Tap(path);
        auto* field = At(path)->GetComponent<engine::ui::InputField>();
        // Without clearing, a second entry would join the first: "hunt5" followed by "hunter22"
        // would read "hunt5hunter22".
        field->SetText("");
        field->TypeText(text);
    }
    // The answer's pop-up after the loading panel went; closed again.
    void ExpectAnswer(const std::string& popup) {
        // Call this straight after the tap that sends the request: once further frames run, the
        // answer may already have hidden the panel.
        EXPECT_TRUE(Shown("LoadingPanel")) << "the loading panel stands while the answer is awaited";
        ASSERT_TRUE(PumpUntil([&] { return !Shown("LoadingPanel"); }));
        ASSERT_TRUE(Shown(popup)) << popup;
        Tap(popup + "/Panel/CloseButton");
        EXPECT_FALSE(Shown(popup));
    }
    void CreateAccount(const std::string& email, const std::string& password) {
        Tap("AccountScreen/Account/SaveButton");
        ASSERT_TRUE(Shown("NewPlayerForm"));
        Type("NewPlayerForm/Panel/EmailInput", email);
        Type("NewPlayerForm/Panel/PasswordInput", password);
        Type("NewPlayerForm/Panel/RepeatPasswordInput", password);
        Tap("NewPlayerForm/Panel/CreateButton");
        ExpectAnswer("DataSaveSuccessFirstTime");
        EXPECT_FALSE(Shown("NewPlayerForm"));
    }
    // Every text drawn by the screen and its pop-ups.
    static bool AnyTextHolds(const std::string& secret) {
        // Hidden objects are searched too, so the fields of a closed form count. An empty `secret`
        // would match any text.
        for (GameObject* g : engine::Runtime::Get().AllObjects())
            if (auto* t = g->GetComponent<engine::ui::Text>(); t && t->GetText().find(secret) != std::string::npos)
                return true;
        return false;
    }

    engine::test::TempDir serverDir;
    // These pointers own nothing. `store` lets a test look at the server's accounts directly,
    // without going through the screen.
    engine::NetworkManager* server = nullptr;
    engine::NetworkManager* client = nullptr;
    ManageSaveData* store = nullptr;
};

TEST_F(AccountScreenTest, TheCreationFormRefusesBadPasswordsThenCreatesAndSavesAgain) {
    // The local record is already named "Kai", yet the labels stay blank because no account has
    // been saved.
    EXPECT_EQ(TextAt("AccountScreen/Account/Nickname"), "___________");
    EXPECT_EQ(TextAt("AccountScreen/Account/Email"), "___________");
    EXPECT_EQ(TextAt("AccountScreen/Account/LastSave"), "__/__/__");
    // The two buttons trade places: loading is offered without an account, deleting once there is
    // one.
    EXPECT_TRUE(Shown("AccountScreen/Account/LoadDataButton"));
    EXPECT_FALSE(Shown("AccountScreen/Account/DeleteButton"));

    Tap("AccountScreen/Account/SaveButton");
    ASSERT_TRUE(Shown("NewPlayerForm"));
    Type("NewPlayerForm/Panel/EmailInput", "Kai@Example.com");
    struct Refusal {
        const char* password;
        const char* repeat;
        const char* popup;
    };
    // Each pair can fail for one reason only: "hunt5" is repeated correctly, so the password
    // itself is refused, while "hunter22" is accepted later, so only the differing repeat is at
    // fault.
    for (const Refusal& r : {Refusal{"hunt5", "hunt5", "PasswordNeeds"}, Refusal{"hunter22", "hunter23", "PasswordNotMatch"}}) {
        SCOPED_TRACE(r.popup);
        Type("NewPlayerForm/Panel/PasswordInput", r.password);
        Type("NewPlayerForm/Panel/RepeatPasswordInput", r.repeat);
        Tap("NewPlayerForm/Panel/CreateButton");
        EXPECT_TRUE(Shown(r.popup));
        EXPECT_FALSE(Shown("LoadingPanel")) << "nothing was sent";
        Tap(std::string(r.popup) + "/Panel/CloseButton");
        EXPECT_TRUE(Shown("NewPlayerForm"));
    }
    // Asks the server's side that no account came of the refused tries.
    EXPECT_FALSE(*store->ExistUserEmail("kai@example.com"));
    // `CreateAccount` opens the form itself through the save button, so it has to be closed first.
    Tap("NewPlayerForm/Panel/CloseButton");

    CreateAccount("Kai@Example.com", "hunter22");
    EXPECT_TRUE(*store->ExistUserEmail("kai@example.com"));
    // The save again goes through its confirmation and refreshes the labels.
    Tap("AccountScreen/Account/SaveButton");
    // With an account present, the same save button leads to the confirmation instead of the
    // creation form.
    ASSERT_TRUE(Shown("DirectSaveDataPanel"));
    Tap("DirectSaveDataPanel/Panel/ConfirmButton");
    EXPECT_FALSE(Shown("DirectSaveDataPanel"));
    ExpectAnswer("DataSaveSuccess");
    EXPECT_EQ(TextAt("AccountScreen/Account/Nickname"), "Kai");
    EXPECT_EQ(TextAt("AccountScreen/Account/Email"), "kai@example.com");
    EXPECT_NE(TextAt("AccountScreen/Account/LastSave"), "__/__/__");
    EXPECT_FALSE(Shown("AccountScreen/Account/LoadDataButton"));
    EXPECT_TRUE(Shown("AccountScreen/Account/DeleteButton"));
    EXPECT_FALSE(AnyTextHolds("hunter22")) << "a password is drawn only as its mask";
    // Only the difference from the typed text is checked, so the stored form may change without
    // breaking this.
    EXPECT_NE(DataStore::DataUser->Password.str(), "hunter22");
}

TEST_F(AccountScreenTest, TheRestoreFormShowsAWrongPasswordThenRestoresTheAccount) {
    CreateAccount("kai@example.com", "hunter22");
    // Another device: the same records without the account.
    DataStore::DataUser = std::make_shared<DataUser>(savetest::FullPlayerRecord("Newcomer"));
    // Only the client stops; the server keeps running and still holds the account to restore.
    client->StopClient();
    w.Frame();
    EXPECT_EQ(At("AccountScreen"), nullptr) << "the screen goes with its connection";
    Connect();
    EXPECT_EQ(TextAt("AccountScreen/Account/Email"), "___________");

    Tap("AccountScreen/Account/LoadDataButton");
    ASSERT_TRUE(Shown("LoadDataForm"));
    Type("LoadDataForm/Panel/EmailInput", "kai@example.com");
    // One character off the right password and equally long, so the refusal comes from comparing
    // it with the account, after a round trip to the server.
    Type("LoadDataForm/Panel/PasswordInput", "hunter21");
    Tap("LoadDataForm/Panel/RestoreButton");
    ExpectAnswer("UserOrPasswordWrong");
    EXPECT_TRUE(Shown("LoadDataForm")) << "the form stays for another try";
    EXPECT_EQ(DataStore::DataUser->NickName.str(), "Newcomer");

    // The address is not typed again: the form kept it after the refusal.
    Type("LoadDataForm/Panel/PasswordInput", "hunter22");
    Tap("LoadDataForm/Panel/RestoreButton");
    ExpectAnswer("DataLoadedSuccess");
    EXPECT_FALSE(Shown("LoadDataForm"));
    // The local record said "Newcomer" until now, so "Kai" can only have come from the server.
    EXPECT_EQ(DataStore::DataUser->NickName.str(), "Kai");
    EXPECT_EQ(TextAt("AccountScreen/Account/Nickname"), "Kai");
    EXPECT_EQ(TextAt("AccountScreen/Account/Email"), "kai@example.com");
    EXPECT_TRUE(Shown("AccountScreen/Account/DeleteButton"));
}

// Covers only the way from the main menu to the account scene, with no server or client. Settings,
// preferences and scenes are shared by the process, so they are reset around each test.
class AccountScreenWay : public frontendtest::Client {
protected:
    AccountScreenWay() {
        engine::Settings::ResetForTesting();
        ConnectionSettings::Declare();
        engine::Preferences::ResetForTesting();
        ShowPings::Install();
        engine::SceneManager::Register(FrontendScenes::MainMenu, FrontendScenes::BuildMainMenu);
        // The save scene without its connection: this process would be taken for the server.
        engine::SceneManager::Register(AccountScreen::SceneName, [](engine::Scene&) {
            engine::Runtime::Get().CreateObject("SaveScene");
        });
    }
    ~AccountScreenWay() override {
        engine::SceneManager::ResetForTests();
        engine::Settings::ResetForTesting();
        engine::Preferences::ResetForTesting();
    }
};

TEST_F(AccountScreenWay, TheSettingsScreenOpensTheAccountScene) {
    engine::SceneManager::LoadScene(FrontendScenes::MainMenu);
    w.Frames(2);
    Tap("MainMenu/Menu/SettingsButton");
    Tap("SettingsPopup/Panel/AccountButton");
    w.Advance(1.1f);
    EXPECT_EQ(ActiveScene(), AccountScreen::SceneName);
    // The scene's name alone would not show that its builder ran; the object it creates does.
    EXPECT_NE(At("SaveScene"), nullptr);
}

}  // namespace
