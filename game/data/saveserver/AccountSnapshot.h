#pragma once
// The account document's snapshot of the player's records, both ways: built from the loaded
// records right before an upload, and turned back into records on the device that restores it.

#include <string>

#include "game/data/records/DataUser.h"
#include "game/data/records/ItemData.h"
#include "game/data/saveserver/UserOnServer.h"

// The upload form: Nick is the record's nickname, UserEmail and UserPassWord are empty texts,
// LastSavedTime is absent, and DataUserOnDb is built field by field from the two records
// (dates as date text, the play time in minutes, the daily timers as QuestTimers).
UserOnServer GetDataToSaveOnDb(const DataUser& user, const ItemData& items);

// Fresh records from an account document: the account's e-mail, password and save time become
// the record's, its creation nickname the record's nickname. The restored records survive the
// next start-up whole: the one-time potion reset counts as done, the item record is marked as
// this player's, and every list the start-up does not fill itself is present. False, with
// `error` set and the records untouched, when a date text of the document cannot be read.
bool RecordsFromAccount(UserOnServer account, DataUser& user, ItemData& items, std::string& error);
