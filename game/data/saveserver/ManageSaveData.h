#pragma once
// The store of the account save server: the account collection "GameUsers" of the database
// "QzvUserData", reached through the static Instance once the component has started.
//
// Every operation keeps "no account" apart from a failure of the store: a lookup answers an
// empty optional (or false) when nothing matches and an error when the store failed, and two
// accounts with one e-mail are an error, never a match. Writes are acknowledged by the store
// before an operation reports success.
//
// Passwords are held as salted hashes (PasswordHash) of the cipher text the client presents.
// An account stored before that holds the cipher text, or the plain password; it is matched
// against the presented cipher text, or the plain text it deciphers to, once, and its password
// is then replaced by the hash.
//
// Group commit: inside a frame, the operations of every command of the frame share one
// transaction of the store, committed (with one sync to disk) in the frame's late phase, before
// the network sends the frame's messages. Until then their writes are seen by later operations
// but are not yet stored, so an answer that confirms a write, or tells what was read meanwhile,
// waits for the commit through AfterCommit. Outside a frame every write is stored before its
// operation returns.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/docdb/Store.h"
#include "engine/docdb/TypedCollection.h"
#include "game/data/saveserver/PasswordHash.h"
#include "game/data/saveserver/PasswordTurns.h"
#include "game/data/saveserver/UserOnServer.h"

class ManageSaveData : public engine::Component {
public:
    template <class T>
    using Result = engine::docdb::Result<T>;

    static constexpr std::string_view DatabaseName = "QzvUserData";
    static constexpr std::string_view CollectionName = "GameUsers";

    static ManageSaveData* Instance;

    ManageSaveData() = default;
    ~ManageSaveData() override;

    // Set by the scene before the component starts: the document store (empty for the
    // embedded store in the persistent data folder, or a mongodb:// address) and the
    // parameters of new password hashes.
    std::string DatabaseUri;
    PasswordHashParameters HashParameters;
    // The commands' password work, run in turns each frame once the store is open (their
    // limits are set with the other settings).
    PasswordTurns Turns;

    // Opens the store now; false with `error` set when it cannot. Start opens it when nothing
    // has yet.
    bool Open(std::string& error);
    bool IsOpen() const { return users_ != nullptr; }
    void Close();

    // The account of `email` when `password` (the presented cipher text) is its password; empty
    // when there is no such account or the password is wrong. Reads the account without its
    // snapshot. An e-mail of no account costs the same hash as a wrong password, so that the
    // time of the answer does not tell which e-mails have accounts.
    Result<std::optional<AccountKey>> CheckUserAndPassword(std::string_view email, std::string_view password);
    // True when an account has this e-mail.
    Result<bool> ExistUserEmail(std::string_view email);
    Result<std::optional<UserOnServer>> GetUserOnServerByEmail(std::string_view email);
    // Replaces the snapshot of a checked account by dataUser's and stamps the save time; the
    // account's key, creation nickname, e-mail and password stay as stored. A NotFound error
    // when the account is gone.
    Result<void> UpdateUser(const UserOnServer& dataUser, const AccountKey& account);

    // Runs `answer` once the operations made so far are stored: in the frame's late phase while
    // a frame's commit is pending (with false when that commit failed and everything of it was
    // undone), otherwise at once with true.
    void AfterCommit(std::function<void(bool stored)> answer);
    // Commits the frame's pending operations now and runs the answers waiting for them.
    void CommitNow();
    // Deletes the account of `email`; false when there was none.
    Result<bool> DeleteUser(std::string_view email);
    // Stores a new account whose UserPassWord is the presented cipher text (the store keeps its
    // hash only). False, with nothing stored, when another account already has the e-mail.
    Result<bool> AddNewUser(UserOnServer dataUser);

public:
    void Start() override;
    void OnDestroy() override;

private:
    // Writes the account's hash in place of a password stored before hashing.
    void UpgradePassword(AccountKey& account, std::string_view password);
    // A check that matches nothing, at the cost of a real one.
    void HashInVain(std::string_view password);
    // Inside a frame, the operation joins the frame's commit.
    void JoinFrameCommit();
    void RemoveHooks();

    std::unique_ptr<engine::docdb::Store> store_;
    std::vector<std::function<void(bool)>> waiting_;
    std::vector<std::uint64_t> hooks_;
    std::string vainHash_;
    std::unique_ptr<engine::docdb::TypedCollection<UserOnServer>> users_;
    std::unique_ptr<engine::docdb::TypedCollection<AccountKey>> keys_;
};

// The server's local clock now, as the document's date text.
std::string ServerDateTextNow();
