#pragma once
// The layer's own framing. A transport packet is a batch of messages, each a 32-bit length and
// then the message: a kind byte and its body.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/net/Wire.h"

namespace engine::net {

enum class Msg : std::uint8_t {
    // client to server
    Hello = 1,    // magic, protocol version
    Ready = 2,    // the client's scene is loaded: spawn its view and its player
    Command = 3,  // net id, component index, call id, arguments
    // server to client
    Welcome = 16,   // magic, protocol version, synchronisation interval, online scene
    Spawn = 17,     // net id, template id, scene id, flags, transform, full state per component
    Despawn = 18,   // net id
    State = 19,     // net id, then (component index, length, changes) for each changed component
    Call = 20,      // net id, component index, call id, arguments (client and target calls)
    Position = 21,  // net id, sequence, position, rotation (unreliable channel)
};

inline constexpr std::uint32_t kMagic = 0x31564E43u;  // "CNV1"
inline constexpr std::uint16_t kProtocolVersion = 1;
// A reliable batch this large is sent at once, so that no packet outgrows what a peer accepts.
inline constexpr std::size_t kReliableBatchBytes = 256 * 1024;

// Messages queued for one peer and one channel, sent together at the end of the frame.
class Batch {
public:
    void Append(const Writer& message) { Append(message.Bytes(), message.Size()); }
    void Append(const std::uint8_t* data, std::size_t size) {
        out_.WriteUInt32(static_cast<std::uint32_t>(size));
        out_.WriteBytes(data, size);
    }
    bool Empty() const { return out_.Empty(); }
    std::size_t Size() const { return out_.Size(); }
    const Writer& Data() const { return out_; }
    void Clear() { out_.Clear(); }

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
        std::uint32_t length = packet.ReadUInt32();
        if (length == 0) throw WireError("empty message");
        if (length > limits.MaxMessageBytes) throw WireError("message larger than the limit");
        Reader message = packet.Sub(length);
        if (!handle(message)) return;
    }
}

}  // namespace engine::net
