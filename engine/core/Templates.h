#pragma once
// Object templates registered by name: what the game instantiates at a position and rotation
// (heroes, projectiles, skill objects, interface rows). A template is a builder that fills a
// fresh root object; the components it adds wake up together once it returns.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

class Templates {
public:
    using Builder = std::function<void(GameObject& root)>;

    static void Register(std::string name, Builder builder);
    static bool Has(std::string_view name);
    static void Clear();
    // Stable id of a template name (the same in every process), for the wire.
    static std::uint32_t IdOf(std::string_view name);
    static const std::string* NameOf(std::uint32_t id);
    // Id of the template whose builder is running (the innermost one), 0 outside builders:
    // lets a component added by a builder remember what it was made from.
    static std::uint32_t InstantiatingId();

    // Null (and an error line) for a template that is not registered; null as well when, outside
    // a frame, the new object destroyed itself while waking up.
    static GameObject* Instantiate(std::string_view name, const Vector3& position, const Quaternion& rotation,
                                   GameObject* parent = nullptr);
    static GameObject* Instantiate(std::string_view name, GameObject* parent = nullptr);
};

inline GameObject* Instantiate(std::string_view name, const Vector3& position, const Quaternion& rotation,
                               GameObject* parent = nullptr) {
    return Templates::Instantiate(name, position, rotation, parent);
}

}  // namespace engine
