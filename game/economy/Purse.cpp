/*
 * Holds the clamped arithmetic behind the purse's grants and spends, and a separate save step that
 * the Purse methods do not call themselves.
 */
#include "game/economy/Purse.h"

#include <cstdint>
#include <limits>

#include "game/data/records/DataStore.h"
#include "game/net/screens/LobbyBoards.h"

int Purse::SaturatingAdd(int held, int amount) {
    // Summed in 64 bits because int overflow is undefined: 2147483647 + 1 is caught and held at
    // 2147483647.
    const std::int64_t sum = static_cast<std::int64_t>(held) + amount;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

void Purse::Add(int& field, int amount) {
    if (amount <= 0) return;
    field = SaturatingAdd(field, amount);
}

bool Purse::Take(int& field, int price) {
    if (price < 0 || field < price) return false;
    field -= price;
    return true;
}

bool SaveAndShowEconomy(bool itemDataChanged) {
    // A failed save does not stop the steps below; the result alone reports it.
    const bool saved = DataStore::Save();
    if (itemDataChanged) DataStore::ItemDataSave();
    if (EconomyHeader* header = EconomyHeader::Instance()) header->UpdateEconomy();
    return saved;
}
