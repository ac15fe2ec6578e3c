#pragma once
// The player object of the save connection. On the player's device it is the account screen:
// create an account and upload the records, save again, restore the records on this device,
// delete the account. On the account save server it runs the four commands of the account save
// protocol against ManageSaveData. Every command goes from the owning client to the server and
// every answer is a target call back to it; every command is answered, a failure with a
// negative answer, so the loading panel never stays up while the connection lives.
//
// The screen's logic is headless: panels and buttons are scene objects shown and hidden (none
// set means that part of the screen is absent), labels and inputs are texts the interface draws
// and fills. The password never leaves the device or rests on it in the clear: the screen sends
// and keeps only its cipher text (Md5).

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Nullable.h"
#include "engine/net/LogLimiter.h"
#include "engine/net/NetworkBehaviour.h"
#include "game/data/saveserver/PasswordTurns.h"
#include "game/data/saveserver/UserOnServer.h"

// A label of the account screen: the text it shows. The interface draws Text and may follow
// its changes through OnChanged.
struct ScreenLabel {
    std::string Text;
    std::function<void(const std::string&)> OnChanged;

    void Set(std::string text);
};

// A text input of the account screen: what the player typed, kept up to date by the interface.
struct ScreenInput {
    std::string Text;
};

class SavePlayer : public engine::NetworkBehaviour {
public:
    static constexpr int kMinPasswordLength = 6;
    static constexpr const char* kNoAccountText = "___________";
    static constexpr const char* kNoSaveText = "__/__/__";

    // --- the screen, set up by the scene -------------------------------------------------
    engine::GameObject* CanvasGameObject = nullptr;
    engine::GameObject* LoadDataButton = nullptr;  // shown only without an account
    engine::GameObject* SaveButton = nullptr;      // hidden for a player without a nickname
    engine::GameObject* DeleteButton = nullptr;    // shown only with an account
    engine::GameObject* NewPlayerForm = nullptr;
    ScreenInput EmailInputField;
    ScreenInput PasswordInputField;
    ScreenInput RepeatPasswordInputField;
    engine::GameObject* LoadDataForm = nullptr;
    ScreenInput LoginEmailInputField;
    ScreenInput LoginPasswordInputField;
    ScreenLabel Nickname;
    ScreenLabel Email;
    ScreenLabel LastSave;
    // Answers this device has had from the server (load drivers and tests follow it).
    int AnswersReceived = 0;
    engine::GameObject* DirectSaveDataPanel = nullptr;
    engine::GameObject* ExistEmailPopUp = nullptr;
    engine::GameObject* PasswordNotMatch = nullptr;
    engine::GameObject* PasswordNeeds = nullptr;
    engine::GameObject* UserOrPasswordWrong = nullptr;  // every negative answer
    engine::GameObject* DataLoadedSuccess = nullptr;
    engine::GameObject* DataSaveSuccessFirstTime = nullptr;
    engine::GameObject* DataSaveSuccess = nullptr;
    engine::GameObject* DataDeletedSuccess = nullptr;
    engine::GameObject* LoadingPanel = nullptr;

    // --- screen operations (the buttons) -------------------------------------------------
    // RefreshData, then shows the screen.
    void CheckCurrentSaveState();
    // Labels and buttons from the installed player record.
    void RefreshData();
    // The confirmation of a save over the device's account, or the creation form without one.
    void SaveData();
    // Checks the typed passwords and sends the creation with the snapshot of the records.
    void TryToCreateNewUser();
    // With an account on the device: uploads the snapshot of the records over it.
    void TryToUpdateUserData();
    // Asks for the account of the restore form's e-mail and password.
    void LoadData();
    // With an account on the device: deletes it on the server.
    void DeleteDataOnServer();
    // Closes this client's connection to the save server.
    void Disconnect();
    // The snapshot of the installed records for an upload; null when none are installed.
    static std::shared_ptr<UserOnServer> GetDataToSaveOnDb();
    // Restores the records from an account document, then refreshes the screen.
    void SaveUserDataOnDevice(const UserOnServer& dataUserOnServer);
    // The device has an account: the record's e-mail, white space trimmed, is not empty.
    static bool HasAccountOnDevice();

    // --- remote calls ---------------------------------------------------------------------
    void CmdTryToCreateNewUser(engine::String email, engine::String password,
                               std::shared_ptr<UserOnServer> dataUserOnServer);
    void CmdTryToUpdateUserData(engine::String email, engine::String password,
                                std::shared_ptr<UserOnServer> userOnServer);
    void CmdLoadData(engine::String email, engine::String password);
    void CmdDeleteDataOnServer(engine::String email, engine::String password);
    void TargetExistEmail();
    void TargetNewUserSaveOnBd(engine::String email, engine::String password);
    void TargetUserSaveOnBd(bool success);
    void TargetLoadUserSaveOnBd(bool success);
    void TargetSaveUserDataOnDeviceFromServer(std::shared_ptr<UserOnServer> userOnServer);
    void TargetDeleteUserOnBd(bool success);

    static void RegisterCalls(engine::CallTable<SavePlayer>& t);

public:
    void Awake() override;
    void Start() override;

private:
    enum class Creation { Created, EmailTaken, Failed };

    // Server-side steps; without a running server each logs a warning and does nothing.
    std::optional<bool> CheckEmail(const std::string& email);
    Creation CreateNewUser(const engine::String& email, const engine::String& password, UserOnServer dataUserOnServer);
    bool UpdateUserData(const std::string& email, const std::string& password, const UserOnServer& userOnServer,
                        PasswordTurns::Outcome& check);
    using Clock = std::chrono::steady_clock;
    // Sends an answer once what the command did is stored (see ManageSaveData::AfterCommit);
    // `stored` is false when the store could not keep it. The answer gives the outcome's name,
    // which is logged with the command's name and its time since `started`.
    // An answer that gives no name is not logged.
    void AnswerWhenStored(const char* command, Clock::time_point started,
                          std::function<const char*(SavePlayer& player, bool stored)> answer);
    std::optional<engine::net::LogLimiter> commandLog_;
    std::shared_ptr<UserOnServer> GetUserDataOnServer(const std::string& email, const std::string& password,
                                                      PasswordTurns::Outcome& check);
    bool DeleteUserData(const std::string& email, const std::string& password, PasswordTurns::Outcome& check);
    // Queues the command's steps for their turn at the store's password work; `refuse` answers
    // the command's failure when it is refused without its turn. Without an open store the
    // steps run at once.
    void WaitForTurn(const char* command, Clock::time_point started, std::string email, bool checksPassword,
                     std::function<void(SavePlayer&, bool)> refuse, std::function<PasswordTurns::Outcome()> steps);

    engine::Routine ShowScreenWhenStarted();
};
