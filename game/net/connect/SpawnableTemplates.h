#pragma once
// The object templates of later subsystems (skill objects, fighters) that every client must
// accept from its server. They are added once their subsystem has registered them; the network
// manager object takes every name added before it is made.

#include <string>
#include <vector>

struct SpawnableTemplates {
    // Names already listed are not listed twice.
    static void Add(const std::vector<std::string>& names);
    static const std::vector<std::string>& All();
};
