#pragma once
// The hall's hire rules over the hero catalogue and the player record: the offers (the heroes not
// owned and hireable, shuffled; only healers while one hero is owned; a fixed list by the starter
// while two are), the price (free while fewer than 3 are owned, then 20 diamonds per hero owned)
// and the hire itself, which adds the hero, its start skill, its place on the team and a free
// shortcut, and spends the diamonds in the same save.

#include <cstdint>
#include <vector>

struct DataUser;
struct HeroDB;
namespace engine {
class RandomSource;
}

enum class HireOutcome { Hired, NotEnoughDiamonds, NotOffered };

class HeroHiring {
public:
    HeroHiring(const HeroDB& heroes, DataUser& user) : heroes_(heroes), user_(user) {}

    std::vector<int> Offers(engine::RandomSource& random) const;
    static int Price(int owned) { return owned < 3 ? 0 : 20 * owned; }
    int Price() const;
    // Hires catalogue hero `hero` for the current price; saves.
    HireOutcome Hire(int hero);
    // Every hireable hero of the catalogue is owned.
    bool AllHeroAreUnlocked() const;

private:
    bool Owned(int hero) const;
    bool Hireable(int hero) const;

    const HeroDB& heroes_;
    DataUser& user_;
};
