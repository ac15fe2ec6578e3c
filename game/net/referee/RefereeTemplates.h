#pragma once
// The referee templates every process knows, so that clients can show the referee of their
// match: the arena referee for now (the mission and guild-war referees bring their own).

#include <string>
#include <vector>

// Registers them (once; later calls change nothing).
void RegisterRefereeTemplates();
// Their names, for the templates a client may be sent.
std::vector<std::string> RefereeTemplateNames();
