#pragma once
// The table files that hold one list each, and how every table file is read: all fields
// required, the first fault named as "file: entry.field: message".

#include <string>

#include "engine/core/Nullable.h"
#include "engine/io/Json.h"
#include "game/data/tables/Hero.h"

struct HeroesFile {
    engine::List<Hero> Heroes;
    template <class V>
    void Fields(V& v) {
        v("Heroes", Heroes);
    }
};

struct WeaponsFile {
    engine::List<WeaponDb> WeaponDbs;
    template <class V>
    void Fields(V& v) {
        v("WeaponDbs", WeaponDbs);
    }
};

struct AccessoriesFile {
    engine::List<ItemDb> ItemDbs;
    template <class V>
    void Fields(V& v) {
        v("ItemDbs", ItemDbs);
    }
};

template <class T>
bool ReadTable(const std::string& path, T& out, std::string& error) {
    engine::json::JsonError err;
    if (engine::json::LoadJsonFile(path, out, err, {.MissingFieldIsError = true})) return true;
    if (err.File.empty()) err.File = path;
    error = err.ToString();
    return false;
}
