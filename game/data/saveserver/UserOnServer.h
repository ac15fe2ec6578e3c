#pragma once
// The account document of the account save server, which is also the form in which a player's
// records travel to and from it: the account (e-mail, password, creation nickname, time of the
// last save) and the snapshot of the player record and the item record. Date-times are held as
// date text (engine::DateTime::ToInvariantString); 16-bit values keep the widths of the wire.

#include <cstdint>

#include "engine/core/Nullable.h"
#include "engine/docdb/ObjectId.h"
#include "game/data/records/EquipmentCopies.h"
#include "game/data/records/HeroUnlocked.h"
#include "game/data/records/ItemData.h"
#include "game/data/records/ServerUser.h"
#include "game/data/records/ShortcutSkill.h"

// The stored form of one DailyTimer.
struct QuestTimers {
    int TimeIndex = 0;
    engine::String Timer;

    template <class V>
    void Fields(V& v) {
        v("TimeIndex", TimeIndex);
        v("Timer", Timer);
    }

    bool operator==(const QuestTimers&) const = default;
};

// The snapshot of ItemData (its one-time potion reset flag is not carried).
struct ItemDataDb {
    engine::List<::WeaponsExtraProperties> WeaponsExtraProperties;
    engine::List<::ItemExtraProperties> ItemExtraProperties;
    engine::List<Gems> CurrentGemsInInventory;
    engine::List<int> CurrentPotions;
    bool RemoveGems = false;
    engine::String UserId;

    template <class V>
    void Fields(V& v) {
        v("WeaponsExtraProperties", WeaponsExtraProperties);
        v("ItemExtraProperties", ItemExtraProperties);
        v("CurrentGemsInInventory", CurrentGemsInInventory);
        v("CurrentPotions", CurrentPotions);
        v("RemoveGems", RemoveGems);
        v("UserId", UserId);
    }

    bool operator==(const ItemDataDb&) const = default;
};

// The snapshot of DataUser. Not carried: the account's own e-mail, password and last save time
// (the account document holds them) and the achievements, which are not saved remotely.
struct DataUserOnDb {
    engine::String NickName;
    std::int16_t PlayerOnServerIndex = 0;
    bool LeaveOnlineMatch = false;
    int PlayerGlobalLevel = 0;
    int Coins = 0;
    int Diamonds = 0;
    std::uint16_t HonorPoints = 0;    // low 16 bits of the record's rating
    std::uint16_t MaxHonorPoint = 0;  // low 16 bits
    std::uint16_t Rank = 0;
    int Energy = 0;
    int CurrentChests = 0;
    int CurrentEpicChests = 0;
    std::uint16_t OnlineGames = 0;
    std::uint16_t OnlineGamesWon = 0;
    engine::String EnergyTimer;
    int CurrentRewardActiveIndex = 0;
    int RewardStep = 0;
    bool RewardClaimed = false;
    engine::String RewardDailyTimer;
    engine::List<int> BattlePassUnlockedByPlayer;
    int LanguageIndex = 0;
    int QualityIndex = 0;
    bool VolumeFxsStatus = false;
    bool VolumeMusicStatus = false;
    bool CameraAirView = false;
    bool ShowPings = false;
    bool DisableNotifications = false;
    engine::List<HeroUnlocked> UnlockedHeroes;
    engine::List<WeaponUnlocked> UnlockedWeapons;
    engine::List<ItemUnlocked> UnlockedItems;
    engine::List<std::uint16_t> HeroesOnTeams;
    engine::List<std::uint16_t> MissionsCompleted;
    engine::List<ShortcutSkill> ShortcutSkills;
    engine::List<WeaponUnlocked> CurrentShopWeapon;
    engine::List<ItemUnlocked> CurrentShopItems;
    engine::List<ServerUser> ServerUsers;
    engine::List<int> TutorialsIndex;
    bool ProductionBuild = false;
    bool SharedOnSocialMedia = false;
    engine::String CheckNewsTimer;
    double GameTime = 0;  // total minutes, fraction included
    engine::String ServerDbId;
    bool NewData = false;
    bool Banned = false;
    engine::String LastCode;
    engine::List<QuestTimers> BossRushDailyTimer;  // the record's DailyQuestsTimer
    ItemDataDb ItemData;

    template <class V>
    void Fields(V& v) {
        v("NickName", NickName);
        v("PlayerOnServerIndex", PlayerOnServerIndex);
        v("LeaveOnlineMatch", LeaveOnlineMatch);
        v("PlayerGlobalLevel", PlayerGlobalLevel);
        v("Coins", Coins);
        v("Diamonds", Diamonds);
        v("HonorPoints", HonorPoints);
        v("MaxHonorPoint", MaxHonorPoint);
        v("Rank", Rank);
        v("Energy", Energy);
        v("CurrentChests", CurrentChests);
        v("CurrentEpicChests", CurrentEpicChests);
        v("OnlineGames", OnlineGames);
        v("OnlineGamesWon", OnlineGamesWon);
        v("EnergyTimer", EnergyTimer);
        v("CurrentRewardActiveIndex", CurrentRewardActiveIndex);
        v("RewardStep", RewardStep);
        v("RewardClaimed", RewardClaimed);
        v("RewardDailyTimer", RewardDailyTimer);
        v("BattlePassUnlockedByPlayer", BattlePassUnlockedByPlayer);
        v("LanguageIndex", LanguageIndex);
        v("QualityIndex", QualityIndex);
        v("VolumeFxsStatus", VolumeFxsStatus);
        v("VolumeMusicStatus", VolumeMusicStatus);
        v("CameraAirView", CameraAirView);
        v("ShowPings", ShowPings);
        v("DisableNotifications", DisableNotifications);
        v("UnlockedHeroes", UnlockedHeroes);
        v("UnlockedWeapons", UnlockedWeapons);
        v("UnlockedItems", UnlockedItems);
        v("HeroesOnTeams", HeroesOnTeams);
        v("MissionsCompleted", MissionsCompleted);
        v("ShortcutSkills", ShortcutSkills);
        v("CurrentShopWeapon", CurrentShopWeapon);
        v("CurrentShopItems", CurrentShopItems);
        v("ServerUsers", ServerUsers);
        v("TutorialsIndex", TutorialsIndex);
        v("ProductionBuild", ProductionBuild);
        v("SharedOnSocialMedia", SharedOnSocialMedia);
        v("CheckNewsTimer", CheckNewsTimer);
        v("GameTime", GameTime);
        v("ServerDbId", ServerDbId);
        v("NewData", NewData);
        v("Banned", Banned);
        v("LastCode", LastCode);
        v("BossRushDailyTimer", BossRushDailyTimer);
        v("ItemData", ItemData);
    }

    bool operator==(const DataUserOnDb&) const = default;
};

// The account's own fields, without the snapshot: what a password check and a save read. On the
// server UserPassWord holds the salted hash of the password's cipher text (older accounts: the
// cipher text, or the plain password); on the wire it is always the cipher text. The document
// key Id never travels.
struct AccountKey {
    engine::docdb::ObjectId Id;
    engine::String Nick;  // the nickname at account creation; later saves keep it
    engine::String UserEmail;
    engine::String UserPassWord;
    engine::String LastSavedTime;

    template <class V>
    void Fields(V& v) {
        v("Id", Id);
        v("Nick", Nick);
        v("UserEmail", UserEmail);
        v("UserPassWord", UserPassWord);
        v("LastSavedTime", LastSavedTime);
    }

    bool operator==(const AccountKey&) const = default;
};

// One account: its own fields, then the snapshot of the player's records.
struct UserOnServer : AccountKey {
    ::DataUserOnDb DataUserOnDb;

    template <class V>
    void Fields(V& v) {
        AccountKey::Fields(v);
        v("DataUserOnDb", DataUserOnDb);
    }

    bool operator==(const UserOnServer&) const = default;
};
