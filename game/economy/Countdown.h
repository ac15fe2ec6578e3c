#pragma once
// The countdown text of the cool-downs: "HH:MM:SS" in total hours, so a wait longer than a day
// reads right ("36:00:00"). A wait already over reads "00:00:00".

#include <string>

#include "engine/io/DateTime.h"

std::string FormatCountdown(engine::TimeSpan remaining);
