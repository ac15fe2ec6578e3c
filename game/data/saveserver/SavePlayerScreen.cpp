// The account screen on the player's device: its operations and the answers it reacts to.
#include <cctype>

#include "engine/core/Log.h"
#include "engine/io/Clock.h"
#include "engine/net/ClientWorld.h"
#include "engine/net/Network.h"
#include "game/data/accounts/Md5.h"
#include "game/data/records/DataStore.h"
#include "game/data/saveserver/AccountSnapshot.h"
#include "game/data/saveserver/SavePlayer.h"

namespace {

void Show(engine::GameObject* g) {
    if (g) g->SetActive(true);
}
void Hide(engine::GameObject* g) {
    if (g) g->SetActive(false);
}

// Two indices close in from both ends: " a " has b = 1 and e = 2, giving "a". For blank text b
// runs up to e and the result is empty, which the callers take as "not set". The casts matter
// because std::isspace is undefined for negative char values.
std::string Trimmed(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return std::string(s.substr(b, e - b));
}

std::string Lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Characters, not bytes: a UTF-8 continuation byte does not start one.
std::size_t CharacterCount(std::string_view s) {
    // The top two bits of a continuation byte are 10. "é" is C3 A9: C3 & C0 is C0 and counts, A9 &
    // C0 is 80 and does not, so the result is 1.
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// The device's short date, two spaces, and its short time.
std::string ShortDateAndTime(const engine::DateTime& t) {
    char text[32];
    // The month comes first and every part is zero-padded, as in "03/07/2024  09:05": 17
    // characters plus the terminator, within the 32 bytes. snprintf would cut a longer text
    // instead of overrunning the buffer.
    std::snprintf(text, sizeof text, "%02d/%02d/%04d  %02d:%02d", t.Month(), t.Day(), t.Year(), t.Hour(), t.Minute());
    return text;
}

engine::DateTime DeviceNow() { return engine::Clock::DeviceNow(); }

}  // namespace

void ScreenLabel::Set(std::string text) {
    // Stored before the callback runs, so a listener that reads the label already finds the new
    // text. The test below is needed because calling an empty std::function throws.
    Text = std::move(text);
    if (OnChanged) OnChanged(Text);
}

bool SavePlayer::HasAccountOnDevice() {
    const auto& user = DataStore::DataUser;
    return user && !Trimmed(user->Email.str()).empty();
}

void SavePlayer::Start() { StartCoroutine(ShowScreenWhenStarted()); }

engine::Routine SavePlayer::ShowScreenWhenStarted() {
    co_await engine::WaitForSeconds(0.5f);
    // Both conditions are read after the wait, so the state half a second after Start decides.
    // Other players' objects, and any process running a server, leave the screen closed.
    if (IsLocalPlayer() && !engine::NetworkServer::Active()) CheckCurrentSaveState();
}

void SavePlayer::CheckCurrentSaveState() {
    RefreshData();
    Show(CanvasGameObject);
}

void SavePlayer::RefreshData() {
    const auto& user = DataStore::DataUser;
    // Depends on the nickname alone and so comes before the account branch, which returns early.
    if (user && Trimmed(user->NickName.str()).empty()) Hide(SaveButton);
    // True only when a record is installed, so the branch may dereference user without testing it
    // again.
    if (HasAccountOnDevice()) {
        Nickname.Set(user->NickName.str());
        Email.Set(user->Email.str());
        LastSave.Set(ShortDateAndTime(user->LastDateSave));
        Hide(LoadDataButton);
        Show(DeleteButton);
        return;
    }
    Nickname.Set(kNoAccountText);
    Email.Set(kNoAccountText);
    LastSave.Set(kNoSaveText);
    Show(LoadDataButton);
    Hide(DeleteButton);
}

void SavePlayer::SaveData() {
    if (HasAccountOnDevice()) Show(DirectSaveDataPanel);
    else Show(NewPlayerForm);
}

std::shared_ptr<UserOnServer> SavePlayer::GetDataToSaveOnDb() {
    if (!DataStore::DataUser || !DataStore::ItemData) return nullptr;
    // The leading :: selects the free function. Without it the name would find this member, which
    // takes no arguments.
    return std::make_shared<UserOnServer>(::GetDataToSaveOnDb(*DataStore::DataUser, *DataStore::ItemData));
}

// The checks run in order of length, match and installed records, and the first that fails ends
// the attempt before anything is sent. Length counts characters: "ééé" is 6 bytes but 3
// characters, so it is refused.
void SavePlayer::TryToCreateNewUser() {
    if (CharacterCount(PasswordInputField.Text) < static_cast<std::size_t>(kMinPasswordLength)) {
        Show(PasswordNeeds);
        return;
    }
    if (PasswordInputField.Text != RepeatPasswordInputField.Text) {
        Show(PasswordNotMatch);
        return;
    }
    auto snapshot = GetDataToSaveOnDb();
    if (!snapshot) {
        engine::Log::Error("No player records are installed: there is nothing to save");
        return;
    }
    CmdTryToCreateNewUser(engine::String(Lowered(EmailInputField.Text)),
                          engine::String(Md5::EncryptData(PasswordInputField.Text)), snapshot);
    Show(LoadingPanel);
}

void SavePlayer::TryToUpdateUserData() {
    if (!HasAccountOnDevice()) return;
    auto snapshot = GetDataToSaveOnDb();
    if (!snapshot) return;
    // The record's password goes out as it is stored, already cipher text. Passing it through Md5
    // again would produce a different text.
    CmdTryToUpdateUserData(DataStore::DataUser->Email, DataStore::DataUser->Password, snapshot);
    Show(LoadingPanel);
}

void SavePlayer::LoadData() {
    // Prepares the e-mail and password exactly as TryToCreateNewUser does. The two must change
    // together, or the same typed credentials would no longer lead to the account they created.
    CmdLoadData(engine::String(Lowered(LoginEmailInputField.Text)),
                engine::String(Md5::EncryptData(LoginPasswordInputField.Text)));
    Show(LoadingPanel);
}

void SavePlayer::DeleteDataOnServer() {
    if (!HasAccountOnDevice()) return;
    CmdDeleteDataOnServer(DataStore::DataUser->Email, DataStore::DataUser->Password);
    Show(LoadingPanel);
}

void SavePlayer::Disconnect() {
    engine::NetworkIdentity* id = Identity();
    // A process that is also the server keeps its connection.
    if (id && id->Client() && !id->IsServer()) id->Client()->RequestDisconnect();
}

void SavePlayer::SaveUserDataOnDevice(const UserOnServer& dataUserOnServer) {
    DataStore::LoadDataFromServer(dataUserOnServer);
    RefreshData();
}

// --- answers -----------------------------------------------------------------------------------

void SavePlayer::TargetExistEmail() {
    // Each answer method serves both ends. When SendTarget returns true the call has been passed
    // on and the body must not run here; on the receiving device it returns false and the rest
    // executes.
    if (SendTarget(&SavePlayer::TargetExistEmail)) return;
    ++AnswersReceived;
    Hide(LoadingPanel);
    Show(ExistEmailPopUp);
}

void SavePlayer::TargetNewUserSaveOnBd(engine::String email, engine::String password) {
    if (SendTarget(&SavePlayer::TargetNewUserSaveOnBd, email, password)) return;
    ++AnswersReceived;
    Show(DataSaveSuccessFirstTime);
    // The device gains its account only here, once the server has answered; until then
    // HasAccountOnDevice stays as it was. All three fields are set before Save so that they are
    // stored together.
    if (auto& user = DataStore::DataUser) {
        user->Email = std::move(email);
        user->Password = std::move(password);
        user->LastDateSave = DeviceNow();
        DataStore::Save();
    }
    Hide(LoadingPanel);
    Hide(NewPlayerForm);
}

void SavePlayer::TargetUserSaveOnBd(bool success) {
    if (SendTarget(&SavePlayer::TargetUserSaveOnBd, success)) return;
    ++AnswersReceived;
    Hide(LoadingPanel);
    // A positive answer without an installed record also ends here, since there is nothing to
    // stamp with the save time.
    if (!success || !DataStore::DataUser) {
        Show(UserOrPasswordWrong);
        return;
    }
    // Set before Save and RefreshData, so both the stored record and the LastSave label carry the
    // new time.
    DataStore::DataUser->LastDateSave = DeviceNow();
    DataStore::Save();
    Show(DataSaveSuccess);
    RefreshData();
}

void SavePlayer::TargetLoadUserSaveOnBd(bool success) {
    if (SendTarget(&SavePlayer::TargetLoadUserSaveOnBd, success)) return;
    ++AnswersReceived;
    Hide(LoadingPanel);
    if (!success) {
        Show(UserOrPasswordWrong);
        return;
    }
    Show(DataLoadedSuccess);
    RefreshData();
}

void SavePlayer::TargetSaveUserDataOnDeviceFromServer(std::shared_ptr<UserOnServer> userOnServer) {
    if (SendTarget(&SavePlayer::TargetSaveUserDataOnDeviceFromServer, userOnServer)) return;
    ++AnswersReceived;
    // The null test must come first, as the pointer is dereferenced right after it. A document
    // that LoadDataFromServer rejects counts as a failure too, and LoadDataForm then stays as it
    // is for another try.
    if (!userOnServer || !DataStore::LoadDataFromServer(*userOnServer)) {
        Hide(LoadingPanel);
        Show(UserOrPasswordWrong);
        return;
    }
    RefreshData();
    Show(DataLoadedSuccess);
    Hide(LoadingPanel);
    Hide(LoadDataForm);
}

void SavePlayer::TargetDeleteUserOnBd(bool success) {
    if (SendTarget(&SavePlayer::TargetDeleteUserOnBd, success)) return;
    ++AnswersReceived;
    Hide(LoadingPanel);
    if (!success || !DataStore::DataUser) {
        Show(UserOrPasswordWrong);
        return;
    }
    Show(DataDeletedSuccess);
    // The empty e-mail is what makes HasAccountOnDevice false, so RefreshData has to come last: it
    // then shows the placeholder texts, offers LoadDataButton and hides DeleteButton. Only the
    // account fields and the save time are changed here.
    DataStore::DataUser->Email = engine::String("");
    DataStore::DataUser->LastDateSave = DeviceNow();
    DataStore::DataUser->Password = engine::String("");
    DataStore::Save();
    RefreshData();
}
