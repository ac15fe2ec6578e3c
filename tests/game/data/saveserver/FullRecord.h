/*
 * Builds one player record and one item record with fixed contents for the save tests. Each starts
 * from the default record, overwrites single values and fills lists from loop counters, so the
 * filled-in parts are the same on every call. The item record uses the same index formulas as the
 * player record, so its extra properties refer to equipment the player owns. Both are returned by
 * value, so a test changes only its own copy.
 */
#pragma once
// A veteran player's records at full size: dozens of heroes with their skill trees, hundreds of
// equipment copies with upgrades and sockets, a full gem inventory and potion stock. Date-times
// are whole seconds, local, as the account document's date text keeps them.

#include <cstdint>

#include "game/data/records/DataStoreInGame.h"

namespace savetest {

// Year and month are fixed, so day runs from 1 to 31: At(3, 14, 5, 9) is 3 July 2024, 14:05:09.
inline engine::DateTime At(int day, int hour, int minute, int second) {
    return engine::DateTime(2024, 7, day, hour, minute, second, engine::DateTimeKind::Local);
}

inline DataUser FullPlayerRecord(const char* nick = "Kai") {
    DataUser d = DataStoreInGame::DefaultPlayerRecord();
    d.NickName = nick;
    d.PlayerOnServerIndex = 41;
    d.PlayerGlobalLevel = 38;
    d.Coins = 123456;
    d.Diamonds = 789;
    d.MaxHonorPoint = 1870;
    d.HonorPoints = 1650;
    d.Rank = 212;
    d.Energy = 11;
    d.CurrentChests = 3;
    d.CurrentEpicChests = 1;
    d.OnlineGames = 640;
    d.OnlineGamesWon = 377;
    d.EnergyTimer = At(3, 14, 5, 9);
    d.CurrentRewardActiveIndex = 4;
    d.RewardStep = 2;
    d.RewardClaimed = true;
    d.RewardDailyTimer = At(2, 8, 0, 1);
    for (int i = 0; i < 25; ++i) d.BattlePassUnlockedByPlayer.Add(i);
    d.LanguageIndex = 1;
    d.QualityIndex = 2;
    d.CameraAirView = true;
    d.DisableNotifications = true;
    for (std::uint16_t h = 0; h < 40; ++h) {
        HeroUnlocked hero(h, static_cast<std::uint16_t>(1 + h % 30), static_cast<std::uint16_t>(h % 7), 0, h % 64,
                          static_cast<std::int16_t>(h % 5), 0, 2, 1, -1, -1, 3, 0);
        hero.PotionEquipped = static_cast<std::int16_t>(h % 4);
        hero.SkillsPoints = static_cast<std::uint16_t>(h % 9);
        hero.Training = h == 7;
        // Skill numbers step by three from h % 3: hero 7 unlocks 1, 4, 7, 10, 13, 16 and equips 1,
        // 4, 7, so an equipped skill is also an unlocked one.
        for (std::uint16_t s = 0; s < 6; ++s) hero.UnlockedSkillsIndex.Add(static_cast<std::uint16_t>(s * 3 + h % 3));
        for (std::uint16_t s = 0; s < 3; ++s) hero.EquippedSkillsIndex.Add(static_cast<std::uint16_t>(s * 3 + h % 3));
        for (std::uint16_t g = 0; g < 5; ++g) hero.GemsEquipped.Add(static_cast<std::uint16_t>(g + h));
        d.UnlockedHeroes.Add(std::move(hero));
    }
    // Twenty weapons in six copies: w = 47 gives index 7, type 3, copy 2. As 4 divides 20, an
    // index keeps its type in every copy.
    for (int w = 0; w < 120; ++w)
        d.UnlockedWeapons.Add(WeaponUnlocked(w % 20, static_cast<Weapon::WeaponType>(w % 4), w / 20));
    // 25 is no multiple of 4, so an index changes type between copies: i = 0 gives type 1 and i =
    // 25 type 2, both with index 0.
    for (int i = 0; i < 150; ++i) d.UnlockedItems.Add(ItemUnlocked(i % 25, static_cast<Item::ItemType>(1 + i % 4), i / 25));
    d.HeroesOnTeams = {3, 9, 12};
    for (std::uint16_t m = 0; m < 60; ++m) d.MissionsCompleted.Add(static_cast<std::uint16_t>(100 + m));
    d.ShortcutSkills = {ShortcutSkill(3, 4), ShortcutSkill(-1, -1)};
    for (int s = 0; s < 6; ++s) {
        d.CurrentShopWeapon.Add(WeaponUnlocked(s, Weapon::WeaponType::Bow, -1));
        d.CurrentShopItems.Add(ItemUnlocked(s, Item::ItemType::Ring, -1));
    }
    for (std::uint16_t r = 0; r < 50; ++r) d.ServerUsers.Add(ServerUser(0, "rival" + std::to_string(r), 2000 - r));
    for (int t = 0; t < 30; ++t) d.TutorialsIndex.Add(t);
    d.SharedOnSocialMedia = true;
    d.CheckNewsTimer = At(4, 20, 30, 0);
    d.GameTime = engine::TimeSpan(1, 30, 30) + engine::TimeSpan(3, 0, 0, 0);
    d.ServerDbId = "65f0a1b2c3d4e5f601234567";
    d.LastCode = "SUMMER24";
    // Starts from an empty list, so the record holds exactly the ten timers added below; the first
    // keeps a default date.
    d.DailyQuestsTimer = engine::List<DailyTimer>::Empty();
    for (int t = 0; t < 10; ++t) d.DailyQuestsTimer.Add(DailyTimer(t, t == 0 ? engine::DateTime() : At(1 + t, t, 0, 0)));
    d.AchievementsUnlocked = {1, 5, 9};
    return d;
}

inline ItemData FullItemRecord() {
    ItemData i = DataStoreInGame::DefaultItemRecord();
    i.ResetPotions = true;
    for (int w = 0; w < 80; ++w) {
        WeaponsExtraProperties p(w % 20, static_cast<Weapon::WeaponType>(w % 4), w / 20);
        p.WeaponUpgradeLevel = 1 + w % 3;
        // The offsets 0, 3 and 5 differ modulo 11, so the three gems stay distinct after wrapping:
        // w = 9 gives 9, 1, 3.
        p.GemsIndex = {w % 11, (w + 3) % 11, (w + 5) % 11};
        i.WeaponsExtraProperties.Add(std::move(p));
    }
    for (int a = 0; a < 100; ++a) {
        ItemExtraProperties p(a % 25, static_cast<Item::ItemType>(1 + a % 4), a / 25);
        p.ItemUpgradeLevel = 1 + a % 3;
        p.GemsIndex = {a % 13};
        i.ItemExtraProperties.Add(std::move(p));
    }
    for (int g = 0; g < 60; ++g) i.CurrentGemsInInventory.Add(Gems(g % 32));
    for (int p = 0; p < 40; ++p) i.CurrentPotions.Add(p % 6);
    return i;
}

}  // namespace savetest
