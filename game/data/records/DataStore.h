#pragma once
// Holder of the player's loaded records and their four local files in the persistent data
// folder. Every client screen reads and changes the records through these fields and saves the
// changed record right after its change; nothing is saved on exit.

#include <memory>
#include <string>

#include "game/data/records/AutomaticHeroConfigData.h"
#include "game/data/records/DataUser.h"
#include "game/data/records/ItemData.h"
#include "game/data/records/ServerData.h"

struct UserOnServer;

class DataStore {
public:
    // Absent (null) until the start-up or a restore installs one.
    static std::shared_ptr<::DataUser> DataUser;
    static std::shared_ptr<::ItemData> ItemData;
    static std::shared_ptr<::AutomaticHeroConfigData> AutomaticHeroConfigData;
    // The legacy local ranking list; only the developer tools load and save it.
    static std::shared_ptr<::ServerData> ServerData;

    static const std::string name_file;
    static const std::string nameItem_file;
    static const std::string nameSkillConfig_file;
    static const std::string serverData_file;

    static bool ExistSaved();
    static bool ExistItemDataSaved();
    static bool ExistHeroAutomaticConfigSaved();
    static bool ExistServerSaved();

    // Each load installs the file's record, or none when the file is missing, unreadable or holds
    // another record type (an unreadable one is moved aside first).
    static void LoadData();
    static void LoadItemDataData();
    static void LoadHeroAutomaticData();
    static void LoadServerData();

    // False (with a log line) when nothing was written: the file could not be written (the
    // previous file then stays whole) or no record is installed.
    static bool Save();
    static bool ItemDataSave();
    static bool SaveHeroAutomaticData();
    static bool ServerSave();

    // Replaces the player record and the item record by those of an account document from the
    // account save server, installs and saves both; the automatic-cast settings stay. False
    // (with an error line), with nothing installed and the device's files as they were, when the
    // document cannot be read or the records cannot be saved.
    static bool LoadDataFromServer(const UserOnServer& dataUserOnServer);

    // Forgets every installed record (a fresh process, for tests).
    static void Clear();
};
