// The account save protocol: registration, the commands' server side and what they answer.
#include "game/data/saveserver/SavePlayer.h"

#include <chrono>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/Network.h"
#include "engine/net/NetworkConnection.h"
#include "game/data/saveserver/ManageSaveData.h"
#include "game/data/saveserver/SaveWire.h"

namespace {

// True means the step must not go on; the warning is already logged, so the caller just returns
// its own failure value.
bool NoServer(const char* step) {
    if (engine::NetworkServer::Active()) return false;
    engine::Log::Warning(std::string("SavePlayer.") + step + " called when no server is running");
    return true;
}

// Each step looks the store up anew, because Instance becomes null when the store's component is
// destroyed. A null result is already logged.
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
    // This check can also write: an account whose password is still in an older form gets its hash
    // stored here, so even a load may leave a change waiting for the frame's commit.
    auto account = store.CheckUserAndPassword(email, password);
    if (!account) {
        StoreFailed(command, account.Err());
        outcome = PasswordTurns::Outcome::NotChecked;
        return std::nullopt;
    }
    // The store answers empty both for an unknown e-mail and for a wrong password, so both count
    // as Failed. A store error stays NotChecked and costs the player no attempt.
    outcome = *account ? PasswordTurns::Outcome::Passed : PasswordTurns::Outcome::Failed;
    return std::move(*account);
}

// Runs a handler's steps; an exception is logged and counts as a failure.
template <class R, class F>
R Guarded(const char* command, R failure, F&& steps) {
    // Exceptions end here so that the handler still reaches AnswerWhenStored and the client gets
    // its negative answer.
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

// Commands are the client's requests, whose bodies run on the server; targets carry the answers
// back to the player's client.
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
    // When SendCommand returns true the call is finished here; what follows is the server's side
    // of the command.
    if (SendCommand(&SavePlayer::CmdTryToCreateNewUser, email, password, dataUserOnServer)) return;
    // Taken before the wait, so the logged milliseconds include the time in the queue and the wait
    // for the commit.
    const auto started = Clock::now();
    // The protocol's one negative answer to an upload.
    auto refuse = [](SavePlayer& p, bool) { p.TargetUserSaveOnBd(false); };
    // The false says that no password is checked: a creation never adds to the failure counts and
    // is not held back by a lock. The steps capture by value because they run in a later turn,
    // when these parameters are gone.
    WaitForTurn("CmdTryToCreateNewUser", started, email.str(), false, refuse, [=, this] {
        Creation outcome = Guarded("CmdTryToCreateNewUser", Creation::Failed, [&] {
            // The e-mail comes first, so a taken one is answered without the cost of a hash, and
            // also when the snapshot is null.
            std::optional<bool> exists = CheckEmail(email.str());
            if (!exists) return Creation::Failed;
            if (*exists) return Creation::EmailTaken;
            if (!dataUserOnServer) return Creation::Failed;
            return CreateNewUser(email, password, *dataUserOnServer);
        });
        AnswerWhenStored("CmdTryToCreateNewUser", started, [outcome, email, password](SavePlayer& p, bool stored) {
            // A failed commit overrides what the steps found: a Created account was undone with
            // it, and a taken e-mail may have belonged to an account undone in the same commit.
            switch (stored ? outcome : Creation::Failed) {
                case Creation::Created: p.TargetNewUserSaveOnBd(email, password); return "created";
                case Creation::EmailTaken: p.TargetExistEmail(); return "e-mail taken";
                case Creation::Failed: break;
            }
            p.TargetUserSaveOnBd(false);
            return "failed";
        });
        return PasswordTurns::Outcome::NotChecked;
    });
}

void SavePlayer::CmdTryToUpdateUserData(engine::String email, engine::String password,
                                        std::shared_ptr<UserOnServer> userOnServer) {
    if (SendCommand(&SavePlayer::CmdTryToUpdateUserData, email, password, userOnServer)) return;
    const auto started = Clock::now();
    auto refuse = [](SavePlayer& p, bool) { p.TargetUserSaveOnBd(false); };
    WaitForTurn("CmdTryToUpdateUserData", started, email.str(), true, refuse, [=, this] {
        // Stays NotChecked until MatchedAccount reaches a verdict, so a null snapshot, a closed
        // store or an early exception leaves the failure counts alone.
        auto check = PasswordTurns::Outcome::NotChecked;
        bool saved = Guarded("CmdTryToUpdateUserData", false, [&] {
            return userOnServer && UpdateUserData(email.str(), password.str(), *userOnServer, check);
        });
        AnswerWhenStored("CmdTryToUpdateUserData", started, [saved](SavePlayer& p, bool stored) {
            // `saved` means that the replacement worked within the frame's transaction, `stored`
            // that the transaction was committed; only both together are a save.
            p.TargetUserSaveOnBd(saved && stored);
            return saved && stored ? "saved" : "refused";
        });
        // RunTurns counts a failure from this value, not from the answer: a right password whose
        // save fails is still Passed.
        return check;
    });
}

void SavePlayer::CmdLoadData(engine::String email, engine::String password) {
    if (SendCommand(&SavePlayer::CmdLoadData, email, password)) return;
    const auto started = Clock::now();
    auto refuse = [](SavePlayer& p, bool) { p.TargetLoadUserSaveOnBd(false); };
    WaitForTurn("CmdLoadData", started, email.str(), true, refuse, [=, this] {
        auto check = PasswordTurns::Outcome::NotChecked;
        // The document is held by a shared pointer because the answer below may be copied and kept
        // until the commit; copies then share one document.
        auto account = Guarded("CmdLoadData", std::shared_ptr<UserOnServer>(),
                               [&] { return GetUserDataOnServer(email.str(), password.str(), check); });
        // What was read may be a write of this frame that is not stored yet.
        AnswerWhenStored("CmdLoadData", started, [account](SavePlayer& p, bool stored) {
            if (account && stored) {
                // The document itself is the positive answer; TargetLoadUserSaveOnBd is called
                // here only to refuse.
                p.TargetSaveUserDataOnDeviceFromServer(account);
                return "loaded";
            }
            p.TargetLoadUserSaveOnBd(false);
            return "refused";
        });
        return check;
    });
}

void SavePlayer::CmdDeleteDataOnServer(engine::String email, engine::String password) {
    if (SendCommand(&SavePlayer::CmdDeleteDataOnServer, email, password)) return;
    const auto started = Clock::now();
    auto refuse = [](SavePlayer& p, bool) { p.TargetDeleteUserOnBd(false); };
    WaitForTurn("CmdDeleteDataOnServer", started, email.str(), true, refuse, [=, this] {
        auto check = PasswordTurns::Outcome::NotChecked;
        bool deleted = Guarded("CmdDeleteDataOnServer", false,
                               [&] { return DeleteUserData(email.str(), password.str(), check); });
        AnswerWhenStored("CmdDeleteDataOnServer", started, [deleted](SavePlayer& p, bool stored) {
            p.TargetDeleteUserOnBd(deleted && stored);
            return deleted && stored ? "deleted" : "refused";
        });
        return check;
    });
}

// Packs a command into a request, so that its steps run from RunTurns and not inside the network
// call. At most one of `steps` and `refuse` runs for a request, and neither does when the player
// goes before its turn.
void SavePlayer::WaitForTurn(const char* command, Clock::time_point started, std::string email, bool checksPassword,
                             std::function<void(SavePlayer&, bool)> refuse,
                             std::function<PasswordTurns::Outcome()> steps) {
    ManageSaveData* store = ManageSaveData::Instance;
    if (!store || !store->IsOpen()) {
        // Without an open store nobody would run the turns. The steps run at once instead, find no
        // store themselves and send the command's negative answer; their outcome is dropped, as
        // nothing is there to count it.
        steps();
        return;
    }
    engine::NetworkConnection* connection = ConnectionToClient();
    PasswordTurns::Request r;
    r.Command = command;
    // Requests without a connection all get -1 and so share one queue and one failure count.
    r.Connection = connection ? connection->ConnectionId() : -1;
    r.Email = std::move(email);
    r.CountsFailures = checksPassword;
    // Besides dropping requests nobody waits for, this keeps the raw `this` in the steps and in
    // Refuse from being used after the player is destroyed.
    r.Owner = engine::Ptr<engine::Object>(this);
    r.Run = std::move(steps);
    // The turns log a refusal themselves, within limits.
    r.Refuse = [this, command, started, refuse = std::move(refuse)] {
        // A refusal takes the same way as a real outcome, so it cannot overtake an earlier answer
        // that still waits for the commit. The null outcome tells `logged` to write nothing.
        AnswerWhenStored(command, started, [refuse](SavePlayer& p, bool stored) {
            refuse(p, stored);
            return nullptr;
        });
    };
    store->Turns.Add(std::move(r));
}

void SavePlayer::AnswerWhenStored(const char* command, Clock::time_point started,
                                  std::function<const char*(SavePlayer& player, bool stored)> answer) {
    // Names and outcomes only: never the e-mail address, the password or its cipher text. A
    // connection that repeats one outcome without end gets its first lines and then a count.
    engine::Ptr<SavePlayer> owner(this);
    // Holds the player by Ptr because the line may be written after the player is destroyed; it
    // then goes straight to the log, as the limiter went with the player.
    auto logged = [owner, command, started](const char* outcome) {
        if (!outcome) return;
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
        const std::string line = std::string(command) + ": " + outcome + " in " + std::to_string(ms) + " ms";
        SavePlayer* p = owner.get();
        if (!p) {
            engine::Log::Info(line);
            return;
        }
        // Made with the first line to be logged, and named after the connection the player has at
        // that moment.
        if (!p->commandLog_) {
            engine::NetworkConnection* c = p->ConnectionToClient();
            p->commandLog_.emplace("Connection " + std::to_string(c ? c->ConnectionId() : -1), 3, 10.0);
        }
        // The key leaves out the milliseconds, so repeats of one outcome count together although
        // their lines differ.
        p->commandLog_->Report(engine::LogLevel::Info, std::string(command) + " " + outcome, line,
                               engine::Time::RealtimeSinceStartupPrecise());
    };
    ManageSaveData* store = ManageSaveData::Instance;
    if (!store) {
        // With no store no commit can be pending, so the answer goes out at once; true leaves the
        // outcome as the steps decided it.
        logged(answer(*this, true));
        return;
    }
    // The connection may close, and its player go, before the frame's commit.
    engine::Ptr<SavePlayer> self(this);
    // With no transaction open this runs before AfterCommit returns, otherwise from CommitNow,
    // which runs the answers in the order they were added.
    store->AfterCommit([self, answer = std::move(answer), logged](bool stored) {
        // Only the answer depends on the player; a change that was committed stays, even when
        // nobody is left to be told.
        if (SavePlayer* p = self.get()) logged(answer(*p, stored));
        else logged("not answered: the connection closed");
    });
}

// --- server-side steps ---------------------------------------------------------------------------

std::optional<bool> SavePlayer::CheckEmail(const std::string& email) {
    // An empty result means the question failed, which keeps a store error from passing for a free
    // e-mail. The false without a server creates nothing, because CreateNewUser makes the same
    // test and fails.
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
    // The account's own fields are set here whatever the upload holds in them: the nickname comes
    // from the snapshot, e-mail and password from the command's arguments, the time from the
    // server's clock. The password is still the presented cipher text, which AddNewUser hashes.
    dataUserOnServer.Nick = dataUserOnServer.DataUserOnDb.NickName;
    dataUserOnServer.UserEmail = engine::String(email.str());
    dataUserOnServer.UserPassWord = engine::String(password.str());
    dataUserOnServer.LastSavedTime = ServerDateTextNow();
    auto added = store->AddNewUser(std::move(dataUserOnServer));
    if (!added) {
        StoreFailed("CmdTryToCreateNewUser", added.Err());
        return Creation::Failed;
    }
    // AddNewUser looks for the e-mail again, so one taken since CheckEmail ends in the same answer
    // as one found there.
    return *added ? Creation::Created : Creation::EmailTaken;
}

bool SavePlayer::UpdateUserData(const std::string& email, const std::string& password,
                                const UserOnServer& userOnServer, PasswordTurns::Outcome& check) {
    if (NoServer("UpdateUserData")) return false;
    ManageSaveData* store = Store("CmdTryToUpdateUserData");
    if (!store) return false;
    // The matched key, not the upload, supplies the id, e-mail and password that UpdateUser writes
    // back. If the check has just replaced an old password by its hash, the key already carries
    // the hash, so the save does not bring the old form back.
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
    // The check reads the account without its snapshot, so the whole document is fetched by a
    // second read, and only once the password has matched.
    if (!MatchedAccount(*store, "CmdLoadData", email, password, check)) return nullptr;
    auto account = store->GetUserOnServerByEmail(email);
    // The account can be missing even after a match, for instance when another save server on the
    // same database deleted it in between; that is refused without an error line.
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
    // Only a store error counts as a failure. When DeleteUser finds nothing left to delete, the
    // command still succeeds, since the account is gone either way.
    if (!deleted) {
        StoreFailed("CmdDeleteDataOnServer", deleted.Err());
        return false;
    }
    return true;
}
