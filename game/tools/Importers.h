#pragma once
// The importers that carry a designer's sheet into the data tables, one per table kind. Each runs
// in two steps, as the designers know them: ClearData reads and checks the whole sheet (header,
// cell counts, every cell against its field) and keeps its rows; SetData writes the kept rows
// into the table. A sheet with any fault is refused by ClearData with one line naming the file,
// the row as the spreadsheet numbers it, the column letter and header, and what is wrong, and
// SetData is then never run, so a bad sheet changes nothing.
//
//   FillWeaponDb fill;
//   if (!fill.ClearData(sheet, "swords.csv", table.Weapons.size())) return Refuse(fill.Fault());
//   fill.SetData(table);  // logs "Done!!!"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/records/InternationalizationDb.h"
#include "game/data/tables/HeroSkills.h"
#include "game/data/tables/Item.h"
#include "game/data/tables/SkillSlotType.h"
#include "game/data/tables/Weapon.h"
#include "game/tools/Sheet.h"

// One row of the skill, skill-tree, item and weapon sheets: Name is every cell followed by "|",
// for reading; Data the cells in order.
struct DataParseItem {
    std::string Name;
    std::vector<std::string> Data;
    int Line = 0;  // the spreadsheet's row number
    void AddData(std::string cell);
};

// One row of the translation sheet; Key is always Data[0].
struct DataParseText {
    std::string Key;
    std::vector<std::string> Data;
    int Line = 0;
    void AddData(std::string cell);
};

enum class CellRule { Key, Text, Flag, Whole, Decimal, Word, Unread };

struct SheetColumn {
    std::string Header;
    CellRule Rule = CellRule::Text;
    std::int64_t Min = 0, Max = 0;  // whole numbers
};

// The columns of a record's sheet, each with the field it fills and reads.
template <class R>
struct FieldColumn {
    SheetColumn Column;
    std::function<void(R&, std::string_view)> Set;  // the cell already passed its check
    std::function<std::string(const R&)> Get;
};

// The check fields and rows common to every importer.
template <class Row>
class SheetImporter {
public:
    int ElementsCount = 0;  // rows found
    bool IsWrong = false;   // some row has a fault
    int WrongLine = -1;     // 0-based position of the last faulty row
    std::vector<Row> Rows;

    // The first fault of the last ClearData; empty when the sheet was sound.
    const std::string& Fault() const { return fault_; }
    const std::vector<SheetColumn>& Columns() const { return columns_; }

protected:
    // Checks the header and every cell and keeps the rows; false with Fault() set.
    bool CheckSheet(const Sheet& sheet, const std::string& file);
    void FailRow(int position, int line, int column, const std::string& message);

    std::vector<SheetColumn> columns_;
    std::string file_;
    std::string fault_;
};

class FillHeroSkill : public SheetImporter<DataParseItem> {
public:
    FillHeroSkill();
    // A skill named twice in the sheet is refused too.
    bool ClearData(const Sheet& sheet, const std::string& file);
    // Writes each row into every skill of the given skill tables whose SkillName equals the
    // row's first cell; names the rows that matched nothing, then logs "Done!!!" when the
    // skills written number the rows, else "Missing some elements".
    void SetData(const std::vector<HeroSkills*>& HeroSkillDb);
    static const std::vector<FieldColumn<Skill>>& Fields();
};

class FillHeroSkillTree : public SheetImporter<DataParseItem> {
public:
    FillHeroSkillTree();
    bool ClearData(const Sheet& sheet, const std::string& file, std::size_t nodes);
    void SetData(engine::List<SkillSlotType>& SkillTreeConfig);
    static const std::vector<FieldColumn<SkillSlotType>>& Fields();
};

class FillItemDb : public SheetImporter<DataParseItem> {
public:
    FillItemDb();
    bool ClearData(const Sheet& sheet, const std::string& file, std::size_t entries);
    void SetData(ItemDb& ItemDb);
    static const std::vector<FieldColumn<Item>>& Fields();
};

class FillWeaponDb : public SheetImporter<DataParseItem> {
public:
    FillWeaponDb();
    bool ClearData(const Sheet& sheet, const std::string& file, std::size_t entries);
    void SetData(WeaponDb& WeaponDb);
    static const std::vector<FieldColumn<Weapon>>& Fields();
};

class SetNewTranslation : public SheetImporter<DataParseText> {
public:
    // The sheet must have "KeyId" and one column per language of the table, "Word0", "Word1"...
    bool ClearData(const Sheet& sheet, const std::string& file, int languages);
    // Rebuilds the table: a key per row in row order, words trimmed, and last the key "Empty"
    // with one blank per language.
    void SetData(InternationalizationDb& InternationalizationDb);
    static std::vector<SheetColumn> ColumnsFor(int languages);
};

struct SetWeaponData {
    // Copies the five stats of every weapon of ToCopy onto the weapon of the same index of
    // ToReplace; a shorter ToReplace is refused before anything is copied.
    static bool Replace(const WeaponDb& ToCopy, WeaponDb& ToReplace, std::string& why);
};

// The sheet a designer starts from: the header and one row per entry, read back by the
// importer of the same kind to the same values.
std::vector<std::vector<std::string>> SkillSheet(const std::vector<const HeroSkills*>& tables);
std::vector<std::vector<std::string>> SkillTreeSheet(const engine::List<SkillSlotType>& nodes);
std::vector<std::vector<std::string>> ItemSheet(const ItemDb& table);
std::vector<std::vector<std::string>> WeaponSheet(const WeaponDb& table);
std::vector<std::vector<std::string>> TranslationSheet(const InternationalizationDb& table);
