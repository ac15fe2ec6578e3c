#pragma once
// Every text key the tables name, with the suffixes the screens add to it: what the translation
// table must hold.

#include <string>
#include <vector>

class GameData;

std::vector<std::string> TranslationKeys(const GameData& data);
