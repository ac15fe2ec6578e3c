#pragma once
#include "engine/core/Guid.h"
