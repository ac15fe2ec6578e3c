#pragma once
// The field-list JSON codec of the local files and the data tables.
//
// A record declares its fields once, in order, and the codec walks that list:
//
//   struct WeaponUnlocked {
//       int Index = 0;
//       Weapon::WeaponType Type = Weapon::WeaponType::Sword;
//       template <class V> void Fields(V& v) { v("Index", Index); v("Type", Type); }
//   };
//   nlohmann::json j = engine::json::ToJson(weapon);          // {"Index":3,"Type":1}
//   engine::json::FromJson(j, weapon, err, {.MissingFieldIsError = true});
//
// Encodings: bool as true/false; integers of every width as numbers, read back range-checked
// (70000 into a 16-bit field is an error, never a wrap); float and double as numbers written so
// that they read back bit for bit, and NaN and the infinities as the texts "NaN", "Infinity",
// "-Infinity"; enumerations as their integer value; std::string as a text; engine::String and
// engine::List<T> as null when absent, so "" and [] stay apart from absent; std::vector<T> and
// std::array<T, N> as arrays; records as objects with their field names (unknown members are
// ignored); engine::DateTime as {"Ticks": n, "Kind": k}; engine::TimeSpan as its tick count.
//
// Other types plug in with two functions found by argument-dependent lookup, in the namespace
// of the type:
//
//   void JsonWrite(nlohmann::json& out, const Vector3& value);
//   bool JsonRead(const nlohmann::json& in, Vector3& value, engine::json::JsonReader& reader);
//
// JsonRead reports a fault with `return reader.Fail("expected three numbers")`, and reads
// members with reader.Field(in, "x", value.x) so that errors name the whole path. Inside
// JsonWrite, engine::json::ToJson(member) encodes a member.
//
// Reading never throws: it returns false and fills a JsonError naming the entry and field,
// "Heroes[3].Stats.Life: expected an integer". A failed read leaves the target as it was.

#include <array>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Nullable.h"
#include "engine/io/DateTime.h"
#include "engine/io/Files.h"

namespace engine::json {

struct JsonError {
    std::string File;     // set by the file helpers
    std::string Path;     // "Heroes[3].Stats.Life"; empty for the whole document
    std::string Message;  // "expected an integer"
    // "File: Path: Message", leaving out the parts that are empty.
    std::string ToString() const;
};

struct ReadOptions {
    // Data tables ask for every field of every record. Versioned local files leave it off: a
    // field that an older file lacks keeps the member's current (default) value.
    bool MissingFieldIsError = false;
    // When set, a value that cannot be read does not fail the read: a member of a record keeps
    // the value it had (a fresh record's default), an element of a list is left out, an element
    // of a fixed-size array keeps its value, and each such fault is added here with its path.
    // Only a whole value of the wrong kind (not an object for a record) still fails.
    std::vector<JsonError>* Repairs = nullptr;
};

class JsonReader;

namespace detail {
// Ordinary lookup finds these unusable overloads; the customisations come by ADL.
void JsonWrite() = delete;
void JsonRead() = delete;

template <class T>
concept CustomWrite = requires(nlohmann::json& out, const T& value) { JsonWrite(out, value); };
template <class T>
concept CustomRead = requires(const nlohmann::json& in, T& value, JsonReader& reader) {
    { JsonRead(in, value, reader) } -> std::convertible_to<bool>;
};

struct FieldProbe {
    template <class M>
    void operator()(std::string_view, M&) {}
};
}  // namespace detail

template <class T>
concept Record = requires(T& record, detail::FieldProbe& probe) { record.Fields(probe); };

template <class T>
struct IsList : std::false_type {};
template <class T>
struct IsList<engine::List<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsArray : std::false_type {};
template <class T, std::size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};

template <class T>
nlohmann::json ToJson(const T& value);

namespace detail {
void WriteFloat(nlohmann::json& out, float value);
void WriteDouble(nlohmann::json& out, double value);
void WriteDateTime(nlohmann::json& out, const DateTime& value);

template <class T>
void Write(nlohmann::json& out, const T& value);

struct RecordWriter {
    nlohmann::json& out;
    template <class M>
    void operator()(std::string_view name, const M& member) {
        Write(out[std::string(name)], member);
    }
};

template <class Seq>
void WriteArray(nlohmann::json& out, const Seq& items) {
    out = nlohmann::json::array();
    for (const auto& item : items) {
        nlohmann::json element;
        Write(element, item);
        out.push_back(std::move(element));
    }
}

template <class T>
void Write(nlohmann::json& out, const T& value) {
    if constexpr (CustomWrite<T>) {
        JsonWrite(out, value);
    } else if constexpr (std::is_same_v<T, bool>) {
        out = value;
    } else if constexpr (std::is_enum_v<T>) {
        Write(out, static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        out = static_cast<std::int64_t>(value);
    } else if constexpr (std::is_integral_v<T>) {
        out = static_cast<std::uint64_t>(value);
    } else if constexpr (std::is_same_v<T, float>) {
        WriteFloat(out, value);
    } else if constexpr (std::is_same_v<T, double>) {
        WriteDouble(out, value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        out = value;
    } else if constexpr (std::is_same_v<T, engine::String>) {
        if (value.IsNull()) out = nullptr;
        else out = value.str();
    } else if constexpr (IsList<T>::value) {
        if (value.IsNull()) out = nullptr;
        else WriteArray(out, value);
    } else if constexpr (IsVector<T>::value || IsArray<T>::value) {
        WriteArray(out, value);
    } else if constexpr (std::is_same_v<T, DateTime>) {
        WriteDateTime(out, value);
    } else if constexpr (std::is_same_v<T, TimeSpan>) {
        out = value.Ticks();
    } else if constexpr (Record<T>) {
        out = nlohmann::json::object();
        RecordWriter writer{out};
        // Fields() is declared once for reading and writing; writing only reads the members.
        const_cast<T&>(value).Fields(writer);
    } else {
        static_assert(sizeof(T) == 0, "no JSON form for this type: add Fields() or JsonWrite/JsonRead");
    }
}
}  // namespace detail

// Walks a JSON value into a typed value, keeping the path of the value being read for errors.
class JsonReader {
public:
    JsonReader(const ReadOptions& options, JsonError& error) : options_(options), error_(error) {}

    const ReadOptions& Options() const { return options_; }
    // Records a fault at the current path and returns false. The first fault is kept.
    bool Fail(std::string_view message);
    // The path of the value being read: "Heroes[3].Stats".
    const std::string& Path() const { return path_; }

    // Reads a value at the current path.
    template <class T>
    bool Read(const nlohmann::json& in, T& value);
    // Reads member `name` of an object, honouring MissingFieldIsError; `in` must be an object.
    template <class T>
    bool Field(const nlohmann::json& in, std::string_view name, T& value);
    // Reads member `name`, which must be present whatever the options.
    template <class T>
    bool RequiredField(const nlohmann::json& in, std::string_view name, T& value);
    // Reads element `index` of an array.
    template <class T>
    bool Element(const nlohmann::json& item, std::size_t index, T& value);
    // Field, but with Options().Repairs a member that cannot be read keeps its value.
    template <class T>
    bool FieldOrKeep(const nlohmann::json& in, std::string_view name, T& value);

private:
    class Scope;
    template <class T>
    bool ReadInteger(const nlohmann::json& in, T& value);
    bool ReadFloat(const nlohmann::json& in, float& value);
    bool ReadDouble(const nlohmann::json& in, double& value);
    bool ReadDateTime(const nlohmann::json& in, DateTime& value);
    bool ReadTimeSpan(const nlohmann::json& in, TimeSpan& value);
    bool FailRange(const nlohmann::json& in, std::int64_t min, std::uint64_t max);
    bool FailType(const nlohmann::json& in, std::string_view expected);
    // Moves the fault just recorded to Options().Repairs, saying what was done; true.
    bool Repaired(std::string_view done);
    template <class T>
    bool ReadRecord(const nlohmann::json& in, T& value);
    template <class Seq>
    bool ReadArray(const nlohmann::json& in, Seq& items);
    template <class T, std::size_t N>
    bool ReadFixedArray(const nlohmann::json& in, std::array<T, N>& items);

    const ReadOptions& options_;
    JsonError& error_;
    std::string path_;
    bool failed_ = false;
};

namespace detail {
struct RecordReader {
    JsonReader& reader;
    const nlohmann::json& in;
    bool ok = true;
    template <class M>
    void operator()(std::string_view name, M& member) {
        if (ok) ok = reader.FieldOrKeep(in, name, member);
    }
};
}  // namespace detail

// Appends a path step for the lifetime of the scope.
class JsonReader::Scope {
public:
    Scope(std::string& path, std::string_view field) : path_(path), size_(path.size()) {
        if (!path_.empty()) path_ += '.';
        path_ += field;
    }
    Scope(std::string& path, std::size_t index) : path_(path), size_(path.size()) {
        path_ += '[';
        path_ += std::to_string(index);
        path_ += ']';
    }
    ~Scope() { path_.resize(size_); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    std::string& path_;
    std::size_t size_;
};

template <class T>
bool JsonReader::Field(const nlohmann::json& in, std::string_view name, T& value) {
    auto it = in.find(name);
    if (it == in.end()) {
        if (!options_.MissingFieldIsError) return true;
        Scope scope(path_, name);
        return Fail("missing field");
    }
    Scope scope(path_, name);
    return Read(*it, value);
}

template <class T>
bool JsonReader::FieldOrKeep(const nlohmann::json& in, std::string_view name, T& value) {
    if constexpr (std::is_copy_constructible_v<T>) {
        if (options_.Repairs) {
            auto it = in.find(name);
            if (it == in.end()) return Field(in, name, value);
            Scope scope(path_, name);
            T read = value;
            if (!Read(*it, read)) return Repaired("it keeps its default");
            value = std::move(read);
            return true;
        }
    }
    return Field(in, name, value);
}

template <class T>
bool JsonReader::RequiredField(const nlohmann::json& in, std::string_view name, T& value) {
    Scope scope(path_, name);
    auto it = in.find(name);
    if (it == in.end()) return Fail("missing field");
    return Read(*it, value);
}

template <class T>
bool JsonReader::Element(const nlohmann::json& item, std::size_t index, T& value) {
    Scope scope(path_, index);
    return Read(item, value);
}

template <class T>
bool JsonReader::ReadInteger(const nlohmann::json& in, T& value) {
    using L = std::numeric_limits<T>;
    constexpr auto max = static_cast<std::uint64_t>(L::max());
    if (in.is_number_unsigned()) {
        auto u = in.get<std::uint64_t>();
        if (u > max) return FailRange(in, L::min(), max);
        value = static_cast<T>(u);
        return true;
    }
    if (in.is_number_integer()) {
        auto s = in.get<std::int64_t>();
        // Unsigned numbers come as is_number_unsigned; here s is negative.
        if constexpr (std::is_signed_v<T>) {
            if (s < static_cast<std::int64_t>(L::min()) || (s >= 0 && static_cast<std::uint64_t>(s) > max))
                return FailRange(in, L::min(), max);
        } else {
            if (s < 0 || static_cast<std::uint64_t>(s) > max) return FailRange(in, 0, max);
        }
        value = static_cast<T>(s);
        return true;
    }
    return FailType(in, "an integer");
}

template <class T>
bool JsonReader::ReadRecord(const nlohmann::json& in, T& value) {
    if (!in.is_object()) return FailType(in, "an object");
    detail::RecordReader visitor{*this, in};
    value.Fields(visitor);
    return visitor.ok;
}

template <class Seq>
bool JsonReader::ReadArray(const nlohmann::json& in, Seq& items) {
    if (!in.is_array()) return FailType(in, "an array");
    using Item = typename Seq::value_type;
    Seq read;
    if constexpr (IsList<Seq>::value) read.Ensure();
    read.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        Item item{};
        if (!Element(in[i], i, item)) {
            if (!options_.Repairs) return false;
            Repaired("it is left out");
            continue;
        }
        read.push_back(std::move(item));
    }
    items = std::move(read);
    return true;
}

template <class T, std::size_t N>
bool JsonReader::ReadFixedArray(const nlohmann::json& in, std::array<T, N>& items) {
    if (!in.is_array()) return FailType(in, "an array");
    if (in.size() != N) return Fail("expected " + std::to_string(N) + " elements, found " + std::to_string(in.size()));
    for (std::size_t i = 0; i < N; ++i) {
        T item = items[i];
        if (Element(in[i], i, item)) items[i] = std::move(item);
        else if (!options_.Repairs) return false;
        else Repaired("it keeps its default");
    }
    return true;
}

template <class T>
bool JsonReader::Read(const nlohmann::json& in, T& value) {
    if constexpr (detail::CustomRead<T>) {
        return JsonRead(in, value, *this);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!in.is_boolean()) return FailType(in, "true or false");
        value = in.get<bool>();
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        if (!ReadInteger(in, raw)) return false;
        value = static_cast<T>(raw);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        return ReadInteger(in, value);
    } else if constexpr (std::is_same_v<T, float>) {
        return ReadFloat(in, value);
    } else if constexpr (std::is_same_v<T, double>) {
        return ReadDouble(in, value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!in.is_string()) return FailType(in, "a text");
        value = in.get_ref<const std::string&>();
        return true;
    } else if constexpr (std::is_same_v<T, engine::String>) {
        if (in.is_null()) value.SetNull();
        else if (in.is_string()) value = in.get_ref<const std::string&>();
        else return FailType(in, "a text or null");
        return true;
    } else if constexpr (IsList<T>::value) {
        if (in.is_null()) {
            value.SetNull();
            return true;
        }
        if (!in.is_array()) return FailType(in, "an array or null");
        return ReadArray(in, value);
    } else if constexpr (IsVector<T>::value) {
        return ReadArray(in, value);
    } else if constexpr (IsArray<T>::value) {
        return ReadFixedArray(in, value);
    } else if constexpr (std::is_same_v<T, DateTime>) {
        return ReadDateTime(in, value);
    } else if constexpr (std::is_same_v<T, TimeSpan>) {
        return ReadTimeSpan(in, value);
    } else if constexpr (Record<T>) {
        return ReadRecord(in, value);
    } else {
        static_assert(sizeof(T) == 0, "no JSON form for this type: add Fields() or JsonWrite/JsonRead");
    }
}

template <class T>
nlohmann::json ToJson(const T& value) {
    nlohmann::json out;
    detail::Write(out, value);
    return out;
}

// Reads `in` into `out`. On failure `out` keeps its previous value and `err` says where and why.
template <class T>
bool FromJson(const nlohmann::json& in, T& out, JsonError& err, const ReadOptions& options = {}) {
    err = {};
    JsonReader reader(options, err);
    try {
        if constexpr (std::is_copy_constructible_v<T>) {
            T read = out;  // members missing from `in` keep the values `out` has
            if (!reader.Read(in, read)) return false;
            out = std::move(read);
            return true;
        } else {
            return reader.Read(in, out);
        }
    } catch (const nlohmann::json::exception& e) {
        return reader.Fail(e.what());
    }
}

// JSON text of a value: compact, or indented by `indent` spaces. Bytes of a text that are not
// valid UTF-8 are written as U+FFFD, so a save never fails on a malformed name.
std::string Dump(const nlohmann::json& value, int indent = -1);

template <class T>
std::string ToText(const T& value, int indent = -1) {
    return Dump(ToJson(value), indent);
}

// Parses JSON text; false with err.Message naming the line and column when it is not JSON.
bool Parse(std::string_view text, nlohmann::json& out, JsonError& err);

template <class T>
bool FromText(std::string_view text, T& out, JsonError& err, const ReadOptions& options = {}) {
    nlohmann::json parsed;
    if (!Parse(text, parsed, err)) return false;
    return FromJson(parsed, out, err, options);
}

// Reads a whole file as text; false with err (File and Message) when it cannot be read.
bool ReadTextFile(const std::string& path, std::string& text, JsonError& err);

// Loads a JSON file into `out`; err.File names the file on failure.
template <class T>
bool LoadJsonFile(const std::string& path, T& out, JsonError& err, const ReadOptions& options = {}) {
    std::string text;
    if (!ReadTextFile(path, text, err)) return false;
    if (FromText(text, out, err, options)) return true;
    err.File = path;
    return false;
}

// Saves a value as a JSON file, atomically (see Files::Save).
template <class T>
FileResult SaveJsonFile(const std::string& path, const T& value, int indent = -1) {
    return Files::Save(path, ToText(value, indent));
}

}  // namespace engine::json
