#pragma once
// Document keys in the local JSON files (a guild kept as the selected guild, for one): the 24
// hexadecimal digits of the id, all zeros for the empty id.

#include <string>

#include <nlohmann/json.hpp>

#include "engine/docdb/ObjectId.h"
#include "engine/io/Json.h"

namespace engine::docdb {

inline void JsonWrite(nlohmann::json& out, const ObjectId& id) { out = id.ToHex(); }

inline bool JsonRead(const nlohmann::json& in, ObjectId& id, engine::json::JsonReader& reader) {
    auto parsed = in.is_string() ? ObjectId::TryParse(in.get<std::string>()) : std::nullopt;
    if (!parsed) return reader.Fail("expected an object id of 24 hexadecimal digits");
    id = *parsed;
    return true;
}

}  // namespace engine::docdb
