#pragma once
// Smooths the edges of what a camera draws (multisampling). The quality level caps the samples;
// settings switch the component off on slow devices.

#include "engine/core/Component.h"

namespace engine::gfx {

class AntiAliasing : public Component {
public:
    int Samples = 4;
};

}  // namespace engine::gfx
