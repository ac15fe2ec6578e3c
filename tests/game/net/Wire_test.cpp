/*
 * Pins the byte layout of the records the game sends over the network and checks that its readers
 * restore them. Sample functions build the values, and matching Write functions spell out the same
 * fields with the plain engine writer, so the expected bytes hardly ever depend on the code under
 * test. The central table compares the game's writer, the registered writer and the reader with
 * one expected byte string per value. The tests after it cover null against empty, fields that
 * stay behind, malformed input, and account ids that depend on who receives the message. The
 * fixture registers the types first, which writing through the engine's own Writer and SyncList
 * relies on.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "engine/core/TestWorld.h"
#include "game/data/records/EquipmentCopies.h"
#include "game/data/records/GuildData.h"
#include "game/data/records/HeroUnlocked.h"
#include "game/data/records/ItemData.h"
#include "game/data/records/ServerUser.h"
#include "game/data/records/ShortcutSkill.h"
#include "game/data/tables/HeroStats.h"
#include "game/net/Match.h"
#include "game/net/wire/GameWireTypes.h"
#include "tests/game/net/PlayerKit.h"

namespace {

using playertest::Back;
using playertest::Bytes;
using Bytes_t = std::vector<std::uint8_t>;

// The values are chosen so that one record covers the awkward forms: a slot at -1, two filled
// lists, an empty list and a null list. Fields not named here keep their defaults, and
// WriteSampleHero has to spell those out too, so a change here needs the same change there.
HeroUnlocked SampleHero() {
    HeroUnlocked h;
    h.Index = 7;
    h.Level = 12;
    h.CurrentEquipWeapon = 3;
    h.CurrentEquipWeaponNumberInStock = 1;
    h.RingEquipped = 2;
    h.RingEquippedNumberInStock = 0;
    h.NecklaceEquipped = -1;
    h.BeltEquipped = 4;
    h.BeltEquippedNumberInStock = 2;
    h.PotionEquipped = 1;
    h.FavoritePotion = 0;
    h.Training = true;
    h.SkillsPoints = 5;
    h.SkillTreeNodesUnlocked = {true, false, true};
    h.UnlockedSkillsIndex = {1, 2};
    // Empty and null stand next to each other because they differ on the wire: a count of 0
    // against a count of -1.
    h.EquippedSkillsIndex = engine::List<std::uint16_t>::Empty();
    h.GemsEquipped = engine::List<std::uint16_t>::Null();
    return h;
}

// The hero above, written field by field in the documented order.
void WriteSampleHero(engine::Writer& w) {
    // The presence flag that comes before each record; a null record consists of this flag alone,
    // as false.
    w.WriteBool(true);
    for (std::uint16_t v : {7, 12, 3, 1}) w.WriteUInt16(v);
    // Signed, because -1 means nothing equipped. These are four pairs of slot and number in stock:
    // ring 2 and 0, necklace -1 and 0, belt 4 and 2, then a pair the sample leaves at its
    // defaults. The potion, 1, and the favourite potion, 0, close the row without a stock number.
    for (std::int16_t v : {2, 0, -1, 0, 4, 2, -1, 0, 1, 0}) w.WriteInt16(v);
    w.WriteBool(true);
    w.WriteUInt16(5);
    // A list is its count as 32 bits followed by the elements: three flags here, two skill indexes
    // on the next line.
    w.WriteInt32(3), w.WriteBool(true), w.WriteBool(false), w.WriteBool(true);
    w.WriteInt32(2), w.WriteUInt16(1), w.WriteUInt16(2);
    w.WriteInt32(0);
    w.WriteInt32(-1);
}

// The document id is left unset, since it is not part of the layout that WriteGuild spells out.
GuildData SampleGuild() {
    GuildData g;
    g.GuildId = 4;
    g.GuildTeamRequirements = 2;
    g.GuildPlayersByTeamRequirements = 3;
    g.GuildRank = 1;
    g.CoinsRewards = 500;
    g.DiamondsRewards = 20;
    g.CurrentPlayerNick = "Holder";
    g.CurrentPlayerDbId = "acc-holder";
    g.WinTimes = 2;
    g.Battles = 9;
    g.CurrentHeroDefenders = {SampleHero()};
    g.PlayersWinnerList = {"acc-a", "acc-b"};
    g.ConquestTimeDate = "07/03/2024 14:05:09";
    return g;
}

// Only the account ids are parameters, because they are the fields that change with the audience;
// everything else is fixed to SampleGuild.
void WriteGuild(engine::Writer& w, std::string_view holderId, std::string_view winnerA, std::string_view winnerB) {
    w.WriteBool(true);
    // All six numbers go out as signed 16-bit values, the coins (500) and diamonds (20) included,
    // so a reward above 32767 would not fit this layout.
    for (std::int16_t v : {4, 2, 3, 1, 500, 20}) w.WriteInt16(v);
    w.WriteString(std::string_view("Holder"));
    w.WriteString(holderId);
    w.WriteInt16(2), w.WriteInt16(9);
    // The list of defenders: a count of 1, then the complete hero with its own presence flag.
    w.WriteInt32(1), WriteSampleHero(w);
    w.WriteInt32(2), w.WriteString(winnerA), w.WriteString(winnerB);
    w.WriteString(std::string_view("07/03/2024 14:05:09"));
}

// Without an argument the match has no first player, so tests that look only at the bytes need no
// world or game objects.
std::shared_ptr<Match> SampleMatch(engine::GameObject* first = nullptr) {
    auto m = std::make_shared<Match>(engine::String("AB12Z"), MatchGameType::TwoVsTwo, engine::String("Arena2"), first,
                                     true, 0, true, 3, 17, true, engine::String("acc-host"));
    m->inMatch = true;
    m->MatchName = "Ann vs Bob";
    // Set to something other than the default, so that a test can see it is not carried over the
    // wire.
    m->CreatedTime = engine::DateTime(2024, 7, 3, 14, 5, 9);
    return m;
}

// The creator is a parameter because its account id is blanked for some audiences. The creation
// time has no field here at all.
void WriteMatch(engine::Writer& w, std::string_view creator) {
    w.WriteBool(true);
    w.WriteString(std::string_view("AB12Z"));
    w.WriteInt16(1), w.WriteUInt16(3), w.WriteUInt16(17);
    w.WriteString(std::string_view("Arena2"));
    w.WriteUInt16(0);
    // The single false is matchFull; the sample leaves the match open and has the other flags set.
    for (bool b : {true, true, true, false, true}) w.WriteBool(b);
    w.WriteString(std::string_view("Ann vs Bob"));
    w.WriteString(creator);
    // One presence flag for each member list: players, observers and slots in use. No count or
    // element follows, so a match with members gives the same bytes as one without.
    for (int i = 0; i < 3; ++i) w.WriteBool(true);
}

// Runs the callback on a fresh writer, so each expected value starts at the first byte and holds
// nothing but what the callback wrote.
template <class F>
Bytes_t Built(F&& write) {
    engine::Writer w;
    write(w);
    return w.Data();
}

// The functions hide the value's type, which lets heroes, enums, lists and null pointers share one
// table and one loop.
struct Case {
    const char* what;
    std::function<Bytes_t()> written;           // by the game's writer
    std::function<Bytes_t()> registered;        // through the layer's registration
    Bytes_t expected;
    std::function<bool(const Bytes_t&)> readsBack;  // the reader gives the value again
};

// The lambdas capture the value by copy, so a case stays valid after the temporary it was made
// from is gone. Reading back compares with the type's own ==. For a shared_ptr that means the
// address, so only the null one fits here; tests with real pointers compare the objects they point
// to.
template <class T>
Case Make(const char* what, T value, Bytes_t expected) {
    return Case{what, [value] { return Bytes(value); },
                [value] {
                    engine::Writer w;
                    w.Write<T>(value);
                    return w.Data();
                },
                std::move(expected), [value](const Bytes_t& b) { return Back<T>(b) == value; }};
}

class GameWire : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so registration is repeated within one run and has
    // to bear that.
    GameWire() { RegisterGameWireTypes(); }
};

TEST_F(GameWire, EveryTypeTravelsInItsDocumentedLayoutAndReadsBack) {
    auto hero = SampleHero();
    // Both -1 and 0 appear as defaults, so the rows for default objects matter as much as the
    // filled ones. The date-time row expects no bytes at all: reading it consumes nothing and
    // gives the default value.
    const Case cases[] = {
        Make("hero", hero, Built(WriteSampleHero)),
        Make("hero at defaults still travels in full", HeroUnlocked(), Built([](engine::Writer& w) {
                 w.WriteBool(true);
                 for (int i = 0; i < 4; ++i) w.WriteUInt16(0);
                 // Four empty slots, each -1 with a stock number of 0, then -1 for the potion and
                 // the favourite potion.
                 for (std::int16_t v : {-1, 0, -1, 0, -1, 0, -1, 0, -1, -1}) w.WriteInt16(v);
                 w.WriteBool(false), w.WriteUInt16(0);
                 // A new hero's lists are not alike: the skill tree nodes start as null, hence -1,
                 // while the other three start empty, hence 0.
                 w.WriteInt32(-1), w.WriteInt32(0), w.WriteInt32(0), w.WriteInt32(0);
             })),
        Make("weapon copy: copy number first", WeaponUnlocked(9, Weapon::WeaponType::Bow, 2),
             Built([](engine::Writer& w) { w.WriteBool(true), w.WriteInt32(2), w.WriteInt32(9), w.WriteInt32(4); })),
        Make("accessory copy: copy number first", ItemUnlocked(6, Item::ItemType::Belt, 1),
             Built([](engine::Writer& w) { w.WriteBool(true), w.WriteInt32(1), w.WriteInt32(6), w.WriteInt32(3); })),
        Make("shortcut", ShortcutSkill(-1, -1),
             Built([](engine::Writer& w) { w.WriteBool(true), w.WriteInt32(-1), w.WriteInt32(-1); })),
        Make("weapon upgrades: catalogue index first",
             [] {
                 WeaponsExtraProperties p(9, Weapon::WeaponType::Staff, 2);
                 p.WeaponUpgradeLevel = 3;
                 p.GemsIndex = {5, -1};
                 return p;
             }(),
             Built([](engine::Writer& w) {
                 // Index 9 comes before copy number 2, the reverse of the weapon copy above, which
                 // writes 2 and then 9. Both are 32-bit integers, so a mix-up would still read
                 // without an error and only give wrong values. Type 5 and upgrade level 3 follow.
                 w.WriteBool(true), w.WriteInt32(9), w.WriteInt32(2), w.WriteInt32(5), w.WriteInt32(3);
                 w.WriteInt32(2), w.WriteInt32(5), w.WriteInt32(-1);
             })),
        Make("accessory upgrades: catalogue index first", ItemExtraProperties(6, Item::ItemType::Ring, 1),
             Built([](engine::Writer& w) {
                 // The constructor with arguments starts at upgrade level 1 with an empty gem
                 // list, which is why a 1 is written that the call does not mention and the count
                 // is 0.
                 w.WriteBool(true), w.WriteInt32(6), w.WriteInt32(1), w.WriteInt32(1), w.WriteInt32(1);
                 w.WriteInt32(0);
             })),
        Make("accessory upgrades without sockets", ItemExtraProperties(),
             Built([](engine::Writer& w) {
                 w.WriteBool(true);
                 // The constructor without arguments leaves the level at 0 as well, and its gem
                 // list is null, so the count below is -1 and not 0.
                 for (int i = 0; i < 4; ++i) w.WriteInt32(0);
                 w.WriteInt32(-1);
             })),
        Make("gem", Gems(11), Built([](engine::Writer& w) { w.WriteBool(true), w.WriteInt32(11); })),
        Make("ranking row", ServerUser(0, engine::String("Zoe"), 1450),
             Built([](engine::Writer& w) {
                 w.WriteBool(true), w.WriteUInt16(0), w.WriteString(std::string_view("Zoe")), w.WriteUInt16(1450);
             })),
        Make("ranking row without a name", ServerUser(), Built([](engine::Writer& w) {
                 // A null name is a length of -1 with no text after it; the score follows
                 // directly.
                 w.WriteBool(true), w.WriteUInt16(0), w.WriteInt32(-1), w.WriteUInt16(0);
             })),
        Make("guild", SampleGuild(), Built([](engine::Writer& w) { WriteGuild(w, "acc-holder", "acc-a", "acc-b"); })),
        Make("hero class", HeroStats::HeroClass::Druid, Built([](engine::Writer& w) { w.WriteInt32(7); })),
        Make("weapon type", Weapon::WeaponType::GreatAxe, Built([](engine::Writer& w) { w.WriteInt32(10); })),
        Make("item type", Item::ItemType::Back, Built([](engine::Writer& w) { w.WriteInt32(4); })),
        Make("date-time", engine::DateTime(), Bytes_t{}),
        Make("list of bool", engine::List<bool>{false, true},
             Built([](engine::Writer& w) { w.WriteInt32(2), w.WriteBool(false), w.WriteBool(true); })),
        Make("list of u16", engine::List<std::uint16_t>{65535, 1},
             Built([](engine::Writer& w) { w.WriteInt32(2), w.WriteUInt16(65535), w.WriteUInt16(1); })),
        Make("list of i32", engine::List<std::int32_t>{-7},
             Built([](engine::Writer& w) { w.WriteInt32(1), w.WriteInt32(-7); })),
        Make("list of texts", engine::List<std::string>{"", "ab"}, Built([](engine::Writer& w) {
                 w.WriteInt32(2), w.WriteString(std::string_view("")), w.WriteString(std::string_view("ab"));
             })),
        Make("none list", engine::List<HeroUnlocked>::Null(), Built([](engine::Writer& w) { w.WriteInt32(-1); })),
        Make("empty list", engine::List<HeroUnlocked>::Empty(), Built([](engine::Writer& w) { w.WriteInt32(0); })),
        Make("list of heroes", engine::List<HeroUnlocked>{hero, hero}, Built([](engine::Writer& w) {
                 w.WriteInt32(2), WriteSampleHero(w), WriteSampleHero(w);
             })),
        Make("list of ranking rows", engine::List<ServerUser>{ServerUser(1, engine::String("A"), 2)},
             Built([](engine::Writer& w) {
                 w.WriteInt32(1), w.WriteBool(true), w.WriteUInt16(1), w.WriteString(std::string_view("A"));
                 w.WriteUInt16(2);
             })),
        Make("none record", std::shared_ptr<HeroUnlocked>(), Bytes_t{0}),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.written(), c.expected);
        EXPECT_EQ(c.registered(), c.expected);
        // The reader gets the expected bytes and not the written ones, so a writer and a reader
        // that share the same mistake cannot pass together.
        EXPECT_TRUE(c.readsBack(c.expected));
    }
}

TEST_F(GameWire, NoneStaysApartFromEmptyInTextsListsAndRecords) {
    HeroUnlocked h;
    h.SkillTreeNodesUnlocked = engine::List<bool>::Null();
    EXPECT_TRUE(Back<HeroUnlocked>(Bytes(h)).SkillTreeNodesUnlocked.IsNull());
    h.SkillTreeNodesUnlocked = engine::List<bool>::Empty();
    const HeroUnlocked back = Back<HeroUnlocked>(Bytes(h));
    // Both halves are needed: a null list might also count as empty, and only HasValue tells the
    // two apart.
    EXPECT_TRUE(back.SkillTreeNodesUnlocked.HasValue() && back.SkillTreeNodesUnlocked.empty());

    EXPECT_TRUE(Back<ServerUser>(Bytes(ServerUser())).UserName.IsNull());
    EXPECT_TRUE(Back<ServerUser>(Bytes(ServerUser(0, engine::String(""), 0))).UserName.HasValue());
    EXPECT_EQ(Back<std::shared_ptr<Gems>>(Bytes(std::shared_ptr<Gems>())), nullptr);
}

// The writer marks null with -1 only, but the reader must take any negative count the same way.
// The smallest 32-bit value is included because it has no positive counterpart and would become a
// huge size if converted to unsigned.
TEST_F(GameWire, EveryCountBelowZeroReadsAsNoList) {
    for (std::int32_t count : {-1, -2, std::numeric_limits<std::int32_t>::min()}) {
        SCOPED_TRACE(count);
        // The 7 after the count is a marker that shows where the reader stopped.
        const Bytes_t bytes = Built([&](engine::Writer& w) { w.WriteInt32(count), w.WriteUInt16(7); });
        engine::Reader r(bytes);
        EXPECT_TRUE(gamewire::Read<engine::List<std::uint16_t>>(r).IsNull());
        EXPECT_EQ(r.ReadUInt16(), 7) << "the next field follows the count";
        // The first reader has already moved past the count, so the list of records needs a new
        // one on the same bytes.
        engine::Reader heroes(bytes);
        EXPECT_TRUE(gamewire::Read<engine::List<HeroUnlocked>>(heroes).IsNull());
    }
}

TEST_F(GameWire, AGuildArrivesWithTheAllZeroDocumentId) {
    GuildData g = SampleGuild();
    // A real id on the sending side. The expected bytes come from a guild without one, so equality
    // shows that the id is left out and not merely lost in reading.
    g.Id = engine::docdb::ObjectId::New();
    const Bytes_t bytes = Bytes(g);
    EXPECT_EQ(bytes, Built([](engine::Writer& w) { WriteGuild(w, "acc-holder", "acc-a", "acc-b"); }));
    const GuildData back = Back<GuildData>(bytes);
    EXPECT_EQ(back.Id, engine::docdb::ObjectId());
    EXPECT_EQ(back.GuildId, 4);
}

// A null entry costs one byte, its false flag, but still counts towards the 3 in front. Dropping
// it would shift the entries behind it to other positions.
TEST_F(GameWire, AListKeepsANoneEntryAtItsPlace) {
    engine::List<std::shared_ptr<HeroUnlocked>> heroes{std::make_shared<HeroUnlocked>(SampleHero()), nullptr,
                                                       std::make_shared<HeroUnlocked>()};
    const Bytes_t bytes = Bytes(heroes);
    EXPECT_EQ(bytes, Built([](engine::Writer& w) {
                  w.WriteInt32(3), WriteSampleHero(w), w.WriteBool(false);
                  // The default hero is written by the game's own writer here; the table test
                  // above fixes that layout byte by byte.
                  gamewire::Write(w, HeroUnlocked());
              }));
    const auto back = Back<engine::List<std::shared_ptr<HeroUnlocked>>>(bytes);
    ASSERT_EQ(back.size(), 3u);
    // Compares the heroes themselves, since the reader allocates new objects and the pointers can
    // never be equal.
    EXPECT_EQ(*back[0], SampleHero());
    EXPECT_EQ(back[1], nullptr);
    EXPECT_EQ(*back[2], HeroUnlocked());

    // A list of plain records cannot hold none: the entry keeps its place as a record made by the
    // constructor without arguments, so positions (a guild's defending teams) stay right.
    const auto values = Back<engine::List<HeroUnlocked>>(bytes);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[1], HeroUnlocked());
}

TEST_F(GameWire, AMatchArrivesWithoutItsMembersTakenSlotsAndAge) {
    engine::test::World world;
    engine::GameObject& p1 = world.Create("P1");
    engine::GameObject& p2 = world.Create("P2");
    // The lists are filled before writing, so that an empty list on the receiving side proves
    // something was held back.
    auto m = SampleMatch(&p1);
    m->players.Add(&p2);
    m->ObserversPlayers.Add(&p1);
    m->SlotInUseIndex.Add(0);
    m->SlotInUseIndex.Add(3);

    const Bytes_t bytes = Bytes(m);
    EXPECT_EQ(bytes, Built([](engine::Writer& w) { WriteMatch(w, "acc-host"); }));
    engine::Writer registered;
    // The engine's writer reaches the same form through the registration, so both routes must
    // agree for a shared pointer too.
    registered.Write(m);
    EXPECT_EQ(registered.Data(), bytes);

    const auto back = Back<std::shared_ptr<Match>>(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->matchID, "AB12Z");
    EXPECT_EQ(back->GameType, MatchGameType::TwoVsTwo);
    EXPECT_EQ(back->MatchLeague, 3);
    EXPECT_EQ(back->MatchLevel, 17);
    EXPECT_EQ(back->MatchScene, "Arena2");
    EXPECT_TRUE(back->OnlineMatch && back->publicMatch && back->inMatch && back->CallToArms);
    EXPECT_FALSE(back->matchFull);
    EXPECT_EQ(back->MatchName, "Ann vs Bob");
    EXPECT_EQ(back->CreatePlayerId, "acc-host");
    // The sample's date in 2024 is gone: a received match has the default creation time, so code
    // on the receiving side cannot work out its age from it.
    EXPECT_EQ(back->CreatedTime, engine::DateTime());
    EXPECT_EQ(back->players.Count(), 0);
    EXPECT_EQ(back->ObserversPlayers.Count(), 0);
    EXPECT_EQ(back->SlotInUseIndex.Count(), 0);
    // Empty and not null, because the three flags at the end of the record were true.
    EXPECT_FALSE(back->players.IsNull());

    // A list of matches: count, then each record with its own flag.
    const engine::List<std::shared_ptr<Match>> list{m, nullptr};
    EXPECT_EQ(Bytes(list), Built([](engine::Writer& w) {
                  w.WriteInt32(2), WriteMatch(w, "acc-host"), w.WriteBool(false);
              }));
}

// The list writes its elements through the registered writer, so the state sent in full is the
// count and then the same record bytes as a match sent alone.
TEST_F(GameWire, ASynchronisedListOfMatchesCarriesEachInTheGameForm) {
    engine::SyncList<std::shared_ptr<Match>> matches;
    matches.Add(SampleMatch());
    engine::Writer w;
    matches.WriteFull(w);
    EXPECT_EQ(w.Data(), Built([](engine::Writer& e) { e.WriteInt32(1), WriteMatch(e, "acc-host"); }));
    engine::SyncList<std::shared_ptr<Match>> copy;
    engine::Reader r(w.Data());
    copy.ReadFull(r);
    ASSERT_EQ(copy.Count(), 1);
    EXPECT_EQ(copy[0]->MatchName, "Ann vs Bob");
    EXPECT_EQ(copy[0]->CreatedTime, engine::DateTime());
}

TEST_F(GameWire, AMemberListFlaggedAbsentReadsAsNone) {
    Bytes_t bytes = Bytes(SampleMatch());
    // The flags of the member lists end the record, so the last byte belongs to the slots in use.
    // Clearing it must not affect the lists before it.
    bytes.back() = 0;  // SlotInUseIndex
    const auto back = Back<std::shared_ptr<Match>>(bytes);
    EXPECT_TRUE(back->SlotInUseIndex.IsNull());
    EXPECT_FALSE(back->players.IsNull());
    // Writing the match again gives the false flag back, so a null list survives being passed on.
    EXPECT_EQ(Bytes(back), bytes);
}

TEST_F(GameWire, AReaderRefusesCountsAndLengthsBeyondTheMessageBeforeAllocating) {
    struct Bad {
        const char* what;
        Bytes_t bytes;
        std::function<void(engine::Reader&)> read;
    };
    auto list16 = [](engine::Reader& r) { gamewire::Read<engine::List<std::uint16_t>>(r); };
    auto heroes = [](engine::Reader& r) { gamewire::Read<engine::List<HeroUnlocked>>(r); };
    auto match = [](engine::Reader& r) { gamewire::Read<std::shared_ptr<Match>>(r); };
    // The cases sit close to the limits. Two 16-bit values need 4 bytes and 3 are left; 1000
    // records need at least a flag byte each and 1 is left. The truncated record has a believable
    // count of 1 and runs out only inside its fields. The last case has a flag of 7, where only 0
    // and 1 are valid.
    const Bad cases[] = {
        {"a count far beyond the bytes left", Built([](engine::Writer& w) { w.WriteInt32(1 << 30); }), list16},
        {"two u16 announced, three bytes left",
         Built([](engine::Writer& w) { w.WriteInt32(2), w.WriteUInt16(1), w.WriteByte(0); }), list16},
        {"more records than bytes", Built([](engine::Writer& w) { w.WriteInt32(1000), w.WriteBool(false); }), heroes},
        {"a truncated record", Built([](engine::Writer& w) { w.WriteInt32(1), w.WriteBool(true), w.WriteUInt16(1); }),
         heroes},
        {"a text longer than the message",
         Built([](engine::Writer& w) { w.WriteBool(true), w.WriteInt32(1 << 20), w.WriteByte('A'); }), match},
        {"a presence flag that is no bool", Bytes_t{7}, match},
    };
    for (const auto& c : cases) {
        engine::Reader r(c.bytes);
        EXPECT_THROW(c.read(r), engine::WireError) << c.what;
    }
}

TEST_F(GameWire, AccountIdsTravelOnlyToTheirOwner) {
    playertest::Session s;
    s.StartServer();
    auto& a = s.AddClient();
    ASSERT_TRUE(s.AllReady());
    PlayerController& onServer = s.OnServer(a);
    // Gives the player behind this connection the account id acc-a, so that the connection in the
    // audience can be matched to the id in the record.
    onServer.PlayerOnServerIndex = engine::String("acc-a");
    const engine::NetworkConnection* toA = onServer.ConnectionToClient();

    struct Audience {
        const char* what;
        engine::WireAudience audience;
        bool seesAccA;
        bool seesOthers;
    };
    // The empty audience keeps every id. A message for several clients has no single owner, so all
    // ids are blanked, acc-a as well. With a receiving connection given, only that player's own id
    // stays.
    const Audience audiences[] = {
        {"not written for clients (a command, the server's own copies)", {}, true, true},
        {"written by a server for several clients", {true, nullptr}, false, false},
        {"written for the owner of the id", {true, toA}, true, false},
    };
    auto guild = SampleGuild();
    guild.CurrentPlayerDbId = "acc-a";
    // One record mixes the receiver's id with a foreign one, so blanking has to be decided for
    // each entry and not for the list as a whole.
    guild.PlayersWinnerList = {"acc-a", "acc-b"};
    for (const auto& c : audiences) {
        SCOPED_TRACE(c.what);
        // A withheld id becomes an empty text and not a missing field, so the layout is the same
        // for all audiences.
        const char* own = c.seesAccA ? "acc-a" : "";
        const char* host = c.seesOthers ? "acc-host" : "";
        const char* b = c.seesOthers ? "acc-b" : "";
        EXPECT_EQ(Bytes(SampleMatch(), c.audience), Built([&](engine::Writer& w) { WriteMatch(w, host); }));
        auto ownMatch = SampleMatch();
        ownMatch->CreatePlayerId = "acc-a";
        EXPECT_EQ(Bytes(ownMatch, c.audience), Built([&](engine::Writer& w) { WriteMatch(w, own); }));
        EXPECT_EQ(Bytes(guild, c.audience), Built([&](engine::Writer& w) { WriteGuild(w, own, own, b); }));
    }

    // None and empty ids stay as they are, and the blank keeps its place.
    auto noCreator = SampleMatch();
    noCreator->CreatePlayerId = engine::String();
    // Null must stay null: blanking it would tell the client that there is a creator whose id is
    // hidden.
    EXPECT_TRUE(Back<std::shared_ptr<Match>>(Bytes(noCreator, {true, nullptr}))->CreatePlayerId.IsNull());
    const auto seen = Back<GuildData>(Bytes(guild, {true, nullptr}));
    // Both winners keep an entry, so the client still sees how many there were.
    EXPECT_EQ(seen.PlayersWinnerList, (engine::List<std::string>{"", ""}));
    EXPECT_EQ(seen.CurrentPlayerDbId, "");
    // The nickname is not an account id and stays readable for everyone.
    EXPECT_EQ(seen.CurrentPlayerNick, "Holder");
}

}  // namespace
