#pragma once
// What every process that plays matches (the match server, a device hosting its own, a client
// showing one) needs of the battle code: the fighter templates, the party on every player
// object, the match registry the party spawns read and the heroes the referees read.

namespace BattleSetup {
// Once per process, before its network manager starts; later calls change nothing.
void Install();
}
