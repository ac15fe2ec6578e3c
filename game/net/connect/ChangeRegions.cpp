/*
 * Keeps the chosen region the same in the component, the picture, the preference and the
 * connection menu. Restoring and flipping both go through SetRegion, which updates all four.
 */
#include "game/net/connect/ChangeRegions.h"

#include "engine/core/Log.h"
#include "engine/io/Preferences.h"
#include "engine/ui/Image.h"
#include "game/net/connect/ManageConnections.h"

ChangeRegions::Region ChangeRegions::Saved() {
    return engine::Preferences::GetInt(RegionKey) == 1 ? Region::America : Region::Europe;
}

// Restoring also writes back: a stored 7 reads as Europe and is saved as 0.
void ChangeRegions::Awake() { SetRegion(Saved()); }

void ChangeRegions::ChangeRegion() {
    switch (CurrentRegion) {
        case Region::Europe: return SetRegion(Region::America);
        case Region::America: return SetRegion(Region::Europe);
    }
    engine::Log::Error("ChangeRegion: the region " + std::to_string(static_cast<int>(CurrentRegion)) +
                       " is out of range; nothing changes");
}

void ChangeRegions::SetRegion(Region region) {
    CurrentRegion = region;
    const bool america = region == Region::America;
    // Picture and menu are optional; a null one is skipped while the preference is still written.
    if (engine::ui::Image* picture = RegionImage.get()) picture->SpriteName = RegionSprites[america ? 1 : 0];
    engine::Preferences::SetInt(RegionKey, america ? 1 : 0);
    if (ManageConnections* menu = Connections.get()) menu->CurrentRegion = region;
}
