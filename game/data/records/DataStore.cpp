/*
 * Holds the four records in static shared pointers and moves them to and from their files through
 * IOData. A load overwrites its pointer with the result, even a null one, while a save stops at a
 * null pointer. Restoring an account spans two records: it converts them, keeps the old files
 * aside, writes both new ones and only then swaps the pointers.
 */
#include "game/data/records/DataStore.h"

#include "engine/core/Log.h"
#include "game/data/records/IOData.h"
#include "game/data/saveserver/AccountSnapshot.h"

std::shared_ptr<::DataUser> DataStore::DataUser;
std::shared_ptr<::ItemData> DataStore::ItemData;
std::shared_ptr<::AutomaticHeroConfigData> DataStore::AutomaticHeroConfigData;
std::shared_ptr<::ServerData> DataStore::ServerData;

const std::string DataStore::name_file = "Cindervault";
const std::string DataStore::nameItem_file = "CindervaultItem";
const std::string DataStore::nameSkillConfig_file = "CindervaultSkillConfig";
const std::string DataStore::serverData_file = "CindervaultServerData";

namespace {

template <class T>
bool SaveInstalled(const std::shared_ptr<T>& record, const std::string& name) {
    // Tested first because the save below dereferences the pointer.
    if (!record) {
        engine::Log::Warning("Nothing to save in " + name + ": no record installed");
        return false;
    }
    return IOData::Save(*record, name);
}

}  // namespace

bool DataStore::ExistSaved() { return IOData::ExistSaved(name_file); }
bool DataStore::ExistItemDataSaved() { return IOData::ExistSaved(nameItem_file); }
bool DataStore::ExistHeroAutomaticConfigSaved() { return IOData::ExistSaved(nameSkillConfig_file); }
bool DataStore::ExistServerSaved() { return IOData::ExistSaved(serverData_file); }

// A failed load also drops a record installed before, so callers test the pointer after loading.
void DataStore::LoadData() { DataUser = IOData::Load<::DataUser>(name_file); }

void DataStore::LoadItemDataData() {
    ItemData = IOData::Load<::ItemData>(nameItem_file);
    engine::Log::Debug("LoadItemDataData");
}

void DataStore::LoadHeroAutomaticData() {
    AutomaticHeroConfigData = IOData::Load<::AutomaticHeroConfigData>(nameSkillConfig_file);
    engine::Log::Debug("nameSkillConfig_file Data");
}

void DataStore::LoadServerData() { ServerData = IOData::Load<::ServerData>(serverData_file); }

bool DataStore::Save() { return SaveInstalled(DataUser, name_file); }
bool DataStore::ItemDataSave() { return SaveInstalled(ItemData, nameItem_file); }
bool DataStore::SaveHeroAutomaticData() { return SaveInstalled(AutomaticHeroConfigData, nameSkillConfig_file); }
bool DataStore::ServerSave() { return SaveInstalled(ServerData, serverData_file); }

bool DataStore::LoadDataFromServer(const UserOnServer& dataUserOnServer) {
    // The restore is built in local records, so that each early return leaves the installed ones
    // untouched.
    auto user = std::make_shared<::DataUser>();
    auto items = std::make_shared<::ItemData>();
    std::string error;
    if (!RecordsFromAccount(dataUserOnServer, *user, *items, error)) {
        engine::Log::Error("The account could not be restored on this device: " + error);
        return false;
    }
    // The device's own records stay beside the restored ones.
    if (!IOData::KeepAside(name_file, "replaced") || !IOData::KeepAside(nameItem_file, "replaced")) {
        // Reached before either new record is written, so a failure to keep the old files ends the
        // restore early.
        engine::Log::Error("The account could not be restored on this device: its own records could not be kept");
        return false;
    }
    // Written before they are installed, so that a restore the device cannot store is no restore:
    // the player would otherwise be told it is done and find the old records at the next start.
    if (!IOData::Save(*user, name_file)) {
        engine::Log::Error("The account could not be restored on this device: its records could not be saved");
        return false;
    }
    if (!IOData::Save(*items, nameItem_file)) {
        // The player file is new already; the installed record goes back over it so that the
        // two files stay one player's.
        if (DataUser) IOData::Save(*DataUser, name_file);
        engine::Log::Error("The account could not be restored on this device: its records could not be saved");
        return false;
    }
    // Nothing after this point can fail. Code that copied the old shared pointers still holds the
    // old records and must take the new ones from here.
    DataUser = std::move(user);
    ItemData = std::move(items);
    return true;
}

void DataStore::Clear() {
    // Only these references are dropped: the files stay, and a record lives on while other code
    // still holds its pointer.
    DataUser.reset();
    ItemData.reset();
    AutomaticHeroConfigData.reset();
    ServerData.reset();
}
