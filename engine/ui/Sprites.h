#pragma once
// Pictures by name. The game has no picture files: its icons and panels are painted from shapes
// (a painter function) or come from a texture the renderer made. An unknown name draws as a plain
// rounded panel in the image's colour.

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/ui/Color.h"
#include "engine/ui/Geometry.h"

namespace engine::ui {

class Painter;

struct Sprite {
    // Painted sprites draw themselves into the rectangle with the tint.
    std::function<void(Painter&, const Rect&, Color)> Paint;
    // Texture sprites: the renderer's texture handle and the part of it to show.
    void* Texture = nullptr;
    Vector2 UvMin{0.f, 0.f}, UvMax{1.f, 1.f};
    // Width over height, for images that keep their aspect.
    float Aspect = 1.f;
};

class Sprites {
public:
    static void Register(std::string name, Sprite sprite);
    static void RegisterPainted(std::string name, std::function<void(Painter&, const Rect&, Color)> paint,
                                float aspect = 1.f);
    // A family paints every name that starts with its prefix and that it knows (the maker
    // returns false for the others); a name is made once, on its first use.
    using Maker = std::function<bool(std::string_view name, Sprite& out)>;
    static void RegisterFamily(std::string prefix, Maker maker);
    static const Sprite* Find(std::string_view name);
    static bool Has(std::string_view name) { return Find(name) != nullptr; }
    static void Clear();
};

}  // namespace engine::ui
