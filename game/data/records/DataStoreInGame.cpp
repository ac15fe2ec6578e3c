/*
 * Brings the player, item and settings records from disk or from defaults into DataStore and then
 * repairs them. The constructor makes sure the component has records of its own, and Awake swaps
 * them for the installed ones, so that component and DataStore share the same objects. The resets
 * fill the component's record, install it and save it. The repairs run once all three records are
 * installed, because they compare and change several of them together. The developer operations at
 * the end start from the component's own records.
 */
#include "game/data/records/DataStoreInGame.h"

#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/io/Clock.h"
#include "game/data/records/IOData.h"

namespace {

// Filler entry for an achievements list that would otherwise be empty; RepairInstalled puts it
// back when it finds the list empty.
constexpr std::uint16_t kNoAchievement = 9999;
constexpr int kDeveloperHeroes = 17;
constexpr int kDeveloperGems = 64;
// A reset keeps the file it replaces under this name, so that nothing the player had is lost.
constexpr const char* kResetCopy = "reset";

// An empty text is blank too, since the search finds no other character in it.
bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n\f\v") == std::string::npos; }

engine::List<DailyTimer> NeverRunDailyTimer() { return {DailyTimer(0, engine::DateTime::MinValue())}; }

}  // namespace

DataStoreInGame::DataStoreInGame(Setup setup) : DataStoreInGameScene(std::move(setup)) {
    // Records set by the scene are kept and only null ones get defaults, so the resets can
    // dereference all of them without a test.
    if (!dataUser) dataUser = std::make_shared<::DataUser>(DefaultPlayerRecord());
    if (!ItemData) ItemData = std::make_shared<::ItemData>(DefaultItemRecord());
    if (!AutomaticHeroConfigData)
        AutomaticHeroConfigData = std::make_shared<::AutomaticHeroConfigData>(DefaultSettingsRecord());
    if (!ServerData) ServerData = std::make_shared<::ServerData>();
    ServerData->ServerUsers.Ensure();
}

::DataUser DataStoreInGame::DefaultPlayerRecord() {
    ::DataUser d;
    d.NickName = "";
    d.PlayerOnServerIndex = -1;
    d.PlayerGlobalLevel = 3;
    d.BattlePassUnlockedByPlayer.Ensure();
    d.QualityIndex = 1;
    d.VolumeFxsStatus = true;
    d.VolumeMusicStatus = true;
    d.ShowPings = true;
    d.UnlockedHeroes.Ensure();
    d.UnlockedWeapons.Ensure();
    d.UnlockedItems.Ensure();
    d.HeroesOnTeams.Ensure();
    d.MissionsCompleted.Ensure();
    d.ShortcutSkills.Ensure();
    d.CurrentShopWeapon.Ensure();
    d.CurrentShopItems.Ensure();
    d.ServerUsers.Ensure();
    d.TutorialsIndex.Ensure();
    d.ProductionBuild = true;
    d.ServerDbId = "";
    d.LastCode = "";
    d.Email = "";
    d.Password = "";
    d.DailyQuestsTimer = NeverRunDailyTimer();
    d.AchievementsUnlocked = {kNoAchievement};
    return d;
}

::ItemData DataStoreInGame::DefaultItemRecord() {
    ::ItemData i;
    i.WeaponsExtraProperties.Ensure();
    i.ItemExtraProperties.Ensure();
    i.CurrentGemsInInventory.Ensure();
    i.CurrentPotions.Ensure();
    i.RemoveGems = true;
    i.UserId = "";
    return i;
}

::AutomaticHeroConfigData DataStoreInGame::DefaultSettingsRecord() {
    ::AutomaticHeroConfigData a;
    a.NotActivateOnSelected = true;
    a.NotActivateOnMovement = true;
    a.AutomaticHeroes.Ensure();
    a.HeroesOnGuildWars = HeroesOnGuildWar{0, 0, engine::List<int>::Empty()};
    return a;
}

void DataStoreInGame::Awake() {
    // With either early return DataStore keeps what it had, no file is read or written, and the
    // component keeps the records from its constructor.
    if (AvoidLoadData) return;
    if (engine::Application::IsBatchMode()) return;

    // A file that exists but gives no record (moved aside as unreadable) counts as missing.
    if (!DataStore::DataUser) {
        if (DataStore::ExistSaved()) DataStore::LoadData();
        // DataInitialValue installs new item and settings records as well, so after it the two
        // blocks below find theirs present and do not load the old files.
        if (!DataStore::DataUser) DataInitialValue();
    }
    if (!DataStore::ItemData) {
        if (DataStore::ExistItemDataSaved()) DataStore::LoadItemDataData();
        if (!DataStore::ItemData) ResetItemData();
    }
    if (!DataStore::AutomaticHeroConfigData) {
        if (DataStore::ExistHeroAutomaticConfigSaved()) DataStore::LoadHeroAutomaticData();
        if (!DataStore::AutomaticHeroConfigData) ResetAutomaticsHeroData();
    }
    // Records that were installed before this component existed are adopted here too. From now on
    // a change through the component is a change to the installed record.
    dataUser = DataStore::DataUser;
    ItemData = DataStore::ItemData;
    AutomaticHeroConfigData = DataStore::AutomaticHeroConfigData;
    RepairInstalled();
}

void DataStoreInGame::RepairInstalled() {
    // The item record carries its owner's nickname. Items of "p1" beside a player "p2" are
    // emptied, and the reset stores "p2" as the owner so that the next comparison matches.
    if (dataUser->NewData && !(ItemData->UserId == dataUser->NickName)) ResetItemData();
    // Comes before the other repairs because it may reset the nickname, party and potions that
    // they read.
    CheckOlderVersions();
    CheckEmptyId();
    if (!ItemData->ResetPotions) {
        // The flag makes this a one-time emptying of the stock. It has to precede
        // CheckPotionsPreferences, or heroes would equip potions from the stock about to be
        // emptied.
        ItemData->ResetPotions = true;
        ItemData->CurrentPotions = engine::List<int>::Empty();
    }
    CheckPotionsPreferences();
    ::DataUser& user = *DataStore::DataUser;
    if (user.DailyQuestsTimer.IsNull()) user.DailyQuestsTimer = NeverRunDailyTimer();
    if (user.AchievementsUnlocked.empty()) user.AchievementsUnlocked = {kNoAchievement};
}

void DataStoreInGame::DataInitialValue() {
    ::DataUser& d = *dataUser;
    d.ProductionBuild = ProductionBuild;
    d.CheckNewsTimer = engine::Clock::DeviceNow();
    d.GameTime = engine::TimeSpan::Zero();
    d.Coins = StartCoins;
    d.Diamonds = StartDiamonds;
    d.Energy = StartEnergy;
    d.HonorPoints = 0;
    d.MaxHonorPoint = 0;
    d.PlayerGlobalLevel = 3;
    d.QualityIndex = 1;
    d.CameraAirView = false;
    d.VolumeMusicStatus = true;
    d.VolumeFxsStatus = true;
    d.ShowPings = true;
    d.UnlockedHeroes = engine::List<HeroUnlocked>::Empty();
    d.UnlockedWeapons = engine::List<WeaponUnlocked>::Empty();
    d.UnlockedItems = engine::List<ItemUnlocked>::Empty();
    d.HeroesOnTeams = engine::List<std::uint16_t>::Empty();
    d.MissionsCompleted = engine::List<std::uint16_t>::Empty();
    d.ShortcutSkills = engine::List<ShortcutSkill>::Empty();
    d.BattlePassUnlockedByPlayer = engine::List<int>::Empty();
    d.NickName = "";
    d.PlayerOnServerIndex = -1;
    d.Email = "";
    d.Password = "";
    d.DailyQuestsTimer = NeverRunDailyTimer();
    // Needs the nickname cleared above, because it is copied into the item record as the owner.
    ResetItemData();
    ResetAutomaticsHeroData();
    DataStore::DataUser = dataUser;
    // The new record replaces the file only once the old one is kept; otherwise it stays installed
    // in memory without being saved.
    if (IOData::KeepAside(DataStore::name_file, kResetCopy)) DataStore::Save();
}

void DataStoreInGame::ResetItemData() {
    engine::Log::Debug("Reset ResetItemData");
    ItemData->CurrentGemsInInventory = engine::List<Gems>::Empty();
    ItemData->WeaponsExtraProperties = engine::List<WeaponsExtraProperties>::Empty();
    ItemData->ItemExtraProperties = engine::List<ItemExtraProperties>::Empty();
    ItemData->CurrentPotions = engine::List<int>::Empty();
    ItemData->RemoveGems = true;
    // Installed before the save, because ItemDataSave writes the record held by DataStore and not
    // the component's pointer.
    DataStore::ItemData = ItemData;
    // Absent stays absent: the start-up's owner test tells an absent nickname from an empty one.
    ItemData->UserId = dataUser->NickName;
    if (IOData::KeepAside(DataStore::nameItem_file, kResetCopy)) DataStore::ItemDataSave();
}

void DataStoreInGame::ResetAutomaticsHeroData() {
    engine::Log::Debug("Reset ResetAutomaticsHeroData");
    AutomaticHeroConfigData->NotActivateOnMovement = true;
    AutomaticHeroConfigData->NotActivateOnSelected = true;
    AutomaticHeroConfigData->AutomaticHeroes = engine::List<AutomaticHero>::Empty();
    AutomaticHeroConfigData->HeroesOnGuildWars = HeroesOnGuildWar{0, 0, engine::List<int>::Empty()};
    DataStore::AutomaticHeroConfigData = AutomaticHeroConfigData;
    if (IOData::KeepAside(DataStore::nameSkillConfig_file, kResetCopy)) DataStore::SaveHeroAutomaticData();
}

void DataStoreInGame::CheckOlderVersions() {
    if (engine::Application::IsBatchMode()) return;
    // A record made while the component's ProductionBuild is false carries that value, so it is
    // reset at every client start until a component with true makes a new one.
    if (DataStore::DataUser->ProductionBuild) return;
    engine::Log::Debug("Reset data");
    DataInitialValue();
}

void DataStoreInGame::CheckEmptyId() {
    ::DataUser& user = *DataStore::DataUser;
    if (!IsBlank(user.ServerDbId.str())) return;
    std::string id = dataUser->NickName.str();
    // The draws are appended without padding: "Rook" with 7, 42 and 999 becomes "Rook742999".
    for (int i = 0; i < 3; ++i) id += std::to_string(engine::Random::Range(0, 1000));
    user.ServerDbId = id;
}

void DataStoreInGame::CheckPotionsPreferences() {
    ::DataUser& user = *DataStore::DataUser;
    ::ItemData& items = *DataStore::ItemData;
    // The party list is copied: saving cannot change it, but the loop must not depend on that.
    const std::vector<std::uint16_t> party = user.HeroesOnTeams.Items();
    for (std::uint16_t index : party) {
        HeroUnlocked* hero = user.GetHeroUnlocked(index);
        // A party index without an unlocked hero is skipped.
        if (!hero) continue;
        // A slot of -1 is empty, and a negative favourite means there is none to equip.
        if (hero->PotionEquipped != -1 || hero->FavoritePotion < 0) continue;
        // Party order decides who is served: with a single potion 5 in stock and two heroes
        // favouring it, the first takes it and the second keeps an empty slot.
        if (!items.CurrentPotions.Contains(hero->FavoritePotion)) continue;
        hero->PotionEquipped = hero->FavoritePotion;
        items.CurrentPotions.Remove(hero->FavoritePotion);
        // The potion moved from the item record to the player record, so both files are written;
        // saving one alone would leave it in both places or in neither.
        DataStore::Save();
        DataStore::ItemDataSave();
    }
}

void DataStoreInGame::LevelUpHeroes() {
    for (int h = 0; h < kDeveloperHeroes; ++h) dataUser->LevelUpHero(h);
    DataStore::DataUser = dataUser;
    DataStore::Save();
}

void DataStoreInGame::LevelDownHeroes() {
    for (int h = 0; h < kDeveloperHeroes; ++h) dataUser->LevelDownHero(h);
    DataStore::DataUser = dataUser;
    DataStore::Save();
}

void DataStoreInGame::UnlockAllItemsByType(int index, Item::ItemType itemType) {
    // The argument is a count, not an index: 3 unlocks items 0, 1 and 2 of the type. This method
    // and the weapon one below change memory only.
    for (int i = 0; i < index; ++i) dataUser->UnlockItem(i, itemType);
}

void DataStoreInGame::UnlockAllWeaponsByType(int index, Weapon::WeaponType weaponType) {
    for (int i = 0; i < index; ++i) dataUser->UnlockWeapon(i, weaponType);
}

void DataStoreInGame::AddAllGems() {
    for (int g = 0; g < kDeveloperGems; ++g) dataUser->AddGemToInventory(g);
    // Unlike the level operations, this does not install the component's records first, so the
    // saves write whatever DataStore holds; run it after Awake has made the two the same.
    DataStore::ItemDataSave();
    DataStore::Save();
}

void DataStoreInGame::NewServerData() {
    DataStore::ServerData = ServerData;
    DataStore::ServerSave();
}

void DataStoreInGame::ResetServerData() {
    // Empties the list in the component's own record, so a later NewServerData writes the emptied
    // list too.
    ServerData->ServerUsers.Clear();
    DataStore::ServerData = ServerData;
    DataStore::ServerSave();
}
