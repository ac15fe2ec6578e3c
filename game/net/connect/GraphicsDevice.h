#pragma once
// Whether this process draws. The client shell opens its window before the first scene; a
// server never opens one, and its graphics device is the null device.

#include <optional>

struct GraphicsDevice {
    static bool IsNull();
    // Lets a test start components as a process with (false) or without (true) a device would;
    // empty asks the window again.
    static void PretendForTesting(std::optional<bool> isNull);
};
