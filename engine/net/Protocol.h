#pragma once
// The layer's own framing. A transport packet is a batch of messages, each a variable-length
// byte count and then the message: a kind byte and its body.
//
// The state of one synchronisation tick reaches a client as one State message holding every
// object that changed for it: per object the difference of its network id from the previous
// entry's, one header (the pose parts that follow and the mask of components whose changes
// follow), the pose parts, then each listed component's changes with their byte count.
// Unchanged objects are not written.
//
// A client's hello is the first message of its first packet and keeps its layout in every
// version, so that a server can name the version of a client it refuses.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

#include "engine/net/Wire.h"

namespace engine::net {

enum class Msg : std::uint8_t {
    // client to server
    Hello = 1,    // magic, protocol version
    Ready = 2,    // the client's scene is loaded: spawn its view and its player
    Command = 3,  // net id, component index, call id, arguments
    // server to client
    Welcome = 16,  // magic, protocol version, synchronisation interval, position step, heading steps,
                   // online scene
    Spawn = 17,    // net id, template id, scene id, flags, transform, [pose baseline], full state per component
    Despawn = 18,  // net id
    State = 19,    // the changed objects of one tick (above)
    Call = 20,     // net id, component index, call id, arguments (client and target calls)
    Refused = 22,  // why the server will not serve this client (then it closes the connection)
};

inline constexpr std::uint32_t kMagic = 0x31564E43u;  // "CNV1"
// 1: 32-bit message lengths, one State message per object, positions as floats on the
// unreliable channel. 2: the compact form above.
inline constexpr std::uint16_t kProtocolVersion = 2;

// The low bits of an object's header in a State message: which pose parts follow (in this
// order); the bits above them are the mask of components whose changes follow.
enum PosePart : std::uint8_t {
    kPoseX = 1,
    kPoseY = 2,
    kPoseZ = 4,
    kPoseHeading = 8,    // turn about the vertical axis, a difference of heading steps
    kPoseRotation = 16,  // any other rotation: four floats; the heading baseline becomes 0
};
inline constexpr int kPoseBits = 5;
// Components of one object whose changes a State header can name.
inline constexpr std::size_t kMaxStateComponents = 64 - kPoseBits;
// A reliable batch this large is sent at once, so that no packet outgrows what a peer accepts.
inline constexpr std::size_t kReliableBatchBytes = 256 * 1024;
// The buffer a connection's batch keeps between frames.
inline constexpr std::size_t kKeptBatchBytes = 16 * 1024;

// Messages queued for one peer and one channel, sent together at the end of the frame.
class Batch {
public:
    void Append(const Writer& message) { Append(message.Bytes(), message.Size()); }
    void Append(const std::uint8_t* data, std::size_t size) {
        out_.WriteVarUInt(size);
        out_.WriteBytes(data, size);
    }
    // A message written in place at the end of the batch: Open keeps one byte for its count and
    // returns where it is; the message is written to Out(); Close fills the count in. A message of
    // 128 bytes or more needs a longer count, and the batch is written again around it with
    // `spare`, whose buffer it keeps in exchange.
    std::size_t Open() {
        const std::size_t at = out_.Size();
        out_.WriteByte(0);
        return at;
    }
    Writer& Out() { return out_; }
    void Close(std::size_t at, Writer& spare) {
        const std::size_t size = out_.Size() - at - 1;
        const std::uint8_t* bytes = out_.Bytes();
        if (size < 0x80 && size >= 3) {
            // The count and the message's next three bytes, as they are.
            out_.PatchUInt32(at, static_cast<std::uint32_t>(size) | (std::uint32_t{bytes[at + 1]} << 8) |
                                     (std::uint32_t{bytes[at + 2]} << 16) | (std::uint32_t{bytes[at + 3]} << 24));
            return;
        }
        spare.Clear();
        spare.WriteBytes(bytes, at);
        spare.WriteVarUInt(size);
        spare.WriteBytes(bytes + at + 1, size);
        std::swap(out_, spare);
        spare.Clear();
    }
    bool Empty() const { return out_.Empty(); }
    std::size_t Size() const { return out_.Size(); }
    const Writer& Data() const { return out_; }
    // Empties the batch; a buffer grown by a burst (a client's first view of a crowded lobby)
    // is given back rather than held for the rest of the connection.
    void Clear() {
        out_.Clear();
        if (out_.Capacity() > kKeptBatchBytes) out_.Release();
    }

private:
    Writer out_;
};

// Splits a packet into its messages and hands each (as a reader starting at its kind byte) to
// `handle`. Throws WireError on a bad frame; stops early when `handle` returns false.
inline void ForEachMessage(const std::uint8_t* data, std::size_t size, const WireLimits& limits,
                           const std::function<bool(Reader&)>& handle) {
    if (size > limits.MaxPacketBytes) throw WireError("packet larger than the limit");
    Reader packet(data, size, limits);
    while (!packet.AtEnd()) {
        std::uint32_t length = packet.ReadVarUInt32();
        if (length == 0) throw WireError("empty message");
        if (length > limits.MaxMessageBytes) throw WireError("message larger than the limit");
        Reader message = packet.Sub(length);
        if (!handle(message)) return;
    }
}

// An object's id in a State message: its difference from the previous entry's, so that the
// objects of one match, spawned together, cost a byte each.
inline void WriteObjectId(Writer& w, std::uint32_t id, std::uint32_t& previous) {
    w.WriteVarInt(static_cast<std::int64_t>(id) - static_cast<std::int64_t>(previous));
    previous = id;
}
inline std::uint32_t ReadObjectId(Reader& r, std::uint32_t& previous) {
    const std::int64_t step = r.ReadVarInt();
    constexpr std::int64_t kMaxStep = 0xFFFFFFFFll;
    if (step > kMaxStep || step < -kMaxStep) throw WireError("state of a bad object id");
    const std::int64_t id = static_cast<std::int64_t>(previous) + step;
    if (id <= 0 || id > kMaxStep) throw WireError("state of a bad object id");
    previous = static_cast<std::uint32_t>(id);
    return previous;
}

// The protocol version of a client's first packet, in the current framing or in the first
// version's (a 32-bit length before the hello); false when it holds no hello of this game.
inline bool HelloVersion(const std::uint8_t* data, std::size_t size, std::uint16_t& version) {
    constexpr std::uint8_t kHelloBody[] = {static_cast<std::uint8_t>(Msg::Hello), 0x43, 0x4E, 0x56, 0x31};
    auto at = [&](std::size_t offset) {
        if (size < offset + sizeof kHelloBody + 2) return false;
        for (std::size_t i = 0; i < sizeof kHelloBody; ++i)
            if (data[offset + i] != kHelloBody[i]) return false;
        version = static_cast<std::uint16_t>(data[offset + 5] | (data[offset + 6] << 8));
        return true;
    };
    if (size >= 1 && data[0] == 7 && at(1)) return true;
    return size >= 4 && data[0] == 7 && data[1] == 0 && data[2] == 0 && data[3] == 0 && at(4);
}

}  // namespace engine::net
