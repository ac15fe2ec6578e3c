// The potion throw on a real arena with stepped time: the owner's cast over the wire, the
// server's timed sequence (facing, throw animation, the waits, the throws of the shipped potion
// skill objects, the return to the last state) and the owner's records losing the potion; and
// the casts the server refuses.

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Templates.h"
#include "engine/io/Paths.h"
#include "game/battle/DrawCircle.h"
#include "game/battle/PotionController.h"
#include "game/battle/SkillController.h"
#include "game/battle/skills/SkillObjects.h"
#include "game/battle/skills/TrowAndExplodeSkill.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/DataUser.h"
#include "game/data/records/IOData.h"
#include "game/data/tables/GameData.h"
#include "game/net/PlayerController.h"
#include "game/net/screens/MatchDisplay.h"
#include "tests/engine/io/TempDir.h"
#include "tests/game/battle/FightKit.h"

namespace {

using fighttest::Fight;
using fighttest::Kind;
using S = HeroStateMachine::States;

// The shipped tables, loaded once.
const GameData& Shipped() {
    // The lambda runs on the first call, and later calls return the same object. A failed load
    // throws the loader's own error text; a static whose initialiser throws stays uninitialised,
    // so the next call would try the load again.
    static const std::unique_ptr<GameData> data = [] {
        GameData::LoadResult loaded = GameData::Load(std::string(CV_SOURCE_DIR) + "/assets");
        if (!loaded.Data) throw std::runtime_error(loaded.Error);
        // Data is a member of a local, which a return does not move from by itself, and a
        // unique_ptr cannot be copied, hence the explicit move.
        return std::move(loaded.Data);
    }();
    return *data;
}

// A fight with one client owning a hero that holds potion 0 of a potion table made from the
// first shipped potion; a second client owns nothing.
struct Throwing {
    // Declared before the fight, so it is destroyed after it: members go in reverse order, and the
    // directory outlasts whatever the fight still holds.
    engine::test::TempDir dir;
    Fight f;
    PotionsDb potions;
    engine::NetworkManager* owner = nullptr;
    engine::NetworkManager* stranger = nullptr;
    Stats* hero = nullptr;
    PotionController* copy = nullptr;

    // The order matters: the data path and the owner's record are in place before a client joins,
    // and the templates are registered before the server and clients list their names. The potion
    // table holds one entry, so index 0 is the one index inside it. A changed skill is copied over
    // that entry, which leaves the shipped tables untouched for later tests.
    explicit Throwing(const Skill* changed = nullptr) {
        engine::Paths::SetPersistentDataPath(dir.Path());
        DataStore::Clear();
        auto user = std::make_shared<DataUser>();
        HeroUnlocked record;
        record.Index = 0;
        // The owner's record starts out holding the same potion as the hero below. The tests read
        // this field back: -1 once the potion is used up, still 0 after a refused cast.
        record.PotionEquipped = 0;
        user->UnlockedHeroes.Add(record);
        DataStore::DataUser = user;

        const GameData& data = Shipped();
        std::vector<std::string> objects = RegisterSkillObjectTemplates(data.SkillObjectsDb(), data.EnemiesDB());
        // The server and both clients list the same object names, since a thrown object spawned on
        // the server needs a template of that name on the client that shows it.
        for (const std::string& name : objects) f.net.server->SpawnTemplates.push_back(name);
        potions.Potions.Add(data.PotionsDb().Potions[0]);
        if (changed) potions.Potions[0].SkillPotion = *changed;
        owner = &Join(objects);
        stranger = &Join(objects);
        EXPECT_TRUE(f.net.AllReady());
        // Both players are in the hero's match.
        for (engine::NetworkManager* c : {owner, stranger})
            f.net.server->Server()->Find(c->Client()->LocalPlayer()->NetId())->gameObject()
                .GetComponent<engine::NetworkMatch>()->SetMatchId(MatchExtensions::ToGuid("MATCH"));
        // This is the server's end of the owner's connection, found through the owner's player
        // object. Spawning the hero with it makes the hero the owner's, which is what separates
        // the owner's casts from the stranger's.
        engine::NetworkConnection* connection =
            f.net.server->Server()->Find(owner->Client()->LocalPlayer()->NetId())->ConnectionToClient();
        hero = &f.Fighter(Kind{}, connection);
        // Only the server's hero gets the table here. The client's copy has its own Player, so the
        // aiming test, which opens the marker on the client, sets the table there itself.
        hero->Player->PotionsDb = &potions;
        hero->Player->CurrentPotion = 0;
        f.Side(1, {hero});
        // The spawn and the held potion need some frames to reach the clients; the lookup of the
        // owner's copy comes after them for that reason.
        f.Advance(0.2f);
        copy = f.net.On<PotionController>(*owner, Fight::Id(*hero));
    }
    // The store and the data path are static, so they would leak into the next test. This body
    // runs before the members are destroyed, so the path no longer names the temporary directory
    // when that goes.
    ~Throwing() {
        DataStore::Clear();
        engine::Paths::SetPersistentDataPath("");
    }

    // Adds a client named by the number of clients before it. Port and templates are set before
    // StartClient, so the connection starts with everything it needs to spawn the hero and the
    // thrown objects.
    engine::NetworkManager& Join(const std::vector<std::string>& objects) {
        engine::NetworkManager& c = f.net.MakeManager("Client" + std::to_string(f.net.clients.size()));
        c.gameObject().GetComponent<engine::Transport>()->Port = f.net.server->ServerPort();
        c.SpawnTemplates.push_back(kHeroTemplate);
        for (const std::string& name : objects) c.SpawnTemplates.push_back(name);
        c.StartClient();
        f.net.clients.push_back(&c);
        return c;
    }

    PotionController& Served() const { return *hero->gameObject().GetComponent<PotionController>(); }
    const Skill& Potion() const { return potions.Potions[0].SkillPotion; }
    engine::Vector3 Ahead(float distance) const { return Fight::Where(*hero) + engine::Vector3(0.f, 0.f, distance); }

    // The thrown objects alive on the server.
    static std::vector<TrowAndExplodeSkill*> Thrown() {
        std::vector<TrowAndExplodeSkill*> out;
        // Server and clients share one process, so the search also finds the clients' copies of a
        // thrown object. Without the IsServer test one throw could count several times; objects
        // already queued for destruction are left out too.
        for (auto* t : engine::FindObjectsOfType<TrowAndExplodeSkill>())
            if (t->IsServer() && !t->gameObject().IsDestroyQueued()) out.push_back(t);
        return out;
    }

    // Steps up to `seconds`, noting when each new thrown object appears and when the potion is
    // used up, from now.
    struct Timeline {
        // Times count from the start of Run, not from the cast, and targets[i] belongs to
        // throws[i]. A negative `ended` means the potion was not seen used up during the run.
        std::vector<float> throws;
        float ended = -1.f;
        std::vector<engine::Vector3> targets;
    };
    Timeline Run(float seconds) {
        Timeline t;
        std::set<const TrowAndExplodeSkill*> seen;
        // The state is read before the frame is stepped, so something that happens in one frame is
        // noted on the next pass, at the time that frame ended. What happens in the very last
        // frame goes unnoted, so a run must be longer than the sequence it watches.
        for (float at = 0.f; at < seconds; at += 0.02f) {
            for (TrowAndExplodeSkill* thrown : Thrown())
                if (seen.insert(thrown).second) {
                    t.throws.push_back(at);
                    t.targets.push_back(thrown->Target.Get());
                }
            // The first sighting is kept: once `ended` is set, the hero's later state no longer
            // changes it.
            if (t.ended < 0.f && hero->Player->CurrentPotion.Get() == -1) t.ended = at;
            f.net.world.Frame(0.02f);
        }
        return t;
    }
    // Steps until the cast reached the server: the hero is busy with it.
    bool Cast() {
        // Watches the server's hero, not the client's copy, and gives up after one second. A Run
        // that follows therefore starts its clock within about a frame of the start of the
        // sequence.
        return f.Until([&] { return Fight::Machine(*hero).CurrentState == S::Busy; }, 1.f);
    }
    HeroUnlocked& Record() const { return *DataStore::DataUser->GetHeroUnlocked(0); }
};

TEST(Potions, TheThrowKeepsItsTimesAndTheOwnerLosesThePotion) {
    struct Case {
        const char* name;
        std::uint16_t times;
        float reduction;
        // Sums of the waits: 0.4 + 0.2 gives the first throw at 0.6, and further throws follow 0.2
        // apart. A reduction of 0.4 cancels the first wait, leaving 0.2. A times value of 0 still
        // throws once.
        std::vector<float> throws;
        // A single throw ends after the recuperation: 0.6 + 0.3 = 0.9. With a times value set,
        // another 0.2 wait follows the last throw: 1.0 + 0.2 + 0.3 = 1.5.
        float ended;
    };
    // The shipped potion: a first wait of 0.4 s, then 0.2 s, a recuperation of 0.3 s. A wait
    // ends on the first frame after its time, so each may run up to one frame (0.02 s) long.
    const Case cases[] = {
        {"once", 0, 0.f, {0.6f}, 0.9f},
        {"three times", 3, 0.f, {0.6f, 0.8f, 1.0f}, 1.5f},
        {"no first wait", 0, 0.4f, {0.2f}, 0.5f},
    };
    // The clock may start up to a frame after the sequence did, so a time may read one frame
    // early; each wait passed may add one frame late. The extra 0.001 absorbs float rounding. The
    // first throw, expected at 0.6 after two waits, passes from 0.579 to 0.641.
    auto within = [](float seen, float expected, int waits) {
        return seen >= expected - 0.021f && seen <= expected + 0.02f * static_cast<float>(waits) + 0.001f;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Skill skill = Shipped().PotionsDb().Potions[0].SkillPotion;
        // The expected times rest on this shipped value, so a change to the table stops the test
        // here rather than in the timing checks.
        ASSERT_FLOAT_EQ(skill.LaunchTime, 0.4f);
        skill.LaunchMultipleTimesValue = c.times;
        Throwing w(&skill);
        ASSERT_NE(w.copy, nullptr);
        w.hero->CastReductionTime = c.reduction;
        const engine::Vector3 aim = w.Ahead(4.f);
        w.copy->LaunchPotionOnSelectedPosition(0, aim);
        ASSERT_TRUE(w.Cast());
        EXPECT_FALSE(w.hero->CanControl);
        const Throwing::Timeline t = w.Run(2.5f);
        ASSERT_EQ(t.throws.size(), c.throws.size());
        for (std::size_t i = 0; i < c.throws.size(); ++i) {
            EXPECT_TRUE(within(t.throws[i], c.throws[i], 2 + static_cast<int>(i))) << i << ": " << t.throws[i];
            EXPECT_EQ(t.targets[i], aim) << "thrown at the point as sent";
        }
        // Counts the waits up to the end: three for a single throw (first wait, 0.2, recuperation)
        // and six for three throws, where the wait after the last one is added.
        EXPECT_TRUE(within(t.ended, c.ended, static_cast<int>(c.throws.size()) + 2 + (c.times ? 1 : 0))) << t.ended;
        EXPECT_NE(Fight::Machine(*w.hero).CurrentState, S::Busy) << "back to its last state";
        EXPECT_TRUE(w.hero->CanControl);
        EXPECT_EQ(w.Record().PotionEquipped, -1);
        // Reads the file back from the temporary directory, which shows that the loss was written
        // out and not just changed in memory.
        auto saved = IOData::Load<DataUser>(DataStore::name_file);
        ASSERT_NE(saved, nullptr) << "saved at once";
        EXPECT_EQ(saved->GetHeroUnlocked(0)->PotionEquipped, -1);
    }
}

TEST(Potions, AStunInTheFirstWaitUsesThePotionUpAndThrowsNothing) {
    Throwing w;
    w.copy->LaunchPotionOnSelectedPosition(0, w.Ahead(4.f));
    ASSERT_TRUE(w.Cast());
    // 0.2 s is well inside the first wait of 0.4 s, so the stun lands before anything could be
    // thrown.
    w.f.Advance(0.2f);
    w.hero->Stun(2.f);
    const Throwing::Timeline t = w.Run(1.5f);
    EXPECT_TRUE(t.throws.empty());
    EXPECT_GE(t.ended, 0.f);
    EXPECT_EQ(w.Record().PotionEquipped, -1);
}

TEST(Potions, TheFacingTurnsToTheWalkableGroundButTheThrowGoesWhereAimed) {
    Throwing w;
    const engine::Quaternion before = w.hero->transform().Rotation();
    // Within half a unit: the facing stays; the potion still flies.
    const engine::Vector3 near = Fight::Where(*w.hero) + engine::Vector3(0.3f, 0.f, 0.f);
    w.copy->LaunchPotionOnSelectedPosition(0, near);
    ASSERT_TRUE(w.Cast());
    Throwing::Timeline t = w.Run(1.2f);
    EXPECT_EQ(w.hero->transform().Rotation(), before);
    ASSERT_EQ(t.targets.size(), 1u);

    // A second fight, so that this hero starts unturned and with its potion still in hand.
    Throwing v;
    // Three units above the ground to the hero's right: the hero turns to the ground below it.
    const engine::Vector3 above = Fight::Where(*v.hero) + engine::Vector3(3.f, 3.f, 0.f);
    v.copy->LaunchPotionOnSelectedPosition(0, above);
    ASSERT_TRUE(v.Cast());
    t = v.Run(1.2f);
    ASSERT_EQ(t.targets.size(), 1u);
    EXPECT_EQ(t.targets[0], above);
    const engine::Vector3 forward = v.hero->transform().Forward();
    // The ground below the point lies straight to the right, a direction of (1, 0, 0). A hero
    // turned to the point itself would look up at 45 degrees, with an x of about 0.71, and fail
    // this check.
    EXPECT_GT(forward.x, 0.9f) << forward.x << " " << forward.y << " " << forward.z;
}

TEST(Potions, ASecondCastWhileBusyAndHostileCastsAreRefused) {
    Throwing w;
    w.copy->LaunchPotionOnSelectedPosition(0, w.Ahead(4.f));
    ASSERT_TRUE(w.Cast());
    // Calls the command directly with another valid point, so that the hero being busy is what
    // refuses it.
    w.copy->CmdLaunchPotionOnSelectedPosition(0, w.Ahead(3.f));
    Throwing::Timeline t = w.Run(1.5f);
    EXPECT_EQ(t.throws.size(), 1u) << "one potion, one throw";

    // The new fight also replaces the stored user, so the record read at the end holds potion 0
    // again although the first fight used its own up.
    Throwing h;
    // One capture serves all the cases. That works because their expected messages differ, so a
    // line left by an earlier case cannot satisfy a later one.
    engine::LogCapture log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        // What the server's hero holds, against the index the client sends. For the case outside
        // the table both are 40: they agree, so the cast gets past the ownership of the potion and
        // fails on the table, which has one entry.
        std::int16_t held;
        std::uint16_t sent;
        engine::Vector3 at;
        const char* logged;
    };
    const Case cases[] = {
        {"not its potion", 0, 3, h.Ahead(4.f), "it is not the hero's potion"},
        {"no potion", -1, 0, h.Ahead(4.f), "the hero holds no potion"},
        {"outside the table", 40, 40, h.Ahead(4.f), "it is not in the potion table"},
        {"a point that is not finite", 0, 0, {nan, 0.f, 0.f}, "its point is not finite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.hero->Player->CurrentPotion = c.held;
        h.f.Advance(0.1f);
        h.copy->CmdLaunchPotionOnSelectedPosition(c.sent, c.at);
        t = h.Run(1.f);
        EXPECT_TRUE(t.throws.empty());
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_NE(Fight::Machine(*h.hero).CurrentState, S::Busy) << "no hero is left busy";
        EXPECT_TRUE(h.hero->CanControl);
    }
    // Another connection's hero.
    h.hero->Player->CurrentPotion = 0;
    // Potion, index and point are all valid now, which leaves the sender's connection as the
    // reason for the refusal.
    h.f.Advance(0.1f);
    PotionController* foreign = h.f.net.On<PotionController>(*h.stranger, Fight::Id(*h.hero));
    ASSERT_NE(foreign, nullptr);
    foreign->CmdLaunchPotionOnSelectedPosition(0, h.Ahead(4.f));
    t = h.Run(1.f);
    EXPECT_TRUE(t.throws.empty());
    EXPECT_TRUE(log.Contains("does not own object"));
    EXPECT_EQ(h.Record().PotionEquipped, 0);
}

// The aiming marker the owner's potion opens, and the player's display whose buttons it hides.
struct PotionMarker : engine::Component, LaunchSkillUi {
    int Potion = -1;
    SkillController* Controller = nullptr;
    void SetupSkillLaunchUi(const Skill&, std::uint16_t, SkillController&) override {}
    void SetupPotionToLaunch(const Skill&, std::uint16_t potionIndex, SkillController& controller) override {
        Potion = potionIndex;
        Controller = &controller;
    }
};
struct Buttons : MatchMenu {
    // Keeps every call in order, so comparing it with a single false also shows that there was no
    // second call.
    std::vector<bool> shown;
    void ActiveCanvasGroup(bool active) override { shown.push_back(active); }
    void EndEndlessGame(std::uint16_t) override {}
    void GuildWarEnd(bool, std::int16_t, std::int16_t, int, int, bool) override {}
    void SetWaveReward(int, int, int) override {}
    void UpdateEnemyCount(int, int) override {}
    void UpdateWaveCount(std::uint16_t) override {}
    void YouDraw(bool) override {}
    void YouLose(bool, std::int16_t, float, bool, bool, int) override {}
    void YouWin(bool, std::int16_t, float, bool, int) override {}
    GameOverPanel* ManageGameOverPanel() override { return nullptr; }
};
struct Display : engine::Component, MatchDisplay {
    Buttons menu;
    void InstantiateGameUi() override {}
    void InstantiateGameUiGuildWar() override {}
    void InstantiateGameUiObserver() override {}
    MatchMenu* InGameMenuUi() override { return &menu; }
};

TEST(Potions, AimingOpensTheMarkerHidesThePlayersButtonsAndShowsTheThrowsRange) {
    // The skill below names this template as its marker prefab, so the marker that opens is the
    // recording one.
    engine::Templates::Register("test/PotionMarker", [](engine::GameObject& g) { g.AddComponent<PotionMarker>(); });
    Skill skill = Shipped().PotionsDb().Potions[0].SkillPotion;
    skill.LaunchSkillComponentPrefab = engine::String("test/PotionMarker");
    skill.AllowedCastDistance = 6.5f;
    Throwing w(&skill);
    ASSERT_NE(w.copy, nullptr);
    Player& mine = *w.copy->Player;
    mine.PotionsDb = &w.potions;
    // The owner's player object, with the match display the potion hides the buttons of.
    if (!mine.PlayerController)
        mine.PlayerController = &engine::Runtime::Get().CreateObject("Owner").AddComponent<PlayerController>();
    auto& display = mine.PlayerController->gameObject().AddComponent<Display>();
    mine.PlayerController->UiInGame = ComponentRef<MatchDisplay>(display);
    const engine::GameObject* range = mine.gameObject().FindChild("AttackRange");
    ASSERT_NE(range, nullptr);
    const DrawCircle* circle = range->GetComponent<DrawCircle>();
    ASSERT_NE(circle, nullptr);

    w.copy->LaunchPotion(0);
    auto markers = engine::FindObjectsOfType<PotionMarker>();
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0]->Potion, 0);
    EXPECT_EQ(markers[0]->Controller, mine.SkillController.get());
    EXPECT_EQ(display.menu.shown, std::vector<bool>{false}) << "the buttons give way to the marker";
    EXPECT_EQ(circle->Radius(), 6.5f) << "the range circle shows the throw's distance";

    // The release: the attack's range again, and the cast reaches the server.
    w.copy->LaunchPotionOnSelectedPosition(0, w.Ahead(4.f));
    EXPECT_EQ(circle->Radius(), mine.Stats->AttackDistance.Get());
    ASSERT_TRUE(w.Cast());

    // A potion outside the table opens nothing; an enemy run by the machine keeps the buttons.
    engine::LogCapture log;
    // The table has one entry, so 9 is outside it. The marker count stays at 1 because the first
    // marker is still there after the release.
    w.copy->LaunchPotion(9);
    EXPECT_TRUE(log.Contains("potion 9 is not in the potion table"));
    EXPECT_EQ(engine::FindObjectsOfType<PotionMarker>().size(), 1u);
    mine.Stats->IsEnemyIa = true;
    w.copy->LaunchPotion(0);
    EXPECT_EQ(display.menu.shown, std::vector<bool>{false});
    // The marker itself still opens for such an enemy: the first one plus this one make two, while
    // the buttons got no further call.
    EXPECT_EQ(engine::FindObjectsOfType<PotionMarker>().size(), 2u);
}

}  // namespace
