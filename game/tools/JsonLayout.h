#pragma once
// The layout of the authored table files, so that a table the tools rewrite differs from the
// committed one only where a value changed: fields in declaration order; an object of plain
// values on one line when it fits, else its fields filled into lines of at most 119 columns;
// short records and plain values of a list filled the same way; anything holding records one
// member or element per line, indented by two.
//
//   std::string text = LayoutJson(BuildLayoutNode(weaponsFile));

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/io/Json.h"

struct LayoutNode {
    enum class Kind { Value, Object, Array };
    Kind Type = Kind::Value;
    std::string Text;                                       // a value's JSON text
    std::vector<std::pair<std::string, LayoutNode>> Members;  // an object's fields in order
    std::vector<LayoutNode> Items;                          // an array's elements
};

namespace layout_detail {
template <class T>
LayoutNode Build(const T& value);

struct MemberBuilder {
    LayoutNode& out;
    template <class M>
    void operator()(std::string_view name, const M& member) {
        out.Members.emplace_back(std::string(name), Build(member));
    }
};

template <class Seq>
LayoutNode BuildArray(const Seq& items) {
    LayoutNode node;
    node.Type = LayoutNode::Kind::Array;
    for (const auto& item : items) node.Items.push_back(Build(item));
    return node;
}

template <class T>
LayoutNode Build(const T& value) {
    using namespace engine::json;
    if constexpr (detail::CustomWrite<T> || std::is_arithmetic_v<T> || std::is_enum_v<T> ||
                  std::is_same_v<T, std::string> || std::is_same_v<T, engine::String>) {
        return {LayoutNode::Kind::Value, Dump(ToJson(value)), {}, {}};
    } else if constexpr (IsList<T>::value) {
        if (value.IsNull()) return {LayoutNode::Kind::Value, "null", {}, {}};
        return BuildArray(value);
    } else if constexpr (IsVector<T>::value || IsArray<T>::value) {
        return BuildArray(value);
    } else if constexpr (Record<T>) {
        LayoutNode node;
        node.Type = LayoutNode::Kind::Object;
        MemberBuilder builder{node};
        const_cast<T&>(value).Fields(builder);
        return node;
    } else {
        return {LayoutNode::Kind::Value, Dump(ToJson(value)), {}, {}};
    }
}
}  // namespace layout_detail

template <class T>
LayoutNode BuildLayoutNode(const T& value) {
    return layout_detail::Build(value);
}

// The text of a whole file, ending with a line feed. With `oneElementPerLine`, the elements of
// every list of records are written one to a line however long (the translation table).
std::string LayoutJson(const LayoutNode& root, bool oneElementPerLine = false);
