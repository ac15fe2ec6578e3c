/*
 * Applies one test to both the lock and the button, so they agree when both are set; an unset one
 * is skipped.
 */
#include "game/modes/UnlockLockLevels.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/data/records/DataStore.h"

void UnlockLockLevels::CheckLockUnlock() {
    // Level 0 passes before the records are read; without loaded records each later level stays
    // locked.
    const bool open = Level == 0 || (DataStore::DataUser && DataStore::DataUser->MissionAreComplete(
                                                                static_cast<std::uint16_t>(Level - 1)));
    if (auto* lock = LevelsLocksGameObject.get()) lock->SetActive(!open);
    if (auto* button = LevelButton.get()) button->SetInteractable(open);
}
