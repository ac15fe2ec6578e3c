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

#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Nullable.h"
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

inline std::string_view ElementName(const char* field) {
    return std::string_view(field) == "Id" ? std::string_view("_id") : std::string_view(field);
}

template <class M>
Value ToValue(const M& m) {
    if constexpr (std::is_same_v<M, bool>) {
        return Value(m);
    } else if constexpr (std::is_enum_v<M>) {
        return Value(static_cast<std::underlying_type_t<M>>(m));
    } else if constexpr (std::is_integral_v<M>) {
        return Value(m);
    } else if constexpr (std::is_floating_point_v<M>) {
        return Value(static_cast<double>(m));
    } else if constexpr (std::is_same_v<M, std::string>) {
        return Value(m);
    } else if constexpr (std::is_same_v<M, engine::String>) {
        return m.IsNull() ? Value() : Value(m.str());
    } else if constexpr (std::is_same_v<M, DateTime>) {
        return Value(ToUtcMillis(m));
    } else if constexpr (std::is_same_v<M, ObjectId>) {
        return Value(m);
    } else if constexpr (IsList<M>::value || IsVector<M>::value) {
        if constexpr (IsList<M>::value)
            if (m.IsNull()) return Value();
        Array a;
        for (const auto& e : m) a.Add(ToValue(static_cast<const typename M::value_type&>(e)));
        return Value(std::move(a));
    } else if constexpr (HasFields<M>::value) {
        return Value(ToDocument(m));
    } else {
        static_assert(kUnsupported<M>, "this field type has no document form");
    }
}

class FieldWriter {
public:
    explicit FieldWriter(Document& doc) : doc_(doc) {}
    template <class M>
    void operator()(const char* name, const M& m) {
        if constexpr (std::is_same_v<M, ObjectId>)
            if (m.IsEmpty() && std::string_view(name) == "Id") return;
        doc_.Append(ElementName(name), ToValue(m));
    }

private:
    Document& doc_;
};

inline bool Fail(Error& error, const std::string& path, const std::string& what) {
    error = MakeError(ErrorCode::Decode, "field " + path + ": " + what);
    return false;
}

inline std::string Found(const Value& v) { return std::string("found ") + ToString(v.Type()); }

template <class T>
bool ReadFields(const Document& doc, T& rec, Error& error, const std::string& prefix);

template <class M>
bool FromValue(const Value& v, M& m, Error& error, const std::string& path) {
    if constexpr (std::is_same_v<M, bool>) {
        if (!v.Bool()) return Fail(error, path, "expected bool, " + Found(v));
        m = *v.Bool();
        return true;
    } else if constexpr (std::is_enum_v<M> || std::is_integral_v<M>) {
        using I = typename std::conditional_t<std::is_enum_v<M>, std::underlying_type<M>, std::type_identity<M>>::type;
        auto whole = v.ToWhole();
        if (!whole) return Fail(error, path, "expected a whole number, " + Found(v));
        bool fits;
        if constexpr (std::is_signed_v<I>)
            fits = *whole >= std::numeric_limits<I>::min() && *whole <= std::numeric_limits<I>::max();
        else
            fits = *whole >= 0 && static_cast<std::uint64_t>(*whole) <= std::numeric_limits<I>::max();
        if (!fits) return Fail(error, path, std::to_string(*whole) + " is out of range");
        m = static_cast<M>(static_cast<I>(*whole));
        return true;
    } else if constexpr (std::is_floating_point_v<M>) {
        auto d = v.ToDouble();
        if (!d) return Fail(error, path, "expected a number, " + Found(v));
        m = static_cast<M>(*d);
        return true;
    } else if constexpr (std::is_same_v<M, std::string> || std::is_same_v<M, engine::String>) {
        if (v.IsNull()) {
            if constexpr (std::is_same_v<M, engine::String>)
                m.SetNull();
            else
                m.clear();
            return true;
        }
        if (!v.String()) return Fail(error, path, "expected text, " + Found(v));
        m = *v.String();
        return true;
    } else if constexpr (std::is_same_v<M, DateTime>) {
        if (!v.Date()) return Fail(error, path, "expected a date, " + Found(v));
        m = FromUtcMillis(*v.Date());
        return true;
    } else if constexpr (std::is_same_v<M, ObjectId>) {
        if (!v.ObjectId()) return Fail(error, path, "expected an object id, " + Found(v));
        m = *v.ObjectId();
        return true;
    } else if constexpr (IsList<M>::value || IsVector<M>::value) {
        if (v.IsNull()) {
            if constexpr (IsList<M>::value)
                m.SetNull();
            else
                m.clear();
            return true;
        }
        if (!v.Array()) return Fail(error, path, "expected an array, " + Found(v));
        M out;
        if constexpr (IsList<M>::value) out.Ensure();
        std::size_t i = 0;
        for (const auto& element : v.Array()->Values()) {
            typename M::value_type e{};
            if (!FromValue(element, e, error, path + "[" + std::to_string(i++) + "]")) return false;
            out.push_back(std::move(e));
        }
        m = std::move(out);
        return true;
    } else if constexpr (HasFields<M>::value) {
        if (v.IsNull()) {
            m = M{};
            return true;
        }
        if (!v.Document()) return Fail(error, path, "expected a document, " + Found(v));
        return ReadFields(*v.Document(), m, error, path + ".");
    } else {
        static_assert(kUnsupported<M>, "this field type has no document form");
    }
}

class FieldReader {
public:
    FieldReader(const Document& doc, Error& error, const std::string& prefix)
        : doc_(doc), error_(error), prefix_(prefix) {}
    template <class M>
    void operator()(const char* name, M& m) {
        if (!ok_) return;
        auto v = doc_.Get(ElementName(name));
        if (!v) return;
        ok_ = FromValue(*v, m, error_, prefix_ + name);
    }
    bool Ok() const { return ok_; }

private:
    const Document& doc_;
    Error& error_;
    const std::string& prefix_;
    bool ok_ = true;
};

template <class T>
bool ReadFields(const Document& doc, T& rec, Error& error, const std::string& prefix) {
    FieldReader reader(doc, error, prefix);
    rec.Fields(reader);
    return reader.Ok();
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
    Document doc;
    detail::FieldWriter writer(doc);
    // Fields is one template for reading and writing; the writer only reads the members.
    const_cast<T&>(rec).Fields(writer);
    return doc;
}

template <class T>
bool FromDocument(const Document& doc, T& rec, Error& error) {
    return detail::ReadFields(doc, rec, error, "");
}

// Sets the record's "Id" field when it has one of type ObjectId.
template <class T>
void SetRecordId(T& rec, const ObjectId& id) {
    detail::IdSetter setter(id);
    rec.Fields(setter);
}

}  // namespace engine::docdb
