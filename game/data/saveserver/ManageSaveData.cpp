#include "game/data/saveserver/ManageSaveData.h"

#include <openssl/crypto.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/Clock.h"
#include "engine/io/Paths.h"
#include "game/data/accounts/Md5.h"

using engine::docdb::ErrorCode;
using engine::docdb::Filter;
using engine::docdb::MakeError;

ManageSaveData* ManageSaveData::Instance = nullptr;

namespace {

Filter ByEmail(std::string_view email) { return Filter().Eq("UserEmail", std::string(email)); }

bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// A password stored before hashing: the cipher text itself, or the plain password that the
// presented cipher text deciphers to. An empty stored password matches nothing.
bool LegacyMatches(std::string_view presented, std::string_view stored) {
    if (stored.empty()) return false;
    if (SameText(presented, stored)) return true;
    auto plain = Md5::DecryptData(presented);
    return plain && SameText(*plain, stored);
}

engine::docdb::Error NotOpen() { return MakeError(ErrorCode::Closed, "the account store is not open"); }

// The stored form of a save: the account's own fields, then the uploaded snapshot, as
// UserOnServer lists them, without a copy of the snapshot (ToDocument only reads the fields).
struct SavedAccount {
    AccountKey Key;
    const DataUserOnDb* Snapshot = nullptr;

    template <class V>
    void Fields(V& v) {
        Key.Fields(v);
        v("DataUserOnDb", const_cast<DataUserOnDb&>(*Snapshot));
    }
};

// Before the network's late hook (order 10) sends the frame's messages, so that the answers
// waiting for the commit leave in the same frame.
constexpr int kLateCommitOrder = 5;

}  // namespace

ManageSaveData::~ManageSaveData() { RemoveHooks(); }

std::string ServerDateTextNow() { return engine::Clock::LocalNow().ToInvariantString(); }

bool ManageSaveData::Open(std::string& error) {
    if (IsOpen()) return true;
    std::string where = DatabaseUri.empty() ? engine::Paths::PersistentDataPath() : DatabaseUri;
    auto store = engine::docdb::OpenStore(where, DatabaseName);
    if (!store) {
        error = "the account store could not be opened: " + store.Err().ToString();
        return false;
    }
    engine::docdb::CollectionOptions options;
    options.Indexes.push_back({{"UserEmail"}, false});
    auto collection = (*store)->GetCollection(CollectionName, options);
    if (!collection) {
        error = "the account collection could not be opened: " + collection.Err().ToString();
        return false;
    }
    store_ = std::move(*store);
    users_ = std::make_unique<engine::docdb::TypedCollection<UserOnServer>>(*collection);
    keys_ = std::make_unique<engine::docdb::TypedCollection<AccountKey>>(std::move(*collection));
    // A frame's commands reach the store from the network's poll at the frame's start; their
    // commit waits for the late phase, or the frame's end for operations made after it.
    auto& runtime = engine::Runtime::Get();
    hooks_.push_back(runtime.AddHook(engine::FramePhase::AfterUpdate, [this] { Turns.RunTurns(); }));
    hooks_.push_back(runtime.AddHook(engine::FramePhase::Late, [this] { CommitNow(); }, kLateCommitOrder));
    hooks_.push_back(runtime.AddHook(engine::FramePhase::FrameEnd, [this] { CommitNow(); }));
    return true;
}

void ManageSaveData::Close() {
    CommitNow();
    RemoveHooks();
    users_.reset();
    keys_.reset();
    if (store_) store_->Close();
    store_.reset();
}

void ManageSaveData::RemoveHooks() {
    for (auto id : hooks_) engine::Runtime::Get().RemoveHook(id);
    hooks_.clear();
}

void ManageSaveData::JoinFrameCommit() {
    if (!store_ || store_->WriteGroupOpen() || !engine::Runtime::Get().InFrame()) return;
    if (auto r = store_->BeginWriteGroup(); !r)
        engine::Log::Error("The account store cannot group this frame's writes: " + r.Err().ToString());
}

void ManageSaveData::AfterCommit(std::function<void(bool stored)> answer) {
    if (store_ && store_->WriteGroupOpen())
        waiting_.push_back(std::move(answer));
    else
        answer(true);
}

void ManageSaveData::CommitNow() {
    bool stored = true;
    if (store_ && store_->WriteGroupOpen()) {
        auto r = store_->CommitWriteGroup();
        if (!r) {
            stored = false;
            engine::Log::Error("The account store could not store this frame's changes; they are undone: " +
                               r.Err().ToString());
        }
    }
    std::vector<std::function<void(bool)>> answers;
    answers.swap(waiting_);
    for (auto& answer : answers) {
        try {
            answer(stored);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("An answer of the account store failed: ") + e.what());
        } catch (...) {
            engine::Log::Error("An answer of the account store failed");
        }
    }
}

void ManageSaveData::Start() {
    Instance = this;
    std::string error;
    if (!Open(error)) engine::Log::Error(error);
}

void ManageSaveData::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    Close();
}

ManageSaveData::Result<std::optional<AccountKey>> ManageSaveData::CheckUserAndPassword(std::string_view email,
                                                                                      std::string_view password) {
    if (!IsOpen()) return NotOpen();
    JoinFrameCommit();
    auto found = keys_->FindOne(ByEmail(email));
    if (!found) return found;
    if (!*found) {
        HashInVain(password);
        return found;
    }
    AccountKey& account = **found;
    const std::string& stored = account.UserPassWord.str();
    if (PasswordHash::IsHash(stored)) {
        if (!PasswordHash::Verify(password, stored)) return std::optional<AccountKey>();
        return found;
    }
    if (!LegacyMatches(password, stored)) {
        HashInVain(password);
        return std::optional<AccountKey>();
    }
    UpgradePassword(account, password);
    return found;
}

void ManageSaveData::HashInVain(std::string_view password) {
    // A hash under the parameters of new hashes, made once; what it matches does not matter.
    if (vainHash_.empty()) vainHash_ = PasswordHash::Hash("", HashParameters);
    PasswordHash::Verify(password, vainHash_);
}

void ManageSaveData::UpgradePassword(AccountKey& account, std::string_view password) {
    const std::string hash = PasswordHash::Hash(password, HashParameters);
    if (hash.empty()) {
        engine::Log::Error("An account's password could not be hashed; it stays in its old form");
        return;
    }
    auto full = users_->FindOne(Filter::ById(account.Id));
    std::string problem;
    if (full && *full) {
        (*full)->UserPassWord = hash;
        auto replaced = users_->ReplaceOne(Filter::ById(account.Id), **full);
        if (replaced && *replaced) {
            account.UserPassWord = hash;
            return;
        }
        problem = replaced ? "the account is gone" : replaced.Err().ToString();
    } else {
        problem = full ? "the account is gone" : full.Err().ToString();
    }
    engine::Log::Error("An account's password could not be upgraded to its hash: " + problem);
}

ManageSaveData::Result<bool> ManageSaveData::ExistUserEmail(std::string_view email) {
    if (!IsOpen()) return NotOpen();
    JoinFrameCommit();
    auto n = users_->Count(ByEmail(email));
    if (!n) return n.Err();
    return *n > 0;
}

ManageSaveData::Result<std::optional<UserOnServer>> ManageSaveData::GetUserOnServerByEmail(std::string_view email) {
    if (!IsOpen()) return NotOpen();
    JoinFrameCommit();
    return users_->FindOne(ByEmail(email));
}

ManageSaveData::Result<void> ManageSaveData::UpdateUser(const UserOnServer& dataUser, const AccountKey& account) {
    if (!IsOpen()) return NotOpen();
    JoinFrameCommit();
    SavedAccount saved{account, &dataUser.DataUserOnDb};
    saved.Key.LastSavedTime = ServerDateTextNow();
    // The old document is not read back: a save only needs to know it was there.
    auto replaced = users_->Untyped().ReplaceOne(Filter::ById(account.Id), engine::docdb::ToDocument(saved));
    if (!replaced) return replaced.Err();
    if (!*replaced) return MakeError(ErrorCode::NotFound, "the account was deleted during the save");
    return {};
}

ManageSaveData::Result<bool> ManageSaveData::DeleteUser(std::string_view email) {
    if (!IsOpen()) return NotOpen();
    JoinFrameCommit();
    return users_->DeleteOne(ByEmail(email));
}

ManageSaveData::Result<bool> ManageSaveData::AddNewUser(UserOnServer dataUser) {
    if (!IsOpen()) return NotOpen();
    JoinFrameCommit();
    const std::string email = dataUser.UserEmail.str();
    auto taken = ExistUserEmail(email);
    if (!taken) return taken.Err();
    if (*taken) return false;
    dataUser.Id = {};
    dataUser.UserPassWord = PasswordHash::Hash(dataUser.UserPassWord.str(), HashParameters);
    if (dataUser.UserPassWord.empty()) return MakeError(ErrorCode::Storage, "the password could not be hashed");
    auto id = users_->InsertOne(dataUser);
    if (!id) return id.Err();
    // Another save server on the same database may have stored the e-mail meanwhile: an account
    // that finds a second one gives way, so that an e-mail never names two accounts. Should both
    // give way at once, both players are refused and can simply try again; nothing stored is lost.
    auto count = users_->Count(ByEmail(email));
    if (!count) return count.Err();
    if (*count > 1) {
        auto removed = users_->DeleteOne(Filter::ById(*id));
        if (!removed) return removed.Err();
        return false;
    }
    return true;
}
