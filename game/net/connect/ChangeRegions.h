#pragma once
// The connection menu's region switch: a picture of the region and a button that flips it. It
// restores the region from the preference "RegionKey" when it is made (1 America, anything else
// or nothing Europe) and writes the preference, the picture and the menu's region at every change.

#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class ManageConnections;

namespace engine::ui {
class Image;
}

class ChangeRegions : public engine::Component {
public:
    enum class Region { Europe = 0, America = 1 };
    static constexpr const char* RegionKey = "RegionKey";

    Region CurrentRegion = Region::Europe;
    engine::Ptr<engine::ui::Image> RegionImage;
    std::array<std::string, 2> RegionSprites{"region/Europe", "region/America"};
    engine::Ptr<ManageConnections> Connections;

    static Region Saved();
    // Europe becomes America and America Europe; another value is logged and nothing changes.
    void ChangeRegion();
    void SetRegion(Region region);

public:
    void Awake() override;
};
