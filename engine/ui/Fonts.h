#pragma once
// The interface's TrueType faces (regular and bold sans from the system's fonts), baked at a
// few pixel sizes into the drawing library's font atlas. Load them once after the drawing
// context exists and before the renderer builds its font texture; without them text uses the
// library's built-in face.

#include <string>

namespace engine::ui {

class Fonts {
public:
    // Adds the faces; false (and a log line) when no font file is found.
    static bool Load();
    static bool Loaded();
    // Forgets the faces (their atlas went with the drawing context).
    static void Unload();
    // The baked face nearest above `pixels` (or the largest); the library's font object.
    static void* Pick(bool bold, float pixels);
};

}  // namespace engine::ui
