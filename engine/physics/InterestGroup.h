#pragma once
// Objects of different interest groups never see each other in spatial queries or contacts; the
// empty group marks shared scene geometry (arena ground and walls), which every group sees.

#include "engine/core/Guid.h"
