#pragma once
// The connection menu's region switch: it restores the region from the preference "RegionKey"
// when it is made (1 America, anything else or nothing Europe) and writes the preference and
// the menu's region at every change.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class ManageConnections;

namespace engine::ui {
class Toggle;
}

class ChangeRegions : public engine::Component {
public:
    enum class Region { Europe = 0, America = 1 };
    static constexpr const char* RegionKey = "RegionKey";

    engine::Ptr<ManageConnections> Connections;
    // On for America; optional.
    engine::Ptr<engine::ui::Toggle> RegionToggle;

    static Region Saved();
    void ChangeRegion(Region region);

public:
    void Awake() override;
};
