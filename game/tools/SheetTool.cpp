/*
 * Imports sheets into the table files, exports tables as sheets, and copies stats between two
 * weapon tables. Import and export both go through LoadTarget, which reads the file the options
 * select and sets pointers to the part the sheet covers. An importer edits through those pointers,
 * so the loaded file already contains the new values when ChangedText renders it for
 * CheckAndWrite. Failures travel up as text in why and end as ToolResult::Failed, and each step
 * runs only if the ones before it succeeded.
 */
#include "game/tools/SheetTool.h"

#include <cctype>
#include <charconv>
#include <optional>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "game/tools/Importers.h"
#include "game/tools/Sheet.h"
#include "game/tools/TableFiles.h"

namespace {

std::string Lower(std::string text) {
    // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the cast to unsigned char.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The whole text must be a number: 3x, +3 and the empty text give nullopt, while -1 is returned as
// it stands. Callers check the range themselves.
std::optional<int> Number(const std::string& text) {
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

// A name's position is the type number that WeaponTypeOf returns and FindWeaponDb compares with
// BdWeaponType. Inserting or reordering names would make a name select another table.
const char* kWeaponTypeNames[] = {"Sword", "Dagger", "Axe", "TwoHandedSword", "Bow", "Staff",
                                  "Shield", "Orbs", "SwordAndShield", "Book", "GreatAxe"};

}  // namespace

std::optional<int> WeaponTypeOf(const std::string& text) {
    // A number is returned without a range check; one that fits no table is turned down later by
    // FindWeaponDb. Names match in any letter case, so "bow" gives 4.
    if (auto n = Number(text)) return n;
    for (int i = 0; i < static_cast<int>(std::size(kWeaponTypeNames)); ++i)
        if (Lower(kWeaponTypeNames[i]) == Lower(text)) return i;
    return std::nullopt;
}

namespace {

std::optional<int> ItemTypeOf(const std::string& text) {
    if (auto n = Number(text)) return n;
    const char* names[] = {"weapon", "ring", "necklace", "belt", "back"};
    // Entry 0 only holds its place so that ring is 1 and back is 4. The search starts at 1, so the
    // word weapon is not accepted as an accessory type.
    for (int i = 1; i < 5; ++i)
        if (names[i] == Lower(text)) return i;
    return std::nullopt;
}

std::string HeroesFileName(bool enemies) { return enemies ? "Enemies.json" : "Heroes.json"; }
std::string WeaponsFileName(bool enemies) { return enemies ? "EnemyWeapons.json" : "Weapons.json"; }

// The hero named by index or by HeroName; -1 with `why` when there is none.
int FindHero(const HeroesFile& file, const std::string& name, const std::string& fileName, std::string& why) {
    // Text that parses as a number is used only as an index and is never compared with the hero
    // names. With five heroes, 4 finds the last and 5 fails. Names must match exactly, and the
    // first match wins.
    if (auto n = Number(name)) {
        if (*n >= 0 && static_cast<std::size_t>(*n) < file.Heroes.size()) return *n;
    } else {
        for (std::size_t i = 0; i < file.Heroes.size(); ++i)
            if (file.Heroes[i].HeroName.str() == name) return static_cast<int>(i);
    }
    why = "no hero \"" + name + "\" in " + fileName;
    return -1;
}

// The result points into file, so file must outlive it and its WeaponDbs list must not be resized
// while the pointer is in use. If two tables share a type, the first is taken.
WeaponDb* FindWeaponDb(WeaponsFile& file, const std::string& type, const std::string& fileName, std::string& why) {
    if (type.empty()) {
        why = "--type is needed: the weapon type, by name or number";
        return nullptr;
    }
    std::optional<int> t = WeaponTypeOf(type);
    if (t)
        for (WeaponDb& db : file.WeaponDbs)
            if (static_cast<int>(db.BdWeaponType) == *t) return &db;
    why = "no weapon table of type \"" + type + "\" in " + fileName;
    return nullptr;
}

ItemDb* FindItemDb(AccessoriesFile& file, const std::string& type, std::string& why) {
    if (type.empty()) {
        why = "--type is needed: ring, necklace, belt or back";
        return nullptr;
    }
    std::optional<int> t = ItemTypeOf(type);
    // A type that is not recognised and a type without a table both fall through to the same
    // message below.
    if (t)
        for (ItemDb& db : file.ItemDbs)
            if (static_cast<int>(db.BdItemType) == *t) return &db;
    why = "no accessory table of type \"" + type + "\" in Accessories.json";
    return nullptr;
}

// Everything one sheet kind works on, read from the assets folder.
struct Target {
    // LoadTarget fills only the one file that the sheet's kind needs; the others keep their
    // default state.
    HeroesFile Heroes;
    WeaponsFile Weapons;
    AccessoriesFile Accessories;
    InternationalizationDb Words;
    std::string FileName;  // the file under tables/ that changes; empty for translations
    // These pointers lead into the files held above in the same object. A copy of a Target would
    // still point into the one it was copied from, so it is passed by reference.
    std::vector<HeroSkills*> Skills;
    engine::List<SkillSlotType>* Tree = nullptr;
    ItemDb* Items = nullptr;
    WeaponDb* WeaponTable = nullptr;
};

// In each case the file is read before any pointer is taken, because reading fills the lists the
// pointers lead into. On false, t may be partly filled and should be dropped.
bool LoadTarget(const SheetOptions& o, Target& t, std::string& why) {
    switch (o.Kind) {
        case SheetKind::Skills:
        case SheetKind::SkillTree: {
            t.FileName = HeroesFileName(o.Enemies);
            if (!ReadTableFile(TablePath(o.Assets, t.FileName), t.Heroes, why)) return false;
            // A tree sheet describes the nodes of a single hero, so it cannot do without one. This
            // check also ensures that Tree is set whenever a tree sheet is loaded, which the
            // import and export code relies on when it dereferences it.
            if (o.Kind == SheetKind::SkillTree && o.Hero.empty()) {
                why = "--hero is needed: the hero whose tree the sheet holds";
                return false;
            }
            if (!o.Hero.empty()) {
                int h = FindHero(t.Heroes, o.Hero, t.FileName, why);
                if (h < 0) return false;
                t.Skills.push_back(&t.Heroes.Heroes[h].HeroSkills);
                t.Tree = &t.Heroes.Heroes[h].SkillTreeConfig;
            } else {
                // Without a hero, the skill tables of all heroes in the file take part, so one
                // sheet row can change skills of the same name in several heroes.
                for (Hero& hero : t.Heroes.Heroes) t.Skills.push_back(&hero.HeroSkills);
            }
            return true;
        }
        case SheetKind::Items:
            t.FileName = "Accessories.json";
            if (!ReadTableFile(TablePath(o.Assets, t.FileName), t.Accessories, why)) return false;
            t.Items = FindItemDb(t.Accessories, o.Type, why);
            return t.Items != nullptr;
        case SheetKind::Weapons:
            t.FileName = WeaponsFileName(o.Enemies);
            if (!ReadTableFile(TablePath(o.Assets, t.FileName), t.Weapons, why)) return false;
            t.WeaponTable = FindWeaponDb(t.Weapons, o.Type, t.FileName, why);
            return t.WeaponTable != nullptr;
        case SheetKind::Translations: return ReadTableFile(TranslationPath(o.Assets), t.Words, why);
    }
    return false;
}

// Renders the entire file and not just the edited table, so the tables the sheet did not touch are
// in the text too.
std::string ChangedText(const SheetOptions& o, const Target& t) {
    switch (o.Kind) {
        case SheetKind::Skills:
        case SheetKind::SkillTree: return TableText(t.Heroes);
        case SheetKind::Items: return TableText(t.Accessories);
        case SheetKind::Weapons: return TableText(t.Weapons);
        case SheetKind::Translations: return TableText(t.Words);
    }
    return {};
}

// ClearData and, unless only checking, SetData of the kind's importer. False with `why`.
bool RunImporter(const SheetOptions& o, const Sheet& sheet, const std::string& file, Target& t, std::string& why) {
    // The caller's ClearData call is an argument, so it has run before this body reads Fault or
    // ElementsCount. SetData comes wrapped in a lambda, so that it can be held back on a fault or
    // when only checking. The importer is auto because the importers have different types.
    auto finish = [&](auto& importer, bool sound, auto&& set) {
        if (!sound) {
            why = importer.Fault();
            return false;
        }
        // When only checking, the row count is logged and the target keeps its old values.
        if (o.Check) engine::Log::Info(file + ": " + std::to_string(importer.ElementsCount) + " rows, no faults");
        else set();
        return true;
    };
    switch (o.Kind) {
        case SheetKind::Skills: {
            FillHeroSkill fill;
            return finish(fill, fill.ClearData(sheet, file), [&] { fill.SetData(t.Skills); });
        }
        case SheetKind::SkillTree: {
            FillHeroSkillTree fill;
            return finish(fill, fill.ClearData(sheet, file, t.Tree->size()), [&] { fill.SetData(*t.Tree); });
        }
        case SheetKind::Items: {
            FillItemDb fill;
            return finish(fill, fill.ClearData(sheet, file, t.Items->Items.size()), [&] { fill.SetData(*t.Items); });
        }
        case SheetKind::Weapons: {
            FillWeaponDb fill;
            return finish(fill, fill.ClearData(sheet, file, t.WeaponTable->Weapons.size()),
                          [&] { fill.SetData(*t.WeaponTable); });
        }
        case SheetKind::Translations: {
            SetNewTranslation fill;
            // The loaded table's language count decides which columns the sheet must have. With
            // two languages these are KeyId, Word0 and Word1.
            return finish(fill, fill.ClearData(sheet, file, t.Words.LanguageCount()), [&] { fill.SetData(t.Words); });
        }
    }
    return false;
}

// Shortens the path for messages: "sheets/swords.csv" becomes "swords.csv", and a path without a
// slash is returned whole.
std::string FileNameOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The name must match exactly, in lower case. When none does, kind keeps the value it had.
bool ParseSheetKind(const std::string& name, SheetKind& kind) {
    static const std::pair<const char*, SheetKind> kinds[] = {{"skills", SheetKind::Skills},
                                                              {"skill-tree", SheetKind::SkillTree},
                                                              {"items", SheetKind::Items},
                                                              {"weapons", SheetKind::Weapons},
                                                              {"translations", SheetKind::Translations}};
    for (const auto& [n, k] : kinds)
        if (name == n) {
            kind = k;
            return true;
        }
    return false;
}

ToolResult ImportSheet(const SheetOptions& o) {
    std::string text, why;
    if (auto r = engine::Files::Load(o.File, text); !r) return ToolResult::Failed(r.Error);
    const std::string file = FileNameOf(o.File);
    Sheet sheet;
    // The sheet is parsed before any table is loaded, so a malformed sheet is reported without
    // reading the table files.
    if (!ReadSheet(text, SeparatorFor(o.File, o.Tabs), sheet, why)) return ToolResult::Failed(file + ": " + why);
    Target t;
    if (!LoadTarget(o, t, why)) return ToolResult::Failed(why);
    if (!RunImporter(o, sheet, file, t, why)) return ToolResult::Failed(why);
    // Leaves before anything is rendered or written, so a check has no effect on the assets.
    if (o.Check) return {};
    AssetChange change;
    // Translations have their own field in the change, as FileName is empty for them and would
    // make a table entry without a name.
    if (o.Kind == SheetKind::Translations) change.Translations = ChangedText(o, t);
    else change.Tables[t.FileName] = ChangedText(o, t);
    if (!CheckAndWrite(o.Assets, change, why)) return ToolResult::Failed(why);
    return {};
}

ToolResult ExportSheet(const SheetOptions& o) {
    std::string why;
    Target t;
    if (!LoadTarget(o, t, why)) return ToolResult::Failed(why);
    std::vector<std::vector<std::string>> rows;
    switch (o.Kind) {
        case SheetKind::Skills: {
            // A vector of HeroSkills pointers does not convert to one of const pointers, so the
            // pointers are copied into a new vector. The skills themselves are not copied.
            std::vector<const HeroSkills*> tables(t.Skills.begin(), t.Skills.end());
            rows = SkillSheet(tables);
            break;
        }
        case SheetKind::SkillTree: rows = SkillTreeSheet(*t.Tree); break;
        case SheetKind::Items: rows = ItemSheet(*t.Items); break;
        case SheetKind::Weapons: rows = WeaponSheet(*t.WeaponTable); break;
        case SheetKind::Translations: rows = TranslationSheet(t.Words); break;
    }
    // The separator is chosen by the same rule as on import, so an exported file reads back with
    // the same name and tab option.
    if (auto r = engine::Files::Save(o.File, WriteSheet(rows, SeparatorFor(o.File, o.Tabs))); !r)
        return ToolResult::Failed(r.Error);
    // The header is one of the rows and is not counted: 12 weapons make 13 rows and log 12.
    engine::Log::Info(o.File + ": " + std::to_string(rows.size() - 1) + " rows");
    return {};
}

ToolResult CopyWeaponValues(const std::string& assets, const std::string& from, const std::string& to, bool enemies) {
    std::string why;
    WeaponsFile file;
    const std::string name = WeaponsFileName(enemies);
    if (!ReadTableFile(TablePath(assets, name), file, why)) return ToolResult::Failed(why);
    WeaponDb* source = FindWeaponDb(file, from, name, why);
    if (!source) return ToolResult::Failed(why);
    // Both pointers lead into the same loaded file, and this second search changes nothing in it,
    // so source stays valid.
    WeaponDb* target = FindWeaponDb(file, to, name, why);
    if (!target) return ToolResult::Failed(why);
    // If from and to name the same type, source and target are one table. The copy gives Replace a
    // separate object to read from while it writes into the target.
    WeaponDb copy = *source;
    if (!SetWeaponData::Replace(copy, *target, why)) return ToolResult::Failed(why);
    AssetChange change;
    // target lies inside file, so rendering file picks up the copied stats.
    change.Tables[name] = TableText(file);
    if (!CheckAndWrite(assets, change, why)) return ToolResult::Failed(why);
    // The count is that of the source table. A longer target is allowed, and its weapons beyond
    // that count keep their own values.
    engine::Log::Info("Copied the values of " + std::to_string(copy.Weapons.size()) + " weapons");
    return {};
}
