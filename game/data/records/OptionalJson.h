#pragma once
// The local-file form of a member record that may be absent (std::optional of a record of the
// game): null when absent, else the record's own form. Found by argument-dependent lookup through
// the record type's namespace.

#include <optional>

#include "engine/io/Json.h"

template <class T>
void JsonWrite(nlohmann::json& out, const std::optional<T>& value) {
    if (!value) out = nullptr;
    else out = engine::json::ToJson(*value);
}

template <class T>
bool JsonRead(const nlohmann::json& in, std::optional<T>& value, engine::json::JsonReader& reader) {
    if (in.is_null()) {
        value.reset();
        return true;
    }
    T read = value.value_or(T{});
    if (!reader.Read(in, read)) return false;
    value = std::move(read);
    return true;
}
