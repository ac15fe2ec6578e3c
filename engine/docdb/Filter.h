#pragma once
// What a lookup matches and how its answer is ordered. Conditions are joined by "and"; a
// filter without conditions matches every document. Fields are element names, "a.b" reaching
// into embedded documents; "_id" is the key.
//
// Comparisons follow the document database's rules: numbers compare by value whatever their
// width (5 equals 5.0), a range condition only matches values of the same kind as its bound
// (numbers, texts, dates, ...), texts compare byte by byte, and equality with null also
// matches a missing element. Conditions are meant for fields holding single values: a
// MongoDB server also matches the elements of an array field, the embedded store does not.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/docdb/Document.h"

namespace engine::docdb {

enum class Op { Eq, In, Gt, Gte, Lt, Lte };

struct Condition {
    std::string Field;
    Op Operator = Op::Eq;
    std::vector<Value> Values;  // one, or the list of In
};

class Filter {
public:
    Filter() = default;
    static Filter All() { return Filter(); }
    static Filter ById(const ObjectId& id) { return Filter().Eq("_id", id); }

    Filter& Eq(std::string field, Value v) & { return Add(std::move(field), Op::Eq, {std::move(v)}); }
    Filter& In(std::string field, std::vector<Value> vs) & { return Add(std::move(field), Op::In, std::move(vs)); }
    Filter& Gt(std::string field, Value v) & { return Add(std::move(field), Op::Gt, {std::move(v)}); }
    Filter& Gte(std::string field, Value v) & { return Add(std::move(field), Op::Gte, {std::move(v)}); }
    Filter& Lt(std::string field, Value v) & { return Add(std::move(field), Op::Lt, {std::move(v)}); }
    Filter& Lte(std::string field, Value v) & { return Add(std::move(field), Op::Lte, {std::move(v)}); }
    Filter Eq(std::string field, Value v) && { return std::move(Eq(std::move(field), std::move(v))); }
    Filter In(std::string field, std::vector<Value> vs) && { return std::move(In(std::move(field), std::move(vs))); }
    Filter Gt(std::string field, Value v) && { return std::move(Gt(std::move(field), std::move(v))); }
    Filter Gte(std::string field, Value v) && { return std::move(Gte(std::move(field), std::move(v))); }
    Filter Lt(std::string field, Value v) && { return std::move(Lt(std::move(field), std::move(v))); }
    Filter Lte(std::string field, Value v) && { return std::move(Lte(std::move(field), std::move(v))); }

    const std::vector<Condition>& Conditions() const { return conditions_; }
    bool MatchesAll() const { return conditions_.empty(); }

private:
    Filter& Add(std::string field, Op op, std::vector<Value> values) {
        conditions_.push_back(Condition{std::move(field), op, std::move(values)});
        return *this;
    }
    std::vector<Condition> conditions_;
};

enum class SortOrder { Ascending, Descending };

struct SortKey {
    std::string Field;
    SortOrder Order = SortOrder::Ascending;
};

// The top-level elements a lookup answers with (and "_id", always); none listed: every element.
// Names are letters, digits and '_'.
using Fields = std::vector<std::string>;

struct FindOptions {
    // Later keys break ties of earlier ones. Documents that still tie come in the order the
    // database keeps them: insertion order in the embedded store; a MongoDB server promises none.
    std::vector<SortKey> Sort;
    std::int64_t Skip = 0;
    std::int64_t Limit = 0;  // 0: no limit
};

}  // namespace engine::docdb
