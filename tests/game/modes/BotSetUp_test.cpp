// A bot's side of a ranked match on the match server, with its real registry, player objects,
// tables and arena: its party comes 3 s after the match begins, every rule on, and its heroes cast
// by their rules through the server's own launch path, with no client to send a command.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Time.h"
#include "game/battle/AdvanceAutomaticSkills.h"
#include "game/battle/AttackSystem.h"
#include "game/battle/HeroStateMachine.h"
#include "game/battle/Stats.h"
#include "game/battle/SkillController.h"
#include "game/modes/AddBotsToPvP.h"
#include "game/modes/OpponentsSetup.h"
#include "tests/game/battle/ArenaKit.h"

namespace {

using arenatest::Arena;

// Brannoc: Bramwell, Isolde and a third hero, each with its first three skills.
constexpr std::size_t kBrannoc = 4;

bool AnyCoolingDown(const PlayerParty& party) {
    for (int i = 0; i < party.Heroes.Count(); ++i) {
        const Player* hero = party.Heroes[i] ? party.Heroes[i]->GetComponent<Player>() : nullptr;
        if (!hero || !hero->SkillController) continue;
        for (float left : hero->SkillController->HeroSkills.SkillCoolDowns)
            if (left > 0.f) return true;
    }
    return false;
}

TEST(BotSetUp, ABotsPartyComesThreeSecondsAfterTheBeginAndItsHeroesCastOnTheServer) {
    Arena s(nettest::Wire::Memory);
    OpponentsSetup::Install();
    s.mm->OnlineMatchMaker = true;
    engine::NetworkManager& side = s.Join();
    s.Host(side, "BOTS1");
    s.world.Advance(0.6f);
    s.Local(side).CmdReadyToPlay();
    ASSERT_TRUE(s.PumpUntil([&] { return s.Served(side).ReadyToStar.Get(); }));
    const Bot& brannoc = GameData::Current().BotDb().Bots[kBrannoc];
    ASSERT_EQ(brannoc.HeroUnlocks.size(), 3u);

    const auto begun = s.mm->MatchesBegun;
    PlayerController* bot = AddBotToMatch(brannoc, "BOTS1");
    ASSERT_NE(bot, nullptr);
    ASSERT_EQ(s.mm->MatchesBegun, begun + 1);
    s.Spawn(side);
    const PlayerParty& party = s.PartyOf(*bot);
    s.world.Advance(2.9f);
    EXPECT_EQ(party.Heroes.Count(), 0) << "the bot waits 3 s";
    s.world.Advance(0.2f);
    ASSERT_EQ(party.Heroes.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        const AdvanceAutomaticSkills& casting = *party.Heroes[i]->GetComponent<Player>()->AdvanceAutomaticSkills;
        EXPECT_TRUE(casting.Active && casting.Bot) << i;
        EXPECT_FALSE(casting.AutomaticSkills.empty()) << i;
        for (const AutomaticSkills& rule : casting.AutomaticSkills) EXPECT_TRUE(rule.Active) << i;
    }
    EXPECT_FALSE(AnyCoolingDown(party));

    // Past the heroes' first ten seconds, the player's first hero walks to 6 from the bot's
    // Isolde, which has it for its target as the bot's orders give it: her Firebolt reaches 9.
    s.world.Advance(9.5f);
    Player& isolde = *party.Heroes[1]->GetComponent<Player>();
    ASSERT_EQ(isolde.HeroIndex.Get(), 1);
    Player& foe = *s.PartyOf(s.Served(side)).Heroes[0]->GetComponent<Player>();
    const engine::Vector3 toFoe = foe.transform().Position() - isolde.transform().Position();
    Player& ownCopy = *s.PartyOf(s.Local(side)).HeroesPlayerComponent[0];
    ownCopy.HeroStateMachine->CmdMoveToPosition(isolde.transform().Position() + glm::normalize(toFoe) * 6.f);
    ASSERT_TRUE(s.PumpUntil([&] { return glm::length(foe.transform().Position() - isolde.transform().Position()) < 8.f; }, 1200));
    isolde.AttackSystem->CurrentTarget = &foe.gameObject();
    isolde.AttackSystem->CurrentTargetStats = foe.Stats;
    const std::vector<float>& coolDowns = isolde.SkillController->HeroSkills.SkillCoolDowns;
    EXPECT_TRUE(s.PumpUntil([&] { return coolDowns[0] > 0.f; }, 200)) << "her rule casts through the server's launch path";
}

}  // namespace
