/*
 * Builds low-detail characters and their weapons out of painted primitive shapes, and keeps the
 * weapon mounts on the hands. BuildBody creates a tree of joint objects and one mesh whose parts
 * are modelled relative to their joint and tagged with that joint's index, which the renderer
 * looks up in its bone list. The mounts hang from the root and not from the joints, so PlaceMounts
 * copies the joints' world placement onto them and has to run again after the pose changes.
 * BuildWeapon then fills a mount with a weapon modelled around its grip.
 */
#include "engine/gfx/BodyModel.h"

#include <glm/gtc/matrix_transform.hpp>

#include <string>

#include "engine/core/Runtime.h"

namespace engine::gfx {
namespace {

// Body proportions at 1.7 m; the whole body is scaled to the asked height.
constexpr float kReferenceHeight = 1.7f;
// In the arm joint's space, in the 1.7 m proportions. AddArm puts the hand here and PlaceMounts
// the weapon grip, so changing it moves both together.
const Vector3 kHandOffset{0.f, -0.6f, 0.f};
const Vector3 kLaunchOffset{0.f, 0.35f, 0.5f};

// Read from right to left: the part is scaled along its own axes, then turned, then moved. The
// offset is therefore neither scaled nor rotated, and a squashed part keeps its squash when it is
// tilted.
Matrix4 At(const Vector3& p, const Vector3& scale = Vector3(1.f), const Vector3& eulerDegrees = Vector3(0.f)) {
    return glm::translate(Matrix4(1.f), p) * glm::mat4_cast(EulerDegrees(eulerDegrees)) * glm::scale(Matrix4(1.f), scale);
}

Mesh Painted(Mesh m, const Color& c) {
    m.Paint(c);
    return m;
}

// The grip faces forward while the arm hangs: the weapon's up axis turned onto the arm's forward.
Quaternion MountTurn() { return EulerDegrees(Vector3(90.f, 0.f, 0.f)); }

// All offsets are from the head joint at the base of the neck, with +z the way the face looks.
// Each piece of head gear is a closed shape laid over the same skull, so its size and offset
// decide how much of the face stays visible.
void AddHead(Mesh& body, const BodyStyle& s, int bone) {
    using namespace shapes;
    const Color eye = Color::Hex(0x1E1A22);
    body.Append(Painted(Cylinder(0.075f, 0.14f, 12), Shade(s.Skin, -0.12f)), At({0.f, 0.02f, 0.f}), bone);
    body.Append(Painted(Sphere(0.21f, 20, 14), s.Skin), At({0.f, 0.2f, 0.f}), bone);
    for (float side : {-1.f, 1.f}) {
        // Sunk into the skull with only the front showing: the eye's centre lies about 0.197 from
        // the skull's centre, inside its 0.21 radius, and the eye's own 0.034 brings it out to
        // about 0.231. The white glint sits further forward and nearer the nose.
        body.Append(Painted(Sphere(0.034f, 10, 8), eye), At({side * 0.075f, 0.19f, 0.182f}), bone);
        body.Append(Painted(Sphere(0.012f, 6, 4), palette::White), At({side * 0.068f, 0.2f, 0.21f}), bone);
    }
    switch (s.Head) {
        case HeadGear::Hair:
            // Barely larger than the skull, so the shift back is what frees the face: the hair
            // reaches z = 0.215 - 0.045 = 0.17, while the skull comes forward to 0.21.
            body.Append(Painted(Sphere(0.215f, 20, 12), s.Hair), At({0.f, 0.27f, -0.045f}, {1.05f, 0.8f, 1.f}), bone);
            body.Append(Painted(Sphere(0.09f, 10, 8), s.Hair), At({0.f, 0.22f, -0.2f}, {1.f, 1.2f, 0.8f}), bone);
            break;
        case HeadGear::Helmet:
            body.Append(Painted(Sphere(0.235f, 20, 12), s.Metal), At({0.f, 0.27f, -0.02f}, {1.f, 0.82f, 1.f}), bone);
            body.Append(Painted(Box({0.05f, 0.14f, 0.04f}), Shade(s.Metal, -0.2f)), At({0.f, 0.2f, 0.21f}), bone);
            body.Append(Painted(Box({0.05f, 0.12f, 0.34f}), s.Primary), At({0.f, 0.46f, -0.03f}), bone);
            break;
        case HeadGear::Hood:
            body.Append(Painted(Sphere(0.25f, 20, 12), s.Primary), At({0.f, 0.24f, -0.12f}, {1.08f, 1.04f, 1.f}), bone);
            // The turn of -65 degrees about x lays the cone's up axis backwards, which makes the
            // hood's trailing tip.
            body.Append(Painted(Cone(0.1f, 0.22f, 12), s.Primary), At({0.f, 0.36f, -0.34f}, {1.f, 1.f, 1.f}, {-65.f, 0.f, 0.f}), bone);
            break;
        case HeadGear::Hat:
            body.Append(Painted(Sphere(0.215f, 20, 12), s.Hair), At({0.f, 0.26f, -0.05f}, {1.05f, 0.75f, 1.f}), bone);
            body.Append(Painted(Cylinder(0.34f, 0.03f, 24), s.Primary), At({0.f, 0.37f, 0.f}), bone);
            body.Append(Painted(Cone(0.19f, 0.46f, 20), s.Primary), At({0.f, 0.6f, -0.04f}, {1.f, 1.f, 1.f}, {-12.f, 0.f, 0.f}), bone);
            body.Append(Painted(Cylinder(0.2f, 0.05f, 20), s.Secondary), At({0.f, 0.4f, 0.f}), bone);
            break;
        case HeadGear::Crown:
            body.Append(Painted(Sphere(0.215f, 20, 12), s.Hair), At({0.f, 0.27f, -0.045f}, {1.05f, 0.8f, 1.f}), bone);
            body.Append(Painted(Cylinder(0.17f, 0.08f, 16), palette::Gold), At({0.f, 0.42f, -0.01f}), bone);
            // Five points 72 degrees apart, starting at the front: i = 0 gives x = 0, z = 0.14 and
            // i = 1 gives about x = 0.143, z = 0.036. The -0.01 matches the band's own offset. The
            // band ends at y = 0.46 and the points begin at 0.45, so they overlap and leave no
            // gap.
            for (int i = 0; i < 5; ++i) {
                float a = glm::radians(72.f * static_cast<float>(i));
                body.Append(Painted(Cone(0.035f, 0.1f, 8), palette::Gold),
                            At({std::sin(a) * 0.15f, 0.5f, std::cos(a) * 0.15f - 0.01f}), bone);
            }
            break;
        case HeadGear::Horns:
            body.Append(Painted(Sphere(0.215f, 20, 12), s.Hair), At({0.f, 0.27f, -0.045f}, {1.05f, 0.8f, 1.f}), bone);
            // The turn about z takes the sign opposite to the side, so both horns lean outwards:
            // on the right, -40 degrees tips the up axis towards +x.
            for (float side : {-1.f, 1.f})
                body.Append(Painted(Cone(0.06f, 0.26f, 12), Color::Hex(0xEDE3CF)),
                            At({side * 0.2f, 0.38f, 0.f}, Vector3(1.f), {0.f, 0.f, -side * 40.f}), bone);
            break;
    }
}

void AddTrunk(Mesh& body, const BodyStyle& s, int spine, int hips) {
    using namespace shapes;
    // Bulk widens the trunk along x only; height and depth stay as they are. BuildBody multiplies
    // the sideways offsets of the arm and leg joints by the same factor, so the limbs stay
    // attached to a wider or narrower trunk.
    const float b = s.Bulk;
    body.Append(Painted(Box({0.34f * b, 0.2f, 0.24f}), s.Legs), At({0.f, -0.02f, 0.f}), hips);
    body.Append(Painted(Capsule(0.21f, 0.6f, 20, 6), s.Primary), At({0.f, 0.27f, 0.f}, {1.15f * b, 1.f, 0.8f}), spine);
    body.Append(Painted(Cylinder(0.2f, 0.07f, 20), palette::Leather), At({0.f, 0.05f, 0.f}, {1.16f * b, 1.f, 0.86f}), spine);
    body.Append(Painted(Box({0.08f, 0.06f, 0.03f}), s.Secondary), At({0.f, 0.05f, 0.175f}), spine);
    body.Append(Painted(Box({0.2f * b, 0.05f, 0.03f}), s.Secondary), At({0.f, 0.42f, 0.15f}, Vector3(1.f), {-10.f, 0.f, 0.f}), spine);
    // At 0.28 times the bulk, just inside the arm joints at 0.29, so the pads cover the shoulders
    // at any width.
    if (s.ShoulderPads)
        for (float side : {-1.f, 1.f})
            body.Append(Painted(Sphere(0.13f, 14, 10), s.Secondary), At({side * 0.28f * b, 0.5f, 0.f}, {1.f, 0.62f, 1.f}), spine);
    if (s.Cape) {
        // Hangs from the shoulders to the knees, its hem flaring back.
        body.Append(Painted(Box({0.46f * b, 0.08f, 0.06f}), s.Secondary), At({0.f, 0.52f, -0.17f}), spine);
        body.Append(Painted(Box({0.44f * b, 0.82f, 0.025f}), Shade(s.Primary, -0.3f)),
                    At({0.f, 0.12f, -0.24f}, Vector3(1.f), {-12.f, 0.f, 0.f}), spine);
    }
}

// Both arms use the same shapes, centred on x = 0 and hanging down from the shoulder; only the
// bone index puts them on the left or the right. Anything added off centre would appear on the
// same side of both arms, not mirrored.
void AddArm(Mesh& body, const BodyStyle& s, int bone) {
    using namespace shapes;
    body.Append(Painted(Capsule(0.075f, 0.34f, 14, 5), Shade(s.Primary, -0.1f)), At({0.f, -0.15f, 0.f}), bone);
    body.Append(Painted(Capsule(0.068f, 0.32f, 14, 5), s.Skin), At({0.f, -0.42f, 0.f}), bone);
    body.Append(Painted(Cylinder(0.08f, 0.08f, 14), s.Secondary), At({0.f, -0.47f, 0.f}), bone);
    body.Append(Painted(Sphere(0.088f, 14, 10), s.Skin), At(kHandOffset), bone);
}

// Hangs down from the hip joint like the arm from the shoulder. The boot's underside is at -0.66 -
// 0.06 = -0.72, and the leg joints stand 0.78 - 0.06 = 0.72 above the body's origin, so the soles
// rest at height 0. A change to either length has to be made in both places.
void AddLeg(Mesh& body, const BodyStyle& s, int bone) {
    using namespace shapes;
    body.Append(Painted(Capsule(0.09f, 0.62f, 14, 5), s.Legs), At({0.f, -0.31f, 0.f}), bone);
    body.Append(Painted(Box({0.15f, 0.12f, 0.26f}), s.Boots), At({0.f, -0.66f, 0.04f}), bone);
    body.Append(Painted(Box({0.16f, 0.05f, 0.17f}), Shade(s.Boots, 0.15f)), At({0.f, -0.59f, 0.f}), bone);
}

// Grip, pommel, guard and a flat blade ending in a point; `size` scales all but the blade's
// length.
void AddBlade(Mesh& m, float size, float length, const Color& accent) {
    using namespace shapes;
    // Measured up from the middle of the grip, which is the origin and so the point held by the
    // hand. For a sword (size 1, length 0.72) the blade runs from 0.13 to 0.85 and its point ends
    // at 0.97; for a dagger (size 0.6, length 0.3) it runs from 0.078 to 0.378 and ends at 0.45.
    const float guard = 0.11f * size, base = 0.13f * size;
    m.Append(Painted(Cylinder(0.03f * size, 0.18f * size, 10), palette::Leather));
    m.Append(Painted(Sphere(0.04f * size, 10, 8), palette::Gold), At({0.f, -guard, 0.f}));
    m.Append(Painted(Box(Vector3(0.26f, 0.045f, 0.07f) * size), accent), At({0.f, guard, 0.f}));
    m.Append(Painted(Box({0.085f * size, length, 0.022f * size}), palette::Steel), At({0.f, base + length * 0.5f, 0.f}));
    m.Append(Painted(Cone(0.06f * size, 0.12f * size, 4), palette::Steel),
             At({0.f, base + length + 0.06f * size, 0.f}, {1.f, 1.f, 0.26f}, {0.f, 45.f, 0.f}));
}

// The position is in the parent's space, so nested joints add up: the head joint stands 0.78 +
// 0.06 + 0.6 = 1.44 above the body's origin before scaling.
GameObject& Child(GameObject& parent, const char* name, const Vector3& localPosition) {
    GameObject& g = Runtime::Get().CreateObject(name, &parent);
    g.transform().SetLocalPosition(localPosition);
    return g;
}

}  // namespace

// Null when that bone's object is not set, so callers have to test the result.
Transform* BodyRig::BoneTransform(Bone b) const {
    GameObject* g = Bones[static_cast<std::size_t>(b)].get();
    return g ? &g->transform() : nullptr;
}

void BodyRig::PlaceMounts() {
    // The body's own scale: its height, times any size it is drawn at.
    const float scale = Body ? Body->transform().LocalScale().x : Style.Height / kReferenceHeight;
    auto place = [&](const Ptr<GameObject>& mount, Bone bone, const Vector3& offset, bool turn) {
        Transform* t = BoneTransform(bone);
        if (!mount || !t) return;
        // The offset goes through the joint's transform, so it follows the arm's swing and the
        // body's scale: at scale 2 the grip lies 1.2 from the shoulder, not 0.6.
        mount->transform().SetPosition(t->TransformPoint(offset));
        // Multiplied on the right, the turn happens in the arm's own frame, so the weapon keeps
        // its angle to the arm in every pose.
        mount->transform().SetRotation(turn ? t->Rotation() * MountTurn() : t->Rotation());
        mount->transform().SetLocalScale(Vector3(scale));
    };
    place(WeaponMount, Bone::ArmR, kHandOffset, true);
    place(WeaponMount2, Bone::ArmL, kHandOffset, true);
    // Tied to the spine and not turned, so the launch point keeps facing with the chest while the
    // arms move.
    place(LaunchPoint, Bone::Spine, kLaunchOffset, false);
}

// Returns the joints to the local placement recorded by BuildBody and leaves scales alone. The
// mounts stay where they were until PlaceMounts runs.
void BodyRig::ResetPose() {
    for (int i = 0; i < kBoneCount; ++i) {
        if (GameObject* g = Bones[static_cast<std::size_t>(i)].get()) {
            g->transform().SetLocalPosition(RestPositions[static_cast<std::size_t>(i)]);
            g->transform().SetLocalRotation(RestRotations[static_cast<std::size_t>(i)]);
        }
    }
}

// Adds the rig to the root and builds everything below it. The steps depend on each other: joints
// first, then their rest pose, the skin, and the mounts at the end.
BodyRig& BuildBody(GameObject& root, const BodyStyle& style) {
    ConstructionScope scope;
    auto& rig = root.AddComponent<BodyRig>();
    rig.Style = style;
    const float b = style.Bulk;

    GameObject& body = Child(root, "Body", Vector3(0.f));
    body.SetSiblingIndex(0);
    // The only place where the height enters. Everything under this object keeps the 1.7 m
    // numbers.
    body.transform().SetLocalScale(Vector3(style.Height / kReferenceHeight));
    GameObject& skin = Child(body, "BodyMesh", Vector3(0.f));
    GameObject& hips = Child(body, "Hips", {0.f, 0.78f, 0.f});
    GameObject& spine = Child(hips, "Spine", {0.f, 0.06f, 0.f});
    GameObject& head = Child(spine, "Head", {0.f, 0.6f, 0.f});
    GameObject& armL = Child(spine, "ArmL", {-0.29f * b, 0.5f, 0.f});
    GameObject& armR = Child(spine, "ArmR", {0.29f * b, 0.5f, 0.f});
    GameObject& legL = Child(hips, "LegL", {-0.1f * b, -0.06f, 0.f});
    GameObject& legR = Child(hips, "LegR", {0.1f * b, -0.06f, 0.f});
    // Opposite turns hold the arms slightly away from the trunk: 7 degrees move a hand 0.6 below
    // the shoulder outwards by about 0.07.
    armL.transform().SetLocalRotation(EulerDegrees({0.f, 0.f, -7.f}));
    armR.transform().SetLocalRotation(EulerDegrees({0.f, 0.f, 7.f}));

    // The order has to match the values of the Bone enum, because the parts below are tagged with
    // those values and BoneTransform indexes by them. A swapped pair would move the wrong limb.
    GameObject* bones[kBoneCount] = {&hips, &spine, &head, &armL, &armR, &legL, &legR};
    // Recorded after the arms were turned, so ResetPose brings back the slightly spread arms and
    // not straight ones.
    for (int i = 0; i < kBoneCount; ++i) {
        rig.Bones[static_cast<std::size_t>(i)] = bones[i];
        rig.RestPositions[static_cast<std::size_t>(i)] = bones[i]->transform().LocalPosition();
        rig.RestRotations[static_cast<std::size_t>(i)] = bones[i]->transform().LocalRotation();
    }

    Mesh mesh;
    AddTrunk(mesh, style, static_cast<int>(Bone::Spine), static_cast<int>(Bone::Hips));
    AddHead(mesh, style, static_cast<int>(Bone::Head));
    AddArm(mesh, style, static_cast<int>(Bone::ArmL));
    AddArm(mesh, style, static_cast<int>(Bone::ArmR));
    AddLeg(mesh, style, static_cast<int>(Bone::LegL));
    AddLeg(mesh, style, static_cast<int>(Bone::LegR));

    // White, because the colours are painted into the mesh; the whole body can then share one
    // material.
    auto material = MakeMaterial(palette::White, style.OutlineWidth);
    material->Glossiness = 0.3f;
    auto& renderer = skin.AddComponent<MeshRenderer>(Share(std::move(mesh)), material);
    // The bone indices stored in the mesh point into this list, so it is filled in the same order
    // as the rig's Bones.
    for (GameObject* bone : bones) renderer.Bones.emplace_back(bone);

    rig.Body = &body;
    rig.Renderer = &renderer;
    rig.WeaponMount = &Child(root, "WeaponPosition", Vector3(0.f));
    rig.WeaponMount2 = &Child(root, "WeaponPosition2", Vector3(0.f));
    rig.LaunchPoint = &Child(root, "LaunchPosition", Vector3(0.f));
    // Needs Bones and Body to be set already; until this call the mounts lie at the root's origin.
    rig.PlaceMounts();
    return rig;
}

// Weapons are modelled with the grip at the origin and +y leading out of the fist, which the mount
// turns to the arm's forward; +z then points down along the hanging arm. Size comes from the
// mount's scale. Each call adds a new child and leaves an earlier weapon on the mount in place.
GameObject& BuildWeapon(GameObject& mount, WeaponShape shape, const Color& accent) {
    using namespace shapes;
    // Parts put into `gem` become an object of their own, since their glow needs a different
    // material from the rest of the weapon.
    Mesh m, gem;
    const Color wood = palette::Wood, steel = palette::Steel, leather = palette::Leather, gold = palette::Gold;
    float gloss = 0.35f;
    switch (shape) {
        case WeaponShape::Sword:
            AddBlade(m, 1.f, 0.72f, accent);
            gloss = 0.8f;
            break;
        case WeaponShape::Axe:
            m.Append(Painted(Cylinder(0.032f, 0.85f, 10), wood), At({0.f, 0.3f, 0.f}));
            // Centred at x = 0.13 with a width of 0.26, so the blade runs from the shaft's middle
            // to one side only.
            m.Append(Painted(Box({0.26f, 0.22f, 0.035f}), steel), At({0.13f, 0.62f, 0.f}));
            m.Append(Painted(Box({0.06f, 0.3f, 0.05f}), accent), At({0.015f, 0.62f, 0.f}));
            gloss = 0.6f;
            break;
        case WeaponShape::Hammer:
            m.Append(Painted(Cylinder(0.035f, 0.8f, 10), wood), At({0.f, 0.3f, 0.f}));
            m.Append(Painted(Box({0.34f, 0.19f, 0.19f}), palette::StoneDark), At({0.f, 0.72f, 0.f}));
            // Larger than the head by 0.01 on each side in x and z, so the band stands out instead
            // of lying in the same surface.
            m.Append(Painted(Box({0.36f, 0.06f, 0.21f}), accent), At({0.f, 0.72f, 0.f}));
            break;
        case WeaponShape::Staff:
            m.Append(Painted(Cylinder(0.03f, 1.5f, 10), wood), At({0.f, 0.45f, 0.f}));
            gem.Append(Painted(Sphere(0.1f, 16, 12), accent), At({0.f, 1.28f, 0.f}));
            // Three claws 120 degrees apart around the gem: i = 0 sits at z = 0.07, the other two
            // at x = 0.061 and -0.061 with z = -0.035.
            for (int i = 0; i < 3; ++i)
                m.Append(Painted(Cone(0.02f, 0.2f, 6), gold),
                         At({std::sin(glm::radians(120.f * static_cast<float>(i))) * 0.07f, 1.2f,
                             std::cos(glm::radians(120.f * static_cast<float>(i))) * 0.07f}));
            break;
        case WeaponShape::Wand:
            m.Append(Painted(Cylinder(0.02f, 0.38f, 8), wood), At({0.f, 0.12f, 0.f}));
            gem.Append(Painted(Sphere(0.05f, 12, 8), accent), At({0.f, 0.34f, 0.f}));
            break;
        case WeaponShape::Dagger:
            AddBlade(m, 0.6f, 0.3f, accent);
            gloss = 0.8f;
            break;
        case WeaponShape::Spear:
            m.Append(Painted(Cylinder(0.025f, 1.8f, 10), wood), At({0.f, 0.35f, 0.f}));
            // The shaft ends at 0.35 + 0.9 = 1.25 and the head, 0.28 long, starts at 1.39 - 0.14 =
            // 1.25, so moving or lengthening one means moving the other.
            m.Append(Painted(Cone(0.055f, 0.28f, 8), steel), At({0.f, 1.39f, 0.f}));
            m.Append(Painted(Cylinder(0.035f, 0.06f, 10), accent), At({0.f, 1.23f, 0.f}));
            break;
        case WeaponShape::Bow:
            // Seven short pieces from -42 to 42 degrees form the bow along z, upright when the arm
            // hangs. The outer ones are centred at z = 0.55 * sin(42) = 0.368, which is why the
            // string is 0.74 long.
            for (int i = -3; i <= 3; ++i) {
                float a = static_cast<float>(i) * 14.f;
                float r = 0.55f;
                Vector3 p(0.f, std::cos(glm::radians(a)) * 0.18f - 0.18f + 0.1f, std::sin(glm::radians(a)) * r);
                m.Append(Painted(Cylinder(0.022f, 0.15f, 8), i == 0 ? leather : wood), At(p, Vector3(1.f), {90.f - a, 0.f, 0.f}));
            }
            m.Append(Painted(Cylinder(0.005f, 0.74f, 4), palette::White), At({0.f, -0.01f, 0.f}, Vector3(1.f), {90.f, 0.f, 0.f}));
            m.Append(Painted(Sphere(0.03f, 8, 6), accent), At({0.f, 0.1f, 0.f}));
            break;
        case WeaponShape::Shield:
            // Turned about z so that the discs face sideways along x. The steel disc is wider but
            // thinner (0.32 and 0.035 against 0.3 and 0.05), so only its rim shows around the
            // coloured one.
            m.Append(Painted(Cylinder(0.3f, 0.05f, 24), accent), At({0.f, 0.05f, 0.f}, Vector3(1.f), {0.f, 0.f, 90.f}));
            m.Append(Painted(Cylinder(0.32f, 0.035f, 24), steel), At({0.f, 0.05f, 0.f}, Vector3(1.f), {0.f, 0.f, 90.f}));
            m.Append(Painted(Sphere(0.07f, 12, 8), gold), At({0.04f, 0.05f, 0.f}));
            gloss = 0.55f;
            break;
        case WeaponShape::Book:
            // Held open in front of the hand: two covers, the pages between them, a clasp.
            m.Append(Painted(Box({0.2f, 0.26f, 0.025f}), accent), At({-0.1f, 0.16f, 0.f}, Vector3(1.f), {0.f, 18.f, 0.f}));
            m.Append(Painted(Box({0.2f, 0.26f, 0.025f}), accent), At({0.1f, 0.16f, 0.f}, Vector3(1.f), {0.f, -18.f, 0.f}));
            m.Append(Painted(Box({0.36f, 0.24f, 0.03f}), palette::Sand), At({0.f, 0.16f, 0.03f}));
            m.Append(Painted(Box({0.03f, 0.27f, 0.04f}), gold), At({0.f, 0.16f, -0.01f}));
            break;
        case WeaponShape::Orb:
            // A glowing sphere on a short claw above the hand.
            m.Append(Painted(Cylinder(0.025f, 0.14f, 8), gold), At({0.f, 0.06f, 0.f}));
            for (int i = 0; i < 3; ++i)
                m.Append(Painted(Cone(0.018f, 0.12f, 6), gold),
                         At({std::sin(glm::radians(120.f * static_cast<float>(i))) * 0.06f, 0.17f,
                             std::cos(glm::radians(120.f * static_cast<float>(i))) * 0.06f}));
            gem.Append(Painted(Sphere(0.11f, 18, 12), accent), At({0.f, 0.26f, 0.f}));
            break;
    }
    GameObject& weapon = Runtime::Get().CreateObject("Weapon", &mount);
    weapon.transform().SetLocalPosition(Vector3(0.f));
    weapon.transform().SetLocalRotation(IdentityRotation());
    auto material = MakeMaterial(palette::White, 1.8f);
    material->Glossiness = gloss;
    weapon.AddComponent<MeshRenderer>(Share(std::move(m)), material);
    // Shapes that put nothing into `gem` get no second object.
    if (!gem.Positions.empty()) {
        // The gem of a staff or wand glows in its own colour, also in shadow.
        GameObject& g = Runtime::Get().CreateObject("Gem", &weapon);
        auto glow = MakeMaterial(palette::White, 1.2f);
        glow->Emission = Shade(accent, -0.45f);
        glow->Glossiness = 0.9f;
        g.AddComponent<MeshRenderer>(Share(std::move(gem)), glow);
    }
    return weapon;
}

}  // namespace engine::gfx
