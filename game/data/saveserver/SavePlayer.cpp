// The account save protocol: registration, the commands' server side and what they answer.
#include "game/data/saveserver/SavePlayer.h"

#include <chrono>
#include <exception>

#include "engine/core/Log.h"
#include "engine/net/Network.h"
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
// no such account and when the store failed (logged).
std::optional<AccountKey> MatchedAccount(ManageSaveData& store, const char* command, const std::string& email,
                                         const std::string& password) {
    auto account = store.CheckUserAndPassword(email, password);
    if (!account) {
        StoreFailed(command, account.Err());
        return std::nullopt;
    }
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

void SavePlayer::CmdTryToCreateNewUser(engine::String email, engine::String password,
                                       std::shared_ptr<UserOnServer> dataUserOnServer) {
    if (SendCommand(&SavePlayer::CmdTryToCreateNewUser, email, password, dataUserOnServer)) return;
    const auto started = std::chrono::steady_clock::now();
    Creation outcome = Guarded("CmdTryToCreateNewUser", Creation::Failed, [&] {
        std::optional<bool> exists = CheckEmail(email.str());
        if (!exists) return Creation::Failed;
        if (*exists) return Creation::EmailTaken;
        if (!dataUserOnServer) return Creation::Failed;
        return CreateNewUser(email, password, *dataUserOnServer);
    });
    AnswerWhenStored("CmdTryToCreateNewUser", started, [outcome, email, password](SavePlayer& p, bool stored) {
        switch (stored ? outcome : Creation::Failed) {
            case Creation::Created: p.TargetNewUserSaveOnBd(email, password); return "created";
            case Creation::EmailTaken: p.TargetExistEmail(); return "e-mail taken";
            // The protocol's one negative answer to an upload.
            case Creation::Failed: p.TargetUserSaveOnBd(false); return "failed";
        }
        return "failed";
    });
}

void SavePlayer::CmdTryToUpdateUserData(engine::String email, engine::String password,
                                        std::shared_ptr<UserOnServer> userOnServer) {
    if (SendCommand(&SavePlayer::CmdTryToUpdateUserData, email, password, userOnServer)) return;
    const auto started = std::chrono::steady_clock::now();
    bool saved = Guarded("CmdTryToUpdateUserData", false, [&] {
        return userOnServer && UpdateUserData(email.str(), password.str(), *userOnServer);
    });
    AnswerWhenStored("CmdTryToUpdateUserData", started, [saved](SavePlayer& p, bool stored) {
        p.TargetUserSaveOnBd(saved && stored);
        return saved && stored ? "saved" : "refused";
    });
}

void SavePlayer::CmdLoadData(engine::String email, engine::String password) {
    if (SendCommand(&SavePlayer::CmdLoadData, email, password)) return;
    const auto started = std::chrono::steady_clock::now();
    auto account = Guarded("CmdLoadData", std::shared_ptr<UserOnServer>(),
                           [&] { return GetUserDataOnServer(email.str(), password.str()); });
    // What was read may be a write of this frame that is not stored yet.
    AnswerWhenStored("CmdLoadData", started, [account](SavePlayer& p, bool stored) {
        if (account && stored) {
            p.TargetSaveUserDataOnDeviceFromServer(account);
            return "loaded";
        }
        p.TargetLoadUserSaveOnBd(false);
        return "refused";
    });
}

void SavePlayer::CmdDeleteDataOnServer(engine::String email, engine::String password) {
    if (SendCommand(&SavePlayer::CmdDeleteDataOnServer, email, password)) return;
    const auto started = std::chrono::steady_clock::now();
    bool deleted = Guarded("CmdDeleteDataOnServer", false, [&] { return DeleteUserData(email.str(), password.str()); });
    AnswerWhenStored("CmdDeleteDataOnServer", started, [deleted](SavePlayer& p, bool stored) {
        p.TargetDeleteUserOnBd(deleted && stored);
        return deleted && stored ? "deleted" : "refused";
    });
}

void SavePlayer::AnswerWhenStored(const char* command, std::chrono::steady_clock::time_point started,
                                  std::function<const char*(SavePlayer& player, bool stored)> answer) {
    // Names and outcomes only: never the e-mail address, the password or its cipher text.
    auto logged = [command, started](const char* outcome) {
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
        engine::Log::Info(std::string(command) + ": " + outcome + " in " + std::to_string(ms) + " ms");
    };
    ManageSaveData* store = ManageSaveData::Instance;
    if (!store) {
        logged(answer(*this, true));
        return;
    }
    // The connection may close, and its player go, before the frame's commit.
    engine::Ptr<SavePlayer> self(this);
    store->AfterCommit([self, answer = std::move(answer), logged](bool stored) {
        if (SavePlayer* p = self.get()) logged(answer(*p, stored));
        else logged("not answered: the connection closed");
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
                                const UserOnServer& userOnServer) {
    if (NoServer("UpdateUserData")) return false;
    ManageSaveData* store = Store("CmdTryToUpdateUserData");
    if (!store) return false;
    auto account = MatchedAccount(*store, "CmdTryToUpdateUserData", email, password);
    if (!account) return false;
    // UpdateUser stamps the save time.
    auto updated = store->UpdateUser(userOnServer, *account);
    if (!updated) {
        StoreFailed("CmdTryToUpdateUserData", updated.Err());
        return false;
    }
    return true;
}

std::shared_ptr<UserOnServer> SavePlayer::GetUserDataOnServer(const std::string& email, const std::string& password) {
    if (NoServer("GetUserDataOnServer")) return nullptr;
    ManageSaveData* store = Store("CmdLoadData");
    if (!store) return nullptr;
    if (!MatchedAccount(*store, "CmdLoadData", email, password)) return nullptr;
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

bool SavePlayer::DeleteUserData(const std::string& email, const std::string& password) {
    ManageSaveData* store = Store("CmdDeleteDataOnServer");
    if (!store) return false;
    if (!MatchedAccount(*store, "CmdDeleteDataOnServer", email, password)) return false;
    auto deleted = store->DeleteUser(email);
    if (!deleted) {
        StoreFailed("CmdDeleteDataOnServer", deleted.Err());
        return false;
    }
    return true;
}
