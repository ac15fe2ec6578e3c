#pragma once
// The boot scene's start-up of the player records: when created it loads the three local
// records, or makes a new player's, installs them in DataStore and repairs what older or
// restored records lack. It also carries the new-player values and a few developer operations
// that are run by hand.

#include <memory>

#include "engine/core/Component.h"
#include "game/data/records/DataStore.h"

// What the scene sets on the component before it is created. Null records take the authored
// default records below.
struct DataStoreInGameScene {
    bool ProductionBuild = true;
    bool AvoidLoadData = false;
    int StartCoins = 1000;
    int StartDiamonds = 20;
    int StartEnergy = 15;
    std::shared_ptr<::DataUser> dataUser;
    std::shared_ptr<::ItemData> ItemData;
    std::shared_ptr<::AutomaticHeroConfigData> AutomaticHeroConfigData;
    // A default legacy ranking list for two developer operations.
    std::shared_ptr<::ServerData> ServerData;
};

class DataStoreInGame : public engine::Component, public DataStoreInGameScene {
public:
    using Setup = DataStoreInGameScene;

    DataStoreInGame() : DataStoreInGame(Setup{}) {}
    explicit DataStoreInGame(Setup setup);

    // The authored default records: every list present and empty, every text present.
    static ::DataUser DefaultPlayerRecord();
    static ::ItemData DefaultItemRecord();
    static ::AutomaticHeroConfigData DefaultSettingsRecord();

    // Makes the component's player record a new player's (the fields it does not set keep their
    // values), resets the item and settings records, installs the player record and saves it.
    void DataInitialValue();
    void ResetItemData();
    void ResetAutomaticsHeroData();
    // On a client, resets all records when the player record was not made by a production build.
    void CheckOlderVersions();
    // A blank ranking-document id becomes a placeholder: the nickname and three draws of 0-999.
    void CheckEmptyId();
    // Party heroes with an empty potion slot take their favourite potion from the stock.
    void CheckPotionsPreferences();

    // Developer operations; no game code calls them.
    void LevelUpHeroes();
    void LevelDownHeroes();
    void UnlockAllItemsByType(int index, Item::ItemType itemType);
    void UnlockAllWeaponsByType(int index, Weapon::WeaponType weaponType);
    void AddAllGems();
    void NewServerData();
    void ResetServerData();

public:
    void Awake() override;

private:
    // Steps 7 to 13 of the start-up, also run when the records were already installed.
    void RepairInstalled();
};
