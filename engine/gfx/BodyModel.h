#pragma once
// Heroes and monsters made of primitives. A body model is laid out as the battle code expects
// of a body: under its root, the first child ("Body") is the visible body, whose first child
// carries the one renderer of the whole body (a mesh that bends with seven bones, so that one
// material tints or outlines all of it); beside it stand the two weapon mounts and the launch
// point, which follow the hands and the chest. Parts are painted in the style's colours; the
// material's base colour (white) multiplies them.
//
//   auto& rig = gfx::BuildBody(heroObject, {.Primary = palette::Azure, .Head = HeadGear::Hat});
//   gfx::BuildWeapon(*rig.WeaponMount, WeaponShape::Staff, palette::Violet);

#include <array>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/gfx/Color.h"
#include "engine/gfx/MeshRenderer.h"

namespace engine::gfx {

enum class HeadGear { Hair, Helmet, Hood, Hat, Crown, Horns };
enum class WeaponShape { Sword, Axe, Hammer, Staff, Wand, Dagger, Spear, Bow, Shield, Book, Orb };

struct BodyStyle {
    Color Primary = palette::Crimson;  // the class colour: tunic, sleeves, hood
    Color Secondary = palette::Gold;   // trim, belt buckle, pads, cape
    Color Skin = palette::Skin;
    Color Hair = Color::Hex(0x4A2F1F);
    Color Legs = Color::Hex(0x3B3348);
    Color Boots = palette::Leather;
    Color Metal = palette::Steel;
    HeadGear Head = HeadGear::Hair;
    bool ShoulderPads = false;
    bool Cape = false;
    float Height = 1.7f;  // metres, feet to the top of the head
    float Bulk = 1.f;     // breadth of the trunk
    float OutlineWidth = 2.f;
};

enum class Bone { Hips, Spine, Head, ArmL, ArmR, LegL, LegR, Count };
inline constexpr int kBoneCount = static_cast<int>(Bone::Count);

// The layout of a built body, kept on its root.
class BodyRig : public Component {
public:
    BodyStyle Style;
    Ptr<GameObject> Body;      // first child of the root: the visible body
    Ptr<MeshRenderer> Renderer;  // on the body's first child
    std::array<Ptr<GameObject>, kBoneCount> Bones;
    std::array<Vector3, kBoneCount> RestPositions{};
    std::array<Quaternion, kBoneCount> RestRotations{};
    Ptr<GameObject> WeaponMount;   // right hand
    Ptr<GameObject> WeaponMount2;  // left hand
    Ptr<GameObject> LaunchPoint;   // in front of the chest

    Transform* BoneTransform(Bone b) const;
    // Puts the mounts and the launch point on the hands and chest as the bones stand now.
    void PlaceMounts();
    // Bones back to their rest pose.
    void ResetPose();
};

// Builds the body under `root` (usually the body model's own object) and returns its rig.
BodyRig& BuildBody(GameObject& root, const BodyStyle& style = {});
// A weapon model as a child of `mount`, its grip at the mount and its blade along the mount's
// forward axis; `accent` colours its gem, head or face.
GameObject& BuildWeapon(GameObject& mount, WeaponShape shape, const Color& accent = palette::Gold);

}  // namespace engine::gfx
