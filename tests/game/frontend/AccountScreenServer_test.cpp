// The account screen of the "AccountSave" scene clicked by path against the built game run as the
// account save server on a loopback port, with its own data folder: an account made and uploaded
// from one data folder, saved again through the confirmation, a wrong password refused and the
// account restored into a second data folder. What the player typed reaches neither the server's
// output nor its disk in the clear.
#include "tests/game/frontend/FrontendKit.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/io/Settings.h"
#include "game/data/accounts/Md5.h"
#include "game/data/records/IOData.h"
#include "game/frontend/AccountScreen.h"
#include "game/frontend/FrontendScenes.h"
#include "tests/game/data/saveserver/FullRecord.h"
#include "tests/game/data/saveserver/SaveDevice.h"
#include "tests/game/data/saveserver/SaveServerProcess.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;

constexpr const char* kPhrase = "SCREENPHRASE0123456789XY";
constexpr const char* kPassword = "ember-gate-77";

class AccountScreenOnSaveServer : public frontendtest::Client {
protected:
    AccountScreenOnSaveServer() {
        engine::Application::SetBatchMode(false);  // a device: it connects and never serves
        Md5::SetKey(kPhrase);
        port = savetest::FreeUdpPort();
        EXPECT_TRUE(server.Launch({"--cipher-pass-phrase", kPhrase, "--save-server-port", std::to_string(port)}));
        EXPECT_TRUE(server.WaitUntilListening()) << server.Output();
        engine::Settings::ResetForTesting();
        engine::Settings::Declare("SaveServerAddress", "127.0.0.1", "address of the account save server");
        engine::Settings::Declare("SaveServerPort", std::to_string(port), "port of the account save server");
        engine::SceneManager::Register(AccountScreen::SceneName, AccountScreen::BuildScene);
        engine::SceneManager::Register(FrontendScenes::MainMenu,
                                       [](engine::Scene&) { engine::Runtime::Get().CreateObject("MenuStandIn"); });
    }
    ~AccountScreenOnSaveServer() override {
        server.Kill();
        engine::Settings::ResetForTesting();
        Md5::ClearKey();
    }

    // Frames of this process until `done`, so the server's answers arrive; false after `seconds`.
    static bool PumpUntil(const std::function<bool()>& done, double seconds = 20) { return savetest::Pump(done, seconds); }
    static bool Shown(const std::string& path) {
        GameObject* g = frontendtest::At(path);
        return g && g->ActiveInHierarchy();
    }
    // The save scene opened on this data folder; the screen comes by itself once connected.
    void OpenScreen() {
        engine::SceneManager::LoadScene(AccountScreen::SceneName);
        ASSERT_TRUE(PumpUntil([] { return Shown("AccountScreen"); }))
            << "the screen never showed; the server:\n" << server.Output();
        // The server's own connection has a player object too: it comes without a screen.
        int screens = 0;
        for (GameObject* g : engine::Runtime::Get().AllObjects())
            if (!g->Parent() && !g->IsDestroyQueued() && g->Name() == "AccountScreen") ++screens;
        EXPECT_EQ(screens, 1) << "one screen, the device's own";
    }
    // A click on the field, then the text typed on the keyboard.
    void Type(const std::string& path, const std::string& text) {
        Tap(path);
        engine::Input::AddText(text);
        w.Frame();
    }
    // Backspace pressed over the whole text of the focused field.
    void Erase(std::size_t characters) {
        for (std::size_t i = 0; i < characters; ++i) {
            engine::Input::SetKey(engine::Key::Backspace, true);
            w.Frame();
            engine::Input::SetKey(engine::Key::Backspace, false);
            w.Frame();
        }
    }
    // The loading panel while the server is asked, then the answer's pop-up, closed again.
    void ExpectAnswer(const std::string& popup) {
        EXPECT_TRUE(Shown("LoadingPanel")) << "the loading panel stands while the answer is awaited";
        ASSERT_TRUE(PumpUntil([] { return !Shown("LoadingPanel"); })) << "no answer came for " << popup;
        ASSERT_TRUE(Shown(popup)) << popup;
        Tap(popup + "/Panel/CloseButton");
        EXPECT_FALSE(Shown(popup));
    }
    // The whole of every file under `folder`.
    static std::string EveryFile(const std::string& folder) {
        std::string all;
        for (const auto& e : fs::recursive_directory_iterator(folder))
            if (e.is_regular_file()) {
                std::ifstream in(e.path(), std::ios::binary);
                std::stringstream s;
                s << in.rdbuf();
                all += s.str();
            }
        return all;
    }

    engine::test::TempDir serverDir;
    std::uint16_t port = 0;
    savetest::SaveServerProcess server{CV_CINDERVAULT_BINARY, serverDir.Path()};
};

TEST_F(AccountScreenOnSaveServer, AnAccountMadeInOneDataFolderIsRestoredIntoAnother) {
    *DataStore::DataUser = savetest::FullPlayerRecord("Kai");
    *DataStore::ItemData = savetest::FullItemRecord();
    OpenScreen();
    EXPECT_EQ(TextAt("AccountScreen/Account/Email"), "___________");

    // Made and uploaded.
    Tap("AccountScreen/Account/SaveButton");
    ASSERT_TRUE(Shown("NewPlayerForm"));
    Type("NewPlayerForm/Panel/EmailInput", "Kai@Example.com");
    Type("NewPlayerForm/Panel/PasswordInput", kPassword);
    Type("NewPlayerForm/Panel/RepeatPasswordInput", kPassword);
    Tap("NewPlayerForm/Panel/CreateButton");
    ExpectAnswer("DataSaveSuccessFirstTime");
    EXPECT_FALSE(Shown("NewPlayerForm"));
    EXPECT_EQ(DataStore::DataUser->Email.str(), "kai@example.com");

    // Played on, then saved again through the confirmation.
    DataStore::DataUser->Coins = 4242;
    Tap("AccountScreen/Account/SaveButton");
    ASSERT_TRUE(Shown("DirectSaveDataPanel"));
    Tap("DirectSaveDataPanel/Panel/ConfirmButton");
    ExpectAnswer("DataSaveSuccess");
    EXPECT_EQ(TextAt("AccountScreen/Account/Nickname"), "Kai");
    EXPECT_EQ(TextAt("AccountScreen/Account/Email"), "kai@example.com");
    EXPECT_NE(TextAt("AccountScreen/Account/LastSave"), "__/__/__");
    Tap("AccountScreen/Account/BackButton");
    ASSERT_TRUE(PumpUntil([] { return ActiveScene() == FrontendScenes::MainMenu; }));
    EXPECT_EQ(At("AccountScreen"), nullptr) << "the screen goes with its connection";

    // A second data folder with a newcomer's records.
    engine::test::TempDir second;
    engine::Paths::SetPersistentDataPath(second.Path());
    DataStore::DataUser = std::make_shared<DataUser>(savetest::FullPlayerRecord("Newcomer"));
    DataStore::ItemData = std::make_shared<ItemData>(savetest::FullItemRecord());
    OpenScreen();
    EXPECT_EQ(TextAt("AccountScreen/Account/Email"), "___________");
    Tap("AccountScreen/Account/LoadDataButton");
    ASSERT_TRUE(Shown("LoadDataForm"));
    Type("LoadDataForm/Panel/EmailInput", "kai@example.com");
    Type("LoadDataForm/Panel/PasswordInput", "ember-gate-78");
    Tap("LoadDataForm/Panel/RestoreButton");
    ExpectAnswer("UserOrPasswordWrong");
    EXPECT_TRUE(Shown("LoadDataForm")) << "the form stays for another try";
    EXPECT_EQ(DataStore::DataUser->NickName.str(), "Newcomer");
    EXPECT_FALSE(IOData::ExistSaved(DataStore::name_file)) << "a refusal writes nothing";

    Tap("LoadDataForm/Panel/PasswordInput");
    Erase(std::string("ember-gate-78").size());
    Type("LoadDataForm/Panel/PasswordInput", kPassword);
    Tap("LoadDataForm/Panel/RestoreButton");
    ExpectAnswer("DataLoadedSuccess");
    EXPECT_FALSE(Shown("LoadDataForm"));
    EXPECT_EQ(TextAt("AccountScreen/Account/Nickname"), "Kai");
    EXPECT_EQ(TextAt("AccountScreen/Account/Email"), "kai@example.com");
    EXPECT_TRUE(Shown("AccountScreen/Account/DeleteButton"));
    const auto onDisk = IOData::Load<DataUser>(DataStore::name_file);
    ASSERT_TRUE(onDisk) << "the restored records are kept in the second data folder";
    EXPECT_EQ(onDisk->NickName.str(), "Kai");
    EXPECT_EQ(onDisk->Coins, 4242) << "the second upload is what came back";
    EXPECT_EQ(onDisk->Email.str(), "kai@example.com");

    EXPECT_EQ(server.Stop(), 0) << server.Output();
    const std::string output = server.Output(), disk = EveryFile(serverDir.Path());
    for (const std::string& secret : {std::string(kPassword), std::string("ember-gate-78"), Md5::EncryptData(kPassword)}) {
        EXPECT_EQ(output.find(secret), std::string::npos) << "the server's output holds " << secret;
        EXPECT_EQ(disk.find(secret), std::string::npos) << "the server's folder holds " << secret;
    }
    for (const char* line : {"CmdTryToCreateNewUser: created in ", "CmdTryToUpdateUserData: saved in ",
                             "CmdLoadData: refused in ", "CmdLoadData: loaded in "})
        EXPECT_NE(server.Texts().find(line), std::string::npos) << line;
}

}  // namespace
