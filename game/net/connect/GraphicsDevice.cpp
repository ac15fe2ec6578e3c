/*
 * Reports a missing graphics device, from the test override when one is set, otherwise from
 * whether graphics have started.
 */
#include "game/net/connect/GraphicsDevice.h"

#include "engine/gfx/Graphics.h"

namespace {
std::optional<bool>& Pretended() {
    static std::optional<bool> value;
    return value;
}
}  // namespace

bool GraphicsDevice::IsNull() {
    if (Pretended()) return *Pretended();
    return !engine::gfx::Graphics::IsStarted();
}

void GraphicsDevice::PretendForTesting(std::optional<bool> isNull) { Pretended() = isNull; }
