#pragma once
// The account database's password tools ("QzvUserData" / "GameUsers"). Passwords are kept as the
// save server keeps them: a salted hash of the password's cipher text. Nothing is written without
// `Apply`.

#include <atomic>
#include <string>
#include <string_view>

#include "game/data/saveserver/PasswordHash.h"
#include "game/tools/ToolResult.h"
#include "game/tools/db/DbTarget.h"

struct AccountCommand {
    DbTarget Db;
    bool Apply = false;
    const std::atomic<bool>* Stop = nullptr;
    PasswordHashParameters Hash;
};

// What an account's stored password is, for the conversion.
enum class StoredPassword { Hash, CipherText, Plain, Empty };
// A hash is kept; a text that deciphers under the pass phrase and enciphers back to itself is a
// cipher text; anything else is a plain password.
StoredPassword FormOf(std::string_view stored);
// The hash the save server would store for that stored value; empty for a hash or an empty one.
std::string ConvertedPassword(std::string_view stored, const PasswordHashParameters& hash);

// Every account with an e-mail address gets its password in the save server's form; each write
// is made only while the account still holds the password and save time read, so an upload in
// between is never lost. A second run changes nothing. Refused without a cipher pass phrase.
ToolResult HashPasswords(const AccountCommand& c);
// The account's password set to `password` (read by the caller from standard input).
ToolResult SetPassword(const AccountCommand& c, const std::string& id, const std::string& password);

// The hash settings the save server uses (PasswordHashCost, ...BlockSize, ...Parallelism).
bool ReadHashSettings(PasswordHashParameters& out, std::string& why);
