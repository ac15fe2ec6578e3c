/*
 * Walks records through their own Fields methods and tests each enumeration value it meets against
 * EnumInfo. Both walkers recurse the same way: an enumeration is tested, a list is walked by
 * element, a record hands its members back to the visitor, and other values are passed over.
 * EnumCheck stops at its first fault and changes nothing, while EnumRepair carries on, overwrites
 * bad values and lists them. Each keeps one path string that grows on the way down and is cut back
 * on the way up.
 */
#pragma once
// The JSON codec reads an enumeration as any integer; tables must hold members only. This walk
// finds the first enumeration value that names no member and reports it by its path, in the
// codec's path form ("Heroes[3].HeroSkills.Skills[0].LaunchType").

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Nullable.h"
#include "game/data/tables/Achievements.h"
#include "game/data/tables/Bot.h"
#include "game/data/tables/Hero.h"
#include "game/data/tables/Potion.h"
#include "game/data/tables/SkillObject.h"

// Left without a general definition, so an enumeration that reaches a walk without its own
// CV_TABLE_ENUM line fails to compile instead of going unchecked.
template <class E>
struct EnumInfo;

// Check is pasted into IsMember, so it must be written in terms of the parameter name v.
#define CV_TABLE_ENUM(Type, Text, Check)                                 \
    template <>                                                          \
    struct EnumInfo<Type> {                                              \
        static constexpr std::string_view Name = Text;                   \
        static constexpr bool IsMember(int v) { return Check; }          \
    };

// The range has a hole because no class has the number 8: Druid is 7 and Warlock is 9. A new
// enumerator anywhere needs its condition here widened, or valid data is refused.
CV_TABLE_ENUM(Hero::ClassType, "Hero.ClassType", v >= 0 && v <= 14 && v != 8)
CV_TABLE_ENUM(Hero::IaControllerType, "Hero.IaControllerType", v >= 0 && v <= 12)
CV_TABLE_ENUM(Hero::BossEspecialController, "Hero.BossEspecialController", v >= 0 && v <= 1)
CV_TABLE_ENUM(HeroStats::HeroClass, "HeroStats.HeroClass", v >= 0 && v <= 11)
CV_TABLE_ENUM(HeroSkills::TypeOfAttack, "HeroSkills.TypeOfAttack", v >= 0 && v <= 1)
CV_TABLE_ENUM(Skill::SkillType, "Skill.SkillType", v >= 0 && v <= 1)
CV_TABLE_ENUM(Skill::SkillLaunchType, "Skill.SkillLaunchType", v >= 0 && v <= 15)
CV_TABLE_ENUM(SkillSlotType::SlotType, "SkillSlotType.SlotType", v >= 0 && v <= 5)
CV_TABLE_ENUM(AutomaticSkills::TargetType, "AutomaticSkills.TargetType", v >= 0 && v <= 6)
CV_TABLE_ENUM(Item::ItemType, "Item.ItemType", v >= 0 && v <= 4)
CV_TABLE_ENUM(Item::ItemRarity, "Item.ItemRarity", v >= 0 && v <= 3)
CV_TABLE_ENUM(Weapon::WeaponType, "Weapon.WeaponType", v >= 0 && v <= 10)
CV_TABLE_ENUM(Gem::GemRarity, "Gem.GemRarity", v >= 0 && v <= 3)
CV_TABLE_ENUM(Potion::PotionType, "Potion.PotionType", v >= 0 && v <= 2)
CV_TABLE_ENUM(SkillObject::SkillObjectKind, "SkillObject.SkillObjectKind", v >= 0 && v <= SkillObject::kLastKind)
CV_TABLE_ENUM(IaDifficultLevel, "BotTeamController.IaDifficultLevel", v >= 0 && v <= 3)

#undef CV_TABLE_ENUM

template <class T>
struct EnumWalkIsList : std::false_type {};
template <class T>
struct EnumWalkIsList<engine::List<T>> : std::true_type {};

// An instance keeps its fault, and Walk does nothing once there is one, so a separate check needs
// a fresh instance.
class EnumCheck {
public:
    // The first fault found, as "path: message"; empty when every value is a member.
    const std::string& Fault() const { return fault_; }

    template <class T>
    void Walk(T& value) {
        if (!fault_.empty()) return;
        if constexpr (std::is_enum_v<T>) {
            const int raw = static_cast<int>(value);
            if (!EnumInfo<T>::IsMember(raw))
                fault_ = path_ + ": " + std::to_string(raw) + " is not a " + std::string(EnumInfo<T>::Name) + " value";
        } else if constexpr (IsList<T>::value) {
            using Item = typename T::value_type;
            // Lists of plain values such as numbers or strings are skipped whole, since nothing
            // inside them can be an enumeration.
            if constexpr (std::is_enum_v<Item> || IsList<Item>::value || requires(Item& item) { item.Fields(*this); }) {
                for (std::size_t i = 0; i < value.size() && fault_.empty(); ++i) {
                    // The remembered length undoes the index afterwards: "Heroes" (6 characters)
                    // grows to "Heroes[3]" (9) and is cut back to 6 before the next element.
                    const std::size_t size = path_.size();
                    path_ += "[" + std::to_string(i) + "]";
                    Walk(value[i]);
                    path_.resize(size);
                }
            }
        } else if constexpr (requires { value.Fields(*this); }) {
            value.Fields(*this);
        }
    }

    // Called by a record's Fields for each member. It adds the name, walks the member and restores
    // the path; the dot is left out at the outermost level, where the path is still empty.
    template <class M>
    void operator()(std::string_view name, M& member) {
        const std::size_t size = path_.size();
        if (!path_.empty()) path_ += '.';
        path_ += name;
        Walk(member);
        path_.resize(size);
    }

private:
    template <class T>
    using IsList = EnumWalkIsList<T>;

    std::string path_;
    std::string fault_;
};

// The same walk over a record read from a local file: every enumeration value that names no
// member is put back to the value a fresh record holds there (a fresh element's, in a list),
// and each such repair is listed, "UnlockedWeapons[2].Type: 99 is not a Weapon.WeaponType
// value; it keeps its default".
class EnumRepair {
public:
    const std::vector<std::string>& Repairs() const { return repairs_; }

    // The fresh value travels down beside the real one, so a nested enumeration gets the default
    // its enclosing record gives it, not merely the zero value of its type.
    template <class T>
    void Walk(T& value, const T& fresh = T{}) {
        if constexpr (std::is_enum_v<T>) {
            const int raw = static_cast<int>(value);
            if (EnumInfo<T>::IsMember(raw)) return;
            repairs_.push_back(path_ + ": " + std::to_string(raw) + " is not a " + std::string(EnumInfo<T>::Name) +
                               " value; it keeps its default");
            value = fresh;
        } else if constexpr (IsList<T>::value) {
            using Item = typename T::value_type;
            // EnumRepair has no call operator of its own. The test still holds for records,
            // because it only asks whether Fields accepts the argument and does not compile its
            // body.
            if constexpr (std::is_enum_v<Item> || IsList<Item>::value || requires(Item& item) { item.Fields(*this); }) {
                // One fresh element serves the whole list; for a list of bare enumerations it is
                // the value 0.
                const Item freshItem{};
                for (std::size_t i = 0; i < value.size(); ++i) {
                    const std::size_t size = path_.size();
                    path_ += "[" + std::to_string(i) + "]";
                    Walk(value[i], freshItem);
                    path_.resize(size);
                }
            }
        } else if constexpr (requires(Collect& c) { value.Fields(c); }) {
            // The fresh record's members, in the order the walk meets the record's.
            T freshRecord = fresh;
            // Collect stores addresses inside freshRecord, so that copy must outlive the second
            // Fields call. The copy is needed because Fields is not const and fresh is.
            Collect defaults;
            freshRecord.Fields(defaults);
            Member visit{*this, defaults.Members};
            value.Fields(visit);
        }
    }

private:
    template <class T>
    using IsList = EnumWalkIsList<T>;

    // Members of different types share one vector, so their types are dropped here and put back by
    // Member.
    struct Collect {
        std::vector<const void*> Members;
        template <class M>
        void operator()(std::string_view, M& member) {
            Members.push_back(&member);
        }
    };
    struct Member {
        EnumRepair& repair;
        const std::vector<const void*>& defaults;
        std::size_t next = 0;
        template <class M>
        void operator()(std::string_view name, M& member) {
            // The cast is valid only because both walks run the same Fields in the same order: the
            // third member visited pairs with the third stored address. A Fields that skipped
            // members depending on their values would break the pairing.
            const M& fresh = *static_cast<const M*>(defaults[next++]);
            std::string& path = repair.path_;
            const std::size_t size = path.size();
            if (!path.empty()) path += '.';
            path += name;
            repair.Walk(member, fresh);
            path.resize(size);
        }
    };

    std::string path_;
    std::vector<std::string> repairs_;
};
