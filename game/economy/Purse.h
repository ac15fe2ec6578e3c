#pragma once
// The player's purse: every grant and spend of the economy goes through it. Grants saturate at
// the 32-bit top; a spend with a negative price or a shortfall is refused and changes nothing.
// A change is saved at once (the item record too when asked) before the currency header refreshes.

#include "game/data/records/DataUser.h"

class Purse {
public:
    explicit Purse(DataUser& user) : user_(user) {}

    // A negative amount grants nothing.
    void GrantCoins(int amount) { Add(user_.Coins, amount); }
    void GrantDiamonds(int amount) { Add(user_.Diamonds, amount); }
    void GrantChests(int amount) { Add(user_.CurrentChests, amount); }
    void GrantEnergy(int amount) { Add(user_.Energy, amount); }

    // False, with nothing changed, for a negative price or too little held.
    bool SpendCoins(int price) { return Take(user_.Coins, price); }
    bool SpendDiamonds(int price) { return Take(user_.Diamonds, price); }

    // The sum of two amounts, held at the 32-bit top.
    static int SaturatingAdd(int held, int amount);

private:
    static void Add(int& field, int amount);
    static bool Take(int& field, int price);
    DataUser& user_;
};

// Saves the player record (and the item record when `itemDataChanged`), then refreshes the
// currency header of the current screen. False when the player record could not be saved.
bool SaveAndShowEconomy(bool itemDataChanged = false);
