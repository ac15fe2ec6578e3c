// The account save protocol: registration, the commands' server side and what they answer.
#include "game/data/saveserver/SavePlayer.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/net/Network.h"
#include "engine/net/NetworkConnection.h"
#include "game/data/saveserver/ManageSaveData.h"
#include "game/data/saveserver/SaveWire.h"

namespace {

bool NoServer(const char* step) {
    if (engine::NetworkServer::Active()) return false;
    engine::Log::Warning(std::string("SavePlayer.") + step + " called when no server is running");
    return true;
}

ManageSaveData* Store(const char* command) {
    ManageSaveData* store = ManageSaveData::Instance;
    if (!store || !store->IsOpen()) {
        engine::Log::Error(std::string(command) + ": the account store is not open");
        return nullptr;
    }
    return store;
}

void StoreFailed(const char* command, const engine::docdb::Error& error) {
    engine::Log::Error(std::string(command) + ": the account store failed: " + error.ToString());
}

// The account when the presented password is its password; empty when it is not, when there is
// no such account and when the store failed (logged). `outcome` tells which.
std::optional<AccountKey> MatchedAccount(ManageSaveData& store, const char* command, const std::string& email,
                                         const std::string& password, PasswordTurns::Outcome& outcome) {
    auto account = store.CheckUserAndPassword(email, password);
    if (!account) {
        StoreFailed(command, account.Err());
        outcome = PasswordTurns::Outcome::NotChecked;
        return std::nullopt;
    }
    outcome = *account ? PasswordTurns::Outcome::Passed : PasswordTurns::Outcome::Failed;
    return std::move(*account);
}

// Runs a handler's steps; an exception is logged and counts as a failure.
template <class R, class F>
R Guarded(const char* command, R failure, F&& steps) {
    try {
        return steps();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string(command) + " failed: " + e.what());
    } catch (...) {
        engine::Log::Error(std::string(command) + " failed");
    }
    return failure;
}

}  // namespace

void SavePlayer::RegisterCalls(engine::CallTable<SavePlayer>& t) {
    t.Command("CmdTryToCreateNewUser", &SavePlayer::CmdTryToCreateNewUser);
    t.Command("CmdTryToUpdateUserData", &SavePlayer::CmdTryToUpdateUserData);
    t.Command("CmdLoadData", &SavePlayer::CmdLoadData);
    t.Command("CmdDeleteDataOnServer", &SavePlayer::CmdDeleteDataOnServer);
    t.Target("TargetExistEmail", &SavePlayer::TargetExistEmail);
    t.Target("TargetNewUserSaveOnBd", &SavePlayer::TargetNewUserSaveOnBd);
    t.Target("TargetUserSaveOnBd", &SavePlayer::TargetUserSaveOnBd);
    t.Target("TargetLoadUserSaveOnBd", &SavePlayer::TargetLoadUserSaveOnBd);
    t.Target("TargetSaveUserDataOnDeviceFromServer", &SavePlayer::TargetSaveUserDataOnDeviceFromServer);
    t.Target("TargetDeleteUserOnBd", &SavePlayer::TargetDeleteUserOnBd);
}

void SavePlayer::Awake() { RegisterSaveWireTypes(); }

// --- commands ----------------------------------------------------------------------------------
// Each command waits for its turn at the store's password work (see PasswordTurns), then runs
// its steps; every outcome is answered once what it did is stored.

void SavePlayer::CmdTryToCreateNewUser(engine::String email, engine::String password,
                                       std::shared_ptr<UserOnServer> dataUserOnServer) {
    if (SendCommand(&SavePlayer::CmdTryToCreateNewUser, email, password, dataUserOnServer)) return;
    // The protocol's one negative answer to an upload.
    auto refuse = [](SavePlayer& p, bool) { p.TargetUserSaveOnBd(false); };
    WaitForTurn("CmdTryToCreateNewUser", email.str(), false, refuse, [=, this] {
        Creation outcome = Guarded("CmdTryToCreateNewUser", Creation::Failed, [&] {
            std::optional<bool> exists = CheckEmail(email.str());
            if (!exists) return Creation::Failed;
            if (*exists) return Creation::EmailTaken;
            if (!dataUserOnServer) return Creation::Failed;
            return CreateNewUser(email, password, *dataUserOnServer);
        });
        AnswerWhenStored([outcome, email, password](SavePlayer& p, bool stored) {
            switch (stored ? outcome : Creation::Failed) {
                case Creation::Created: p.TargetNewUserSaveOnBd(email, password); break;
                case Creation::EmailTaken: p.TargetExistEmail(); break;
                case Creation::Failed: p.TargetUserSaveOnBd(false); break;
            }
        });
        return PasswordTurns::Outcome::NotChecked;
    });
}

void SavePlayer::CmdTryToUpdateUserData(engine::String email, engine::String password,
                                        std::shared_ptr<UserOnServer> userOnServer) {
    if (SendCommand(&SavePlayer::CmdTryToUpdateUserData, email, password, userOnServer)) return;
    auto refuse = [](SavePlayer& p, bool) { p.TargetUserSaveOnBd(false); };
    WaitForTurn("CmdTryToUpdateUserData", email.str(), true, refuse, [=, this] {
        auto check = PasswordTurns::Outcome::NotChecked;
        bool saved = Guarded("CmdTryToUpdateUserData", false, [&] {
            return userOnServer && UpdateUserData(email.str(), password.str(), *userOnServer, check);
        });
        AnswerWhenStored([saved](SavePlayer& p, bool stored) { p.TargetUserSaveOnBd(saved && stored); });
        return check;
    });
}

void SavePlayer::CmdLoadData(engine::String email, engine::String password) {
    if (SendCommand(&SavePlayer::CmdLoadData, email, password)) return;
    auto refuse = [](SavePlayer& p, bool) { p.TargetLoadUserSaveOnBd(false); };
    WaitForTurn("CmdLoadData", email.str(), true, refuse, [=, this] {
        auto check = PasswordTurns::Outcome::NotChecked;
        auto account = Guarded("CmdLoadData", std::shared_ptr<UserOnServer>(),
                               [&] { return GetUserDataOnServer(email.str(), password.str(), check); });
        // What was read may be a write of this frame that is not stored yet.
        AnswerWhenStored([account](SavePlayer& p, bool stored) {
            if (account && stored) p.TargetSaveUserDataOnDeviceFromServer(account);
            else p.TargetLoadUserSaveOnBd(false);
        });
        return check;
    });
}

void SavePlayer::CmdDeleteDataOnServer(engine::String email, engine::String password) {
    if (SendCommand(&SavePlayer::CmdDeleteDataOnServer, email, password)) return;
    auto refuse = [](SavePlayer& p, bool) { p.TargetDeleteUserOnBd(false); };
    WaitForTurn("CmdDeleteDataOnServer", email.str(), true, refuse, [=, this] {
        auto check = PasswordTurns::Outcome::NotChecked;
        bool deleted = Guarded("CmdDeleteDataOnServer", false,
                               [&] { return DeleteUserData(email.str(), password.str(), check); });
        AnswerWhenStored([deleted](SavePlayer& p, bool stored) { p.TargetDeleteUserOnBd(deleted && stored); });
        return check;
    });
}

void SavePlayer::WaitForTurn(const char* command, std::string email, bool checksPassword,
                             std::function<void(SavePlayer&, bool)> refuse,
                             std::function<PasswordTurns::Outcome()> steps) {
    ManageSaveData* store = ManageSaveData::Instance;
    if (!store || !store->IsOpen()) {
        steps();
        return;
    }
    engine::NetworkConnection* connection = ConnectionToClient();
    PasswordTurns::Request r;
    r.Command = command;
    r.Connection = connection ? connection->ConnectionId() : -1;
    r.Email = std::move(email);
    r.CountsFailures = checksPassword;
    r.Owner = engine::Ptr<engine::Object>(this);
    r.Run = std::move(steps);
    r.Refuse = [this, refuse = std::move(refuse)] { AnswerWhenStored(refuse); };
    store->Turns.Add(std::move(r));
}

void SavePlayer::AnswerWhenStored(std::function<void(SavePlayer& player, bool stored)> answer) {
    ManageSaveData* store = ManageSaveData::Instance;
    if (!store) {
        answer(*this, true);
        return;
    }
    // The connection may close, and its player go, before the frame's commit.
    engine::Ptr<SavePlayer> self(this);
    store->AfterCommit([self, answer = std::move(answer)](bool stored) {
        if (SavePlayer* p = self.get()) answer(*p, stored);
    });
}

// --- server-side steps ---------------------------------------------------------------------------

std::optional<bool> SavePlayer::CheckEmail(const std::string& email) {
    if (NoServer("CheckEmail")) return false;
    ManageSaveData* store = Store("CmdTryToCreateNewUser");
    if (!store) return std::nullopt;
    auto exists = store->ExistUserEmail(email);
    if (!exists) {
        StoreFailed("CmdTryToCreateNewUser", exists.Err());
        return std::nullopt;
    }
    return *exists;
}

SavePlayer::Creation SavePlayer::CreateNewUser(const engine::String& email, const engine::String& password,
                                               UserOnServer dataUserOnServer) {
    if (NoServer("CreateNewUser")) return Creation::Failed;
    ManageSaveData* store = Store("CmdTryToCreateNewUser");
    if (!store) return Creation::Failed;
    dataUserOnServer.Nick = dataUserOnServer.DataUserOnDb.NickName;
    dataUserOnServer.UserEmail = engine::String(email.str());
    dataUserOnServer.UserPassWord = engine::String(password.str());
    dataUserOnServer.LastSavedTime = ServerDateTextNow();
    auto added = store->AddNewUser(std::move(dataUserOnServer));
    if (!added) {
        StoreFailed("CmdTryToCreateNewUser", added.Err());
        return Creation::Failed;
    }
    return *added ? Creation::Created : Creation::EmailTaken;
}

bool SavePlayer::UpdateUserData(const std::string& email, const std::string& password,
                                const UserOnServer& userOnServer, PasswordTurns::Outcome& check) {
    if (NoServer("UpdateUserData")) return false;
    ManageSaveData* store = Store("CmdTryToUpdateUserData");
    if (!store) return false;
    auto account = MatchedAccount(*store, "CmdTryToUpdateUserData", email, password, check);
    if (!account) return false;
    // UpdateUser stamps the save time.
    auto updated = store->UpdateUser(userOnServer, *account);
    if (!updated) {
        StoreFailed("CmdTryToUpdateUserData", updated.Err());
        return false;
    }
    return true;
}

std::shared_ptr<UserOnServer> SavePlayer::GetUserDataOnServer(const std::string& email, const std::string& password,
                                                              PasswordTurns::Outcome& check) {
    if (NoServer("GetUserDataOnServer")) return nullptr;
    ManageSaveData* store = Store("CmdLoadData");
    if (!store) return nullptr;
    if (!MatchedAccount(*store, "CmdLoadData", email, password, check)) return nullptr;
    auto account = store->GetUserOnServerByEmail(email);
    if (!account || !*account) {
        if (!account) StoreFailed("CmdLoadData", account.Err());
        return nullptr;
    }
    auto out = std::make_shared<UserOnServer>(std::move(**account));
    // The device keeps the cipher text it presented; what the server keeps never leaves it.
    out->UserPassWord = engine::String(password);
    return out;
}

bool SavePlayer::DeleteUserData(const std::string& email, const std::string& password,
                                PasswordTurns::Outcome& check) {
    ManageSaveData* store = Store("CmdDeleteDataOnServer");
    if (!store) return false;
    if (!MatchedAccount(*store, "CmdDeleteDataOnServer", email, password, check)) return false;
    auto deleted = store->DeleteUser(email);
    if (!deleted) {
        StoreFailed("CmdDeleteDataOnServer", deleted.Err());
        return false;
    }
    return true;
}
