#pragma once
// A collection read and written as records of one type (see Records.h). Lookups fetch only the
// record's own elements: a record that lists some of a document's fields reads no more.

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/docdb/Records.h"
#include "engine/docdb/Store.h"

namespace engine::docdb {

template <class T>
class TypedCollection {
public:
    explicit TypedCollection(std::shared_ptr<Collection> collection) : c_(std::move(collection)) {}

    Result<std::optional<T>> FindOne(const Filter& filter) {
        auto doc = c_->FindOne(filter, ElementNames<T>());
        if (!doc) return doc.Err();
        if (!*doc) return std::optional<T>();
        return Read(**doc);
    }

    Result<std::vector<T>> Find(const Filter& filter, const FindOptions& options = {}) {
        auto docs = c_->Find(filter, options, ElementNames<T>());
        if (!docs) return docs.Err();
        std::vector<T> out;
        out.reserve(docs->size());
        for (const auto& doc : *docs) {
            auto rec = Read(doc);
            if (!rec) return rec.Err();
            out.push_back(std::move(**rec));
        }
        return out;
    }

    Result<std::int64_t> Count(const Filter& filter) { return c_->Count(filter); }

    // Stores the record; a record whose Id is empty gets a new one, written back into it.
    Result<ObjectId> InsertOne(T& rec) {
        auto id = c_->InsertOne(ToDocument(rec));
        if (id) SetRecordId(rec, *id);
        return id;
    }

    // Replaces the first matching document by the record and answers the record as it was.
    Result<std::optional<T>> FindOneAndReplace(const Filter& filter, const T& rec) {
        auto old = c_->FindOneAndReplace(filter, ToDocument(rec));
        if (!old) return old.Err();
        if (!*old) return std::optional<T>();
        return Read(**old);
    }

    // Replaces the first matching document by the record; false when none matched.
    Result<bool> ReplaceOne(const Filter& filter, const T& rec) { return c_->ReplaceOne(filter, ToDocument(rec)); }

    Result<bool> DeleteOne(const Filter& filter) { return c_->DeleteOne(filter); }

    Collection& Untyped() { return *c_; }

private:
    static Result<std::optional<T>> Read(const Document& doc) {
        T rec{};
        Error error;
        if (!FromDocument(doc, rec, error)) return error;
        return std::optional<T>(std::move(rec));
    }

    std::shared_ptr<Collection> c_;
};

}  // namespace engine::docdb
