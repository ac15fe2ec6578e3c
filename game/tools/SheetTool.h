#pragma once
// What `cindervault-tools import`, `export` and `copy-weapon-values` do, as plain calls: each
// logs its result lines and returns the exit code (0 done, 1 refused or failed, with one line
// saying why in Error; a refusal writes nothing).

#include <optional>
#include <string>

#include "game/tools/ToolResult.h"

enum class SheetKind { Skills, SkillTree, Items, Weapons, Translations };

struct SheetOptions {
    SheetKind Kind = SheetKind::Skills;
    std::string File;    // the sheet read or written
    std::string Assets;  // the assets root
    std::string Hero;    // hero index or name: the one hero for skills, the tree's hero
    std::string Type;    // accessory type (ring, necklace, belt, back) or weapon type (name or number)
    bool Enemies = false;  // Enemies.json / EnemyWeapons.json
    bool Check = false;    // import: read and check only
    bool Tabs = false;     // tab-separated text whatever the file name
};

// The kind named on the command line: skills, skill-tree, items, weapons, translations.
bool ParseSheetKind(const std::string& name, SheetKind& kind);
// A weapon type by its number or its name (any case); none for anything else.
std::optional<int> WeaponTypeOf(const std::string& text);

ToolResult ImportSheet(const SheetOptions& options);
ToolResult ExportSheet(const SheetOptions& options);
// The five stats of every weapon of type `from` onto the weapon of the same index of type `to`.
ToolResult CopyWeaponValues(const std::string& assets, const std::string& from, const std::string& to, bool enemies);
