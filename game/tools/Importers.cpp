/*
 * Moves game tables to and from spreadsheet rows. A list of field columns per record type drives
 * both directions: its headers and rules check the sheet, its setters fill a record and its
 * getters write one back. An import runs in two steps: ClearData checks the sheet and keeps its
 * rows as text, then SetData parses that text again and writes the table. The check's result must
 * be heeded, because SetData does not look at the recorded fault. Skills are found by name, tree
 * nodes and equipment by position, and translations replace their whole table.
 */
#include "game/tools/Importers.h"

#include <limits>
#include <set>

#include "engine/core/Log.h"
#include "game/tools/SheetCells.h"

namespace {

// Times of at most this magnitude count as zero: 0.0005 leaves the status flag alone, 0.5 sets it.
constexpr float kStatusTimeEpsilon = 0.001f;

// Takes the allowed range from the field's own type, so a number too large for the field is
// refused by the check and not cut off by the later cast. A 16-bit signed field accepts -32768 to
// 32767.
template <class T>
SheetColumn WholeColumn(std::string header) {
    return {std::move(header), CellRule::Whole, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()};
}

// Meant for cells that CheckSheet has passed: the result and the reason of the read are dropped
// here, so a bad cell would go unnoticed. Decimal and Flag work under the same condition.
std::int64_t Whole(std::string_view cell) {
    std::int64_t v = 0;
    std::string why;
    ReadWholeCell(cell, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(), v, why);
    return v;
}

float Decimal(std::string_view cell) {
    float v = 0.f;
    std::string why;
    ReadDecimalCell(cell, v, why);
    return v;
}

bool Flag(std::string_view cell) {
    bool v = false;
    std::string why;
    ReadFlagCell(cell, v, why);
    return v;
}

// The member pointer supplies both the column's range and the type of the cast, so changing the
// field's type in the record changes the check with it.
template <class R, class T>
FieldColumn<R> WholeField(const char* header, T R::*member) {
    return {WholeColumn<T>(header), [member](R& r, std::string_view c) { r.*member = static_cast<T>(Whole(c)); },
            [member](const R& r) { return std::to_string(r.*member); }};
}

template <class R>
FieldColumn<R> DecimalField(const char* header, float R::*member) {
    return {{header, CellRule::Decimal}, [member](R& r, std::string_view c) { r.*member = Decimal(c); },
            [member](const R& r) { return DecimalCell(r.*member); }};
}

template <class R>
FieldColumn<R> FlagField(const char* header, bool R::*member) {
    return {{header, CellRule::Flag}, [member](R& r, std::string_view c) { r.*member = Flag(c); },
            [member](const R& r) { return FlagCell(r.*member); }};
}

// A status time whose flag a time above zero sets and nothing clears.
FieldColumn<Skill> StatusTimeField(const char* header, float Skill::*time, bool Skill::*flag) {
    return {{header, CellRule::Decimal},
            [time, flag](Skill& s, std::string_view c) {
                s.*time = Decimal(c);
                if (std::abs(s.*time) > kStatusTimeEpsilon) s.*flag = true;
            },
            [time](const Skill& s) { return DecimalCell(s.*time); }};
}

template <class R>
FieldColumn<R> NameField(const char* header, engine::String R::*member) {
    // The Text rule checks nothing, so the name is stored exactly as typed, with its outer blanks,
    // and may be empty.
    return {{header, CellRule::Text}, [member](R& r, std::string_view c) { r.*member = std::string(c); },
            [member](const R& r) { return (r.*member).str(); }};
}

// 1 Normal .. 4 Legendary; any other number keeps the rarity.
template <class R>
FieldColumn<R> RarityField(const char* header, Item::ItemRarity R::*member) {
    // The sheet counts rarities from 1 and the enum from 0: a cell of 4 is stored as 3 and
    // exported as 4 again. The column itself admits any 32-bit number, so a 7 passes the check and
    // leaves the record's rarity unchanged.
    return {WholeColumn<std::int32_t>(header),
            [member](R& r, std::string_view c) {
                std::int64_t v = Whole(c);
                if (v >= 1 && v <= 4) r.*member = static_cast<Item::ItemRarity>(v - 1);
            },
            [member](const R& r) { return std::to_string(static_cast<int>(r.*member) + 1); }};
}

// Deriving the checked columns from the field list keeps both in one order, so the cell checked at
// position c is the one that setter c reads.
template <class R>
std::vector<SheetColumn> ColumnsOf(const std::vector<FieldColumn<R>>& fields) {
    std::vector<SheetColumn> out;
    for (const auto& f : fields) out.push_back(f.Column);
    return out;
}

template <class R>
void Apply(const std::vector<FieldColumn<R>>& fields, const DataParseItem& row, R& record) {
    // Columns without a setter are skipped but still hold their place. Indexing the row is valid
    // because CheckSheet stores only rows with exactly as many cells as there are columns.
    for (std::size_t c = 0; c < fields.size(); ++c)
        if (fields[c].Set) fields[c].Set(record, row.Data[c]);
}

template <class R>
std::vector<std::string> RowOf(const std::vector<FieldColumn<R>>& fields, const R& record) {
    std::vector<std::string> row;
    // A field without a getter yields an empty cell, so the following cells stay under their
    // headers.
    for (const auto& f : fields) row.push_back(f.Get ? f.Get(record) : std::string());
    return row;
}

template <class R>
std::vector<std::string> HeaderOf(const std::vector<FieldColumn<R>>& fields) {
    std::vector<std::string> row;
    for (const auto& f : fields) row.push_back(f.Column.Header);
    return row;
}

// Compares the records written with the data rows counted by CheckSheet. Ten rows of which eight
// were written log "Element:8 |+ Element counts: 10" and the missing notice.
void EndLog(int written, int elements) {
    if (written == elements) {
        engine::Log::Info("Done!!!");
        return;
    }
    engine::Log::Info("Element:" + std::to_string(written) + " |+ Element counts: " + std::to_string(elements));
    engine::Log::Info("Missing some elements");
}

// Shared by accessories and weapons, which differ only in the header and member of the level and
// the rarity. The order of the list is the column order a sheet must have.
template <class R>
std::vector<FieldColumn<R>> EquipmentFields(const char* level, int R::*levelField, const char* rarity,
                                            Item::ItemRarity R::*rarityField) {
    return {
        NameField<R>("Name", &R::Name),
        WholeField<R>(level, levelField),
        RarityField<R>(rarity, rarityField),
        WholeField<R>("MaxLifePoints", &R::MaxLifePoints),
        WholeField<R>("AttackPhysic", &R::AttackPhysic),
        WholeField<R>("AttackMagic", &R::AttackMagic),
        WholeField<R>("DefPhysic", &R::DefPhysic),
        WholeField<R>("DefMagic", &R::DefMagic),
        DecimalField<R>("PhysicReduction", &R::PhysicReduction),
        DecimalField<R>("MagicReduction", &R::MagicReduction),
        WholeField<R>("Price", &R::Price),
    };
}

}  // namespace

void DataParseItem::AddData(std::string cell) {
    // The name has to grow before the cell is moved away on the next line. Cells "Sword" and "3"
    // give "Sword|3|".
    Name += cell + "|";
    Data.push_back(std::move(cell));
}

void DataParseText::AddData(std::string cell) {
    Data.push_back(std::move(cell));
    // Read back from Data because the cell has been moved from; it is set again with each added
    // cell but stays the first one.
    Key = Data[0];
}

// Records a fault. The first message is kept and later ones are dropped, while WrongLine moves on
// to the latest row reported. A negative position means the fault belongs to no data row, and a
// negative column leaves the column out of the message.
template <class Row>
void SheetImporter<Row>::FailRow(int position, int line, int column, const std::string& message) {
    IsWrong = true;
    if (position >= 0) WrongLine = position;
    if (!fault_.empty()) return;
    fault_ = file_ + ": row " + std::to_string(line);
    if (column >= 0) {
        fault_ += ", column " + ColumnLetter(column);
        // A column beyond the expected ones has no header to name, so only its letter is given.
        if (static_cast<std::size_t>(column) < columns_.size()) fault_ += " (" + columns_[column].Header + ")";
    }
    fault_ += ": " + message;
}

// Checks the header, then the cells of each row, and collects the rows for SetData. A header fault
// ends the check at once, since no cell could be matched to a rule; a row fault does not, so the
// remaining rows are still counted and collected.
template <class Row>
bool SheetImporter<Row>::CheckSheet(const Sheet& sheet, const std::string& file) {
    file_ = file;
    // Clears what an earlier sheet left behind, so one importer can check several sheets in turn.
    fault_.clear();
    IsWrong = false;
    WrongLine = -1;
    ElementsCount = 0;
    Rows.clear();
    if (sheet.Header.empty()) {
        FailRow(-1, 1, -1, "no header row");
        return false;
    }
    // Runs to the longer of the two lists, so both a missing and a surplus column are met. With
    // four expected columns and three headers, c = 3 reports the missing one.
    for (std::size_t c = 0; c < columns_.size() || c < sheet.Header.size(); ++c) {
        if (c >= sheet.Header.size()) {
            FailRow(-1, 1, static_cast<int>(c), "the header lacks this column");
            return false;
        }
        if (c >= columns_.size()) {
            fault_.clear();
            FailRow(-1, 1, static_cast<int>(c), "the header has a column \"" + sheet.Header[c] + "\" too many");
            return false;
        }
        // Headers must match in order and in case; only blanks around them are forgiven.
        if (TrimCell(sheet.Header[c]) != columns_[c].Header) {
            FailRow(-1, 1, static_cast<int>(c), "the header says \"" + sheet.Header[c] + "\"");
            return false;
        }
    }
    for (const SheetRow& row : sheet.Rows) {
        // Counts refused rows too, so ElementsCount is the number of data rows in the sheet even
        // when Rows ends up shorter.
        const int position = ElementsCount++;
        if (row.Cells.size() != columns_.size()) {
            FailRow(position, row.Line, -1,
                    std::to_string(row.Cells.size()) + " cells where the header has " + std::to_string(columns_.size()));
            // A row of the wrong width is left out of Rows: its cells cannot be assigned to
            // columns, and Apply would index past a short one.
            continue;
        }
        Row parsed;
        parsed.Line = row.Line;
        for (std::size_t c = 0; c < row.Cells.size(); ++c) {
            const std::string& cell = row.Cells[c];
            const SheetColumn& col = columns_[c];
            std::string why;
            std::int64_t whole = 0;
            float decimal = 0.f;
            bool flag = false;
            bool ok = true;
            // The values read here serve the check alone and are discarded; the row keeps the
            // cell's text.
            switch (col.Rule) {
                case CellRule::Whole: ok = ReadWholeCell(cell, col.Min, col.Max, whole, why); break;
                case CellRule::Decimal: ok = ReadDecimalCell(cell, decimal, why); break;
                case CellRule::Flag: ok = ReadFlagCell(cell, flag, why); break;
                // A key is taken as typed, so blanks count as part of it, whereas a word made only
                // of blanks counts as empty.
                case CellRule::Key:
                    if (cell.empty()) ok = false, why = "the key is empty";
                    break;
                case CellRule::Word:
                    if (TrimCell(cell).empty()) ok = false, why = "the word is empty";
                    break;
                case CellRule::Text:
                case CellRule::Unread: break;
            }
            if (!ok) FailRow(position, row.Line, static_cast<int>(c), why);
            // The cell is added even when it was refused, so the row keeps its full width for the
            // checks that ClearData runs afterwards.
            parsed.AddData(cell);
        }
        Rows.push_back(std::move(parsed));
    }
    return fault_.empty();
}

// The member templates are defined in this source file, so other sources can link only against the
// row types instantiated here.
template class SheetImporter<DataParseItem>;
template class SheetImporter<DataParseText>;

// --- skills ---

const std::vector<FieldColumn<Skill>>& FillHeroSkill::Fields() {
    // The order here is the column order of the sheet, so moving or adding an entry changes which
    // sheets are accepted. SkillName has no setter because SetData uses it to find the skill. The
    // status flags have no columns of their own; their time columns set them.
    static const std::vector<FieldColumn<Skill>> fields = {
        {{"SkillName", CellRule::Key}, nullptr, [](const Skill& s) { return s.SkillName.str(); }},
        FlagField<Skill>("OnPlayerPosition", &Skill::OnPlayerPosition),
        WholeField<Skill>("Damage", &Skill::Damage),
        WholeField<Skill>("MagicDamage", &Skill::MagicDamage),
        WholeField<Skill>("CoolDown", &Skill::CoolDown),
        DecimalField<Skill>("LaunchTime", &Skill::LaunchTime),
        DecimalField<Skill>("RecuperationTime", &Skill::RecuperationTime),
        DecimalField<Skill>("LifeTime", &Skill::LifeTime),
        StatusTimeField("StunTime", &Skill::StunTime, &Skill::Stun),
        StatusTimeField("PoisonTime", &Skill::PoisonTime, &Skill::Poison),
        StatusTimeField("StopMovementTime", &Skill::StopMovementTime, &Skill::StopMovement),
        StatusTimeField("DamageImmunityTime", &Skill::DamageImmunityTime, &Skill::GrantDamageImmunity),
        StatusTimeField("StunImmunityTime", &Skill::StunImmunityTime, &Skill::GrantStunImmunity),
        StatusTimeField("ImmunityMovementTime", &Skill::ImmunityMovementTime, &Skill::GrantMovementImmunity),
        FlagField<Skill>("IsDps", &Skill::IsDps),
        DecimalField<Skill>("DpsTicTime", &Skill::DpsTicTime),
        FlagField<Skill>("ChangeTargetStats", &Skill::ChangeTargetStats),
        DecimalField<Skill>("BuffDeBuffTime", &Skill::BuffDeBuffTime),
        WholeField<Skill>("TempTargetAttackPhysic", &Skill::TempTargetAttackPhysic),
        WholeField<Skill>("TempTargetAttackMagic", &Skill::TempTargetAttackMagic),
        WholeField<Skill>("TempTargetDefPhysic", &Skill::TempTargetDefPhysic),
        WholeField<Skill>("TempTargetDefMagic", &Skill::TempTargetDefMagic),
        FlagField<Skill>("ChangeCasterStats", &Skill::ChangeCasterStats),
        DecimalField<Skill>("BuffDeBuffTimeCaster", &Skill::BuffDeBuffTimeCaster),
        WholeField<Skill>("TempCasterAttackPhysic", &Skill::TempCasterAttackPhysic),
        WholeField<Skill>("TempCasterAttackMagic", &Skill::TempCasterAttackMagic),
        WholeField<Skill>("TempCasterDefPhysic", &Skill::TempCasterDefPhysic),
        WholeField<Skill>("TempCasterDefMagic", &Skill::TempCasterDefMagic),
        DecimalField<Skill>("AllowedCastDistance", &Skill::AllowedCastDistance),
    };
    return fields;
}

FillHeroSkill::FillHeroSkill() { columns_ = ColumnsOf(Fields()); }

bool FillHeroSkill::ClearData(const Sheet& sheet, const std::string& file) {
    CheckSheet(sheet, file);
    // A name given twice would let the later row overwrite the values of the earlier one, so the
    // second occurrence is refused.
    std::set<std::string> seen;
    for (std::size_t i = 0; i < Rows.size(); ++i)
        if (!Rows[i].Data.empty() && !seen.insert(Rows[i].Data[0]).second)
            FailRow(static_cast<int>(i), Rows[i].Line, 0, "the skill \"" + Rows[i].Data[0] + "\" is named twice");
    return fault_.empty();
}

// Looks for the row's name in all the tables and fills every skill that bears it, so one row can
// serve several heroes. The names must be equal to the letter.
void FillHeroSkill::SetData(const std::vector<HeroSkills*>& HeroSkillDb) {
    int matched = 0;
    for (const DataParseItem& row : Rows) {
        // Remembers the count before the search; if it has not moved afterwards, the row found no
        // skill, which is logged without stopping the import.
        int before = matched;
        for (HeroSkills* table : HeroSkillDb)
            for (Skill& skill : table->Skills)
                if (skill.SkillName.str() == row.Data[0]) {
                    Apply(Fields(), row, skill);
                    ++matched;
                }
        if (matched == before)
            engine::Log::Info("No skill named \"" + row.Data[0] + "\" (row " + std::to_string(row.Line) + ")");
    }
    engine::Log::Info(matched == ElementsCount ? "Done!!!" : "Missing some elements");
}

// Uses the importer's own field list, so the exported header is the one CheckSheet expects.
std::vector<std::vector<std::string>> SkillSheet(const std::vector<const HeroSkills*>& tables) {
    std::vector<std::vector<std::string>> rows{HeaderOf(FillHeroSkill::Fields())};
    for (const HeroSkills* table : tables)
        for (const Skill& skill : table->Skills) rows.push_back(RowOf(FillHeroSkill::Fields(), skill));
    return rows;
}

// --- skill tree ---

const std::vector<FieldColumn<SkillSlotType>>& FillHeroSkillTree::Fields() {
    static const std::vector<FieldColumn<SkillSlotType>> fields = {
        WholeField<SkillSlotType>("SkillIndex", &SkillSlotType::SkillIndex),
        {WholeColumn<std::int32_t>("Type"),
         [](SkillSlotType& n, std::string_view c) {
             std::int64_t v = Whole(c);
             // The column admits any 32-bit number, but only 0 to 5 name a slot type; with a 7 the
             // node keeps the type it had.
             if (v >= 0 && v <= 5) n.Type = static_cast<SkillSlotType::SlotType>(v);
         },
         [](const SkillSlotType& n) { return std::to_string(static_cast<int>(n.Type)); }},
        // Not read: the designers' note of the node.
        {{"Note", CellRule::Unread}, nullptr, [](const SkillSlotType& n) {
             // Indexed by the type's number, so 2 gives "Attack". The names must stay in the
             // enum's order, and a number outside 0 to 5 gives an empty note and no read past the
             // array.
             static const char* names[] = {"Skill", "Life", "Attack", "MagicAttack", "Defense", "MagicDefense"};
             int t = static_cast<int>(n.Type);
             return std::string(t >= 0 && t <= 5 ? names[t] : "");
         }},
    };
    return fields;
}

FillHeroSkillTree::FillHeroSkillTree() { columns_ = ColumnsOf(Fields()); }

namespace {
// Reports the rows that have no entry to go to: with 10 entries and 12 rows, positions 10 and 11
// are refused. Fewer rows than entries are accepted.
template <class Row>
void RefuseRowsBeyond(std::vector<Row>& rows, std::size_t entries, const std::function<void(int, int)>& fail) {
    for (std::size_t i = entries; i < rows.size(); ++i) fail(static_cast<int>(i), rows[i].Line);
}
}  // namespace

bool FillHeroSkillTree::ClearData(const Sheet& sheet, const std::string& file, std::size_t nodes) {
    CheckSheet(sheet, file);
    RefuseRowsBeyond(Rows, nodes, [&](int i, int line) {
        FailRow(i, line, -1, "the tree has " + std::to_string(nodes) + " nodes; this row would be node " + std::to_string(i));
    });
    return fault_.empty();
}

// Row i fills node i; SkillIndex is just another value written to the node and plays no part in
// finding it. Nodes beyond the last row keep their values.
void FillHeroSkillTree::SetData(engine::List<SkillSlotType>& SkillTreeConfig) {
    int written = 0;
    for (std::size_t i = 0; i < Rows.size() && i < SkillTreeConfig.size(); ++i, ++written)
        Apply(Fields(), Rows[i], SkillTreeConfig[i]);
    EndLog(written, ElementsCount);
}

// Writes the nodes in table order, which is what lets a later import put each row back into the
// same node.
std::vector<std::vector<std::string>> SkillTreeSheet(const engine::List<SkillSlotType>& nodes) {
    std::vector<std::vector<std::string>> rows{HeaderOf(FillHeroSkillTree::Fields())};
    for (const SkillSlotType& node : nodes) rows.push_back(RowOf(FillHeroSkillTree::Fields(), node));
    return rows;
}

// --- accessories and weapons ---

const std::vector<FieldColumn<Item>>& FillItemDb::Fields() {
    // Built on the first call and shared afterwards. The level header differs from that of the
    // weapons, so a weapon sheet is refused here at its second column.
    static const auto fields = EquipmentFields<Item>("ItemLevel", &Item::ItemLevel, "ItemRarityType", &Item::ItemRarityType);
    return fields;
}

const std::vector<FieldColumn<Weapon>>& FillWeaponDb::Fields() {
    static const auto fields = EquipmentFields<Weapon>("WeaponLevel", &Weapon::WeaponLevel, "RarityType", &Weapon::RarityType);
    return fields;
}

FillItemDb::FillItemDb() { columns_ = ColumnsOf(Fields()); }
FillWeaponDb::FillWeaponDb() { columns_ = ColumnsOf(Fields()); }

// Entries are matched by position and the name is plain data, so names may repeat. A row inserted
// in the middle of the sheet shifts all the entries after it.
bool FillItemDb::ClearData(const Sheet& sheet, const std::string& file, std::size_t entries) {
    CheckSheet(sheet, file);
    RefuseRowsBeyond(Rows, entries, [&](int i, int line) {
        FailRow(i, line, -1, "the table has " + std::to_string(entries) + " entries; this row would be entry " + std::to_string(i));
    });
    return fault_.empty();
}

bool FillWeaponDb::ClearData(const Sheet& sheet, const std::string& file, std::size_t entries) {
    CheckSheet(sheet, file);
    RefuseRowsBeyond(Rows, entries, [&](int i, int line) {
        FailRow(i, line, -1, "the table has " + std::to_string(entries) + " weapons; this row would be weapon " + std::to_string(i));
    });
    return fault_.empty();
}

// Overwrites the entries in place, names included. Eight rows into a table of ten fill the first
// eight, leave two untouched and still log "Done!!!", as the count is held against the rows.
void FillItemDb::SetData(ItemDb& ItemDb) {
    int written = 0;
    for (std::size_t i = 0; i < Rows.size() && i < ItemDb.Items.size(); ++i, ++written) Apply(Fields(), Rows[i], ItemDb.Items[i]);
    EndLog(written, ElementsCount);
}

// Works by position like the accessories: a row's number in the sheet, not its name, selects the
// weapon.
void FillWeaponDb::SetData(WeaponDb& WeaponDb) {
    int written = 0;
    for (std::size_t i = 0; i < Rows.size() && i < WeaponDb.Weapons.size(); ++i, ++written)
        Apply(Fields(), Rows[i], WeaponDb.Weapons[i]);
    EndLog(written, ElementsCount);
}

std::vector<std::vector<std::string>> ItemSheet(const ItemDb& table) {
    std::vector<std::vector<std::string>> rows{HeaderOf(FillItemDb::Fields())};
    for (const Item& item : table.Items) rows.push_back(RowOf(FillItemDb::Fields(), item));
    return rows;
}

std::vector<std::vector<std::string>> WeaponSheet(const WeaponDb& table) {
    std::vector<std::vector<std::string>> rows{HeaderOf(FillWeaponDb::Fields())};
    for (const Weapon& weapon : table.Weapons) rows.push_back(RowOf(FillWeaponDb::Fields(), weapon));
    return rows;
}

// Copies five combat values from weapon to weapon by position; name, level, rarity, reductions and
// price stay those of the target.
bool SetWeaponData::Replace(const WeaponDb& ToCopy, WeaponDb& ToReplace, std::string& why) {
    // Checked before the first write, so a refusal leaves the target unchanged. A larger target is
    // fine: copying 10 weapons into 12 leaves the last two alone.
    if (ToReplace.Weapons.size() < ToCopy.Weapons.size()) {
        why = "the table copied into has " + std::to_string(ToReplace.Weapons.size()) + " weapons, fewer than the " +
              std::to_string(ToCopy.Weapons.size()) + " copied";
        return false;
    }
    for (std::size_t i = 0; i < ToCopy.Weapons.size(); ++i) {
        const Weapon& from = ToCopy.Weapons[i];
        Weapon& to = ToReplace.Weapons[i];
        to.AttackMagic = from.AttackMagic;
        to.AttackPhysic = from.AttackPhysic;
        to.DefPhysic = from.DefPhysic;
        to.DefMagic = from.DefMagic;
        to.MaxLifePoints = from.MaxLifePoints;
    }
    return true;
}

// --- translations ---

std::vector<SheetColumn> SetNewTranslation::ColumnsFor(int languages) {
    // Two languages give the columns KeyId, Word0 and Word1; both the import and the export take
    // their header from here.
    std::vector<SheetColumn> columns{{"KeyId", CellRule::Key}};
    for (int i = 0; i < languages; ++i) columns.push_back({"Word" + std::to_string(i), CellRule::Word});
    return columns;
}

bool SetNewTranslation::ClearData(const Sheet& sheet, const std::string& file, int languages) {
    // The columns depend on the number of languages, so they are set per call and must be in place
    // before CheckSheet compares the header with them.
    columns_ = ColumnsFor(languages);
    CheckSheet(sheet, file);
    if (fault_.empty() && Rows.empty()) FailRow(-1, 2, -1, "no translations: an empty sheet would empty the table");
    std::set<std::string> seen;
    for (std::size_t i = 0; i < Rows.size(); ++i) {
        const std::string& key = Rows[i].Key;
        // SetData appends this key itself, so a row bearing it would put the key into the table
        // twice.
        if (key == "Empty") FailRow(static_cast<int>(i), Rows[i].Line, 0, "the key \"Empty\" is added by the import itself");
        else if (!seen.insert(key).second) FailRow(static_cast<int>(i), Rows[i].Line, 0, "the key \"" + key + "\" is there twice");
    }
    return fault_.empty();
}

// Builds the complete list aside and then puts it in place of the old one, so keys absent from the
// sheet disappear from the table.
void SetNewTranslation::SetData(InternationalizationDb& InternationalizationDb) {
    engine::List<LanKey> words;
    words.Ensure();
    for (const DataParseText& row : Rows) {
        engine::List<std::string> word;
        word.Ensure();
        // Starts at 1 because cell 0 is the key. Words lose their outer blanks, while the key is
        // kept as typed.
        for (std::size_t c = 1; c < row.Data.size(); ++c) word.push_back(TrimCell(row.Data[c]));
        words.push_back(LanKey(row.Key, std::move(word)));
    }
    engine::List<std::string> blanks;
    blanks.Ensure();
    // Takes the number of languages from the first translation, so it has to run before "Empty" is
    // appended: three languages give three single blanks.
    if (!words.empty())
        for (std::size_t i = 0; i < words[0].Word.size(); ++i) blanks.push_back(" ");
    words.push_back(LanKey("Empty", std::move(blanks)));
    InternationalizationDb.Words = std::move(words);
}

std::vector<std::vector<std::string>> TranslationSheet(const InternationalizationDb& table) {
    const int languages = table.LanguageCount();
    // Starts with one empty row, which the loop below fills with the headers.
    std::vector<std::vector<std::string>> rows{{}};
    for (const SheetColumn& c : SetNewTranslation::ColumnsFor(languages)) rows[0].push_back(c.Header);
    for (const LanKey& key : table.Words) {
        // Left out because ClearData refuses a sheet containing this key and SetData adds it
        // anyway.
        if (key.KeyId.str() == "Empty") continue;
        std::vector<std::string> row{key.KeyId.str()};
        // A key with fewer words than there are languages is padded with empty cells to keep the
        // row's width. The import refuses an empty word, so such gaps have to be filled in the
        // sheet first.
        for (int i = 0; i < languages; ++i) row.push_back(i < static_cast<int>(key.Word.size()) ? key.Word[i] : "");
        rows.push_back(std::move(row));
    }
    return rows;
}
