#pragma once
// Between Value and libbson elements; for this folder's sources only.

#include <bson/bson.h>

#include <string_view>

#include "engine/docdb/Document.h"

namespace engine::docdb {

ElementType BsonElementType(bson_type_t type);
Value ReadBsonValue(const bson_iter_t& it);
bool AppendBsonValue(bson_t* b, std::string_view name, const Value& value);

}  // namespace engine::docdb
