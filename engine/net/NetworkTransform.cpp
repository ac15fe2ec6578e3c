/*
 * Turns a body's pose into small differences of whole grid steps on the server and back into
 * smooth motion on a client. GridPose holds the last state sent, and WriteChanges compares the
 * body with it, writes what differs and updates it in the same pass; ReadChanges applies the same
 * differences to the client's own GridPose. The two stay equal only if a copy starts from a
 * baseline and then gets each later change once and in order. Update then blends the shown pose
 * toward the newest target.
 */
#include "engine/net/NetworkTransform.h"

#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/Protocol.h"
#include "engine/net/Wire.h"

namespace engine {
namespace {
// Compared with 1 - |dot|, where the dot product is the cosine of half the angle between two
// rotations: 1e-5 is about half a degree.
constexpr float kRotationEpsilon = 1e-5f;
constexpr float kYawOnlyEpsilon = 1e-4f;
constexpr double kTurn = 6.283185307179586;
// Grid coordinates beyond this are not sent (a position some ten thousand kilometres out at
// a 1 cm step); a peer that sends them is malformed.
constexpr std::int64_t kMaxCell = std::int64_t{1} << 40;

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool YawOnly(const Quaternion& q) { return std::fabs(q.x) <= kYawOnlyEpsilon && std::fabs(q.z) <= kYawOnlyEpsilon; }

// The heading of a turn about the vertical axis, in steps, in [0, steps).
double HeadingOf(const Quaternion& q, int steps) {
    // For a quarter turn y and w are both about 0.7071, atan2 gives an eighth of a turn, doubled
    // to 0.25, which is step 64 of 256. q and -q, the same rotation, come out one whole turn
    // apart, and the floor below removes that.
    double turns = 2.0 * std::atan2(static_cast<double>(q.y), static_cast<double>(q.w)) / kTurn;
    turns -= std::floor(turns);
    return turns * steps;
}

// `d` wrapped into [-steps/2, steps/2). The differences of two headings lie within a turn
// either way, where one subtraction or addition of a turn gives what fmod gives, exactly.
double Wrap(double d, int steps) {
    // With 256 steps a difference of 250 becomes 378, then 122, and returns -6: the short way
    // round.
    const double n = static_cast<double>(steps), half = steps / 2.0;
    double x = d + half;
    if (x >= n && x < 2.0 * n) x -= n;
    else if (x < 0.0 && x > -n) x += n;
    else if (x < 0.0 || x >= n) {
        x = std::fmod(x, n);
        if (x < 0) x += n;
    }
    return x - half;
}

// std::llround for |v| < 2^52 (the grid's range), without the library call: the part cut off by
// truncation is exact there.
std::int64_t Round(double v) {
    const auto whole = static_cast<std::int64_t>(v);
    const double rest = v - static_cast<double>(whole);
    return whole + (rest >= 0.5 ? 1 : 0) - (rest <= -0.5 ? 1 : 0);
}

bool SameBits(const Quaternion& a, const Quaternion& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::int32_t Modulo(std::int64_t v, int steps) {
    // The remainder takes the sign of v, so -1 of 256 steps stays -1 here and becomes 255 below.
    std::int64_t m = v % steps;
    return static_cast<std::int32_t>(m < 0 ? m + steps : m);
}

Quaternion Heading(std::int32_t heading, int steps) {
    return glm::angleAxis(static_cast<float>(heading * kTurn / steps), Vector3(0.f, 1.f, 0.f));
}

}  // namespace

void NetworkTransform::Update() {
    // A server's own copy (no client of its own) never moves toward a received pose.
    if (identity_ && identity_->IsServer() && !identity_->IsClient()) {
        LeaveFrameLists();
        return;
    }
    // On a host the object is the server's own, so there is no received pose to blend toward.
    if (!moving_ || !identity_ || identity_->IsServer() || !identity_->IsClient()) return;
    elapsed_ += Time::UnscaledDeltaTime();
    // A zero interval goes straight to the target instead of dividing by zero.
    float t = duration_ > 0.f ? elapsed_ / duration_ : 1.f;
    if (t >= 1.f) {
        t = 1.f;
        moving_ = false;
    }
    transform().SetPositionAndRotation(Lerp(fromPos_, toPos_, t), glm::slerp(fromRot_, toRot_, t));
}

// --- server ---

void GridPose::MarkSent(const PoseGrid& grid, const Transform& body) {
    const Vector3 p = body.Position();
    const Quaternion q = body.Rotation();
    for (int k = 0; k < 3; ++k) {
        // A coordinate that is not finite is held as cell 0, as is one whose cell reaches
        // kMaxCell, which ReadBaseline would refuse.
        double cell = std::isfinite(p[k]) ? std::llround(static_cast<double>(p[k]) / grid.PositionStep) : 0;
        Cell[k] = std::fabs(cell) < kMaxCell ? static_cast<std::int64_t>(cell) : 0;
    }
    Whole = !YawOnly(q);
    Heading = Whole ? 0 : Modulo(std::llround(HeadingOf(q, grid.HeadingSteps)), grid.HeadingSteps);
    SentRotation = q;
}

std::uint8_t GridPose::WriteChanges(const PoseGrid& grid, const Transform& body, Writer& w) {
    const Vector3 p = body.Position();
    const Quaternion q = body.Rotation();
    // Nothing has been changed or written yet, so the clients keep the last good pose and later
    // differences still fit it.
    if (!Finite(p) || !std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w))
        return 0;
    std::uint8_t parts = 0;
    std::int64_t moves[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        const double g = static_cast<double>(p[k]) / grid.PositionStep;
        // The unrounded position is measured against the cell last sent, so a body trembling on
        // the border of two cells sends nothing. With a step of 0.01 and cell 100, 1.009 is 0.9
        // steps away and waits; 1.016 is 1.6 away, rounds to 102 and sends a move of 2.
        if (std::fabs(g - static_cast<double>(Cell[k])) < 1.0 || std::fabs(g) >= static_cast<double>(kMaxCell)) continue;
        moves[k] = Round(g) - Cell[k];
        Cell[k] += moves[k];
        parts |= static_cast<std::uint8_t>(net::kPoseX << k);
    }
    std::int64_t turn = 0;
    if (YawOnly(q)) {
        // The same turn as at the last look has the heading that look left (a body that moves
        // in a straight line keeps its rotation).
        if (Whole || !SameBits(q, SentRotation)) {
            const double h = HeadingOf(q, grid.HeadingSteps);
            // From heading 254 to 1.2 the difference of -252.8 wraps to 3.2, so next is 1 and the
            // turn sent is 3; the client computes 254 + 3 and wraps 257 to 1. Coming from a whole
            // rotation, both ends hold heading 0 and the part is sent even for a turn of 0, since
            // it also clears Whole.
            if (Whole || std::fabs(Wrap(h - Heading, grid.HeadingSteps)) >= 1.0) {
                const std::int32_t next = Modulo(Round(h), grid.HeadingSteps);
                turn = Round(Wrap(static_cast<double>(next - Heading), grid.HeadingSteps));
                Heading = next;
                Whole = false;
                parts |= net::kPoseHeading;
            }
            // Updated even when nothing was sent. A slow turn is not lost by this, because the
            // threshold is measured from Heading.
            SentRotation = q;
        }
    } else if (!Whole || std::fabs(std::fabs(glm::dot(q, SentRotation)) - 1.f) > kRotationEpsilon) {
        // Here SentRotation changes only on a send, so slow drift adds up until it passes the
        // threshold.
        Whole = true;
        Heading = 0;
        SentRotation = q;
        parts |= net::kPoseRotation;
    }
    // Written in the order x, y, z, heading, rotation, which ReadChanges and SkipChanges both
    // follow; a change here has to be made in all three.
    for (int k = 0; k < 3; ++k)
        if (parts & (net::kPoseX << k)) w.WriteVarInt(moves[k]);
    if (parts & net::kPoseHeading) w.WriteVarInt(turn);
    if (parts & net::kPoseRotation) w.WriteQuaternion(q);
    return parts;
}

void GridPose::WriteBaseline(Writer& w) const {
    for (std::int64_t c : Cell) w.WriteVarInt(c);
    w.WriteVarUInt(static_cast<std::uint32_t>(Heading));
    w.WriteBool(Whole);
}

// --- client ---

void NetworkTransform::Snap(const Vector3& position, const Quaternion& rotation) {
    fromPos_ = toPos_ = position;
    // The targets are set too, because ReadChanges keeps toPos_ or toRot_ for whatever an update
    // leaves out.
    fromRot_ = toRot_ = rotation;
    moving_ = false;
    transform().SetPositionAndRotation(position, rotation);
}

void NetworkTransform::ReadBaseline(Reader& r) {
    for (std::int64_t& c : received_.Cell) {
        c = r.ReadVarInt();
        if (c >= kMaxCell || c <= -kMaxCell) throw WireError("pose out of range");
    }
    std::uint64_t heading = r.ReadVarUInt();
    // The grid is not known here, so this is only a coarse limit; the heading is brought within
    // the grid's steps when the next turn is applied.
    if (heading > 0xFFFF) throw WireError("heading out of range");
    received_.Heading = static_cast<std::int32_t>(heading);
    received_.Whole = r.ReadBool();
}

void NetworkTransform::ReadChanges(std::uint8_t parts, Reader& r, const PoseGrid& grid, float interval) {
    for (int k = 0; k < 3; ++k) {
        if (!(parts & (net::kPoseX << k))) continue;
        const std::int64_t move = r.ReadVarInt();
        // Two valid cells are less than 2 * kMaxCell apart. Checking the move before adding it
        // also keeps the sum far from overflow.
        if (move >= 2 * kMaxCell || move <= -2 * kMaxCell) throw WireError("pose out of range");
        received_.Cell[k] += move;
        if (received_.Cell[k] >= kMaxCell || received_.Cell[k] <= -kMaxCell) throw WireError("pose out of range");
    }
    Quaternion rotation = toRot_;
    if (parts & net::kPoseHeading) {
        const std::int64_t turn = r.ReadVarInt();
        if (turn > grid.HeadingSteps || turn < -grid.HeadingSteps) throw WireError("turn out of range");
        received_.Heading = Modulo(received_.Heading + turn, grid.HeadingSteps);
        received_.Whole = false;
        rotation = Heading(received_.Heading, grid.HeadingSteps);
    }
    if (parts & net::kPoseRotation) {
        Quaternion q = r.ReadQuaternion();
        // A zero or non-finite quaternion cannot be normalised, so it is refused before the
        // division.
        const float length = glm::length(q);
        if (!std::isfinite(length) || length < 1e-6f) throw WireError("bad rotation");
        received_.Whole = true;
        received_.Heading = 0;
        rotation = q / length;
    }
    Vector3 position = toPos_;
    // One changed axis recomputes all three from their cells; with none changed, the old target
    // stays as it was.
    if (parts & (net::kPoseX | net::kPoseY | net::kPoseZ))
        for (int k = 0; k < 3; ++k)
            position[k] = static_cast<float>(static_cast<double>(received_.Cell[k]) * grid.PositionStep);
    MoveToward(position, rotation, interval);
}

void NetworkTransform::SkipChanges(std::uint8_t parts, Reader& r) {
    // The fourth round reads the heading's turn, which relies on its bit following those of the
    // three coordinates.
    for (int k = 0; k < 4; ++k)
        if (parts & (net::kPoseX << k)) r.ReadVarInt();
    if (parts & net::kPoseRotation) r.ReadQuaternion();
}

void NetworkTransform::SkipBaseline(Reader& r) {
    for (int k = 0; k < 3; ++k) r.ReadVarInt();
    r.ReadVarUInt();
    r.ReadBool();
}

void NetworkTransform::MoveToward(const Vector3& position, const Quaternion& rotation, float interval) {
    // The blend starts from the pose shown now, not from the old target, so an update that arrives
    // early causes no jump.
    fromPos_ = transform().Position();
    fromRot_ = transform().Rotation();
    toPos_ = position;
    toRot_ = rotation;
    elapsed_ = 0.f;
    duration_ = interval;
    moving_ = true;
}

}  // namespace engine
