#pragma once
// Quality levels of the renderer, chosen by the player in the settings, and vertical sync.
// Level 0 draws no shadows and no smoothing; higher levels draw sharper shadows and allow more
// multisampling. A value outside the levels is clamped.

#include <string>
#include <vector>

namespace engine::gfx {

struct QualityLevel {
    std::string Name;
    int ShadowMapSize = 0;  // 0: no shadows
    int MaxSamples = 0;     // cap of AntiAliasing::Samples
};

class Quality {
public:
    static const std::vector<QualityLevel>& Levels();
    static std::vector<std::string> Names();
    static int Level();
    static void SetLevel(int level);
    static const QualityLevel& Current();

    // Frames waited per buffer swap: 0 off, 1 every refresh. Applied by the window each frame.
    static int VSyncCount();
    static void SetVSyncCount(int count);
};

}  // namespace engine::gfx
