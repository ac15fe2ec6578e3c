#include "engine/net/NetworkTransform.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/net/NetworkIdentity.h"

namespace engine {
namespace {
constexpr float kPositionEpsilon = 1e-4f;
constexpr float kRotationEpsilon = 1e-5f;
}  // namespace

void NetworkTransform::Update() {
    if (!moving_ || !identity_ || identity_->IsServer() || !identity_->IsClient()) return;
    elapsed_ += Time::UnscaledDeltaTime();
    float t = duration_ > 0.f ? elapsed_ / duration_ : 1.f;
    if (t >= 1.f) {
        t = 1.f;
        moving_ = false;
    }
    transform().SetPositionAndRotation(Lerp(fromPos_, toPos_, t), glm::slerp(fromRot_, toRot_, t));
}

void NetworkTransform::Snap(const Vector3& position, const Quaternion& rotation) {
    fromPos_ = toPos_ = position;
    fromRot_ = toRot_ = rotation;
    moving_ = false;
    haveSequence_ = false;
    transform().SetPositionAndRotation(position, rotation);
}

void NetworkTransform::Receive(std::uint32_t sequence, const Vector3& position, const Quaternion& rotation,
                               float interval) {
    if (haveSequence_ && static_cast<std::int32_t>(sequence - sequence_) <= 0) return;
    haveSequence_ = true;
    sequence_ = sequence;
    fromPos_ = transform().Position();
    fromRot_ = transform().Rotation();
    toPos_ = position;
    toRot_ = glm::normalize(rotation);
    elapsed_ = 0.f;
    duration_ = interval;
    moving_ = true;
}

bool NetworkTransform::MovedSinceSent(const Vector3& position, const Quaternion& rotation) const {
    if (!sent_) return true;
    if (glm::length(position - sentPos_) > kPositionEpsilon) return true;
    return std::fabs(std::fabs(glm::dot(rotation, sentRot_)) - 1.f) > kRotationEpsilon;
}

void NetworkTransform::MarkSent(const Vector3& position, const Quaternion& rotation) {
    sent_ = true;
    sentPos_ = position;
    sentRot_ = rotation;
}

}  // namespace engine
