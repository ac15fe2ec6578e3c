#pragma once
// Physics queries take the engine's ray; a camera makes one from a screen point.

#include "engine/core/Ray.h"
