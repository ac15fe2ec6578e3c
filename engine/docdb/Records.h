#pragma once
// Records as documents. A record lists its fields once, in declaration order:
//
//     template <class V> void Fields(V& v) { v("Id", Id); v("Nick", Nick); ... }
//
// and ToDocument / FromDocument walk that list. Element names are the field names, except that
// the field "Id" is the document key "_id" (an ObjectId; an empty id is left out, so that an
// insert gives the record a new one). Stored forms:
//   bool -> bool; 8-, 16- and 32-bit integers and enumerations -> 32-bit integer;
//   64-bit and unsigned 32-bit integers -> 64-bit integer; float, double -> double;
//   std::string, engine::String -> text (an absent String -> null);
//   engine::DateTime -> date (the clock reading kept, read back labelled UTC);
//   ObjectId -> object id; engine::List<T>, std::vector<T> -> array (an absent List -> null);
//   records -> embedded documents.
// Reading checks every element: a number outside the field's range, a fraction for a whole
// number or an element of another kind is a Decode error naming the field. Elements the record
// does not list are ignored; fields without an element keep their value.

#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Nullable.h"
#include "engine/docdb/BsonStream.h"
#include "engine/docdb/Document.h"
#include "engine/io/DateTime.h"

namespace engine::docdb {

template <class T>
Document ToDocument(const T& rec);
template <class T>
bool FromDocument(const Document& doc, T& rec, Error& error);

namespace detail {

struct ProbeVisitor {
    template <class M>
    void operator()(const char*, M&) {}
};

template <class T, class = void>
struct HasFields : std::false_type {};
template <class T>
struct HasFields<T, std::void_t<decltype(std::declval<T&>().Fields(std::declval<ProbeVisitor&>()))>> : std::true_type {};

template <class T>
struct IsList : std::false_type {};
template <class E>
struct IsList<engine::List<E>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};

template <class>
inline constexpr bool kUnsupported = false;

inline const char* ElementName(const char* field) {
    return field[0] == 'I' && field[1] == 'd' && field[2] == 0 ? "_id" : field;
}

// ---- writing: every field straight into the document's buffer

template <class M>
void WriteElement(BsonWriter& w, BsonWriter::Name name, const M& m);

// Field names are literals, so their lengths are known where they are written.
class FieldWriter {
public:
    explicit FieldWriter(BsonWriter& w) : w_(w) {}
    template <std::size_t N, class M>
    void operator()(const char (&name)[N], const M& m) {
        if constexpr (N == 3) {
            if (name[0] == 'I' && name[1] == 'd') {
                if constexpr (std::is_same_v<M, ObjectId>)
                    if (m.IsEmpty()) return;
                WriteElement(w_, BsonWriter::Name("_id"), m);
                return;
            }
        }
        WriteElement(w_, BsonWriter::Name(name), m);
    }

private:
    BsonWriter& w_;
};

template <class M>
void WriteElement(BsonWriter& w, BsonWriter::Name name, const M& m) {
    if constexpr (std::is_same_v<M, bool>) {
        w.Bool(name, m);
    } else if constexpr (std::is_enum_v<M>) {
        WriteElement(w, name, static_cast<std::underlying_type_t<M>>(m));
    } else if constexpr (std::is_integral_v<M>) {
        static_assert(!(std::is_unsigned_v<M> && sizeof(M) >= 8), "unsigned 64-bit values do not fit a document");
        if constexpr (sizeof(M) < 4 || (sizeof(M) == 4 && std::is_signed_v<M>))
            w.Int32(name, static_cast<std::int32_t>(m));
        else
            w.Int64(name, static_cast<std::int64_t>(m));
    } else if constexpr (std::is_floating_point_v<M>) {
        w.Double(name, static_cast<double>(m));
    } else if constexpr (std::is_same_v<M, std::string>) {
        w.String(name, m);
    } else if constexpr (std::is_same_v<M, engine::String>) {
        if (m.IsNull())
            w.Null(name);
        else
            w.String(name, m.str());
    } else if constexpr (std::is_same_v<M, DateTime>) {
        w.Date(name, ToUtcMillis(m));
    } else if constexpr (std::is_same_v<M, ObjectId>) {
        w.Oid(name, m);
    } else if constexpr (IsList<M>::value || IsVector<M>::value) {
        if constexpr (IsList<M>::value) {
            if (m.IsNull()) {
                w.Null(name);
                return;
            }
        }
        w.BeginArray(name);
        for (const auto& e : m) WriteElement(w, BsonWriter::Name(""), static_cast<const typename M::value_type&>(e));
        w.End();
    } else if constexpr (HasFields<M>::value) {
        w.BeginDocument(name);
        FieldWriter fields(w);
        // Fields is one template for reading and writing; the writer only reads the members.
        const_cast<M&>(m).Fields(fields);
        w.End();
    } else {
        static_assert(kUnsupported<M>, "this field type has no document form");
    }
}

// ---- reading: straight from the document's elements

// Where a value sits in the record, made into text only for an error: a field of a record, or
// an element of a list.
struct FieldPath {
    const FieldPath* Parent = nullptr;
    const char* Field = nullptr;  // null for a list element
    std::size_t Index = 0;
};

std::string PathText(const FieldPath& path);
bool Fail(Error& error, const FieldPath& path, const std::string& what);
bool Expected(Error& error, const FieldPath& path, const char* what, ElementType found);

template <class T>
bool ReadFields(const BsonReader& elements, T& rec, Error& error, const FieldPath* parent);

template <class M>
bool ReadElement(const BsonReader& e, M& m, Error& error, const FieldPath& path) {
    const ElementType type = e.Type();
    if constexpr (std::is_same_v<M, bool>) {
        if (type != ElementType::Bool) return Expected(error, path, "bool", type);
        m = e.Bool();
        return true;
    } else if constexpr (std::is_enum_v<M> || std::is_integral_v<M>) {
        using I = typename std::conditional_t<std::is_enum_v<M>, std::underlying_type<M>, std::type_identity<M>>::type;
        auto whole = e.Whole();
        if (!whole) return Expected(error, path, "a whole number", type);
        bool fits;
        if constexpr (std::is_signed_v<I>)
            fits = *whole >= std::numeric_limits<I>::min() && *whole <= std::numeric_limits<I>::max();
        else
            fits = *whole >= 0 && static_cast<std::uint64_t>(*whole) <= std::numeric_limits<I>::max();
        if (!fits) return Fail(error, path, std::to_string(*whole) + " is out of range");
        m = static_cast<M>(static_cast<I>(*whole));
        return true;
    } else if constexpr (std::is_floating_point_v<M>) {
        auto d = e.Number();
        if (!d) return Expected(error, path, "a number", type);
        m = static_cast<M>(*d);
        return true;
    } else if constexpr (std::is_same_v<M, std::string> || std::is_same_v<M, engine::String>) {
        if (type == ElementType::Null) {
            if constexpr (std::is_same_v<M, engine::String>)
                m.SetNull();
            else
                m.clear();
            return true;
        }
        if (type != ElementType::String) return Expected(error, path, "text", type);
        m = std::string(e.Text());
        return true;
    } else if constexpr (std::is_same_v<M, DateTime>) {
        if (type != ElementType::Date) return Expected(error, path, "a date", type);
        m = FromUtcMillis(e.Date());
        return true;
    } else if constexpr (std::is_same_v<M, ObjectId>) {
        if (type != ElementType::ObjectId) return Expected(error, path, "an object id", type);
        m = e.Oid();
        return true;
    } else if constexpr (IsList<M>::value || IsVector<M>::value) {
        if (type == ElementType::Null) {
            if constexpr (IsList<M>::value)
                m.SetNull();
            else
                m.clear();
            return true;
        }
        if (type != ElementType::Array) return Expected(error, path, "an array", type);
        M out;
        if constexpr (IsList<M>::value) out.Ensure();
        BsonReader elements = e.Child();
        if (!elements.Readable()) return Expected(error, path, "an array", ElementType::Other);
        FieldPath at{&path, nullptr, 0};
        for (; elements.Next(); ++at.Index) {
            typename M::value_type v{};
            if (!ReadElement(elements, v, error, at)) return false;
            out.push_back(std::move(v));
        }
        if (elements.Damaged()) return Expected(error, path, "an array", ElementType::Other);
        m = std::move(out);
        return true;
    } else if constexpr (HasFields<M>::value) {
        if (type == ElementType::Null) {
            m = M{};
            return true;
        }
        if (type != ElementType::Document) return Expected(error, path, "a document", type);
        BsonReader fields = e.Child();
        if (!fields.Readable()) return Expected(error, path, "a document", ElementType::Other);
        return ReadFields(fields, m, error, &path);
    } else {
        static_assert(kUnsupported<M>, "this field type has no document form");
    }
}

// Reads each field from the first element of its name. Documents written from the record hold
// the fields in order, so the next element is tried first; after the first field that is not
// there, each field is looked up from the start. Damaged bytes end the reading.
class FieldReader {
public:
    FieldReader(const BsonReader& elements, Error& error, const FieldPath* parent)
        : next_(elements), start_(elements), error_(error), parent_(parent) {}
    template <class M>
    void operator()(const char* name, M& m) {
        if (!ok_ || damaged_) return;
        const std::string_view key = ElementName(name);
        const FieldPath path{parent_, name, 0};
        if (inOrder_) {
            BsonReader candidate = next_;
            if (candidate.Next() && candidate.Key() == key) {
                next_ = candidate;
                ok_ = ReadElement(next_, m, error_, path);
                return;
            }
            damaged_ = candidate.Damaged();
            inOrder_ = false;
        }
        const bool found = !damaged_ && start_.Find(key);
        damaged_ = damaged_ || start_.Damaged();
        if (found) ok_ = ReadElement(start_, m, error_, path);
    }
    bool Ok() const { return ok_; }
    bool Damaged() const { return damaged_; }

private:
    BsonReader next_;   // at the last field read in order
    BsonReader start_;  // for lookups by name
    Error& error_;
    const FieldPath* parent_;
    bool inOrder_ = true;
    bool damaged_ = false;
    bool ok_ = true;
};

template <class T>
bool ReadFields(const BsonReader& elements, T& rec, Error& error, const FieldPath* parent) {
    FieldReader reader(elements, error, parent);
    rec.Fields(reader);
    if (!reader.Damaged()) return reader.Ok();
    if (parent) return Expected(error, *parent, "a document", ElementType::Other);
    error = MakeError(ErrorCode::Decode, "damaged document");
    return false;
}

class IdSetter {
public:
    explicit IdSetter(const ObjectId& id) : id_(id) {}
    template <class M>
    void operator()(const char* name, M& m) {
        if constexpr (std::is_same_v<M, ObjectId>)
            if (std::string_view(name) == "Id") m = id_;
    }

private:
    const ObjectId& id_;
};

}  // namespace detail

template <class T>
Document ToDocument(const T& rec) {
    BsonWriter w;
    detail::FieldWriter fields(w);
    // Fields is one template for reading and writing; the writer only reads the members.
    const_cast<T&>(rec).Fields(fields);
    return w.Finish();
}

template <class T>
bool FromDocument(const Document& doc, T& rec, Error& error) {
    return detail::ReadFields(BsonReader(doc), rec, error, nullptr);
}

// The element names of the record's fields, in order ("_id" for "Id").
template <class T>
const std::vector<std::string>& ElementNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        auto collect = [&out](const char* name, auto&) { out.emplace_back(detail::ElementName(name)); };
        T probe{};
        probe.Fields(collect);
        return out;
    }();
    return names;
}

// Sets the record's "Id" field when it has one of type ObjectId.
template <class T>
void SetRecordId(T& rec, const ObjectId& id) {
    detail::IdSetter setter(id);
    rec.Fields(setter);
}

}  // namespace engine::docdb
