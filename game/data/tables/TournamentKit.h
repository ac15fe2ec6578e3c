#pragma once
// The equipment every hero fights with on the tournament server, whatever it owns: one weapon of
// every weapon table and an accessory set by class. Its entries sit in the content's tables,
// sold nowhere and given by no chest or reward; a pack without them is refused.

#include <cstdint>

#include "game/data/tables/Hero.h"

struct TournamentKit {
    static constexpr std::uint16_t Weapon = 22;
    struct Set {
        std::int16_t Belt, Necklace, Ring;
    };
    // Fighters (the engineer among them: it fights with its weapon), then casters and healers.
    static constexpr Set Fighters{30, 41, 48};
    static constexpr Set Casters{29, 38, 49};

    // The set of a class; none for a boss, which keeps its own.
    static const Set* ForClass(Hero::ClassType type) {
        using C = Hero::ClassType;
        switch (type) {
            case C::Squire: case C::Knight: case C::Thief: case C::Archer: case C::Paladin: case C::Berserk:
            case C::Engineering:
                return &Fighters;
            case C::Alchemist: case C::Sorcerer: case C::Priest: case C::Druid: case C::Warlock: case C::PaladinHoly:
                return &Casters;
            case C::Boss: break;
        }
        return nullptr;
    }
};
