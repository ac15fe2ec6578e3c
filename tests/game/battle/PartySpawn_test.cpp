// Parties spawned by their owners' requests: as sent, under the tournament rules and for bots;
// hostile requests refused; the revive rule by process kind.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "game/battle/EquippedItems.h"
#include "game/battle/HeroStateMachine.h"
#include "game/battle/SkillController.h"
#include "game/net/MatchExtensions.h"
#include "tests/game/battle/PartyKit.h"

namespace {

using partytest::PartyOf;
using partytest::Record;

// Hero indices 0, 1 and 2, one per catalogue class, each with weapon 1. With fifteen levels this
// is the valid request that other tests vary.
engine::List<HeroUnlocked> Three() {
    engine::List<HeroUnlocked> heroes;
    for (std::uint16_t i = 0; i < 3; ++i) heroes.Add(Record(i));
    return heroes;
}

engine::List<std::uint16_t> LevelsOf(std::vector<std::uint16_t> v) { return engine::List<std::uint16_t>(v); }

// Two joined clients in "MATCH". The a and b pointers are the client sides; pa and pb are the
// server's copies of their players.
struct OneVsOne {
    partytest::Session s;
    engine::NetworkManager* a = nullptr;
    engine::NetworkManager* b = nullptr;
    PlayerController* pa = nullptr;
    PlayerController* pb = nullptr;

    explicit OneVsOne(bool host = false) {
        s.Start(host);
        a = &s.Join();
        b = &s.Join();
        // A fatal ASSERT cannot be used in a constructor, hence EXPECT. Readiness comes first
        // because Member dereferences the local player.
        EXPECT_TRUE(s.AllReady());
        pa = &s.Member(*a, 1);
        pb = &s.Member(*b, 2);
    }
    // Sends the command from the client's own player object, then pumps so that the server has
    // handled it and its results have travelled back. Callers can check the server side straight
    // after.
    void Request(engine::NetworkManager& side, std::int32_t index, engine::List<HeroUnlocked> heroes,
                 engine::List<std::uint16_t> levels) {
        s.Local(side).CmdSpawnHero(index, heroes, levels);
        s.Pump(8);
    }
};

TEST(PartySpawn, AsSentEachHeroTakesItsFiveLevelsAndItsOwner) {
    OneVsOne m;
    // Levels travel as one flat list, five per hero in hero order: hero 0 takes positions 0 to 4,
    // {3, 0, 0, 0, 0}, and hero 1 takes positions 5 to 9, {1, 2, 3, 0, 0}.
    m.Request(*m.a, 1, Three(), LevelsOf({3, 0, 0, 0, 0, 1, 2, 3, 0, 0, 0, 0, 0, 0, 7}));
    PlayerParty& party = PartyOf(*m.pa);
    ASSERT_EQ(party.Heroes.Count(), 3);
    EXPECT_TRUE(m.pa->HeroSpawn);
    const std::vector<std::uint16_t> expect[] = {{3, 0, 0, 0, 0}, {1, 2, 3, 0, 0}, {0, 0, 0, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        Player& hero = *party.Heroes[i]->GetComponent<Player>();
        EXPECT_EQ(hero.UpgradeItems, expect[i]) << i;
        EXPECT_EQ(hero.HeroIndex, i);
        EXPECT_EQ(hero.Stats->HeroTeam, 1);
        // Heroes belong to the connection that asked for them, which is what later gives that
        // client authority.
        EXPECT_EQ(hero.Identity()->ConnectionToClient(), m.pa->ConnectionToClient());
        // Hero i stands on spawn point i, at x = 2 * i.
        EXPECT_EQ(hero.gameObject().transform().Position().x, 2.f * static_cast<float>(i));
    }
    // Record's weapon 1 has attack 10 * (1 + 1) = 20, and level 3 adds the 9.
    EXPECT_EQ(party.Heroes[0]->GetComponent<EquippedItems>()->AttackPhysic, 20 + 9);  // weapon 20 at level 3
    EXPECT_TRUE(party.PartyIsAlive);
    EXPECT_EQ(party.ReviveCount, 0);
}

TEST(PartySpawn, TheOwnerIsToldOnceItsHeroesAreListed) {
    OneVsOne m;
    m.Request(*m.a, 1, Three(), LevelsOf(std::vector<std::uint16_t>(15, 0)));
    // This is the client's copy of the party, so the test covers the message to the owner and not
    // just the server's list.
    PlayerParty& own = PartyOf(m.s.Local(*m.a));
    // The notice may arrive some pumps after the heroes do, so the test waits for the flag instead
    // of counting pumps.
    ASSERT_TRUE(m.s.PumpUntil([&] { return own.PlayerIsReady; }));
    ASSERT_EQ(own.HeroesPlayerComponent.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(own.HeroesPlayerComponent[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(own.HeroesPlayerComponent[static_cast<std::size_t>(i)]->HeroIndex, i);
        EXPECT_TRUE(own.HeroesPlayerComponent[static_cast<std::size_t>(i)]->HasAuthority());
    }
    // The opponent's own party stays unready: one player's spawn does not mark the other as ready.
    EXPECT_FALSE(PartyOf(m.s.Local(*m.b)).PlayerIsReady);
}

// The heroes a client holds copies of, by their hero index.
std::vector<Player*> SeenBy(engine::NetworkManager& client) {
    std::vector<Player*> seen;
    // Server and clients share one process, so the search returns copies from all sides. Comparing
    // the identity's client keeps those of the given one.
    for (Player* p : engine::FindObjectsOfType<Player>())
        if (p->Identity() && p->Identity()->Client() == client.Client()) seen.push_back(p);
    return seen;
}

TEST(PartySpawn, EachClientSeesBothPartiesAndCommandsOnlyItsOwn) {
    OneVsOne m;
    auto heroes = Three();
    // Heroes 1 and 2 differ from the plain record in one field each, so a value that was not
    // synchronised, or went to the wrong hero, shows up on the clients.
    heroes[1].PotionEquipped = -1;
    heroes[2].CurrentEquipWeapon = 0;
    m.Request(*m.a, 1, heroes, LevelsOf(std::vector<std::uint16_t>(15, 0)));
    m.Request(*m.b, 2, heroes, LevelsOf(std::vector<std::uint16_t>(15, 0)));
    m.s.Pump(10);
    for (auto* side : {m.a, m.b}) {
        const auto seen = SeenBy(*side);
        // Three own heroes and three of the opponent.
        ASSERT_EQ(seen.size(), 6u);
        int owned = 0;
        for (Player* p : seen) {
            // Both players sent the same list, so the hero index finds the right record whoever
            // owns the hero.
            const HeroUnlocked& sent = heroes[p->HeroIndex.Get()];
            EXPECT_EQ(p->CurrentWeapon, sent.CurrentEquipWeapon);
            EXPECT_EQ(p->CurrentPotion, sent.PotionEquipped);
            // Seeing a hero and commanding it are separate: six are visible, but authority covers
            // three.
            if (p->HasAuthority()) ++owned;
        }
        EXPECT_EQ(owned, 3);
    }
}

TEST(PartySpawn, EachHeroGetsItsSkillRecordAndItsOwnerMayCastOnlyWhatWasSpawned) {
    OneVsOne m;
    auto heroes = Three();
    // Hero 0 brings skill 1 alone. Skill 0 exists in the catalogue but was not part of the
    // request, which makes it the case to refuse below.
    heroes[0].EquippedSkillsIndex = engine::List<std::uint16_t>(std::vector<std::uint16_t>{1});
    m.Request(*m.a, 1, heroes, LevelsOf(std::vector<std::uint16_t>(15, 0)));
    m.s.Pump(10);
    PlayerParty& party = PartyOf(*m.pa);
    ASSERT_EQ(party.Heroes.Count(), 3);
    // The server's heroes hold both catalogue skills whatever was equipped, so the length of this
    // list does not tell what may be cast.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(party.Heroes[i]->GetComponent<SkillController>()->HeroSkills.Skills.size(), 2u) << "server " << i;

    // The cast has to come from the owner's copy on the client, so the search wants authority as
    // well as hero index 0.
    Player* first = nullptr;
    for (Player* p : SeenBy(*m.a))
        if (p->HasAuthority() && p->HeroIndex == 0) first = p;
    ASSERT_NE(first, nullptr);
    // Emptying the log ties the next check to this cast and not to earlier lines.
    m.s.world.Log().Clear();
    first->SkillController->CmdLaunchSkill(0);
    m.s.Pump(4);
    EXPECT_TRUE(m.s.world.Logged("(a skill the hero was not spawned with)"));
    m.s.world.Log().Clear();
    // The equipped skill goes through the same command, now with no refusal in the log.
    first->SkillController->CmdLaunchSkill(1);
    m.s.Pump(4);
    EXPECT_FALSE(m.s.world.Logged("refused"));
    // Four pumps cover the whole cast, so the state is Running again by now.
    EXPECT_EQ(party.Heroes[0]->GetComponent<HeroStateMachine>()->CurrentState, HeroStateMachine::States::Running)
        << "cast, and back from it";
}

TEST(PartySpawn, TwoMatchesOnOneArenaNeverMeet) {
    partytest::Session s;
    s.Start(false);
    engine::NetworkManager* sides[4];
    // A reference to the array slot, so the loop stores the joined managers in it.
    for (auto*& side : sides) side = &s.Join();
    ASSERT_TRUE(s.AllReady());
    // Both matches use player indices 1 and 2 and the same spawn points, so nothing but the match
    // itself keeps them apart.
    s.Member(*sides[0], 1);
    s.Member(*sides[1], 2);
    s.Member(*sides[2], 1, "OTHER");
    s.Member(*sides[3], 2, "OTHER");
    // 1 + i % 2 gives 1, 2, 1, 2, the indices the four members were given above; another index
    // would be refused.
    for (int i = 0; i < 4; ++i) s.Local(*sides[i]).CmdSpawnHero(1 + i % 2, Three(), LevelsOf(std::vector<std::uint16_t>(15, 0)));
    s.Pump(12);
    // Twelve heroes exist on the server, and each client holds the six of its own match.
    for (auto* side : sides) EXPECT_EQ(SeenBy(*side).size(), 6u);
    const engine::Guid mine = MatchExtensions::ToGuid("MATCH");
    PlayerController& first = s.OnServerOf(*sides[0]);
    for (int i = 0; i < PartyOf(first).Heroes.Count(); ++i) {
        engine::GameObject* hero = PartyOf(first).Heroes[i];
        // Visibility, navigation and collision carry the match group separately. Missing it on one
        // of them would let heroes of the two matches meet there even if the others were right.
        EXPECT_EQ(hero->GetComponent<engine::NetworkIdentity>()->Group(), mine);
        EXPECT_EQ(hero->GetComponent<engine::NavMeshAgent>()->Group(), mine);
        EXPECT_EQ(hero->GetComponent<engine::Collider>()->Group(), mine);
    }
}

TEST(PartySpawn, HostileRequestsAreRefusedAndSpawnNothing) {
    // Each case spoils a valid request in one way and names the field the refusal must report.
    // Indices go just past the catalogue: hero 3 of three, weapon 2 of two, ring 1 of one. For
    // accessories -1 means none, so -2 is the first bad value below. Where the number of heroes
    // changes, the levels change with it, so the hero count is what gets refused; likewise three
    // gems with valid indices test their number.
    struct Case {
        const char* name;
        // Takes the heroes, the levels and the player index by reference and changes them in place
        // before they are sent.
        std::function<void(engine::List<HeroUnlocked>&, engine::List<std::uint16_t>&, std::int32_t&)> spoil;
        const char* field;
    } const cases[] = {
        {"no heroes", [](auto& h, auto& l, auto&) { h = {}; l = {}; }, "unlockedHeroes"},
        {"four heroes", [](auto& h, auto& l, auto&) { h.Add(Record(0)); for (int i = 0; i < 5; ++i) l.Add(0); },
         "unlockedHeroes"},
        {"four levels for a hero", [](auto&, auto& l, auto&) { l = LevelsOf(std::vector<std::uint16_t>(14, 0)); },
         "upgradeItems"},
        {"another player's index", [](auto&, auto&, auto& index) { index = 2; }, "playerIndex"},
        {"hero index", [](auto& h, auto&, auto&) { h[1].Index = 3; }, "unlockedHeroes[1].Index"},
        {"weapon", [](auto& h, auto&, auto&) { h[0].CurrentEquipWeapon = 2; }, "unlockedHeroes[0].CurrentEquipWeapon"},
        {"ring", [](auto& h, auto&, auto&) { h[2].RingEquipped = 1; }, "unlockedHeroes[2].RingEquipped"},
        {"back below none", [](auto& h, auto&, auto&) { h[0].BackEquipped = -2; }, "unlockedHeroes[0].BackEquipped"},
        {"potion", [](auto& h, auto&, auto&) { h[0].PotionEquipped = 5; }, "unlockedHeroes[0].PotionEquipped"},
        {"gem index", [](auto& h, auto&, auto&) { h[0].GemsEquipped = engine::List<std::uint16_t>({9}); },
         "unlockedHeroes[0].GemsEquipped"},
        {"three gems on a weapon alone",
         [](auto& h, auto&, auto&) { h[0].GemsEquipped = engine::List<std::uint16_t>({0, 1, 0}); },
         "unlockedHeroes[0].GemsEquipped"},
        {"skill index", [](auto& h, auto&, auto&) { h[0].EquippedSkillsIndex = engine::List<std::uint16_t>({2}); },
         "unlockedHeroes[0].EquippedSkillsIndex"},
        {"a tree past 64 nodes",
         [](auto& h, auto&, auto&) { h[0].SkillTreeNodesUnlocked = engine::List<bool>(std::vector<bool>(65, true)); },
         "unlockedHeroes[0].SkillTreeNodesUnlocked"},
    };
    for (const auto& c : cases) {
        // A new session per case keeps log lines and spawned heroes of one case out of the next.
        OneVsOne m;
        auto heroes = Three();
        auto levels = LevelsOf(std::vector<std::uint16_t>(15, 0));
        std::int32_t index = 1;
        c.spoil(heroes, levels, index);
        m.Request(*m.a, index, heroes, levels);
        // A single bad field refuses the whole request: no hero is spawned, not even those whose
        // records are valid.
        EXPECT_EQ(PartyOf(*m.pa).Heroes.Count(), 0) << c.name;
        EXPECT_FALSE(m.pa->HeroSpawn) << c.name;
        // The line names the command, the connection and the field, so a refusal for another
        // reason would not pass.
        EXPECT_TRUE(m.s.world.Logged(std::string("PlayerController.CmdSpawnHero from connection ") +
                                     std::to_string(m.pa->ConnectionToClient()->ConnectionId()) + " refused: bad " +
                                     c.field))
            << c.name;
        // The other player goes on: its request is spawned.
        m.Request(*m.b, 2, Three(), LevelsOf(std::vector<std::uint16_t>(15, 0)));
        // A refused request must not harm the match for the opponent.
        EXPECT_EQ(PartyOf(*m.pb).Heroes.Count(), 3) << c.name;
    }
}

// Counts lines and not occurrences: a line holding the text twice counts once.
int LinesWith(engine::test::World& w, const std::string& text) {
    int n = 0;
    for (const auto& line : w.Log().Texts()) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
}

// One connection's refusals, many and of many reasons, hide neither a new reason nor its later
// valid request; only the same refusal repeated is held back.
TEST(PartySpawn, RefusalsInOneSessionNeverSilenceALaterValidRequest) {
    OneVsOne m;
    const auto levels = LevelsOf(std::vector<std::uint16_t>(15, 0));
    const char* fields[] = {"Index", "CurrentEquipWeapon", "RingEquipped", "NecklaceEquipped", "BeltEquipped",
                            "BackEquipped", "PotionEquipped"};
    // Seven different reasons from one connection. The value 9 is out of range for every field in
    // the list.
    for (const char* field : fields) {
        auto heroes = Three();
        const std::string f = field;
        if (f == "Index") heroes[0].Index = 9;
        else if (f == "CurrentEquipWeapon") heroes[0].CurrentEquipWeapon = 9;
        else if (f == "RingEquipped") heroes[0].RingEquipped = 9;
        else if (f == "NecklaceEquipped") heroes[0].NecklaceEquipped = 9;
        else if (f == "BeltEquipped") heroes[0].BeltEquipped = 9;
        else if (f == "BackEquipped") heroes[0].BackEquipped = 9;
        else heroes[0].PotionEquipped = 9;
        m.Request(*m.a, 1, heroes, levels);
        // The log is not cleared between rounds, so exactly one line per field shows that a new
        // reason is still logged after earlier refusals.
        EXPECT_EQ(LinesWith(m.s.world, "refused: bad unlockedHeroes[0]." + f), 1) << field;
    }
    // Index 2 belongs to the other player. Eight identical refusals leave five lines, so the limit
    // counts repeats of the same refusal.
    for (int i = 0; i < 8; ++i) m.Request(*m.a, 2, Three(), levels);
    EXPECT_EQ(LinesWith(m.s.world, "refused: bad playerIndex"), 5);
    // After 7 + 8 = 15 refusals the same connection sends a valid request and gets its three
    // heroes: the limit applies to logging, not to handling.
    m.Request(*m.a, 1, Three(), levels);
    EXPECT_EQ(PartyOf(*m.pa).Heroes.Count(), 3);
    m.Request(*m.b, 2, Three(), levels);
    EXPECT_EQ(PartyOf(*m.pb).Heroes.Count(), 3);
}

TEST(PartySpawn, ARequestOutsideAnyMatchIsRefused) {
    OneVsOne m;
    // "OTHER" is a known match with spawn points, but the registry lists this player under
    // "MATCH". The pair is not found, so membership fails and not the match lookup.
    m.pa->matchID = engine::String("OTHER");
    m.Request(*m.a, 1, Three(), LevelsOf(std::vector<std::uint16_t>(15, 0)));
    EXPECT_EQ(PartyOf(*m.pa).Heroes.Count(), 0);
    EXPECT_TRUE(m.s.world.Logged("refused: bad matchID"));
}

TEST(PartySpawn, TheTournamentKitGoesByClass) {
    // Declared before the world so that it is destroyed after it: the party keeps a pointer into
    // this catalogue.
    partytest::Catalogue cat;
    engine::test::World w;
    auto& party = w.Spawn<PlayerParty>();
    party.HeroDb = &cat.db;
    std::vector<HeroUnlocked> heroes;
    for (std::uint16_t i = 0; i < 3; ++i) {
        // Weapon, back item and gems start with values the kit must replace or clear, so a field
        // left as it was fails the checks.
        HeroUnlocked h = Record(i, 5);
        h.BackEquipped = 0;
        h.RingEquipped = h.NecklaceEquipped = h.BeltEquipped = 0;
        h.GemsEquipped = engine::List<std::uint16_t>({0, 1});
        heroes.push_back(h);
    }
    const auto kit = party.ReEquipHeroes(heroes);
    // Rows follow the hero index and so the catalogue's class order: knight, sorcerer, boss. The
    // boss's zeros equal what it was given, while the other two get accessories of their class.
    struct Expect {
        std::int16_t belt, necklace, ring;
    } const expect[] = {{30, 41, 48}, {29, 38, 49}, {0, 0, 0}};
    for (std::size_t i = 0; i < 3; ++i) {
        // Weapon 22 goes to all three classes. It lies outside this small catalogue, and the call
        // still returns it.
        EXPECT_EQ(kit[i].CurrentEquipWeapon, 22) << i;
        EXPECT_EQ(kit[i].BackEquipped, -1) << i;
        EXPECT_TRUE(kit[i].GemsEquipped.empty()) << i;
        EXPECT_EQ(kit[i].BeltEquipped, expect[i].belt) << i;
        EXPECT_EQ(kit[i].NecklaceEquipped, expect[i].necklace) << i;
        EXPECT_EQ(kit[i].RingEquipped, expect[i].ring) << i;
    }
}

TEST(PartySpawn, RevivesByProcessKind) {
    // The before value is chosen so that a kept count and a set count look different: 5 becomes 0
    // on a dedicated server, 0 becomes 2 for an offline mission on a host, and 1 stays 1 in the
    // other two cases.
    struct Case {
        const char* name;
        bool host, pve, online;
        int before, expect;
    } const cases[] = {
        {"dedicated server", false, true, false, 5, 0},
        {"mission hosted on the device", true, true, false, 0, 2},
        {"online mission on a host", true, true, true, 1, 1},
        {"versus on a host", true, false, false, 1, 1},
    };
    for (const auto& c : cases) {
        partytest::Session s;
        // The flags must be in place before the spawn request, since the revive rule depends on
        // them.
        s.registry.pve = c.pve;
        s.registry.online = c.online;
        s.Start(c.host);
        auto& client = s.Join();
        ASSERT_TRUE(s.AllReady()) << c.name;
        PlayerController& p = s.Member(client, 1);
        // Set on the server's copy, where the spawn then applies the rule.
        PartyOf(p).ReviveCount = c.before;
        s.Local(client).CmdSpawnHero(1, Three(), LevelsOf(std::vector<std::uint16_t>(15, 0)));
        s.Pump(8);
        EXPECT_EQ(PartyOf(p).Heroes.Count(), 3) << c.name;
        EXPECT_EQ(PartyOf(p).ReviveCount, c.expect) << c.name;
    }
}

TEST(PartySpawn, ASecondBotSpawnLeavesOnlyTheNewHeroes) {
    partytest::Session s;
    s.Start(false);
    // Built by hand and spawned without a connection, since a bot has no client. That is why its
    // heroes end up with no owner below.
    auto& bot = s.world.Create("Bot");
    bot.AddComponent<engine::NetworkIdentity>();
    auto& controller = bot.AddComponent<PlayerController>();
    auto& party = bot.AddComponent<PlayerParty>();
    party.HeroDb = &s.catalogue.db;
    controller.PlayerTeam = 2;
    s.server->Server()->Spawn(bot);
    const std::vector<std::uint16_t> levels(15, 3);
    const auto three = Three();
    std::vector<HeroUnlocked> heroes(three.begin(), three.end());
    // The server calls this directly, with no command and no pump, so the party can be checked as
    // soon as it returns.
    party.InitializePartyLikeIa(2, heroes, levels, engine::String("MATCH"));
    std::vector<engine::GameObject*> first;
    // These addresses are kept for comparison and must not be dereferenced later: the second call
    // replaces the objects.
    for (int i = 0; i < 3; ++i) first.push_back(party.Heroes[i]);
    party.InitializePartyLikeIa(2, heroes, levels, engine::String("MATCH"));
    ASSERT_EQ(party.Heroes.Count(), 3);
    // Both lists hold three entries, not six: the second spawn replaces the first party instead of
    // adding to it.
    ASSERT_EQ(party.HeroesPlayerComponent.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_NE(party.Heroes[i], first[static_cast<std::size_t>(i)]);
    EXPECT_TRUE(party.PlayerIsReady && party.PartyIsAlive);
    // The first five of the fifteen levels, all 3.
    EXPECT_EQ(party.Heroes[0]->GetComponent<Player>()->UpgradeItems, std::vector<std::uint16_t>(5, 3));
    EXPECT_EQ(party.Heroes[0]->GetComponent<engine::NetworkIdentity>()->ConnectionToClient(), nullptr);
}

TEST(PartySpawn, FillingTheComponentsFollowsTheList) {
    partytest::Session s;
    s.Start(false);
    auto& g = s.world.Create("Party");
    auto& party = g.AddComponent<PlayerParty>();
    std::vector<engine::GameObject*> heroes;
    for (int i = 0; i < 3; ++i) {
        auto& h = s.world.Create("H" + std::to_string(i));
        h.AddComponent<Player>();
        party.Heroes.Add(&h);
        heroes.push_back(&h);
    }
    // One entry is there beforehand, and it is the last hero. Appending to it would give four
    // entries, and keeping it in front would give a wrong order; the call has to end with heroes
    // 0, 1, 2.
    party.HeroesPlayerComponent.emplace_back(heroes[2]->GetComponent<Player>());
    party.FillHeroesPlayerComponent();
    ASSERT_EQ(party.HeroesPlayerComponent.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(party.HeroesPlayerComponent[i].get(), heroes[i]->GetComponent<Player>()) << i;
}

}  // namespace
