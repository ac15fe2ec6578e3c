#pragma once
// Position sync for a moving networked object. The server sends its pose at the
// synchronisation interval inside the tick's state, on the reliable channel, quantised to a
// grid both ends agree on at connect time (a position step, heading steps for a turn about the
// vertical axis): each coordinate as the difference of grid steps from what the clients last
// got, and only once the object has moved by at least one step from it. A rotation that is not
// a turn about the vertical axis travels whole. A client moves its copy toward the latest pose
// over one interval, so motion looks smooth between updates.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class NetworkIdentity;
class Reader;
class Writer;

// What a player can see: 1 cm on the ground plane, 1.4 degrees of heading.
struct PoseGrid {
    float PositionStep = 0.01f;
    int HeadingSteps = 256;
};

class Transform;

// The grid pose both ends hold of a moving object: on the server what its clients last got, on
// a client what it last received. The server keeps its copies together in one list that its
// tick walks in order.
struct GridPose {
    std::int64_t Cell[3] = {0, 0, 0};
    std::int32_t Heading = 0;
    bool Whole = false;  // the rotation is not a turn about the vertical axis
    Quaternion SentRotation{1.f, 0.f, 0.f, 0.f};  // while Whole: what clients have; else the last turn looked at

    // Server: the pose `body` has now becomes what the clients have.
    void MarkSent(const PoseGrid& grid, const Transform& body);
    // Server: writes the parts of `body`'s pose that moved by a step or more since the last
    // send, makes them what the clients have, and returns their pose bits (0: nothing written).
    std::uint8_t WriteChanges(const PoseGrid& grid, const Transform& body, Writer& w);
    // What a newcomer's copy starts from: the grid position and heading the others have.
    void WriteBaseline(Writer& w) const;
};

class NetworkTransform : public Component {
public:
    void Update() override;

    NetworkIdentity* Identity() const { return identity_; }
    // The pose a client is moving its copy toward.
    const Vector3& TargetPosition() const { return toPos_; }
    const Quaternion& TargetRotation() const { return toRot_; }

    // --- used by the worlds ---
    // Client: the spawn's pose, then the baseline that later changes apply to.
    void Snap(const Vector3& position, const Quaternion& rotation);
    void ReadBaseline(Reader& r);
    void ReadChanges(std::uint8_t parts, Reader& r, const PoseGrid& grid, float interval);

    // Read past a pose's parts, or a baseline, for an object that has no copy here.
    static void SkipChanges(std::uint8_t parts, Reader& r);
    static void SkipBaseline(Reader& r);

private:
    friend class NetworkIdentity;
    void MoveToward(const Vector3& position, const Quaternion& rotation, float interval);

    NetworkIdentity* identity_ = nullptr;
    GridPose received_;  // client: the last pose received
    Vector3 fromPos_{0.f}, toPos_{0.f};
    Quaternion fromRot_{1.f, 0.f, 0.f, 0.f}, toRot_{1.f, 0.f, 0.f, 0.f};
    float elapsed_ = 0.f;
    float duration_ = 0.05f;
    bool moving_ = false;
};

}  // namespace engine
