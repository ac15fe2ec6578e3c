// A fighter's synchronised fields on the wire, byte for byte: written by a real server, read
// by a real client over the in-memory transport, with the hooks that ran on each side.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Hex.h"
#include "engine/net/Wire.h"
#include "tests/game/battle/SyncKit.h"

namespace {

using synctest::Session;
using Log = std::vector<std::string>;

// Compares the bytes a fighter writes with fixed hex strings and follows them into a client's
// copy, along with the hooks they set off. There are two forms: the full one holds the fields in
// order, the changed-only one a 64-bit mask followed by the values whose bits are set. Written
// produces either form as hex without clearing the dirty bits, so a test can inspect the bytes and
// still let Settle send the same change. The last tests feed hand-made bytes to a reader to check
// what a client refuses. Any change to a field's type or position changes these strings.
std::string Written(Stats& s, bool full, bool* wrote = nullptr) {
    engine::Writer w;
    const bool any = s.OnSerialize(w, full);
    if (wrote) *wrote = any;
    return engine::ToHex(w.Bytes(), w.Size());
}

// Fills most fields with recognisable values, largely different from their neighbours, so that a
// swapped or skipped field shows in the bytes. Negative values such as -5 check the signed form,
// fbff.
void Chosen(Stats& s) {
    s.HeroName = engine::String("Ayla");
    s.HeroLevel = 12;
    s.HeroTeam = 2;
    s.IsHealer = true;
    s.HeroType = HeroStats::HeroClass::WhiteMage;
    s.AggroLevel = 3;
    s.Stun(60.f);  // the server's countdowns keep these
    // Stun by itself raises the flag only when a frame runs. Setting it here as well puts it in
    // the bytes whether or not one has run, and the same goes for CanMove below.
    s.Stunned = true;
    s.Bleeding = true;
    s.StopMovement(60.f);
    s.CanMove = false;
    s.CanRevive = true;
    s.MaxLifePoints = 120;
    s.LifePoints = 95;
    s.AttackPhysic = 30;
    s.AttackMagic = 45;
    s.DefPhysic = 10;
    s.DefMagic = 12;
    s.Speed = 5;
    s.SpeedChange = -5;
    s.AttackSpeed = 1.5f;
    s.AttackDistance = 6.f;
    s.PhysicReduction = 0.25f;
    s.MagicReduction = 0.5f;
    s.TempAttackPhysic = -20;
    s.TempDefPhysic = 7;
    s.AddHealReduction(0.3f, 60.f);
    s.AttackSpeedPlus = 15;
    s.CooldownReductionTime = 0.5f;
}

// Numbers travel with the low byte first, so level 12 is 0c00 and -20 is ecff. The name is a
// four-byte count followed by its characters, the hero type takes four bytes, and a bool takes
// one.
TEST(StatsWire, TheFullFormIsTheFortyFiveValuesInOrderAndRunsTheHooksOfChangedFirstValues) {
    Session net;
    net.Start(false);
    auto& client = net.Join();
    ASSERT_TRUE(net.AllReady());

    // A fresh fighter: the empty name travels as count 0, and only the four "can" flags and
    // CanMove are set.
    Stats& fresh = net.Spawn(nullptr, 0);
    EXPECT_EQ(Written(fresh, true),
              "00000000" "0000" "0000" "00" "00000000" "0000"        // name .. aggro
              "0000000000" "01" "00" "01010101" "00000000000000"     // dead .. invisibility
              "0000000000000000" "0000000000000000"                  // life .. speed change
              "00000000000000000000000000000000"                     // attack speed .. reductions
              "0000000000000000" "00" "0000"                         // temporary values
              "0000000000000000" "00");                              // reductions, summon
    Stats& ayla = net.Spawn(nullptr, 0, Chosen);
    EXPECT_EQ(Written(ayla, true),
              "04000000" "41796c61" "0c00" "0200" "01" "06000000" "0300"  // name .. aggro
              "00" "01" "00" "00" "01" "00" "00"                         // dead .. feared
              "01010101" "0000000000" "01" "00"                          // control .. invisibility
              "5f00" "7800" "1e00" "2d00" "0a00" "0c00" "0500" "fbff"    // life .. speed change
              "0000c03f" "0000c040" "0000803e" "0000003f"                // attack speed .. reductions
              "ecff" "0000" "0700" "0000" "01" "0f00"                    // temporary values
              "0000003f" "00000000" "00");                               // reductions, summon
    // The spawn reaches the client only after some pumping; looking up the copy earlier would find
    // nothing.
    ASSERT_TRUE(net.PumpUntil([&] { return net.On<Stats>(client, ayla.NetId()); }));

    Stats& copy = net.Copy(client, ayla);
    EXPECT_EQ(copy.HeroName.Get().str(), "Ayla");
    EXPECT_EQ(copy.HeroType.Get(), HeroStats::HeroClass::WhiteMage);
    EXPECT_EQ(copy.LifePoints.Get(), 95);
    EXPECT_EQ(copy.AttackDistance.Get(), 6.f);
    EXPECT_FALSE(copy.CanMove);
    // The life hook ran from 0, which shows nothing; the others show their first values.
    EXPECT_EQ(Session::ShownOf(copy).log,
              (Log{"Stun.Play", "Bleeding(1)", "DontMove.Play", "DontMoveBuff(1)", "SpeedBuff(1,0)",
                   "DamageBuff(1,0)", "DefenceBuff(1,1)", "HealReductionBuff(1)", "AttackSpeedBuff(1,1)"}));
    // The expected entries follow the field order, from the stun at bit 7 to the attack speed at
    // bit 41, not the order in which Chosen assigns them.
    EXPECT_TRUE(Session::ShownOf(ayla).log.empty()) << "a dedicated server runs no hook";
    // The values that arrived equal those a new copy already holds, so no hook had a change to
    // report.
    EXPECT_TRUE(Session::ShownOf(net.Copy(client, fresh)).log.empty());
}

TEST(StatsWire, TheChangedOnlyFormIsTheMaskThenTheChangedValues) {
    struct Case {
        std::string name;
        std::function<void(Stats&)> change;
        std::string bytes;
        Log hooks;  // on the client
        std::function<bool(const Stats&)> arrived;
    };
    // The mask also goes low byte first. Bleeding is bit 10 and sets 04 in the second byte,
    // LifePoints is bit 24 and sets 01 in the fourth, and the last field, bit 44, sets 10 in the
    // sixth.
    const Case cases[] = {
        {"one bool", [](Stats& s) { s.Bleeding = true; }, "0004000000000000" "01", {"Bleeding(1)"},
         [](const Stats& s) { return s.Bleeding.Get(); }},
        {"life", [](Stats& s) { s.LifePoints = 95; }, "0000000100000000" "5f00", {"PopUp 0:25", "Flash"},
         [](const Stats& s) { return s.LifePoints == 95; }},
        {"a float", [](Stats& s) { s.AttackDistance = 6.5f; }, "0000000002000000" "0000d040", {},
         [](const Stats& s) { return s.AttackDistance == 6.5f; }},
        {"the last field", [](Stats& s) { s.IsASummonIa = true; }, "0000000000100000" "01", {},
         [](const Stats& s) { return s.IsASummonIa.Get(); }},
        {"several",
         [](Stats& s) {
             // The fields are assigned from last to first, but the bytes hold level, life and
             // cooldown, because the bit position decides the order.
             s.CooldownReductionTime = 0.5f;
             s.LifePoints = 100;
             s.HeroLevel = 13;
         },
         "0200000100040000" "0d00" "6400" "0000003f", {"PopUp 0:20", "Flash"},
         [](const Stats& s) { return s.HeroLevel == 13 && s.LifePoints == 100 && s.CooldownReductionTime == 0.5f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        synctest::Watched w([](Stats& s) { s.AttackDistance = 6.f; });
        Stats& s = *w.hero;
        c.change(s);
        bool wrote = false;
        // The bytes must be taken before Settle, which sends the change and leaves the mask empty
        // for the check at the end of the loop.
        EXPECT_EQ(Written(s, false, &wrote), c.bytes);
        EXPECT_TRUE(wrote);
        w.net.Settle();
        EXPECT_TRUE(c.arrived(w.Copy()));
        EXPECT_EQ(w.Seen(), c.hooks);
        EXPECT_TRUE(w.OnServer().empty()) << "a dedicated server runs no hook";

        // Nothing changed: only the mask, and nothing reported written.
        EXPECT_EQ(Written(s, false, &wrote), "0000000000000000");
        EXPECT_FALSE(wrote);
    }
}

TEST(StatsWire, SettingTheHeldValueSendsNothingAndAHostRunsTheHookAtOnce) {
    Session net;
    net.Start(true);
    auto& client = net.Join();
    ASSERT_TRUE(net.AllReady());
    Stats& s = net.Spawn();
    s.MaxLifePoints = 120;
    s.LifePoints = 120;
    net.Settle();
    Stats& copy = net.Copy(client, s);
    // Both logs are emptied once the starting values have arrived, so what follows comes from the
    // assignments below alone.
    Session::ShownOf(s).log.clear();
    Session::ShownOf(copy).log.clear();

    s.LifePoints = 120;
    s.Stunned = false;
    // Both assignments repeat the value already held, so they must leave no bit behind and run no
    // hook on the host.
    EXPECT_EQ(s.SyncVarDirtyBits(), 0u);
    EXPECT_TRUE(Session::ShownOf(s).log.empty());

    s.LifePoints = 95;
    EXPECT_EQ(Session::ShownOf(s).log, (Log{"PopUp 0:25", "Flash"})) << "the host shows it before any send";
    // The host reacts inside the assignment itself, while the remote copy has to wait for the next
    // send.
    EXPECT_TRUE(Session::ShownOf(copy).log.empty());
    net.Settle();
    EXPECT_EQ(Session::ShownOf(copy).log, (Log{"PopUp 0:25", "Flash"}));
}

TEST(StatsWire, AClientRefusesAMalformedState) {
    struct Case {
        std::string name;
        std::string bytes;  // a changed-only form
    };
    // The first row announces LifePoints, which takes two bytes, and supplies one. The mask in the
    // second has four of its eight bytes. The third sets bit 45, one past the last field, and the
    // fourth gives Stunned the value 2.
    const Case cases[] = {
        {"truncated value", "0000000100000000" "5f"},
        {"truncated mask", "00000001"},
        {"a bit past the last field", "0000000000200000" "01"},
        {"a bool that is neither 0 nor 1", "8000000000000000" "02"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::test::World w;
        auto& s = w.Spawn<Stats>();
        std::vector<std::uint8_t> bytes;
        // Two hex digits make one byte; the bound keeps substr from starting a pair that has no
        // second digit.
        for (std::size_t i = 0; i + 1 < c.bytes.size(); i += 2)
            bytes.push_back(static_cast<std::uint8_t>(std::stoi(c.bytes.substr(i, 2), nullptr, 16)));
        engine::Reader r(bytes);
        EXPECT_THROW(s.DeserializeChanges(r), engine::WireError);
    }
    // A value too many is left unread, so the layer's end check closes the connection.
    engine::test::World w;
    auto& s = w.Spawn<Stats>();
    // The mask names Stunned alone, so the first 1 is its value and the second belongs to no
    // field.
    const std::vector<std::uint8_t> extra{0x80, 0, 0, 0, 0, 0, 0, 0, 1, 1};
    engine::Reader r(extra);
    // Reading succeeds here, because the fighter takes only what the mask announces; the leftover
    // byte is noticed by ExpectEnd, which has to be called separately.
    s.DeserializeChanges(r);
    EXPECT_THROW(r.ExpectEnd(), engine::WireError);
}

}  // namespace
