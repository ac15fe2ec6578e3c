#include "engine/ui/Sprites.h"

#include <map>

namespace engine::ui {
namespace {
std::map<std::string, Sprite, std::less<>>& All() {
    static std::map<std::string, Sprite, std::less<>> m;
    return m;
}
}  // namespace

void Sprites::Register(std::string name, Sprite sprite) { All()[std::move(name)] = std::move(sprite); }

void Sprites::RegisterPainted(std::string name, std::function<void(Painter&, const Rect&, Color)> paint, float aspect) {
    Sprite s;
    s.Paint = std::move(paint);
    s.Aspect = aspect;
    Register(std::move(name), std::move(s));
}

const Sprite* Sprites::Find(std::string_view name) {
    auto it = All().find(name);
    return it == All().end() ? nullptr : &it->second;
}

void Sprites::Clear() { All().clear(); }

}  // namespace engine::ui
