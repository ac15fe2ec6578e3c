/*
 * Turns account passwords into the hash of their cipher text, for all accounts with an e-mail
 * address or for one by id. Both tools first require the cipher pass phrase, then open the
 * collection through Accounts, and change an account by replacing its whole document with a copy
 * from WithPassword. FormOf sorts a stored value and ConvertedPassword acts on that sorting.
 * Without Apply the accounts are still read and checked, and the log tells what would be written.
 */
#include "game/tools/db/AccountTools.h"

#include <charconv>
#include <map>

#include "engine/core/Log.h"
#include "engine/docdb/TypedCollection.h"
#include "engine/io/Settings.h"
#include "game/data/accounts/Md5.h"
#include "game/data/saveserver/ManageSaveData.h"
#include "game/data/saveserver/UserOnServer.h"
#include "game/tools/db/Progress.h"

namespace {

using engine::docdb::Document;
using engine::docdb::Filter;
using engine::docdb::Value;

ToolResult StoreFailed(const engine::docdb::Error& e) { return ToolResult::Failed("the store failed: " + e.ToString()); }

// Hands the opened store to the caller through `store`, which keeps it open while the returned
// collection is in use; callers therefore declare it before the collection.
engine::docdb::Result<std::shared_ptr<engine::docdb::Collection>> Accounts(const AccountCommand& c,
                                                                          std::unique_ptr<engine::docdb::Store>& store) {
    auto opened = c.Db.Open(std::string(ManageSaveData::DatabaseName), std::string(ManageSaveData::CollectionName));
    if (!opened) return opened.Err();
    store = std::move(opened).Value();
    return store->GetCollection(ManageSaveData::CollectionName);
}

// The account as read, unchanged but for its password.
Document WithPassword(const Document& doc, const std::string& password) {
    Document out;
    // The replacement swaps the whole document, so each field is carried over from the raw
    // document; going through a record type could drop fields that the type does not list.
    for (const auto& key : doc.Keys()) {
        if (key == "UserPassWord") out.Append(key, Value(password));
        else out.Append(key, *doc.Get(key));
    }
    return out;
}

// The account of that id while it still holds the password and save time read.
Filter Unchanged(const AccountKey& read) {
    Filter f = Filter::ById(read.Id);
    // Serves as the filter of both the read and the replacement: if the password or save time
    // changes meanwhile, no document matches and the newer data stays.
    f.Eq("UserPassWord", Value(read.UserPassWord));
    f.Eq("LastSavedTime", Value(read.LastSavedTime));
    return f;
}

// True means refuse, with the reason put in `r`. It must run before FormOf or any enciphering,
// since both work with this key.
bool NoPhrase(ToolResult& r) {
    if (Md5::HasKey() && !Md5::Key.empty()) return false;
    r = ToolResult::Failed(
        "no cipher pass phrase is set (CipherPassPhrase in the settings file): an unset one enciphers with zero bytes");
    return true;
}

}  // namespace

StoredPassword FormOf(std::string_view stored) {
    if (stored.empty()) return StoredPassword::Empty;
    if (PasswordHash::IsHash(stored)) return StoredPassword::Hash;
    // Deciphering alone does not prove a cipher text, as a plain password might decipher by
    // chance; enciphering the result must give the stored text again.
    auto plain = Md5::DecryptData(stored);
    if (plain && Md5::EncryptData(*plain) == stored) return StoredPassword::CipherText;
    return StoredPassword::Plain;
}

std::string ConvertedPassword(std::string_view stored, const PasswordHashParameters& hash) {
    // Both convertible forms end as a hash of cipher text: a cipher text is hashed as it stands, a
    // plain password is enciphered first. Enciphering a cipher text again would give a hash that
    // its password no longer matches.
    switch (FormOf(stored)) {
        case StoredPassword::Hash:
        case StoredPassword::Empty: return {};
        case StoredPassword::CipherText: return PasswordHash::Hash(stored, hash);
        case StoredPassword::Plain: return PasswordHash::Hash(Md5::EncryptData(stored), hash);
    }
    return {};
}

ToolResult HashPasswords(const AccountCommand& c) {
    ToolResult refused;
    if (NoPhrase(refused)) return refused;
    std::unique_ptr<engine::docdb::Store> store;
    auto accounts = Accounts(c, store);
    if (!accounts) return StoreFailed(accounts.Err());
    auto keys = engine::docdb::TypedCollection<AccountKey>(*accounts).Find(Filter());
    if (!keys) return StoreFailed(keys.Err());
    std::vector<AccountKey> withEmail;
    for (AccountKey& k : *keys)
        if (!k.UserEmail.IsNullOrEmpty()) withEmail.push_back(std::move(k));
    engine::Log::Info("user: " + std::to_string(withEmail.size()));
    std::map<StoredPassword, int> forms;
    int written = 0, changed = 0;
    Progress progress(withEmail.size());
    std::size_t done = 0;
    for (const AccountKey& k : withEmail) {
        progress.Step(done++);
        // Tested between accounts, so a stop does not fall between an account's read and its
        // replacement. Accounts already written now hold hashes, which the next run skips.
        if (c.Stop && c.Stop->load()) {
            engine::Log::Info("Written " + std::to_string(written));
            return ToolResult::Failed("stopped; running it again converts only the rest");
        }
        const StoredPassword form = FormOf(k.UserPassWord.str());
        ++forms[form];
        // The form is counted before this skip, so a dry run reports the sorting too. Hashes and
        // empty values do not reach ConvertedPassword, so an empty result below can only mean that
        // hashing failed.
        if (form == StoredPassword::Hash || form == StoredPassword::Empty || !c.Apply) continue;
        const std::string hash = ConvertedPassword(k.UserPassWord.str(), c.Hash);
        if (hash.empty()) return ToolResult::Failed("the password hash failed (are the hash settings usable?)");
        auto doc = (*accounts)->FindOne(Unchanged(k));
        if (!doc) return StoreFailed(doc.Err());
        bool replaced = false;
        // No document here means the account changed or vanished since the list was read; the
        // replacement repeats the filter to catch a change after this read as well. Both cases
        // count as changed and leave the account as it is.
        if (*doc) {
            auto r = (*accounts)->FindOneAndReplace(Unchanged(k), WithPassword(**doc, hash));
            if (!r) {
                engine::Log::Info("Written " + std::to_string(written) + " before the failure");
                return StoreFailed(r.Err());
            }
            replaced = r->has_value();
        }
        if (replaced) ++written;
        else ++changed;
    }
    // operator[] gives 0 for a form not met. With 4 cipher texts, 3 plain, 2 hashes and 1 empty, a
    // dry run says it would write 7; a real run in which one account changed says 6 written and 1
    // changed.
    const int toConvert = forms[StoredPassword::CipherText] + forms[StoredPassword::Plain];
    engine::Log::Info((c.Apply ? "Written " + std::to_string(written) : "Would write " + std::to_string(toConvert)) +
                      " (" + std::to_string(forms[StoredPassword::CipherText]) + " cipher texts, " +
                      std::to_string(forms[StoredPassword::Plain]) + " plain), skipped " +
                      std::to_string(forms[StoredPassword::Hash]) + " already hashed, " +
                      std::to_string(forms[StoredPassword::Empty]) + " empty, " + std::to_string(changed) +
                      " changed meanwhile");
    if (!c.Apply) engine::Log::Info("Dry run: nothing was written (add --apply to write)");
    return {};
}

ToolResult SetPassword(const AccountCommand& c, const std::string& id, const std::string& password) {
    ToolResult refused;
    if (NoPhrase(refused)) return refused;
    auto parsed = engine::docdb::ObjectId::Parse(id);
    if (!parsed) return ToolResult::Failed("\"" + id + "\" is not an account id");
    if (password.empty()) return ToolResult::Failed("the password read from standard input is empty");
    std::unique_ptr<engine::docdb::Store> store;
    auto accounts = Accounts(c, store);
    if (!accounts) return StoreFailed(accounts.Err());
    auto doc = (*accounts)->FindOne(Filter::ById(*parsed));
    if (!doc) return StoreFailed(doc.Err());
    if (!*doc) return ToolResult::Failed("no account has the id " + id);
    if (!c.Apply) {
        engine::Log::Info("Would set the password of " + id);
        engine::Log::Info("Dry run: nothing was written (add --apply to write)");
        return {};
    }
    // Enciphered and then hashed, the same path a plain password takes in ConvertedPassword, so
    // both tools store the same form.
    const std::string hash = PasswordHash::Hash(Md5::EncryptData(password), c.Hash);
    if (hash.empty()) return ToolResult::Failed("the password hash failed (are the hash settings usable?)");
    auto r = (*accounts)->FindOneAndReplace(Filter::ById(*parsed), WithPassword(**doc, hash));
    if (!r) return StoreFailed(r.Err());
    engine::Log::Info("Set the password of " + id);
    return {};
}

bool ReadHashSettings(PasswordHashParameters& out, std::string& why) {
    for (auto [name, field] : {std::pair{"PasswordHashCost", &out.N}, std::pair{"PasswordHashBlockSize", &out.r},
                               std::pair{"PasswordHashParallelism", &out.p}}) {
        const std::string text = engine::Settings::GetString(name);
        auto r = std::from_chars(text.data(), text.data() + text.size(), *field);
        // The whole text must be used up: "16k" stops at the k and is refused, as are an empty
        // text, a leading space and a number too large for the field.
        if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size()) {
            why = std::string("the setting ") + name + " is not a whole number: '" + text + "'";
            return false;
        }
    }
    // Checked after the loop because the test needs all three values. `out` may already be partly
    // or fully filled when false is returned.
    if (std::string problem = out.Problem(); !problem.empty()) {
        why = "the password hash settings are not usable: " + problem;
        return false;
    }
    return true;
}
