#pragma once
// What every hero button of the tavern's tabs shows of its hero: name, level and portrait, with
// the owned record itself (writing its slots writes the player record).

#include <cstdint>

#include "engine/core/Component.h"

struct Hero;
struct HeroUnlocked;
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

class HeroButtonFace : public engine::Component {
public:
    // --- fields, in declaration order ---
    std::uint16_t HeroIndex = 0;
    bool Selected = false;
    engine::Ptr<engine::ui::Text> HeroName;
    engine::Ptr<engine::ui::Text> HeroLevel;
    engine::Ptr<engine::ui::Image> HeroAvatar;
    ::HeroUnlocked* HeroUnlocked = nullptr;

protected:
    // Remembers the record and shows the hero's name, level and portrait.
    void ShowHero(::HeroUnlocked& saved, const Hero& hero);
};
