/*
 * Hands the whole set-up over to InstallMonsterSearch and keeps no state.
 */
#include "game/modes/OpponentsSetup.h"

#include "game/modes/DetectAndAttackPlayers.h"

void OpponentsSetup::Install() { InstallMonsterSearch(); }
