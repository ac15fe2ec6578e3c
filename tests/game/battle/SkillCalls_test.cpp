// The skill controller's remote calls: each payload byte for byte, the owner's copy of its
// cool-downs, and a hostile client whose cast commands are refused without changing anything.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/core/TestWorld.h"
#include "game/battle/DrawCircle.h"
#include "game/battle/HeroPresentation.h"
#include "tests/game/battle/CastKit.h"

using casttest::Cast;
using casttest::Casting;
using casttest::Fight;
using casttest::kHere;
using casttest::S;
using casttest::Type;

namespace {

// Two digits per byte, high half first, in the order the bytes were written. A 16-bit 0x0102 that
// goes out low byte first therefore reads "0201", which is how the expected strings in this file
// are spelt.
std::string Hex(const engine::Writer& w) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : w.Data()) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// The aiming marker, the anticipation ring and the body's skill effects as a client shows them.
struct Marker : engine::Component, LaunchSkillUi {
    // A skill index is an unsigned 16-bit number, so -1 can never be one and marks a marker whose
    // set-up was not called.
    int Index = -1;
    SkillController* Controller = nullptr;
    void SetupSkillLaunchUi(const Skill&, std::uint16_t skillIndex, SkillController& controller) override {
        Index = skillIndex;
        Controller = &controller;
    }
};
struct Ring : engine::Component, AnticipationMark {
    float Fill = -1.f;
    void StartFillByTime(float time, Player&) override { Fill = time; }
};
struct BodyEffects : engine::Component, OtherEffects {
    // Every call is kept in order with its arguments, so a test can tell one activation from two
    // and not only see the last one.
    std::vector<std::pair<int, float>> Shown;
    void StopAllParticles() override {}
    void ActivateEffectByTime(std::uint16_t skillIndex, float time) override { Shown.emplace_back(skillIndex, time); }
};

// A server with one remote client that owns its hero; an enemy of another connection stands by.
struct Owned {
    Casting k;
    engine::NetworkManager* client = nullptr;
    Stats* hero = nullptr;
    Stats* enemy = nullptr;

    Owned() {
        client = &k.f.net.MakeManager("Client");
        // The templates and the port are copied from the server before StartClient. The fighters
        // are made further down, once AllReady has run, because the hero needs the connection of a
        // client that has already joined.
        client->SpawnTemplates = k.f.net.server->SpawnTemplates;
        client->gameObject().GetComponent<engine::Transport>()->Port = k.f.net.server->ServerPort();
        client->StartClient();
        k.f.net.clients.push_back(client);
        k.f.net.AllReady();
        // This is the server's end of the client's connection. Handing it to Fighter makes the
        // hero this client's own; the enemy is made without it, so commands sent through the
        // enemy's copy come from a client that does not own it.
        engine::NetworkConnection* conn = k.f.net.ServerPlayerOf(*client)->ConnectionToClient();
        k.f.net.ServerPlayerOf(*client)->gameObject().GetComponent<engine::NetworkMatch>()->SetMatchId(
            MatchExtensions::ToGuid("MATCH"));
        hero = &k.f.Fighter({.at = kHere}, conn);
        enemy = &k.f.Fighter({.team = 2, .at = kHere + engine::Vector3(4.f, 0.f, 0.f)});
        Skill passive = Cast(Type::SimpleAttack);
        passive.TypeOfSkill = Skill::SkillType::PassiveSkill;
        // 0 cast at once, 1 passive, 2 aimed, 3 active but not equipped (and leaving nothing).
        Skill unequipped = Cast(Type::SimpleAttack);
        unequipped.SkillPrefab = engine::String();
        // Neither 1 nor 3 is in the equipped set, yet the refusal test expects a different reason
        // for each. The passive check must therefore answer before the equipped check.
        Casting::Arm(*hero, {Cast(Type::SimpleAttack), passive, Cast(Type::AreaAttack), unequipped})
            .SetSpawnedEquippedSkills({0, 2});
        Casting::Arm(*enemy, {Cast(Type::SimpleAttack)});
        // These frames carry the spawned fighters to the client. Mine() dereferences its lookup
        // without a check, so it may only be called after them.
        k.f.net.Pump(5);
    }

    // Finds the client's copy of the controller through the server hero's network id. Calls made
    // on it travel to the server, while Casting::Skills(*hero) is the server's own controller.
    SkillController& Mine() { return *k.f.net.On<SkillController>(*client, Fight::Id(*hero)); }
    // Three units from the hero, well inside the cast distance of 8, so an aimed cast at this
    // point is never refused for its reach.
    engine::Vector3 Near() const { return k.f.On(kHere + engine::Vector3(3.f, 0.f, 0.f)); }
};

}  // namespace

// Row i is compared with entry i of the call table, so the rows must stand in the table's order,
// and a new remote call needs a new row at the matching place. Each payload is then run exact, one
// byte too long and one byte too short.
TEST(SkillCalls, EachPayloadByteForByte) {
    struct Call {
        const char* name;
        std::function<void(engine::Writer&)> write;
        const char* bytes;
    } calls[] = {
        {"CmdLaunchSkill", [](engine::Writer& w) { w.WriteUInt16(0x0102); }, "0201"},
        {"CmdLaunchSkillOnSelectedPosition",
         [](engine::Writer& w) {
             // Floats travel as their four IEEE bytes, lowest first: 1.0 is 0x3f800000 and reads
             // "0000803f", -2.0 is 0xc0000000 and reads "000000c0", 0.5 is 0x3f000000 and reads
             // "0000003f".
             w.WriteUInt16(3);
             w.WriteVector3({1.f, -2.f, 0.5f});
         },
         "0300" "0000803f" "000000c0" "0000003f"},
        {"TargetLaunchSkill", [](engine::Writer& w) { w.WriteUInt16(65535); }, "ffff"},
        {"RpcShowSkillAnticipationMark",
         [](engine::Writer& w) {
             w.WriteUInt16(1);
             w.WriteVector3({0.f, 0.f, 2.f});
         },
         "0100" "00000000" "00000000" "00000040"},
        {"RpcCancelSkillAnticipationMark", [](engine::Writer&) {}, ""},
        {"RpcActivateSkillsByTime",
         [](engine::Writer& w) {
             // The signed value goes out in two's complement: -3 is 0xfffd, so its bytes read
             // "fdff".
             w.WriteUInt16(2);
             w.WriteInt16(-3);
         },
         "0200" "fdff"},
    };
    const auto& table = engine::CallTable<SkillController>::Get();
    // An assertion rather than an expectation, because the loop indexes the table by row and would
    // run past its end if a call were gone.
    ASSERT_EQ(table.Calls().size(), std::size(calls));
    engine::test::World world;
    // The test gives this controller no skills, so the exact payloads also show that the call
    // bodies take an index such as 65535 without throwing.
    auto& skills = world.Spawn<SkillController>();
    for (std::size_t i = 0; i < std::size(calls); ++i) {
        const auto& call = calls[i];
        SCOPED_TRACE(call.name);
        EXPECT_EQ(table.Calls()[i]->Name, call.name);
        engine::Writer payload;
        call.write(payload);
        EXPECT_EQ(Hex(payload), call.bytes);
        const engine::CallInfo* info =
            engine::CallRegistry::Find(engine::CallRegistry::IdOf("SkillController", call.name));
        ASSERT_NE(info, nullptr);
        engine::Reader exact(payload.Data());
        EXPECT_NO_THROW(info->Invoke(skills, exact));
        // One spare byte must be an error: a handler has to consume its whole payload and may not
        // ignore what is left over.
        engine::Writer longer = payload;
        longer.WriteByte(0);
        engine::Reader tooLong(longer.Data());
        EXPECT_THROW(info->Invoke(skills, tooLong), engine::WireError);
        // RpcCancelSkillAnticipationMark has an empty payload, so there is no byte to take away
        // from it.
        if (payload.Size() > 0) {
            engine::Reader tooShort(payload.Bytes(), payload.Size() - 1);
            EXPECT_THROW(info->Invoke(skills, tooShort), engine::WireError);
        }
    }
}

// Follows one cast from the owner's call to the server and back. The server's hero turns Busy
// first, and the owner's entry stays at 0 until the server sets the cool-down after the launch
// wait.
TEST(SkillCalls, TheOwnersCopyChangesOnlyByTheServersWord) {
    Owned o;
    // The default cool-down of 10 less this 1.5 gives the 8.5 expected at the end.
    o.hero->CooldownReductionTime = 1.5f;
    o.k.f.net.Pump(3);
    SkillController& mine = o.Mine();
    // The body call: a client-only owner builds its copy from its own tables, other clients none.
    HeroDB local;
    Hero type;
    type.HeroSkills.Skills.Add(Cast(Type::SimpleAttack));
    local.Heroes.Add(type);
    mine.Player->HeroDb = &local;
    // The client's copy of a fighter it does not own. It receives the same body call and has the
    // same table, so ownership is the only thing that can keep its cool-down list empty.
    Player& theirs = *o.k.f.net.On<Player>(*o.client, Fight::Id(*o.enemy));
    theirs.HeroDb = &local;
    o.hero->Player->RpcSetHeroBody(HeroUnlocked());
    o.enemy->Player->RpcSetHeroBody(HeroUnlocked());
    o.k.f.net.Pump(3);
    ASSERT_EQ(mine.HeroSkills.SkillCoolDowns.size(), 1u);
    EXPECT_TRUE(theirs.SkillController->HeroSkills.SkillCoolDowns.empty());
    mine.LaunchSkill(0);
    o.k.f.net.Pump(3);
    EXPECT_EQ(Fight::Machine(*o.hero).CurrentState, S::Busy);
    EXPECT_EQ(mine.HeroSkills.SkillCoolDowns[0], 0.f) << "changed only by the server's word";
    // The launch wait is 0.5 s, so 0.6 s is enough for the server to set the cool-down and for the
    // owner to hear of it.
    o.k.f.Advance(0.6f);
    EXPECT_FLOAT_EQ(mine.HeroSkills.SkillCoolDowns[0], 8.5f);
}

TEST(SkillCalls, TheOwnerAimsAndEveryClientSeesTheMarksAndBodyEffects) {
    engine::Templates::Register("test/Marker", [](engine::GameObject& g) { g.AddComponent<Marker>(); });
    engine::Templates::Register("test/Ring", [](engine::GameObject& g) { g.AddComponent<Ring>(); });
    Owned o;
    // Taken off the 0.6 s launch time of the aimed skill, this leaves the 0.5 s over which the
    // ring is expected to fill.
    o.hero->CastReductionTime = 0.1f;
    Skill aimed = Cast(Type::AreaAttack, 0.6f);
    aimed.LaunchSkillComponentPrefab = engine::String("test/Marker");
    aimed.AnticipationMark = engine::String("test/Ring");
    Skill unmarked = aimed;
    unmarked.AnticipationMark = engine::String("test/NoSuchRing");
    Casting::Arm(*o.hero, {aimed, unmarked}).SetSpawnedEquippedSkills({0, 1});
    o.k.f.net.Pump(3);
    SkillController& mine = o.Mine();
    // The client's copy is armed with the same two skills as the server's hero, because aiming and
    // showing marks read the skills on the client's side.
    Casting::Arm(*mine.Player->Stats, {aimed, unmarked});
    auto& effects = mine.gameObject().AddComponent<BodyEffects>();

    // Aiming is local to the client: no frame runs between this call and the checks, so the marker
    // and the wider circle must be there at once.
    mine.LaunchAreaSkill(0);
    const auto markers = engine::FindObjectsOfType<Marker>();
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0]->Index, 0);
    EXPECT_EQ(markers[0]->Controller, &mine);
    const engine::GameObject* range = mine.gameObject().FindChild("AttackRange");
    ASSERT_NE(range, nullptr);
    const DrawCircle* circle = range->GetComponent<DrawCircle>();
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->Radius(), 8.f) << "the range circle shows the cast distance";

    // The client's own gate: a hero it cannot control sends nothing.
    mine.Player->Stats->CanSkill = false;
    mine.LaunchSkillOnSelectedPosition(0, o.Near());
    o.k.f.net.Pump(4);
    EXPECT_NE(Fight::Machine(*o.hero).CurrentState, S::Busy);
    mine.Player->Stats->CanSkill = true;
    mine.LaunchSkillOnSelectedPosition(0, o.Near());
    o.k.f.net.Pump(4);
    EXPECT_EQ(Fight::Machine(*o.hero).CurrentState, S::Busy);
    EXPECT_EQ(circle->Radius(), mine.Player->Stats->AttackDistance.Get()) << "back to the attack range";
    auto rings = engine::FindObjectsOfType<Ring>();
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_FLOAT_EQ(rings[0]->Fill, 0.5f) << "fills over the launch time";

    // Two marks of one fighter: a cancel removes the last one only.
    SkillController& server = Casting::Skills(*o.hero);
    // Called on the server's controller without any cast, which gives the fighter a second ring
    // while the one from the cast is still there.
    server.RpcShowSkillAnticipationMark(0, o.Near());
    o.k.f.net.Pump(3);
    ASSERT_EQ(engine::FindObjectsOfType<Ring>().size(), 2u);
    // Remembered here because the list is overwritten below, and the check has to know which of
    // the two rings came first.
    engine::Ptr<Ring> first = rings[0];
    server.RpcCancelSkillAnticipationMark();
    o.k.f.net.Pump(3);
    rings = engine::FindObjectsOfType<Ring>();
    // A search can still return a ring whose destruction is queued, so such rings are dropped
    // before counting.
    std::erase_if(rings, [](Ring* r) { return r->gameObject().IsDestroyQueued(); });
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(rings[0], first.get());

    // A mark that cannot be shown is logged and changes nothing.
    o.k.f.net.world.Log().Clear();
    // Two different failures: skill 1 exists but names a template nobody registered, and index 7
    // lies past the two skills the fighter has. Each must leave its own log line.
    server.RpcShowSkillAnticipationMark(1, o.Near());
    server.RpcShowSkillAnticipationMark(7, o.Near());
    o.k.f.net.Pump(3);
    EXPECT_TRUE(o.k.f.net.world.Log().Has(engine::LogLevel::Error,
                                          "SkillController.RpcShowSkillAnticipationMark: the mark \"test/NoSuchRing\" cannot be made"));
    EXPECT_TRUE(o.k.f.net.world.Logged("skill 7 is not one of the fighter's"));

    server.RpcActivateSkillsByTime(1, 3);
    o.k.f.net.Pump(3);
    EXPECT_EQ(effects.Shown, (std::vector<std::pair<int, float>>{{1, 3.f}}));
}

// Each case puts the server's hero in a state, sends a command straight from the client's copy,
// past the gate that LaunchSkillOnSelectedPosition has there, and then checks that state,
// cool-downs, objects and invisibility are as before. All cases share one match, so the end of the
// loop must undo whatever a case set.
TEST(SkillCalls, AHostileClientsCastCommandsAreRefusedAndChangeNothing) {
    Owned o;
    SkillController& mine = o.Mine();
    const engine::Vector3 near = o.Near();
    // Eleven units away, beyond the cast distance of 8.
    const engine::Vector3 far = o.k.f.On(kHere + engine::Vector3(0.f, 0.f, -11.f));
    struct Case {
        const char* name;
        std::function<void(Stats&)> before;
        std::function<void()> send;
        // Null where no log line is checked, as for the command on another client's hero.
        const char* logged;
    } cases[] = {
        {"index 65535", {}, [&] { mine.CmdLaunchSkill(65535); }, "(an index outside the hero's skills)"},
        {"index 65535, aimed", {}, [&] { mine.CmdLaunchSkillOnSelectedPosition(65535, near); },
         "(an index outside the hero's skills)"},
        {"a passive", {}, [&] { mine.CmdLaunchSkill(1); }, "(a passive skill)"},
        {"an unequipped skill", {}, [&] { mine.CmdLaunchSkill(3); }, "(a skill the hero was not spawned with)"},
        {"NaN", {}, [&] { mine.CmdLaunchSkillOnSelectedPosition(2, {NAN, 0.f, 0.f}); }, "(a point that is not finite)"},
        {"infinity", {}, [&] { mine.CmdLaunchSkillOnSelectedPosition(2, {0.f, 0.f, INFINITY}); },
         "(a point that is not finite)"},
        {"1e30", {}, [&] { mine.CmdLaunchSkillOnSelectedPosition(2, {1e30f, 0.f, 0.f}); },
         "(a point beyond the skill's reach)"},
        {"a far point", {}, [&] { mine.CmdLaunchSkillOnSelectedPosition(2, far); }, "(a point beyond the skill's reach)"},
        {"stunned", [](Stats& s) { s._stunTime = 30.f; }, [&] { mine.CmdLaunchSkill(0); }, "(the hero is stunned)"},
        {"stunned, aimed", [](Stats& s) { s._stunTime = 30.f; }, [&] { mine.CmdLaunchSkillOnSelectedPosition(2, near); },
         "(the hero is stunned)"},
        {"feared, aimed", [](Stats& s) { s._fearTime = 30.f; }, [&] { mine.CmdLaunchSkillOnSelectedPosition(2, near); },
         "(the hero is feared)"},
        {"polymorphed, aimed", [](Stats& s) { s.OnPolymorph = true; },
         [&] { mine.CmdLaunchSkillOnSelectedPosition(2, near); }, "(the hero is polymorphed)"},
        {"dead", [](Stats& s) { s.IsDead = true; }, [&] { mine.CmdLaunchSkill(0); }, "(the hero is dead)"},
        {"busy", [](Stats& s) { s.CanControl = false; }, [&] { mine.CmdLaunchSkill(0); }, "(the hero is busy)"},
        {"busy, aimed", [](Stats& s) { s.CanSkill = false; }, [&] { mine.CmdLaunchSkillOnSelectedPosition(2, near); },
         "(the hero is busy)"},
        {"cooling down", [](Stats& s) { Casting::Skills(s).HeroSkills.SkillCoolDowns[0] = 4.f; },
         [&] { mine.CmdLaunchSkill(0); }, "(the skill is cooling down)"},
        // The cast's own dash gives control back while the cast still runs.
        {"a cast running", [](Stats& s) { Casting::Skills(s).LaunchSkillOnServer(3); s.CanControl = true; },
         [&] { mine.CmdLaunchSkill(0); }, "(the hero is busy)"},
        {"a cast running, aimed", [](Stats& s) { Casting::Skills(s).LaunchSkillOnServer(3); s.CanControl = true; },
         [&] { mine.CmdLaunchSkillOnSelectedPosition(2, near); }, "(the hero is busy)"},
        {"another client's hero", {},
         [&] { o.k.f.net.On<SkillController>(*o.client, Fight::Id(*o.enemy))->CmdLaunchSkill(0); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stats& hero = *o.hero;
        // Invisibility serves as a trace: an accepted cast reveals its caster, so a hero that is
        // still hidden shows that none was started.
        hero.Invisibility = true;
        if (c.before) c.before(hero);
        o.k.f.net.Pump(2);
        o.k.f.net.world.Log().Clear();
        // Read after the case's own change, so the cooling-down case compares against its 4 and
        // not against 0.
        const float coolDown0 = Casting::CoolDown(hero);
        c.send();
        o.k.f.net.Pump(4);
        // True just for the two cases that start skill 3 on the server beforehand. That cast
        // reveals the hero and keeps it Busy by itself, so the checks below allow for it.
        const bool running = Casting::Skills(hero).Casting();
        EXPECT_TRUE(hero.Invisibility || running) << "nothing changed";
        EXPECT_EQ(Fight::Machine(hero).CurrentState == S::Busy, running);
        EXPECT_EQ(Casting::CoolDown(hero), coolDown0);
        EXPECT_LE(Casting::CoolDown(hero, 2), 0.f);
        EXPECT_LE(Casting::CoolDown(*o.enemy), 0.f);
        EXPECT_TRUE(Casting::Objects().empty());
        if (c.logged) {
            EXPECT_TRUE(o.k.f.net.world.Logged(c.logged));
            EXPECT_TRUE(o.k.f.net.world.Logged("hero " + std::to_string(Fight::Id(hero))));
        }
        // Back to a free, ready hero for the next case.
        if (running) o.k.f.Advance(1.5f);
        // Both running-cast cases start skill 3. Without this reset the first would leave it
        // cooling down, the second could not start it, and its refusal would no longer be tested.
        Casting::Skills(hero).HeroSkills.SkillCoolDowns[3] = 0.f;
        hero._stunTime = hero._fearTime = 0.f;
        hero.OnPolymorph = false;
        hero.IsDead = false;
        hero.CanControl = true;
        hero.CanSkill = true;
        Casting::Skills(hero).HeroSkills.SkillCoolDowns[0] = 0.f;
        o.k.f.net.Pump(2);
    }

    // Ten thousand bad commands give a bounded number of lines.
    o.k.f.net.world.Log().Clear();
    // All the commands are queued before a single frame runs, so the server meets them as one
    // burst and has to limit its own logging.
    for (int n = 0; n < 10000; ++n) mine.CmdLaunchSkill(65535);
    o.k.f.net.Pump(20);
    int lines = 0;
    for (const std::string& line : o.k.f.net.world.Log().Texts()) lines += line.find("SkillController") != std::string::npos;
    EXPECT_LT(lines, 20);

    // The server goes on serving: a sound aimed cast is taken.
    o.hero->Invisibility = true;
    // Sent over the same connection after the burst, so it also shows that the client was not cut
    // off and the hero was not left locked.
    o.k.f.net.world.Log().Clear();
    mine.CmdLaunchSkillOnSelectedPosition(2, near);
    o.k.f.net.Pump(4);
    EXPECT_TRUE(o.k.f.net.world.Logged("CmdLaunchSkillOnSelectedPosition pass"));
    EXPECT_EQ(Fight::Machine(*o.hero).CurrentState, S::Busy);
    EXPECT_FALSE(o.hero->Invisibility);
}
