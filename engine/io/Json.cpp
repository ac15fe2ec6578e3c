/*
 * Holds the parts of the codec that need no templates: number and date encodings, fault recording,
 * and the steps between JSON text and parsed values. A reading function reports a fault through
 * Fail and returns false, which its callers pass upwards. With repairs enabled, Repaired files
 * that fault away and clears it, so that reading can continue.
 */
#include "engine/io/Json.h"

#include <charconv>
#include <optional>

namespace engine::json {

namespace {

constexpr std::string_view kNaN = "NaN", kInfinity = "Infinity", kMinusInfinity = "-Infinity";

// JSON numbers cannot hold NaN or the infinities; they travel as these texts.
bool WriteNonFinite(nlohmann::json& out, double value) {
    // The library would dump a non-finite number as null, losing which one it was. A true return
    // tells the caller that the value is already written.
    if (std::isnan(value)) out = kNaN;
    else if (std::isinf(value)) out = value > 0 ? kInfinity : kMinusInfinity;
    else return false;
    return true;
}

std::optional<double> ReadNonFinite(const nlohmann::json& in) {
    if (!in.is_string()) return std::nullopt;
    const auto& s = in.get_ref<const std::string&>();
    if (s == kNaN) return std::numeric_limits<double>::quiet_NaN();
    if (s == kInfinity) return std::numeric_limits<double>::infinity();
    if (s == kMinusInfinity) return -std::numeric_limits<double>::infinity();
    return std::nullopt;
}

std::string TypeName(const nlohmann::json& in) {
    // Tested before is_number, which is also true for fractions; 2.5 in an integer field thus
    // reads "expected an integer, found a fractional number".
    if (in.is_number_float()) return "a fractional number";
    if (in.is_number()) return "a number";
    return in.type_name();
}

}  // namespace

std::string JsonError::ToString() const {
    std::string out;
    for (const std::string* part : {&File, &Path, &Message}) {
        if (part->empty()) continue;
        if (!out.empty()) out += ": ";
        out += *part;
    }
    return out;
}

namespace detail {

void WriteFloat(nlohmann::json& out, float value) {
    if (WriteNonFinite(out, value)) return;
    // The shortest decimal form of the float, as a double, keeps files readable ("0.1", not
    // "0.10000000149011612"); the exact double is the fallback should that decimal ever round
    // to a neighbouring float on the way back.
    char buf[32];
    auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    double shortest = 0;
    std::from_chars(buf, end, shortest);
    // The signs are compared separately because -0.0 == 0.0. For 0.1f the text is "0.1", and the
    // double 0.1 narrows back to the same float, so 0.1 is stored.
    if (static_cast<float>(shortest) == value && std::signbit(shortest) == std::signbit(value)) out = shortest;
    else out = static_cast<double>(value);
}

void WriteDouble(nlohmann::json& out, double value) {
    if (!WriteNonFinite(out, value)) out = value;
}

void WriteDateTime(nlohmann::json& out, const DateTime& value) {
    out = nlohmann::json::object();
    out["Ticks"] = value.Ticks();
    out["Kind"] = static_cast<int>(value.Kind());
}

}  // namespace detail

// Copies the path at once, because each Scope shortens path_ again as the callers return. Later
// faults are ignored until Repaired clears the first.
bool JsonReader::Fail(std::string_view message) {
    if (!failed_) {
        failed_ = true;
        error_.Path = path_;
        error_.Message = std::string(message);
    }
    return false;
}

// Needs a recorded fault and a non-null Repairs. Without the reset, Fail would ignore the next
// fault and its entry would repeat this one.
bool JsonReader::Repaired(std::string_view done) {
    JsonError fault = error_;
    fault.Message += "; " + std::string(done);
    options_.Repairs->push_back(std::move(fault));
    error_ = {};
    failed_ = false;
    return true;
}

bool JsonReader::FailType(const nlohmann::json& in, std::string_view expected) {
    return Fail("expected " + std::string(expected) + ", found " + TypeName(in));
}

// The signed minimum and unsigned maximum cover every integer width; 70000 for a 16-bit signed
// field gives "70000 is out of range -32768..32767".
bool JsonReader::FailRange(const nlohmann::json& in, std::int64_t min, std::uint64_t max) {
    return Fail(in.dump() + " is out of range " + std::to_string(min) + ".." + std::to_string(max));
}

bool JsonReader::ReadDouble(const nlohmann::json& in, double& value) {
    if (in.is_number()) {
        value = in.get<double>();
        return true;
    }
    if (auto special = ReadNonFinite(in)) {
        value = *special;
        return true;
    }
    return FailType(in, "a number");
}

bool JsonReader::ReadFloat(const nlohmann::json& in, float& value) {
    double d = 0;
    if (!ReadDouble(in, d)) return false;
    auto f = static_cast<float>(d);
    // 1e39 becomes infinite only by narrowing and is refused, while the text "Infinity" is
    // infinite already and passes.
    if (std::isinf(f) && !std::isinf(d)) return Fail(in.dump() + " is out of range for a float");
    value = f;
    return true;
}

bool JsonReader::ReadDateTime(const nlohmann::json& in, DateTime& value) {
    if (!in.is_object()) return FailType(in, "an object with Ticks and Kind");
    std::int64_t ticks = 0;
    int kind = 0;
    // Both members are required even when MissingFieldIsError is off, since a date with half its
    // parts has no sensible default.
    if (!RequiredField(in, "Ticks", ticks) || !RequiredField(in, "Kind", kind)) return false;
    if (ticks < 0 || ticks > DateTime::MaxTicks) {
        // RequiredField has already dropped its own path step, so it is added again for the error
        // to name the member.
        Scope scope(path_, "Ticks");
        return FailRange(in["Ticks"], 0, DateTime::MaxTicks);
    }
    if (kind < 0 || kind > 2) {
        Scope scope(path_, "Kind");
        return FailRange(in["Kind"], 0, 2);
    }
    value = DateTime(ticks, static_cast<DateTimeKind>(kind));
    return true;
}

bool JsonReader::ReadTimeSpan(const nlohmann::json& in, TimeSpan& value) {
    std::int64_t ticks = 0;
    if (!ReadInteger(in, ticks)) return false;
    value = TimeSpan(ticks);
    return true;
}

std::string Dump(const nlohmann::json& value, int indent) {
    // The library's default handler throws on invalid UTF-8. The false leaves valid non-ASCII text
    // unescaped.
    return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool Parse(std::string_view text, nlohmann::json& out, JsonError& err) {
    try {
        // A parse error throws before the assignment, so out keeps its old value.
        out = nlohmann::json::parse(text.begin(), text.end());
        return true;
    } catch (const nlohmann::json::parse_error& e) {
        // what() opens with the library's own tag, "[json.exception.parse_error.101] ".
        std::string_view what = e.what();
        if (auto tag = what.find("] "); tag != std::string_view::npos) what.remove_prefix(tag + 2);
        err = {};
        err.Message = "not valid JSON: " + std::string(what);
        return false;
    }
}

bool ReadTextFile(const std::string& path, std::string& text, JsonError& err) {
    FileResult r = Files::Load(path, text);
    if (r) return true;
    err = {};
    err.File = path;
    // Uses Reason rather than Error, which names the file as well; ToString already puts File in
    // front.
    err.Message = "cannot read: " + r.Reason;
    return false;
}

}  // namespace engine::json
