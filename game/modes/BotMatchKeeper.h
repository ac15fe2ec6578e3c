#pragma once
// Keeps a number of ranked one-against-one matches of two bots going on a match server that has
// no client at all: each is opened through the registry's automatic hosting (an arena drawn from
// the registry's arenas), gets two bots from the bot table through the filler's bot creation and
// begins at once; a match that ends (a wiped party, a concede, the time limit) is replaced. It
// looks at its own matches once a second, never at the registry's others.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"

class MatchMaker;
class PlayerController;
struct Bot;
struct BotDb;

class BotMatchKeeper : public engine::Component {
public:
    enum class End : int { Win = 0, Concede = 1, DrawByTime = 2 };
    static constexpr int kEnds = 3;
    static constexpr float kLookEvery = 1.f;
    // Each side of a kept match is a bot of three heroes.
    static constexpr int kHeroes = 3;
    // The server's keeper, set when it starts.
    static inline engine::Ptr<BotMatchKeeper> instance;

    // --- settings ---
    // How many matches are kept going.
    int Matches = 0;
    engine::Ptr<::MatchMaker> MatchMaker;
    // The bot table; the loaded game data's when not set.
    const ::BotDb* BotDb = nullptr;
    engine::RandomSource Random{engine::Random::Source().NextU64()};

    struct Counts {
        std::uint64_t begun = 0;
        std::array<std::uint64_t, kEnds> ended{};
        // Matches that could not be opened or begun, and kept matches that went without an end.
        std::uint64_t failed = 0;
        std::uint64_t Ended() const { return ended[0] + ended[1] + ended[2]; }
    };

    void Start() override;
    void OnDestroy() override;
    // Records the ends of its matches, forgets the matches that are gone and opens new ones up
    // to Matches while it is opening.
    void KeepMatches();
    // Opens no more: the matches still going play to their end.
    void StopOpening() { opening_ = false; }
    bool Opening() const { return opening_; }
    const Counts& Tally() const { return counts_; }
    // Kept matches still listed by the registry.
    int Live() const { return static_cast<int>(kept_.size()); }
    // "begun 12, ended 9 (wins 4, concedes 2, draws by time 3), live 3"
    std::string Summary() const;

private:
    struct Kept {
        std::string code;
        std::array<engine::Ptr<PlayerController>, 2> bots;
        bool conceded = false;
        bool ended = false;
    };
    ::MatchMaker* Registry() const;
    bool Open();
    // Notes a concede or the end of the match; false once the match is gone.
    bool Look(Kept& kept);
    // A bot of three heroes: any (level below 0), or one within 3 levels of `level`.
    const Bot* Draw(int level);

    std::vector<Kept> kept_;
    std::vector<const Bot*> candidates_;
    Counts counts_;
    bool opening_ = true;
};
