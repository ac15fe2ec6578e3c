#pragma once
// Serialized BSON before it becomes a Document: its check, and the projection of a stored
// document onto some of its elements. For this folder's sources only.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/docdb/Document.h"
#include "engine/docdb/Filter.h"

namespace engine::docdb {

// True when the bytes are one whole document: every length in bounds, every embedded document
// and array whole as well, every element of a known type and every element name valid UTF-8
// (texts are not checked: stores have always kept whatever bytes they were given). Otherwise
// false with `problem` set.
bool CheckBson(const std::uint8_t* data, std::size_t size, std::string& problem);

// The document of the top-level elements named in `fields` and "_id", in their order, checked
// as Document::FromBytes checks; the elements left out are skipped by their lengths, unread.
Result<Document> ProjectBytes(const std::uint8_t* data, std::size_t size, const Fields& fields);

}  // namespace engine::docdb
