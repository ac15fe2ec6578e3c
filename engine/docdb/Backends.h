/*
 * Both openers return the same Store interface or an error, so callers need no driver types;
 * SQLite is located by folder and MongoDB by URI.
 */
#pragma once
// The two store backends, chosen by OpenStore.

#include <memory>
#include <string>
#include <string_view>

#include "engine/docdb/Store.h"

namespace engine::docdb {

Result<std::unique_ptr<Store>> OpenSqliteStore(const std::string& folder, std::string_view databaseName);
Result<std::string> CheckSqliteStore(const std::string& folder, std::string_view databaseName);
Result<std::unique_ptr<Store>> OpenMongoStore(const std::string& uri, std::string_view databaseName);

}  // namespace engine::docdb
