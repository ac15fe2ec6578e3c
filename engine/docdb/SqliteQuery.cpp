/*
 * Turns a filter into a WHERE clause with numbered parameters, and sort keys into ORDER BY. Text
 * and values grow together: Param stores a value and returns its number, so BindAll can bind the
 * list by position. Field names go straight into the text and must have been checked before.
 */
#include "engine/docdb/SqliteQuery.h"

namespace engine::docdb::sqlite {
namespace {

std::string Param(Where& w, const Value& v) {
    w.Params.push_back(Encode(v));
    return "?" + std::to_string(w.Params.size());
}

std::string Comparison(Where& w, const std::string& e, Op op, const Value& v) {
    if (v.IsNull()) {
        // Only null (or missing) shares null's kind, and nothing is above or below it.
        return (op == Op::Gte || op == Op::Lte) ? e + " IS NULL" : "0";
    }
    static const char* const symbols[] = {"=", "", ">", ">=", "<", "<="};
    // For n > 5 this gives cv_field(doc,'n') > ?1 AND cv_field(doc,'n') < ''. Without the second
    // part texts and blobs would match too, as they sort above numbers. The symbols are picked by
    // Op's numeric value, so their order must follow that enum.
    std::string sql = e + " " + symbols[static_cast<int>(op)] + " " + Param(w, v);
    KindBounds b = BoundsOf(v);
    if ((op == Op::Gt || op == Op::Gte) && !b.Upper.empty()) sql += " AND " + e + " < " + b.Upper;
    if ((op == Op::Lt || op == Op::Lte) && !b.Lower.empty()) sql += " AND " + e + " >= " + b.Lower;
    return sql;
}

std::string Condition(Where& w, const docdb::Condition& c) {
    std::string e = FieldExpression(c.Field);
    switch (c.Operator) {
        case Op::Eq: return c.Values[0].IsNull() ? e + " IS NULL" : e + " = " + Param(w, c.Values[0]);
        case Op::In: {
            std::string list;
            bool null = false;
            for (const auto& v : c.Values) {
                // SQL's IN doesn't match NULL, so null gets its own IS NULL test. An empty list
                // matches nothing.
                if (v.IsNull()) {
                    null = true;
                    continue;
                }
                if (!list.empty()) list += ",";
                list += Param(w, v);
            }
            std::string sql = list.empty() ? "" : e + " IN (" + list + ")";
            if (null) sql = sql.empty() ? e + " IS NULL" : sql + " OR " + e + " IS NULL";
            return sql.empty() ? "0" : sql;
        }
        default: return Comparison(w, e, c.Operator, c.Values[0]);
    }
}

}  // namespace

std::string FieldExpression(const std::string& path) {
    if (path == "_id") return "id";
    return "cv_field(doc,'" + path + "')";
}

Where BuildWhere(const Filter& filter) {
    Where w;
    for (const auto& c : filter.Conditions()) {
        if (!w.Sql.empty()) w.Sql += " AND ";
        // The parentheses keep the OR of an In condition from spilling into the ANDs around it.
        w.Sql += "(" + Condition(w, c) + ")";
    }
    if (w.Sql.empty()) w.Sql = "1";
    return w;
}

std::string BuildOrderBy(const std::vector<SortKey>& sort) {
    std::string sql = "ORDER BY ";
    for (const auto& key : sort)
        sql += FieldExpression(key.Field) + (key.Order == SortOrder::Descending ? " DESC, " : " ASC, ");
    // seq settles ties, so pages read with a limit and an offset have a definite order.
    return sql + "seq";
}

int BindAll(sqlite3_stmt* stmt, const std::vector<SqlValue>& params, int first) {
    for (std::size_t i = 0; i < params.size(); ++i)
        if (int rc = Bind(stmt, first + static_cast<int>(i), params[i]); rc != SQLITE_OK) return rc;
    return SQLITE_OK;
}

}  // namespace engine::docdb::sqlite
