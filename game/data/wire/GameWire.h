#pragma once
// The wire form of the game's own types, made from each record's one field list:
//   - a record: a presence flag (false: none, nothing follows), then its fields in declaration
//     order; a value record always travels as present, and a none entry read into a list of
//     value records is the record made by its constructor without arguments;
//   - an enumeration: its value as a 32-bit signed integer;
//   - a list: its count as a 32-bit signed integer, -1 for none, then the elements;
//   - a date-time: nothing; it reads as the minimum date-time;
//   - a member list of a record (a match's players, spectators and slots): its presence flag only;
//     it reads empty;
//   - texts and numbers in the networking layer's forms; a text keeps none apart from empty.
// Account ids inside records (AccountIdFields) travel only to their owner: see AccountIds.
// Every reader checks a count against what is left of the message before it allocates.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Nullable.h"
#include "engine/docdb/ObjectId.h"
#include "engine/io/DateTime.h"
#include "engine/net/Wire.h"
#include "game/data/wire/MemberLists.h"
#include "game/data/wire/AccountIds.h"

namespace gamewire {

namespace detail {
using engine::wire_detail::IsShared;
using engine::wire_detail::IsVector;
using engine::wire_detail::Record;
template <class T>
using IsList = engine::wire_detail::IsNullableList<T>;
template <class T>
struct IsMemberList : std::false_type {};
template <class E>
struct IsMemberList<MemberSyncList<E>> : std::true_type {};

template <class>
inline constexpr bool kUnsupported = false;

// The fewest bytes one element can take, to bound a list's count by the bytes left.
template <class T>
constexpr std::size_t MinBytes() {
    if constexpr (std::is_same_v<T, engine::DateTime> || std::is_same_v<T, engine::docdb::ObjectId>) return 0;
    else if constexpr (std::is_same_v<T, bool>) return 1;
    else if constexpr (std::is_enum_v<T>) return 4;
    else if constexpr (std::is_arithmetic_v<T>) return sizeof(T);
    else if constexpr (std::is_same_v<T, engine::String> || std::is_same_v<T, std::string>) return 4;
    else if constexpr (IsList<T>::value || IsVector<T>::value) return 4;
    else return 1;
}
}  // namespace detail

template <class T>
void Write(engine::Writer& w, const T& value);
template <class T>
void ReadInto(engine::Reader& r, T& out);
template <class T>
T Read(engine::Reader& r) {
    T value{};
    ReadInto(r, value);
    return value;
}

namespace detail {
template <class R>
struct FieldWriter {
    engine::Writer& w;
    template <class F>
    void operator()(const char* name, const F& field) {
        if constexpr (std::is_same_v<F, engine::String>) {
            if (AccountIdFields<R>::Has(name)) {
                w.WriteString(AccountIds::Visible(w, field));
                return;
            }
        } else if constexpr (std::is_same_v<F, engine::List<std::string>>) {
            if (AccountIdFields<R>::Has(name)) {
                engine::List<std::string> visible;
                if (field.HasValue()) visible.Ensure();
                for (const auto& id : field) visible.Add(AccountIds::Visible(w, id));
                Write(w, visible);
                return;
            }
        }
        Write(w, field);
    }
};
struct FieldReader {
    engine::Reader& r;
    template <class F>
    void operator()(const char*, F& field) {
        ReadInto(r, field);
    }
};

template <class R>
void WriteFields(engine::Writer& w, const R& record) {
    FieldWriter<R> v{w};
    const_cast<R&>(record).Fields(v);
}
template <class R>
void ReadFields(engine::Reader& r, R& record) {
    FieldReader v{r};
    record.Fields(v);
}
}  // namespace detail

template <class T>
void Write(engine::Writer& w, const T& value) {
    using namespace detail;
    if constexpr (std::is_same_v<T, bool>) {
        w.WriteBool(value);
    } else if constexpr (std::is_enum_v<T>) {
        w.WriteInt32(static_cast<std::int32_t>(value));
    } else if constexpr (std::is_same_v<T, std::int16_t>) {
        w.WriteInt16(value);
    } else if constexpr (std::is_same_v<T, std::uint16_t>) {
        w.WriteUInt16(value);
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        w.WriteInt32(value);
    } else if constexpr (std::is_same_v<T, std::uint32_t>) {
        w.WriteUInt32(value);
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        w.WriteInt64(value);
    } else if constexpr (std::is_same_v<T, float>) {
        w.WriteFloat(value);
    } else if constexpr (std::is_same_v<T, double>) {
        w.WriteDouble(value);
    } else if constexpr (std::is_same_v<T, engine::String>) {
        w.WriteString(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        w.WriteString(std::string_view(value));
    } else if constexpr (std::is_same_v<T, engine::DateTime>) {
        // Never sent.
    } else if constexpr (std::is_same_v<T, engine::docdb::ObjectId>) {
        // A document's key stays with the store: never sent.
    } else if constexpr (IsMemberList<T>::value) {
        w.WriteBool(!value.IsNull());
    } else if constexpr (IsList<T>::value) {
        if (value.IsNull()) {
            w.WriteInt32(-1);
            return;
        }
        w.WriteInt32(static_cast<std::int32_t>(value.size()));
        for (const auto& e : value) Write<typename IsList<T>::Element>(w, e);
    } else if constexpr (IsVector<T>::value) {
        w.WriteInt32(static_cast<std::int32_t>(value.size()));
        for (const auto& e : value) Write<typename IsVector<T>::Element>(w, e);
    } else if constexpr (IsShared<T>::value) {
        w.WriteBool(value != nullptr);
        if (value) WriteFields(w, *value);
    } else if constexpr (Record<T>) {
        w.WriteBool(true);
        WriteFields(w, value);
    } else {
        static_assert(kUnsupported<T>, "no wire form for this type");
    }
}

template <class T>
void ReadInto(engine::Reader& r, T& out) {
    using namespace detail;
    if constexpr (std::is_same_v<T, bool>) {
        out = r.ReadBool();
    } else if constexpr (std::is_enum_v<T>) {
        out = static_cast<T>(r.ReadInt32());
    } else if constexpr (std::is_same_v<T, std::int16_t>) {
        out = r.ReadInt16();
    } else if constexpr (std::is_same_v<T, std::uint16_t>) {
        out = r.ReadUInt16();
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        out = r.ReadInt32();
    } else if constexpr (std::is_same_v<T, std::uint32_t>) {
        out = r.ReadUInt32();
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        out = r.ReadInt64();
    } else if constexpr (std::is_same_v<T, float>) {
        out = r.ReadFloat();
    } else if constexpr (std::is_same_v<T, double>) {
        out = r.ReadDouble();
    } else if constexpr (std::is_same_v<T, engine::String>) {
        out = r.ReadString();
    } else if constexpr (std::is_same_v<T, std::string>) {
        out = r.ReadString().str();
    } else if constexpr (std::is_same_v<T, engine::DateTime> || std::is_same_v<T, engine::docdb::ObjectId>) {
        // Not sent: keeps what the record's constructor gave it.
    } else if constexpr (IsMemberList<T>::value) {
        const bool present = r.ReadBool();
        out.Clear();
        if (!present) out.SetNull();
    } else if constexpr (IsList<T>::value) {
        using E = typename IsList<T>::Element;
        const std::int32_t n = r.ReadCount(MinBytes<E>());
        out = T();
        if (n < 0) return;
        r.Charge(static_cast<std::size_t>(n) * sizeof(E));
        out.Ensure();
        out.reserve(static_cast<std::size_t>(n));
        for (std::int32_t i = 0; i < n; ++i) out.Add(Read<E>(r));
    } else if constexpr (IsVector<T>::value) {
        using E = typename IsVector<T>::Element;
        const std::int32_t n = r.ReadCount(MinBytes<E>());
        out.clear();
        if (n <= 0) return;
        r.Charge(static_cast<std::size_t>(n) * sizeof(E));
        out.reserve(static_cast<std::size_t>(n));
        for (std::int32_t i = 0; i < n; ++i) out.push_back(Read<E>(r));
    } else if constexpr (IsShared<T>::value) {
        using E = typename IsShared<T>::Element;
        out = nullptr;
        if (!r.ReadBool()) return;
        r.Charge(sizeof(E));
        auto record = std::make_shared<E>();
        ReadFields(r, *record);
        out = std::move(record);
    } else if constexpr (Record<T>) {
        out = T();
        if (r.ReadBool()) ReadFields(r, out);
    } else {
        static_assert(kUnsupported<T>, "no wire form for this type");
    }
}

}  // namespace gamewire
