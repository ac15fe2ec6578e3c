#pragma once
// The player's whole progress and settings record on the device, with the operations every
// client screen uses on it. The operations change memory only, except the six gem operations,
// which save the item record themselves; the caller saves the rest (DataStore::Save, or
// DataStore::ItemDataSave for upgrades). Upgrade, socket and gem-inventory operations work on
// the installed item record DataStore::ItemData, whatever record they are called on.
//
// Lookups by hero index take the first owned record with that index; changes by hero index act
// on every owned record with it.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Nullable.h"
#include "engine/io/DateTime.h"
#include "game/data/records/DailyTimer.h"
#include "game/data/records/EquipmentCopies.h"
#include "game/data/records/HeroUnlocked.h"
#include "game/data/records/ItemData.h"
#include "game/data/records/ServerUser.h"
#include "game/data/records/ShortcutSkill.h"

struct DataUser {
    static constexpr std::string_view TypeName = "DataUser";
    static constexpr int kFullEnergy = 15;

    engine::String NickName;
    std::int16_t PlayerOnServerIndex = 0;
    bool LeaveOnlineMatch = false;
    int PlayerGlobalLevel = 0;
    int Coins = 0;
    int Diamonds = 0;
    int MaxHonorPoint = 0;
    int HonorPoints = 0;
    std::uint16_t Rank = 0;
    int Energy = 0;
    int CurrentChests = 0;
    int CurrentEpicChests = 0;
    std::uint16_t OnlineGames = 0;
    std::uint16_t OnlineGamesWon = 0;
    engine::DateTime EnergyTimer;
    int CurrentRewardActiveIndex = 0;
    int RewardStep = 0;
    bool RewardClaimed = false;
    engine::DateTime RewardDailyTimer;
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
    engine::DateTime CheckNewsTimer;
    engine::TimeSpan GameTime;
    engine::String ServerDbId;
    bool NewData = false;
    bool Banned = false;
    engine::String LastCode;
    engine::String Email;
    engine::DateTime LastDateSave;
    engine::String Password;  // cipher form only, never the plain password
    engine::List<DailyTimer> DailyQuestsTimer;
    engine::List<std::uint16_t> AchievementsUnlocked;

    template <class V>
    void Fields(V& v) {
        v("NickName", NickName);
        v("PlayerOnServerIndex", PlayerOnServerIndex);
        v("LeaveOnlineMatch", LeaveOnlineMatch);
        v("PlayerGlobalLevel", PlayerGlobalLevel);
        v("Coins", Coins);
        v("Diamonds", Diamonds);
        v("MaxHonorPoint", MaxHonorPoint);
        v("HonorPoints", HonorPoints);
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
        v("Email", Email);
        v("LastDateSave", LastDateSave);
        v("Password", Password);
        v("DailyQuestsTimer", DailyQuestsTimer);
        v("AchievementsUnlocked", AchievementsUnlocked);
    }

    bool operator==(const DataUser&) const = default;

    // --- heroes and party -------------------------------------------------------------------
    engine::List<HeroUnlocked>& GetHeroesUnlocked() { return UnlockedHeroes; }
    bool HeroIsUnlocked(int heroIndex) const;
    // The stored record, or null when the hero is not owned.
    HeroUnlocked* GetHeroUnlocked(int heroIndex);
    void UnlockHero(std::uint16_t heroIndex, std::uint16_t heroLevel, std::uint16_t equipWeapon,
                    Weapon::WeaponType weaponType, int startCardPosition);
    void SetHeroesOnTeam(engine::List<std::uint16_t> heroes);
    // The stored records of the party, in party order; heroes not owned are left out.
    std::vector<HeroUnlocked*> GetHeroOnParty();
    void SetHeroOnTraining(int heroIndex, bool training);
    int GetTrainingHero() const;
    void LevelUpHero(int heroIndex);
    void LevelDownHero(int heroIndex);

    // --- skills of a hero ---------------------------------------------------------------------
    bool SkillIsUnlocked(std::uint16_t skillIndex, int heroIndex) const;
    void UnlockSkill(std::uint16_t skillsIndex, int heroIndex);
    // The stored list of the first hero with that index; for a hero not owned, a fresh empty list
    // that belongs to no record (it is emptied again at the next such call).
    engine::List<std::uint16_t>& GetUnlockedSkills(std::uint16_t heroIndex);
    void SetHeroSkillOnActiveSkillList(std::uint16_t skillsIndex, int heroIndex);
    void ChangeSkillOnActiveSkillList(std::uint16_t oldSkillsIndex, std::uint16_t newSkillIndex, int heroIndex);
    engine::List<std::uint16_t>& GetEquippedSkills(std::uint16_t heroIndex);
    bool SkillIsEquipped(std::uint16_t heroIndex, int skillIndex) const;

    // --- shortcut bar -------------------------------------------------------------------------
    engine::List<ShortcutSkill>& GetShortcutSkills() { return ShortcutSkills; }
    void SetShortcutSkill(ShortcutSkill shortcutSkill);
    void AddFullShortcutList(const engine::List<ShortcutSkill>& shortcutSkills);

    // --- owned copies -------------------------------------------------------------------------
    WeaponUnlocked UnlockWeapon(int weaponIndex, Weapon::WeaponType weaponType);
    std::int16_t UnlockItem(int itemIndex, Item::ItemType itemType);
    bool WeaponIsUnlocked(int weaponIndex, Weapon::WeaponType weaponType) const;
    engine::List<WeaponUnlocked>& GetWeaponsUnlocked() { return UnlockedWeapons; }
    engine::List<ItemUnlocked>& GetItemsUnlocked() { return UnlockedItems; }
    void SellWeapon(int weaponIndex, int weaponStockNumber, Weapon::WeaponType weaponType);
    void SellItem(int itemIndex, int itemStockNumber, Item::ItemType itemType);

    // --- upgrades (on DataStore::ItemData) -----------------------------------------------------
    bool ExistUpgradeWeapon(int weaponIndex, Weapon::WeaponType weaponType, int weaponInStock) const;
    bool ExistUpgradeItem(int itemIndex, Item::ItemType itemType, int itemInStock) const;
    void UpgradeWeapon(int weaponIndex, Weapon::WeaponType weaponType, int weaponInStock);
    void UpgradeItem(int itemIndex, Item::ItemType itemType, int itemInStock);
    int CurrentUpgradeLevel(int weaponIndex, Weapon::WeaponType weaponType, int weaponInStock) const;
    int CurrentItemUpgradeLevel(int itemIndex, Item::ItemType itemType, int itemInStock) const;

    // --- gems (on DataStore::ItemData; the changing ones save it) --------------------------------
    // The stored inventory; a fresh empty list when no item record is installed.
    engine::List<Gems>& CurrentGemsOnInventory();
    void AddGemToInventory(int gemIndex);
    void RemoveGemFromInventory(int gemIndex);
    // True when the gem went into a socket. A copy that was never upgraded has no sockets: then
    // nothing changes and the caller keeps the gem in the inventory.
    bool AddGemToWeapon(int weaponIndex, Weapon::WeaponType weaponType, int weaponNumberInStock, int gemIndex);
    void RemoveGemFromWeapon(int weaponIndex, Weapon::WeaponType weaponType, int weaponNumberInStock, int gemIndex);
    bool AddGemToAccessory(int accessoryIndex, Item::ItemType accessoryType, int accessoryNumberInStock, int gemIndex);
    void RemoveGemFromAccessory(int accessoryIndex, Item::ItemType accessoryType, int accessoryNumberInStock,
                                int gemIndex);
    std::vector<std::uint16_t> GetGemsOnWeapon(int weaponIndex, Weapon::WeaponType weaponType,
                                               int weaponNumberInStock) const;
    std::vector<std::uint16_t> GetGemsOnItem(int itemIndex, Item::ItemType accessoryType,
                                             int accessoryNumberInStock) const;

    // --- missions, energy, honor, tutorials, honor track, timers ------------------------------
    void CompleteMission(std::uint16_t missionId);
    bool MissionAreComplete(std::uint16_t missionId) const;
    bool MissionAreComplete(const engine::List<std::uint16_t>& missionIds) const;
    void AddEnergyPoints(int value);
    void UseEnergyPoint();
    void UpdateFullEnergyNotification();
    // The rating values arrive as whole numbers; out-of-range values saturate at 0 and 65535
    // instead of wrapping.
    void UpdateHonorPoint(int value);
    void UpdateMaxHonorPoint(int value);
    bool TutorialIsCompleted(int index) const;
    void UnlockBattlePass(int index);
    bool BattlePassUnlocked(int index) const;
    void AddTimer(int index, engine::DateTime timer);
    engine::DateTime GetDailyQuestTimer(int index) const;
};
