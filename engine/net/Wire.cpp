/*
 * Encodes and decodes the wire primitives not defined inline in the header, and lends reusable
 * writers per thread. A writer appends to its growing buffer, while a reader moves a position
 * through bytes it does not own, so reads must follow the order of the writes. The checks made
 * while reading throw WireError instead of returning a partial value.
 */
#include "engine/net/Wire.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace engine {

WireLimits& WireLimits::Default() {
    static WireLimits limits;
    return limits;
}

namespace {
// The writers lent on this thread; the first `used` are held, innermost last.
struct ScratchWriters {
    std::vector<std::unique_ptr<Writer>> writers;
    std::size_t used = 0;
};
thread_local ScratchWriters scratchWriters;
}  // namespace

// Takes the writer just past those already held, adding one only when all are in use. The pool
// stores pointers, so a writer lent earlier stays where it is when the vector grows. Contents and
// audience are reset because the last borrower may have left both set.
ScratchWriter::ScratchWriter() {
    ScratchWriters& pool = scratchWriters;
    if (pool.used == pool.writers.size()) pool.writers.push_back(std::make_unique<Writer>());
    w_ = pool.writers[pool.used++].get();
    w_->Clear();
    w_->SetAudience(WireAudience{});
}

// Only the count drops, so leases must end in reverse order, on the thread that took them.
ScratchWriter::~ScratchWriter() { --scratchWriters.used; }

namespace wire_detail {
std::string TypeName(const std::type_info& t) {
    int status = 0;
    char* name = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string out = (status == 0 && name) ? name : t.name();
    std::free(name);
    return out;
}
}  // namespace wire_detail

void Writer::WriteString(const String& v) {
    if (v.IsNull()) {
        WriteInt32(-1);
        return;
    }
    WriteString(std::string_view(v.str()));
}

void Writer::WriteString(std::string_view v) {
    WriteInt32(static_cast<std::int32_t>(v.size()));
    WriteBytes(v.data(), v.size());
}

void Writer::WriteVector3(const Vector3& v) {
    WriteFloat(v.x);
    WriteFloat(v.y);
    WriteFloat(v.z);
}

void Writer::WriteQuaternion(const Quaternion& q) {
    WriteFloat(q.x);
    WriteFloat(q.y);
    WriteFloat(q.z);
    WriteFloat(q.w);
}

void Writer::WriteBytes(const void* data, std::size_t size) {
    if (size == 0) return;
    const auto* p = static_cast<const std::uint8_t*>(data);
    buf_.insert(buf_.end(), p, p + size);
}

// Overwrites four bytes that must already be in the buffer, lowest first: 0x01020304 is stored as
// 04 03 02 01.
void Writer::PatchUInt32(std::size_t offset, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i) buf_[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

bool Reader::ReadBool() {
    std::uint8_t b = ReadByte();
    if (b > 1) throw WireError("bad bool value");
    return b == 1;
}

String Reader::ReadString() {
    std::int32_t n = ReadInt32();
    if (n == -1) return String();
    if (n < 0) throw WireError("negative text length");
    if (static_cast<std::size_t>(n) > limits_->MaxStringBytes) throw WireError("text longer than the limit");
    const std::uint8_t* p = Take(static_cast<std::size_t>(n));
    Charge(static_cast<std::size_t>(n));
    return String(std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n)));
}

Vector3 Reader::ReadVector3() {
    // Separate statements fix the order of the reads, which constructor arguments would leave
    // unspecified.
    float x = ReadFloat();
    float y = ReadFloat();
    float z = ReadFloat();
    return Vector3(x, y, z);
}

Quaternion Reader::ReadQuaternion() {
    float x = ReadFloat();
    float y = ReadFloat();
    float z = ReadFloat();
    float w = ReadFloat();
    // The w component travels last, but the constructor takes it first.
    return Quaternion(w, x, y, z);
}

std::int32_t Reader::ReadCount(std::size_t minElementBytes) {
    std::int32_t n = ReadInt32();
    if (n < 0) return -1;  // every count below 0 means "no list"
    auto count = static_cast<std::size_t>(n);
    if (count > limits_->MaxListCount) throw WireError("count larger than the limit");
    // Dividing avoids an overflowing product: with 10 bytes left and 4 per element, a count of 2
    // passes and 3 throws.
    if (minElementBytes > 0 && count > Remaining() / minElementBytes) throw WireError("count larger than the message");
    return n;
}

std::uint64_t Reader::ReadVarUInt() {
    std::uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        std::uint8_t b = ReadByte();
        // Nine bytes fill 63 bits, so the tenth may hold only the top bit and no continuation
        // flag. In the short case, AC 02 gives 44 + (2 << 7) = 300.
        if (shift == 63 && b > 1) throw WireError("variable-length integer larger than 64 bits");
        v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
        if ((b & 0x80) == 0) return v;
    }
    throw WireError("variable-length integer larger than 64 bits");
}

std::uint32_t Reader::ReadVarUInt32() {
    std::uint64_t v = ReadVarUInt();
    if (v > 0xFFFFFFFFull) throw WireError("variable-length integer larger than 32 bits");
    return static_cast<std::uint32_t>(v);
}

void Reader::ExpectEnd() const {
    if (!AtEnd()) throw WireError("trailing bytes after the message");
}

}  // namespace engine
