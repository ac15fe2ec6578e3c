// Automatic casting through the real skill controller, a match server and its client in one
// process: a player's hero casts by its switch only through the ordinary cast command, and stops
// once the switch is turned off on the settings screen and re-read; a monster's charge rule
// charges its target on the server.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/Time.h"
#include "engine/ui/Widgets.h"
#include "game/battle/AdvanceAutomaticSkills.h"
#include "game/battle/AttackSystem.h"
#include "game/battle/HeroStateMachine.h"
#include "game/battle/ManageAutomaticSkills.h"
#include "game/battle/SkillController.h"
#include "game/frontend/AutomaticSettingsScreen.h"
#include "game/modes/AutomaticHeroSettings.h"
#include "tests/game/modes/MissionKit.h"

namespace {

using missiontest::Server;

constexpr std::uint16_t kIsolde = 1, kFirebolt = 0;

// The device's records: a party of Isolde with Firebolt equipped, its switch on.
void Records() {
    auto user = std::make_shared<DataUser>();
    user->NickName = "Ann";
    HeroUnlocked isolde;
    isolde.Index = kIsolde;
    isolde.Level = 5;
    isolde.CurrentEquipWeapon = 0;
    isolde.UnlockedSkillsIndex = engine::List<std::uint16_t>{kFirebolt};
    isolde.EquippedSkillsIndex = engine::List<std::uint16_t>{kFirebolt};
    user->UnlockedHeroes = engine::List<HeroUnlocked>{isolde};
    user->HeroesOnTeams = engine::List<std::uint16_t>{kIsolde};
    DataStore::DataUser = user;
    auto settings = std::make_shared<AutomaticHeroConfigData>();
    settings->ActiveAutomaticSkill(kIsolde, kFirebolt, true);
    DataStore::AutomaticHeroConfigData = settings;
}

// A fighter that lasts the whole test.
void Sturdy(Player& fighter) {
    fighter.Stats->MaxLifePoints = 32000;
    fighter.Stats->LifePoints = 32000;
}

class AutomaticOverTheNetwork : public ::testing::Test {
protected:
    AutomaticOverTheNetwork() {
        previous_ = engine::ClientWorld::CallReceived;
        engine::ClientWorld::CallReceived = [this](const engine::NetworkBehaviour& to, const engine::CallInfo& call,
                                                   engine::Reader args) {
            if (previous_) previous_(to, call, args);
            if (call.Name == "TargetLaunchSkill" && dynamic_cast<const SkillController*>(&to)) ++accepted;
        };
    }
    ~AutomaticOverTheNetwork() override { engine::ClientWorld::CallReceived = previous_; }

    // The device hosts the mission alone and begins it; its own start sequence asks for its party.
    GameManagerPvE* Play(Mission m) {
        const std::uint16_t id = m.MissionId;
        s.Add(std::move(m));
        client = &s.Join();
        PlayerController& own = s.Local(*client);
        const auto hosted = s.lobby->replies.size();
        own.HostGameSinglePlayer(engine::String("AUTOS"), false, MatchGameType::Mission,
                                 engine::String(missiontest::kScene), id, 5);
        EXPECT_TRUE(s.PumpUntil([&] { return s.lobby->replies.size() > hosted; }));
        own.BeginGame();
        EXPECT_TRUE(s.PumpUntil([&] { return s.PartyOf(s.Served(*client)).Heroes.Count() == 1; }, 2000));
        return dynamic_cast<GameManagerPvE*>(s.mm->RefereeOf("AUTOS"));
    }
    Player* OwnHero() {
        PlayerParty& party = s.PartyOf(s.Local(*client));
        return party.HeroesPlayerComponent.empty() ? nullptr : party.HeroesPlayerComponent[0].get();
    }
    Player* ServedHero() {
        engine::GameObject* g = s.PartyOf(s.Served(*client)).Heroes[0];
        return g ? g->GetComponent<Player>() : nullptr;
    }

    connecttest::Device device;
    Server s;
    engine::NetworkManager* client = nullptr;
    int accepted = 0;

private:
    decltype(engine::ClientWorld::CallReceived) previous_;
};

TEST_F(AutomaticOverTheNetwork, APlayersSwitchCastsByTheOrdinaryCommandUntilTheScreenTurnsItOff) {
    Records();
    Mission m = missiontest::Plain(41, 1, 1, 1);
    GameManagerPvE* referee = Play(m);
    ASSERT_NE(referee, nullptr);
    ASSERT_TRUE(s.PumpUntil([&] { return OwnHero() != nullptr; }));
    const float born = engine::Time::TimeSinceStart();
    Sturdy(*ServedHero());
    AdvanceAutomaticSkills& casting = *OwnHero()->AdvanceAutomaticSkills;
    ASSERT_EQ(casting.AutomaticSkills.size(), 1u);
    EXPECT_TRUE(casting.AutomaticSkills[0].Active);
    EXPECT_FALSE(casting.Bot);
    EXPECT_EQ(ServedHero()->AdvanceAutomaticSkills->AutomaticSkills.size(), 0u) << "the server runs no player rules";

    // The rat comes; the player taps it.
    ASSERT_TRUE(s.PumpUntil([&] { return !Server::Alive(*referee).empty(); }, 2000));
    Player& rat = *Server::Alive(*referee).front();
    Sturdy(rat);
    ASSERT_TRUE(s.PumpUntil([&] { return client->Client()->Find(rat.NetId()) != nullptr; }));
    OwnHero()->HeroStateMachine->CmdAttackEnemy(rat.NetId());
    s.world.Advance(born + 9.8f - engine::Time::TimeSinceStart());
    EXPECT_EQ(accepted, 0) << "no automatic cast within ten seconds of the hero's start";
    ASSERT_TRUE(s.PumpUntil([&] { return accepted > 0; }, 1500)) << "the switched-on rule casts";
    const std::vector<float>& served = ServedHero()->SkillController->HeroSkills.SkillCoolDowns;
    EXPECT_GT(served[kFirebolt], 0.f) << "the server cast it";

    // Turned off on the match's settings screen, written when it closes, re-read by the party.
    engine::GameObject& canvas = engine::ui::CreateCanvas("PauseCanvas");
    canvas.SetActive(false);
    AutomaticHeroSettings& screen = BuildAutomaticHeroSettings(canvas, {900.f, 400.f}, true);
    canvas.SetActive(true);
    s.Pump(1);
    AutomaticSkillButton* firebolt = screen.HeroSkills[0].AutomaticSkillButtons[0].get();
    ASSERT_TRUE(firebolt && firebolt->Active);
    firebolt->SwitchActiveButton();
    canvas.SetActive(false);
    AdvanceAutomaticSkills::SetActiveAutomaticSkillsOfParty(s.PartyOf(s.Local(*client)));
    EXPECT_FALSE(casting.AutomaticSkills[0].Active);
    EXPECT_FALSE(connecttest::Device::SavedSettings()->IsAutomaticSkillActive(kIsolde, kFirebolt));
    const int before = accepted;
    s.world.Advance(15.f);
    EXPECT_EQ(accepted, before) << "a switched-off rule sends nothing";
}

TEST_F(AutomaticOverTheNetwork, AMonstersChargeRuleChargesItsTarget) {
    Records();
    DataStore::AutomaticHeroConfigData->ActiveAutomaticSkill(kIsolde, kFirebolt, false);
    Mission m = missiontest::Plain(42, 1, 1, 1);
    HeroUnlocked goblinRecord = missiontest::Monster(missiontest::kGoblin, 3);
    goblinRecord.UnlockedSkillsIndex = engine::List<std::uint16_t>{0, 1};
    m.Enemies = engine::List<HeroUnlocked>{goblinRecord};
    GameManagerPvE* referee = Play(m);
    ASSERT_NE(referee, nullptr);
    Sturdy(*ServedHero());
    ASSERT_TRUE(s.PumpUntil([&] { return !Server::Alive(*referee).empty(); }, 2000));
    Player& goblin = *Server::Alive(*referee).front();
    Sturdy(goblin);
    // The goblin's rush: a charge at a target between 3 and 8 away.
    const auto& rules = goblin.ManageAutomaticSkills->AutomaticSkillsToLaunch;
    const auto rush = std::find_if(rules.begin(), rules.end(), [](const AutomaticSkills& r) {
        return r.SkillLaunchType == Skill::SkillLaunchType::ChargeTypeSkill;
    });
    ASSERT_NE(rush, rules.end());
    const std::uint16_t index = rush->SkillIndex;
    // The player walks the hero to 6 from it. Once the charge is ready and the hero within its
    // reach, the goblin gets the hero for its target, as its search gives it, and its next pass
    // comes.
    Player& hero = *ServedHero();
    ASSERT_TRUE(s.PumpUntil([&] { return OwnHero() != nullptr; }));
    const engine::Vector3 toHero = hero.transform().Position() - goblin.transform().Position();
    OwnHero()->HeroStateMachine->CmdMoveToPosition(goblin.transform().Position() + glm::normalize(toHero) * 6.f);
    const std::vector<float>& coolDowns = goblin.SkillController->HeroSkills.SkillCoolDowns;
    ASSERT_LT(index, coolDowns.size());
    auto apart = [&] { return glm::length(goblin.transform().Position() - hero.transform().Position()); };
    ASSERT_TRUE(s.PumpUntil([&] { return coolDowns[index] <= 0.f && apart() > 4.f && apart() < 7.f; }, 2000));
    goblin.AttackSystem->CurrentTarget = &hero.gameObject();
    goblin.AttackSystem->CurrentTargetStats = hero.Stats;
    goblin.ManageAutomaticSkills->_timeBetweenChecks = 0.f;

    // The rule fires: the goblin, busy with its cast, runs at the hero, and the charge's
    // cool-down starts once it is over.
    using S = HeroStateMachine::States;
    ASSERT_TRUE(s.PumpUntil([&] { return goblin.HeroStateMachine->Fsm.Current() == S::Busy; }, 10));
    EXPECT_TRUE(s.PumpUntil([&] { return apart() < 1.5f; }, 300)) << "the charge ends at the hero";
    EXPECT_TRUE(s.PumpUntil([&] { return coolDowns[index] > 0.f; }, 600));
}

}  // namespace
