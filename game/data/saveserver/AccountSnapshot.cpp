/*
 * Copies the player and item records into one account document and back, field by field, so a new
 * field has to be added by hand in both directions. Writing turns dates into text and the game
 * time into minutes; reading parses them again through one shared DateReader. Reading builds both
 * records in local variables and hands them over together after the dates have passed. Writing
 * does not set LastSavedTime, although reading parses it as a date.
 */
#include "game/data/saveserver/AccountSnapshot.h"

#include <optional>
#include <utility>

#include "engine/core/Log.h"

namespace {

// The invariant form does not depend on the device's regional settings, and DateReader parses the
// same form back.
engine::String DateText(const engine::DateTime& t) { return engine::String(t.ToInvariantString()); }

// Reads one date text of the document, or records why it cannot.
struct DateReader {
    // Refers to the caller's own string, so a message written here needs no copying on the way
    // out.
    std::string& error;
    // Once false it stays false, which lets the caller read all its dates and test the result a
    // single time.
    bool ok = true;

    engine::DateTime operator()(const engine::String& text, const char* field) {
        auto t = engine::DateTime::ParseInvariant(text.str(), engine::DateTimeKind::Local);
        if (!t) {
            // Keeps the first failure: if EnergyTimer and CheckNewsTimer are both bad, the message
            // names EnergyTimer, which is read earlier.
            if (ok) error = std::string("the account's ") + field + " is not a date: '" + text.str() + "'";
            ok = false;
            // A placeholder that lets the copying continue; it does not reach the caller's
            // records, because ok is now false.
            return {};
        }
        return *t;
    }
};

// Turns a list the document left out into a present, empty one, so the restored records need no
// check for absence. Working on a by-value parameter lets callers move their list in.
template <class T>
engine::List<T> Present(engine::List<T> list) {
    list.Ensure();
    return list;
}

}  // namespace

UserOnServer GetDataToSaveOnDb(const DataUser& u, const ItemData& items) {
    UserOnServer account;
    account.Nick = u.NickName;
    account.UserEmail = engine::String("");
    account.UserPassWord = engine::String("");
    DataUserOnDb& d = account.DataUserOnDb;
    d.NickName = u.NickName;
    d.PlayerOnServerIndex = u.PlayerOnServerIndex;
    d.LeaveOnlineMatch = u.LeaveOnlineMatch;
    d.PlayerGlobalLevel = u.PlayerGlobalLevel;
    d.Coins = u.Coins;
    d.Diamonds = u.Diamonds;
    // The cast keeps 16 bits, so the points must lie between 0 and 65535 to come back unchanged.
    d.HonorPoints = static_cast<std::uint16_t>(u.HonorPoints);
    d.MaxHonorPoint = static_cast<std::uint16_t>(u.MaxHonorPoint);
    d.Rank = u.Rank;
    d.Energy = u.Energy;
    d.CurrentChests = u.CurrentChests;
    d.CurrentEpicChests = u.CurrentEpicChests;
    d.OnlineGames = u.OnlineGames;
    d.OnlineGamesWon = u.OnlineGamesWon;
    d.EnergyTimer = DateText(u.EnergyTimer);
    d.CurrentRewardActiveIndex = u.CurrentRewardActiveIndex;
    d.RewardStep = u.RewardStep;
    d.RewardClaimed = u.RewardClaimed;
    d.RewardDailyTimer = DateText(u.RewardDailyTimer);
    d.BattlePassUnlockedByPlayer = u.BattlePassUnlockedByPlayer;
    d.LanguageIndex = u.LanguageIndex;
    d.QualityIndex = u.QualityIndex;
    d.VolumeFxsStatus = u.VolumeFxsStatus;
    d.VolumeMusicStatus = u.VolumeMusicStatus;
    d.CameraAirView = u.CameraAirView;
    d.ShowPings = u.ShowPings;
    d.DisableNotifications = u.DisableNotifications;
    d.UnlockedHeroes = u.UnlockedHeroes;
    d.UnlockedWeapons = u.UnlockedWeapons;
    d.UnlockedItems = u.UnlockedItems;
    d.HeroesOnTeams = u.HeroesOnTeams;
    d.MissionsCompleted = u.MissionsCompleted;
    d.ShortcutSkills = u.ShortcutSkills;
    d.CurrentShopWeapon = u.CurrentShopWeapon;
    d.CurrentShopItems = u.CurrentShopItems;
    d.ServerUsers = u.ServerUsers;
    d.TutorialsIndex = u.TutorialsIndex;
    d.ProductionBuild = u.ProductionBuild;
    d.SharedOnSocialMedia = u.SharedOnSocialMedia;
    d.CheckNewsTimer = DateText(u.CheckNewsTimer);
    // Travels as a plain number: one hour and a half is written as 90 and rebuilt with
    // FromMinutes.
    d.GameTime = u.GameTime.TotalMinutes();
    d.ServerDbId = u.ServerDbId;
    d.NewData = u.NewData;
    d.Banned = u.Banned;
    d.LastCode = u.LastCode;
    // DailyQuestsTimer is stored under the name BossRushDailyTimer. An absent list stays absent
    // and an empty one is written as present, so reading can tell the two apart.
    if (u.DailyQuestsTimer.HasValue()) {
        d.BossRushDailyTimer.Ensure();
        for (const DailyTimer& t : u.DailyQuestsTimer) d.BossRushDailyTimer.Add(QuestTimers{t.TimerIndex, DateText(t.Time)});
    }
    // The item record is copied member by member, and ResetPotions is not among them, which is why
    // reading has to set it itself.
    d.ItemData.WeaponsExtraProperties = items.WeaponsExtraProperties;
    d.ItemData.ItemExtraProperties = items.ItemExtraProperties;
    d.ItemData.CurrentGemsInInventory = items.CurrentGemsInInventory;
    d.ItemData.CurrentPotions = items.CurrentPotions;
    d.ItemData.RemoveGems = items.RemoveGems;
    d.ItemData.UserId = items.UserId;
    return account;
}

// Takes the account by value so that its strings and lists can be moved out. On false, user and
// items are as they were and error holds the reason.
bool RecordsFromAccount(UserOnServer account, DataUser& user, ItemData& items, std::string& error) {
    DateReader date{error};
    DataUserOnDb& d = account.DataUserOnDb;
    DataUser u;
    u.LastDateSave = date(account.LastSavedTime, "LastSavedTime");
    u.Email = std::move(account.UserEmail);
    u.Password = std::move(account.UserPassWord);
    // The nickname comes from the account's Nick and not from the copy inside DataUserOnDb;
    // writing fills both from the same field.
    u.NickName = std::move(account.Nick);
    u.PlayerOnServerIndex = d.PlayerOnServerIndex;
    u.LeaveOnlineMatch = d.LeaveOnlineMatch;
    u.PlayerGlobalLevel = d.PlayerGlobalLevel;
    u.Coins = d.Coins;
    u.Diamonds = d.Diamonds;
    u.HonorPoints = d.HonorPoints;
    u.MaxHonorPoint = d.MaxHonorPoint;
    u.Rank = d.Rank;
    u.Energy = d.Energy;
    u.CurrentChests = d.CurrentChests;
    u.CurrentEpicChests = d.CurrentEpicChests;
    u.OnlineGames = d.OnlineGames;
    u.OnlineGamesWon = d.OnlineGamesWon;
    u.EnergyTimer = date(d.EnergyTimer, "EnergyTimer");
    u.CurrentRewardActiveIndex = d.CurrentRewardActiveIndex;
    u.RewardStep = d.RewardStep;
    u.RewardClaimed = d.RewardClaimed;
    u.RewardDailyTimer = date(d.RewardDailyTimer, "RewardDailyTimer");
    u.BattlePassUnlockedByPlayer = Present(std::move(d.BattlePassUnlockedByPlayer));
    u.LanguageIndex = d.LanguageIndex;
    u.QualityIndex = d.QualityIndex;
    u.VolumeFxsStatus = d.VolumeFxsStatus;
    u.VolumeMusicStatus = d.VolumeMusicStatus;
    u.CameraAirView = d.CameraAirView;
    u.ShowPings = d.ShowPings;
    u.DisableNotifications = d.DisableNotifications;
    u.UnlockedHeroes = Present(std::move(d.UnlockedHeroes));
    u.UnlockedWeapons = Present(std::move(d.UnlockedWeapons));
    u.UnlockedItems = Present(std::move(d.UnlockedItems));
    u.HeroesOnTeams = Present(std::move(d.HeroesOnTeams));
    u.MissionsCompleted = Present(std::move(d.MissionsCompleted));
    u.ShortcutSkills = Present(std::move(d.ShortcutSkills));
    u.CurrentShopWeapon = Present(std::move(d.CurrentShopWeapon));
    u.CurrentShopItems = Present(std::move(d.CurrentShopItems));
    u.ServerUsers = Present(std::move(d.ServerUsers));
    u.TutorialsIndex = Present(std::move(d.TutorialsIndex));
    u.ProductionBuild = d.ProductionBuild;
    u.SharedOnSocialMedia = d.SharedOnSocialMedia;
    u.CheckNewsTimer = date(d.CheckNewsTimer, "CheckNewsTimer");
    u.GameTime = engine::TimeSpan::FromMinutes(d.GameTime);
    u.ServerDbId = std::move(d.ServerDbId);
    u.NewData = d.NewData;
    u.Banned = d.Banned;
    u.LastCode = std::move(d.LastCode);
    // A document without timers leaves them absent, for the start-up to fill.
    if (d.BossRushDailyTimer.HasValue()) {
        u.DailyQuestsTimer.Ensure();
        // The timers share the reader with the other dates, so one unreadable timer rejects the
        // whole account.
        for (const QuestTimers& t : d.BossRushDailyTimer) u.DailyQuestsTimer.Add(DailyTimer(t.TimeIndex, date(t.Timer, "BossRushDailyTimer")));
    }
    // Has to stand after the last date is read and before the outputs are assigned.
    if (!date.ok) return false;
    for (const DailyTimer& t : u.DailyQuestsTimer) {
        std::string text = t.Time.ToInvariantString();
        engine::Log::Info(text + " / " + text);
    }

    ItemData i;
    i.WeaponsExtraProperties = Present(std::move(d.ItemData.WeaponsExtraProperties));
    i.ItemExtraProperties = Present(std::move(d.ItemData.ItemExtraProperties));
    i.CurrentGemsInInventory = Present(std::move(d.ItemData.CurrentGemsInInventory));
    i.CurrentPotions = Present(std::move(d.ItemData.CurrentPotions));
    i.RemoveGems = d.ItemData.RemoveGems;
    // The start-up empties the potion stock of a record whose one-time reset is not done, and
    // resets an item record marked as another nickname's; the document carries neither fact,
    // and the restored stock is this player's own, already past that reset.
    i.ResetPotions = true;
    // The UserId held in the document is not used. This line must run before u is moved into user
    // below, which would leave its nickname unspecified.
    i.UserId = u.NickName;

    // Both records are replaced here, past the last point where the account can be rejected, so a
    // caller does not end up with a new player record beside old items.
    user = std::move(u);
    items = std::move(i);
    return true;
}
