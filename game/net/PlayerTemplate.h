#pragma once
// The player object template: what a server makes for every accepted connection and what its
// clients make the copies from.

#include <functional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

inline constexpr const char* kPlayerTemplate = "PlayerController";

// Registers the template (once; later calls change nothing).
void RegisterPlayerTemplate();

// What later code puts on every player object after its controller (the party of heroes comes
// with the battle code), and the templates of the objects later code spawns (heroes, skill
// objects), which every client must accept. Each part and name is added once, however often it
// is asked for; a network manager takes the names added before it is made.
struct PlayerObjectParts {
    using Part = std::function<void(engine::GameObject&)>;
    static void Add(const std::string& name, Part part);
    static void AddClientTemplate(const std::string& name);
    // The templates a client of a game network manager accepts besides the player object.
    static const std::vector<std::string>& ClientTemplates();
};
