#pragma once
// The wire form: a Writer and a Reader of little-endian primitives, and Write<T> / Read<T> for
// any type, found in this order:
//   1. a reader and writer registered for exactly that type (WireTypes::Register<T>);
//   2. the built-in forms: bool (one byte 0/1), 8/16/32/64-bit integers, float, double,
//      enumerations (32-bit signed), texts (32-bit byte count, -1 for none, then UTF-8),
//      Vector3 (3 floats), Quaternion (x, y, z, w), Guid (16 bytes), engine::List<E> (32-bit
//      count, -1 for none, then the elements), std::vector<E> (the same; none reads as empty),
//      std::shared_ptr<R> (a presence flag, then R's registered form or fields), and records
//      that declare Fields(v) (a presence flag true, then the fields in declaration order).
//
// The wire is hostile: every count and length is checked against what is left of the message
// and against the configured limits before anything is allocated; any violation throws
// WireError, which closes the connection the message came from.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Nullable.h"
#include "engine/net/DecodeBudget.h"
#include "engine/net/Guid.h"

namespace engine {

struct WireLimits {
    std::size_t MaxMessageBytes = 512 * 1024;   // one message inside a packet
    std::size_t MaxPacketBytes = 4 * 1024 * 1024;  // one transport packet (a batch of messages)
    std::size_t MaxStringBytes = 64 * 1024;
    std::size_t MaxListCount = 65536;

    // The process-wide limits used where no others are given.
    static WireLimits& Default();
};

class WireError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Writer;
class Reader;
class NetworkConnection;

// Whom a message is written for. A server sets it on what it writes for its clients, so that a
// writer can leave out a value that only one client may see (an account id) for the others.
struct WireAudience {
    bool ToClients = false;                       // written by a server for clients
    const NetworkConnection* Receiver = nullptr;  // the one client it goes to; null for several
};

// Readers and writers of the game's own types, registered by type once at start-up.
template <class T>
struct WireCodec {
    static inline std::function<void(Writer&, const T&)> write;
    static inline std::function<T(Reader&)> read;
};

struct WireTypes {
    template <class T>
    static void Register(std::function<void(Writer&, const T&)> write, std::function<T(Reader&)> read) {
        WireCodec<T>::write = std::move(write);
        WireCodec<T>::read = std::move(read);
    }
    template <class T>
    static bool Has() {
        return static_cast<bool>(WireCodec<T>::write) && static_cast<bool>(WireCodec<T>::read);
    }
    template <class T>
    static void Unregister() {
        WireCodec<T>::write = nullptr;
        WireCodec<T>::read = nullptr;
    }
};

namespace wire_detail {
struct FieldProbe {
    template <class F>
    void operator()(const char*, F&) {}
};
template <class T>
concept Record = requires(T& t, FieldProbe& p) { t.Fields(p); };

template <class T>
struct IsNullableList : std::false_type {};
template <class E>
struct IsNullableList<List<E>> : std::true_type {
    using Element = E;
};
template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {
    using Element = E;
};
template <class T>
struct IsShared : std::false_type {};
template <class E>
struct IsShared<std::shared_ptr<E>> : std::true_type {
    using Element = E;
};
template <class>
inline constexpr bool kAlwaysFalse = false;

std::string TypeName(const std::type_info& t);
}  // namespace wire_detail

class Writer {
public:
    Writer() = default;

    void WriteByte(std::uint8_t v) { buf_.push_back(v); }
    void WriteBool(bool v) { buf_.push_back(v ? 1 : 0); }
    void WriteInt16(std::int16_t v) { PutLE<std::uint16_t>(static_cast<std::uint16_t>(v)); }
    void WriteUInt16(std::uint16_t v) { PutLE<std::uint16_t>(v); }
    void WriteInt32(std::int32_t v) { PutLE<std::uint32_t>(static_cast<std::uint32_t>(v)); }
    void WriteUInt32(std::uint32_t v) { PutLE<std::uint32_t>(v); }
    void WriteInt64(std::int64_t v) { PutLE<std::uint64_t>(static_cast<std::uint64_t>(v)); }
    void WriteUInt64(std::uint64_t v) { PutLE<std::uint64_t>(v); }
    void WriteFloat(float v) { PutLE<std::uint32_t>(std::bit_cast<std::uint32_t>(v)); }
    void WriteDouble(double v) { PutLE<std::uint64_t>(std::bit_cast<std::uint64_t>(v)); }
    // None travels as the count -1, apart from the empty text.
    void WriteString(const String& v);
    void WriteString(std::string_view v);
    void WriteVector3(const Vector3& v);
    void WriteQuaternion(const Quaternion& q);
    void WriteGuid(const Guid& g) { WriteBytes(g.Bytes.data(), g.Bytes.size()); }
    void WriteBytes(const void* data, std::size_t size);
    // The layer's framing (ids, lengths, masks): seven bits a byte, low first, the high bit
    // saying that more follow; signed values zigzag-mapped so that small magnitudes stay short.
    void WriteVarUInt(std::uint64_t v) {
        while (v >= 0x80) {
            buf_.push_back(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        buf_.push_back(static_cast<std::uint8_t>(v));
    }
    void WriteVarInt(std::int64_t v) {
        WriteVarUInt((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
    }
    static std::size_t VarUIntSize(std::uint64_t v) {
        std::size_t n = 1;
        for (; v >= 0x80; v >>= 7) ++n;
        return n;
    }

    template <class T>
    void Write(const T& value);

    void SetAudience(const WireAudience& audience) { audience_ = audience; }
    const WireAudience& Audience() const { return audience_; }

    const std::vector<std::uint8_t>& Data() const { return buf_; }
    const std::uint8_t* Bytes() const { return buf_.data(); }
    std::size_t Size() const { return buf_.size(); }
    bool Empty() const { return buf_.empty(); }
    void Clear() { buf_.clear(); }
    void Reserve(std::size_t bytes) { buf_.reserve(bytes); }
    std::size_t Capacity() const { return buf_.capacity(); }
    // Empties the writer and frees its buffer.
    void Release() { std::vector<std::uint8_t>().swap(buf_); }
    void PatchUInt32(std::size_t offset, std::uint32_t v);

private:
    template <class U>
    void PutLE(U v) {
        std::uint8_t bytes[sizeof(U)];
        for (std::size_t i = 0; i < sizeof(U); ++i) bytes[i] = static_cast<std::uint8_t>(v >> (8 * i));
        buf_.insert(buf_.end(), bytes, bytes + sizeof(U));
    }
    template <class T>
    void WriteBuiltIn(const T& value);
    template <class R>
    void WriteFields(const R& record);

    std::vector<std::uint8_t> buf_;
    WireAudience audience_;
};

// A writer lent from this thread's pool for the length of a scope. It keeps its buffer from one
// use to the next, so sending a remote call allocates nothing once warm; a lease taken while
// another is held (a call sent from a call's handler) gets a writer of its own.
class ScratchWriter {
public:
    ScratchWriter();
    ~ScratchWriter();
    ScratchWriter(const ScratchWriter&) = delete;
    ScratchWriter& operator=(const ScratchWriter&) = delete;

    Writer& operator*() const { return *w_; }
    Writer* operator->() const { return w_; }

private:
    Writer* w_;
};

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size, const WireLimits& limits = WireLimits::Default())
        : data_(data), size_(size), limits_(&limits) {}
    explicit Reader(const std::vector<std::uint8_t>& bytes, const WireLimits& limits = WireLimits::Default())
        : Reader(bytes.data(), bytes.size(), limits) {}

    std::uint8_t ReadByte() { return Take(1)[0]; }
    bool ReadBool();
    std::int16_t ReadInt16() { return static_cast<std::int16_t>(GetLE<std::uint16_t>()); }
    std::uint16_t ReadUInt16() { return GetLE<std::uint16_t>(); }
    std::int32_t ReadInt32() { return static_cast<std::int32_t>(GetLE<std::uint32_t>()); }
    std::uint32_t ReadUInt32() { return GetLE<std::uint32_t>(); }
    std::int64_t ReadInt64() { return static_cast<std::int64_t>(GetLE<std::uint64_t>()); }
    std::uint64_t ReadUInt64() { return GetLE<std::uint64_t>(); }
    float ReadFloat() { return std::bit_cast<float>(GetLE<std::uint32_t>()); }
    double ReadDouble() { return std::bit_cast<double>(GetLE<std::uint64_t>()); }
    String ReadString();
    Vector3 ReadVector3();
    Quaternion ReadQuaternion();
    Guid ReadGuid() { return Guid::FromBytes(Take(16)); }
    // A list count: -1 (none, also for any other count below 0) or 0..limit, and never more elements than bytes remain, each
    // element taking at least `minElementBytes`.
    std::int32_t ReadCount(std::size_t minElementBytes = 1);
    const std::uint8_t* ReadBytes(std::size_t n) { return Take(n); }
    // A variable-length integer of at most ten bytes; one that runs past 64 bits is malformed.
    std::uint64_t ReadVarUInt();
    // The same, no larger than 32 bits (ids, lengths).
    std::uint32_t ReadVarUInt32();
    std::int64_t ReadVarInt() {
        std::uint64_t z = ReadVarUInt();
        return static_cast<std::int64_t>(z >> 1) ^ -static_cast<std::int64_t>(z & 1);
    }
    // A reader over the next `n` bytes; this reader moves past them. It charges the same budget.
    Reader Sub(std::size_t n) {
        const std::uint8_t* p = Take(n);
        Reader sub(p, n, *limits_);
        sub.budget_ = budget_;
        return sub;
    }
    // What the decoded values may allocate; none: no bound but the limits.
    void SetBudget(DecodeBudget* budget) { budget_ = budget; }
    // Throws before an allocation of `bytes` that the budget cannot pay for.
    void Charge(std::size_t bytes) {
        if (budget_ && !budget_->Take(bytes)) throw WireError("message decodes into more memory than its budget");
    }

    template <class T>
    T Read();

    std::size_t Remaining() const { return size_ - pos_; }
    std::size_t Position() const { return pos_; }
    bool AtEnd() const { return pos_ == size_; }
    // Throws unless every byte was read: a message with trailing bytes is malformed.
    void ExpectEnd() const;
    const WireLimits& Limits() const { return *limits_; }

private:
    const std::uint8_t* Take(std::size_t n) {
        if (n > size_ - pos_) throw WireError("message truncated");
        const std::uint8_t* p = data_ + pos_;
        pos_ += n;
        return p;
    }
    template <class U>
    U GetLE() {
        const std::uint8_t* p = Take(sizeof(U));
        U v = 0;
        for (std::size_t i = 0; i < sizeof(U); ++i) v |= static_cast<U>(static_cast<U>(p[i]) << (8 * i));
        return v;
    }
    template <class T>
    T ReadBuiltIn();
    template <class R>
    void ReadFields(R& record);

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    const WireLimits* limits_;
    DecodeBudget* budget_ = nullptr;
};

// --- templates ---------------------------------------------------------------------------------

template <class T>
void Writer::Write(const T& value) {
    if (const auto& w = WireCodec<T>::write) {
        w(*this, value);
        return;
    }
    WriteBuiltIn(value);
}

namespace wire_detail {
struct FieldWriter {
    Writer& w;
    template <class F>
    void operator()(const char*, F& field) {
        w.Write<std::remove_cv_t<F>>(field);
    }
};
struct FieldReader {
    Reader& r;
    template <class F>
    void operator()(const char*, F& field) {
        field = r.Read<std::remove_cv_t<F>>();
    }
};
}  // namespace wire_detail

template <class R>
void Writer::WriteFields(const R& record) {
    wire_detail::FieldWriter v{*this};
    const_cast<R&>(record).Fields(v);
}

template <class T>
void Writer::WriteBuiltIn(const T& value) {
    using namespace wire_detail;
    if constexpr (std::is_same_v<T, bool>) {
        WriteBool(value);
    } else if constexpr (std::is_enum_v<T>) {
        WriteInt32(static_cast<std::int32_t>(value));
    } else if constexpr (std::is_integral_v<T>) {
        if constexpr (sizeof(T) == 1) WriteByte(static_cast<std::uint8_t>(value));
        else if constexpr (sizeof(T) == 2) WriteUInt16(static_cast<std::uint16_t>(value));
        else if constexpr (sizeof(T) == 4) WriteUInt32(static_cast<std::uint32_t>(value));
        else WriteUInt64(static_cast<std::uint64_t>(value));
    } else if constexpr (std::is_same_v<T, float>) {
        WriteFloat(value);
    } else if constexpr (std::is_same_v<T, double>) {
        WriteDouble(value);
    } else if constexpr (std::is_same_v<T, String>) {
        WriteString(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        WriteString(std::string_view(value));
    } else if constexpr (std::is_same_v<T, Vector3>) {
        WriteVector3(value);
    } else if constexpr (std::is_same_v<T, Quaternion>) {
        WriteQuaternion(value);
    } else if constexpr (std::is_same_v<T, Guid>) {
        WriteGuid(value);
    } else if constexpr (IsNullableList<T>::value) {
        if (value.IsNull()) {
            WriteInt32(-1);
            return;
        }
        WriteInt32(static_cast<std::int32_t>(value.size()));
        for (const auto& e : value) Write<typename IsNullableList<T>::Element>(e);
    } else if constexpr (IsVector<T>::value) {
        WriteInt32(static_cast<std::int32_t>(value.size()));
        for (const auto& e : value) Write<typename IsVector<T>::Element>(e);
    } else if constexpr (IsShared<T>::value) {
        using E = typename IsShared<T>::Element;
        WriteBool(value != nullptr);
        if (!value) return;
        if (const auto& w = WireCodec<E>::write) w(*this, *value);
        else if constexpr (Record<E>) WriteFields(*value);
        else Write<E>(*value);
    } else if constexpr (Record<T>) {
        WriteBool(true);
        WriteFields(value);
    } else {
        throw WireError("no writer registered for " + TypeName(typeid(T)));
    }
}

template <class T>
T Reader::Read() {
    if (const auto& r = WireCodec<T>::read) return r(*this);
    return ReadBuiltIn<T>();
}

template <class R>
void Reader::ReadFields(R& record) {
    wire_detail::FieldReader v{*this};
    record.Fields(v);
}

template <class T>
T Reader::ReadBuiltIn() {
    using namespace wire_detail;
    if constexpr (std::is_same_v<T, bool>) {
        return ReadBool();
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<T>(ReadInt32());
    } else if constexpr (std::is_integral_v<T>) {
        if constexpr (sizeof(T) == 1) return static_cast<T>(ReadByte());
        else if constexpr (sizeof(T) == 2) return static_cast<T>(ReadUInt16());
        else if constexpr (sizeof(T) == 4) return static_cast<T>(ReadUInt32());
        else return static_cast<T>(ReadUInt64());
    } else if constexpr (std::is_same_v<T, float>) {
        return ReadFloat();
    } else if constexpr (std::is_same_v<T, double>) {
        return ReadDouble();
    } else if constexpr (std::is_same_v<T, String>) {
        return ReadString();
    } else if constexpr (std::is_same_v<T, std::string>) {
        return ReadString().str();
    } else if constexpr (std::is_same_v<T, Vector3>) {
        return ReadVector3();
    } else if constexpr (std::is_same_v<T, Quaternion>) {
        return ReadQuaternion();
    } else if constexpr (std::is_same_v<T, Guid>) {
        return ReadGuid();
    } else if constexpr (IsNullableList<T>::value) {
        std::int32_t n = ReadCount();
        T out;
        if (n < 0) return out;
        Charge(static_cast<std::size_t>(n) * sizeof(typename IsNullableList<T>::Element));
        out.Ensure();
        out.reserve(static_cast<std::size_t>(n));
        for (std::int32_t i = 0; i < n; ++i) out.Add(Read<typename IsNullableList<T>::Element>());
        return out;
    } else if constexpr (IsVector<T>::value) {
        std::int32_t n = ReadCount();
        T out;
        if (n <= 0) return out;
        Charge(static_cast<std::size_t>(n) * sizeof(typename IsVector<T>::Element));
        out.reserve(static_cast<std::size_t>(n));
        for (std::int32_t i = 0; i < n; ++i) out.push_back(Read<typename IsVector<T>::Element>());
        return out;
    } else if constexpr (IsShared<T>::value) {
        using E = typename IsShared<T>::Element;
        if (!ReadBool()) return nullptr;
        Charge(sizeof(E));
        if (const auto& r = WireCodec<E>::read) return std::make_shared<E>(r(*this));
        if constexpr (Record<E>) {
            auto out = std::make_shared<E>();
            ReadFields(*out);
            return out;
        } else {
            return std::make_shared<E>(Read<E>());
        }
    } else if constexpr (Record<T>) {
        T out{};
        if (!ReadBool()) return out;
        ReadFields(out);
        return out;
    } else {
        throw WireError("no reader registered for " + TypeName(typeid(T)));
    }
}

namespace net {
// The free spelling of the same forms: engine::net::Write(writer, record).
template <class T>
void Write(Writer& w, const T& value) {
    w.Write<T>(value);
}
template <class T>
T Read(Reader& r) {
    return r.Read<T>();
}
}  // namespace net

}  // namespace engine
