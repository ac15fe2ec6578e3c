#include "game/net/connect/ChangeRegions.h"

#include "engine/io/Preferences.h"
#include "engine/ui/Toggle.h"
#include "game/net/connect/ManageConnections.h"

ChangeRegions::Region ChangeRegions::Saved() {
    return engine::Preferences::GetInt(RegionKey) == 1 ? Region::America : Region::Europe;
}

void ChangeRegions::Awake() {
    const Region region = Saved();
    if (ManageConnections* menu = Connections.get()) menu->CurrentRegion = region;
    if (engine::ui::Toggle* toggle = RegionToggle.get()) {
        toggle->SetIsOnWithoutNotify(region == Region::America);
        engine::Ptr<ChangeRegions> self(this);
        toggle->onValueChanged.AddListener([self](bool america) {
            if (ChangeRegions* me = self.get()) me->ChangeRegion(america ? Region::America : Region::Europe);
        });
    }
}

void ChangeRegions::ChangeRegion(Region region) {
    engine::Preferences::SetInt(RegionKey, region == Region::America ? 1 : 0);
    if (ManageConnections* menu = Connections.get()) menu->CurrentRegion = region;
}
