/*
 * Keeps sprites by name and makes missing ones on demand. Find looks in the map first, so a
 * registered name wins over a family; otherwise it asks the makers and stores what the best one
 * made. A name that no maker knows is not remembered, so each lookup asks again.
 */
#include "engine/ui/Sprites.h"

#include <map>
#include <vector>

namespace engine::ui {
namespace {
std::map<std::string, Sprite, std::less<>>& All() {
    static std::map<std::string, Sprite, std::less<>> m;
    return m;
}
std::vector<std::pair<std::string, Sprites::Maker>>& Families() {
    static std::vector<std::pair<std::string, Sprites::Maker>> f;
    return f;
}
}  // namespace

void Sprites::RegisterFamily(std::string prefix, Maker maker) {
    Families().emplace_back(std::move(prefix), std::move(maker));
}

void Sprites::Register(std::string name, Sprite sprite) { All()[std::move(name)] = std::move(sprite); }

void Sprites::RegisterPainted(std::string name, std::function<void(Painter&, const Rect&, Color)> paint, float aspect) {
    Sprite s;
    s.Paint = std::move(paint);
    s.Aspect = aspect;
    Register(std::move(name), std::move(s));
}

const Sprite* Sprites::Find(std::string_view name) {
    auto it = All().find(name);
    if (it != All().end()) return &it->second;
    // The longest prefix that knows the name makes it.
    const Maker* best = nullptr;
    std::size_t bestLength = 0;
    Sprite made;
    for (const auto& [prefix, maker] : Families()) {
        // Makers with a longer prefix win, and of equal ones the last registered: for
        // "icon_gold_3", "icon_gold_" beats "icon_" if its maker accepts the name.
        if (prefix.size() < bestLength || !name.starts_with(prefix)) continue;
        Sprite candidate;
        if (!maker(name, candidate)) continue;
        best = &maker;
        bestLength = prefix.size();
        made = std::move(candidate);
    }
    if (!best) return nullptr;
    // Map entries do not move when others are added, so the pointer holds until Clear.
    return &(All()[std::string(name)] = std::move(made));
}

void Sprites::Clear() {
    All().clear();
    Families().clear();
}

}  // namespace engine::ui
