#include "engine/core/Templates.h"

#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

struct TemplateEntry {
    Templates::Builder builder;
    const std::string* name = nullptr;  // the lasting copy each spawn is named by
};

struct TemplateState {
    std::map<std::string, TemplateEntry, std::less<>> builders;
    std::unordered_map<std::uint32_t, std::string> names;
    std::vector<std::uint32_t> building;
};

TemplateState& T() {
    static TemplateState t;
    return t;
}

// Every name a template was ever registered under, kept past a clear of the templates and to
// the end of the process: the objects made from them hold their names by reference.
const std::string& Lasting(std::string_view name) {
    static auto* names = new std::set<std::string, std::less<>>();
    auto it = names->find(name);
    if (it == names->end()) it = names->emplace(name).first;
    return *it;
}

}  // namespace

std::uint32_t Templates::IdOf(std::string_view name) {
    std::uint32_t h = 2166136261u;  // FNV-1a
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return h == 0 ? 1u : h;
}

void Templates::Register(std::string name, Builder builder) {
    std::uint32_t id = IdOf(name);
    auto existing = T().names.find(id);
    if (existing != T().names.end() && existing->second != name)
        Log::Error("Template '" + name + "' has the same id as '" + existing->second + "'");
    T().names[id] = name;
    const std::string& lasting = Lasting(name);
    T().builders[std::move(name)] = TemplateEntry{std::move(builder), &lasting};
}

std::uint32_t Templates::InstantiatingId() { return T().building.empty() ? 0u : T().building.back(); }

bool Templates::Has(std::string_view name) { return T().builders.find(name) != T().builders.end(); }

void Templates::Clear() {
    T().builders.clear();
    T().names.clear();
}

const std::string* Templates::NameOf(std::uint32_t id) {
    auto it = T().names.find(id);
    return it == T().names.end() ? nullptr : &it->second;
}

GameObject* Templates::Instantiate(std::string_view name, const Vector3& position, const Quaternion& rotation,
                                   GameObject* parent) {
    auto it = T().builders.find(name);
    if (it == T().builders.end()) {
        Log::Error("The object you want to instantiate is null: no template '" + std::string(name) + "'");
        return nullptr;
    }
    // Registration happens at start-up, never inside a builder, so the builder is used in place:
    // a copy would copy everything it holds at every spawn.
    const Builder& builder = it->second.builder;
    Ptr<GameObject> made;
    {
        ConstructionScope scope;
        GameObject& root = Runtime::Get().CreateObject(std::string(), parent);
        root.UseLastingName(*it->second.name);
        made = &root;
        root.transform().SetPosition(position);
        root.transform().SetRotation(rotation);
        T().building.push_back(IdOf(name));
        try {
            builder(root);
        } catch (...) {
            T().building.pop_back();
            throw;
        }
        T().building.pop_back();
    }
    // Outside a frame an object that destroys itself in Awake is gone when its scope ends.
    return made.get();
}

GameObject* Templates::Instantiate(std::string_view name, GameObject* parent) {
    Vector3 p = parent ? parent->transform().Position() : Vector3(0.f);
    Quaternion q = parent ? parent->transform().Rotation() : IdentityRotation();
    return Instantiate(name, p, q, parent);
}

}  // namespace engine
