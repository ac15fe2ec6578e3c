#pragma once
// Position sync for a moving networked object: the server sends its position and rotation at
// the synchronisation interval when they changed, on the unreliable channel; a client moves
// its copy toward the latest pose over one interval, so motion looks smooth between updates.
// Late or out-of-order updates are dropped.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class NetworkIdentity;

class NetworkTransform : public Component {
public:
    void Update() override;

    NetworkIdentity* Identity() const { return identity_; }
    // The pose a client is moving its copy toward.
    const Vector3& TargetPosition() const { return toPos_; }
    const Quaternion& TargetRotation() const { return toRot_; }

    // --- used by the worlds ---
    void Snap(const Vector3& position, const Quaternion& rotation);
    void Receive(std::uint32_t sequence, const Vector3& position, const Quaternion& rotation, float interval);
    bool MovedSinceSent(const Vector3& position, const Quaternion& rotation) const;
    void MarkSent(const Vector3& position, const Quaternion& rotation);

private:
    friend class NetworkIdentity;

    NetworkIdentity* identity_ = nullptr;
    bool sent_ = false;
    Vector3 sentPos_{0.f};
    Quaternion sentRot_{1.f, 0.f, 0.f, 0.f};
    bool haveSequence_ = false;
    std::uint32_t sequence_ = 0;
    Vector3 fromPos_{0.f}, toPos_{0.f};
    Quaternion fromRot_{1.f, 0.f, 0.f, 0.f}, toRot_{1.f, 0.f, 0.f, 0.f};
    float elapsed_ = 0.f;
    float duration_ = 0.05f;
    bool moving_ = false;
};

}  // namespace engine
