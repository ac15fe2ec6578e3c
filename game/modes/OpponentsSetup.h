#pragma once
// What every process that runs fights needs of the opponents' code: the search for enemies on
// every monster and summon, and the bot commander on the bot player's object.

namespace OpponentsSetup {
// Once per process, after the battle set-up and before its network manager starts; later calls
// change nothing.
void Install();
}
