/*
 * Moves networked objects and players between interest groups on a server with two clients, and
 * checks which client holds a copy of which object. Groups are set on the server side, the session
 * is pumped for a few frames so that the changes arrive, and the copies are then looked up on a
 * and b by net id. Both players start without a group and see each other, so a test that relies on
 * separation assigns the groups first.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/engine/net/Fixtures.h"

namespace {

class InterestGroups : public nettest::ServerAndTwoClients {};

using nettest::GroupOf;
using nettest::Probe;
using nettest::Session;

TEST_F(InterestGroups, ObjectsAppearAndDisappearAsGroupsChange) {
    engine::NetworkIdentity& pa = *s.ServerPlayerOf(a)->Identity();
    engine::NetworkIdentity& pb = *s.ServerPlayerOf(b)->Identity();
    const engine::Guid g1 = GroupOf(1), g2 = GroupOf(2);
    pa.SetGroup(g1);
    pb.SetGroup(g2);
    engine::GameObject* cube = &s.SpawnOnServer("NetCube", g1);
    engine::NetworkIdentity& c = *cube->GetComponent<engine::NetworkIdentity>();
    const std::uint32_t id = c.NetId();

    struct Step {
        const char* what;
        std::function<void()> act;
        bool onA, onB;
        bool stoppedOnA;  // the copy on a was stopped by this step
    };
    // The steps build on each other, starting with a's player and the cube in g1 and b's player in
    // g2. Without a group the cube is seen by both, so b's move to g1 changes nothing; when the
    // cube then joins g1, a is still in g2 and loses it.
    const Step steps[] = {
        {"spawned in a's group", [] {}, true, false, false},
        {"moved to b's group", [&] { c.SetGroup(g2); }, false, true, true},
        {"a's player joins b's group", [&] { pa.SetGroup(g2); }, true, true, false},
        {"the object leaves every group", [&] { c.SetGroup({}); }, true, true, false},
        {"b's player moves away; the object stays seen by all", [&] { pb.SetGroup(g1); }, true, true, false},
        {"the object joins b's new group", [&] { c.SetGroup(g1); }, false, true, true},
        {"network destroy", [&] { engine::NetworkServer::Destroy(*cube); }, false, false, false},
    };
    for (const auto& step : steps) {
        // The list is static and keeps growing across steps, so it is emptied to hold only the
        // stops of this step.
        Probe::clientStops.clear();
        step.act();
        s.Pump(3);
        EXPECT_EQ(s.On(a, id) != nullptr, step.onA) << step.what;
        EXPECT_EQ(s.On(b, id) != nullptr, step.onB) << step.what;
        bool stopped = std::count(Probe::clientStops.begin(), Probe::clientStops.end(), id) > 0;
        if (step.stoppedOnA) {
            EXPECT_TRUE(stopped) << step.what;
        }
    }
    EXPECT_EQ(s.server->Server()->Find(id), nullptr);
}

TEST_F(InterestGroups, PlayersSeeEachOtherOnlyInTheSameGroupAndAlwaysTheirOwnObjects) {
    Probe& pa = *s.ServerPlayerOf(a);
    Probe& pb = *s.ServerPlayerOf(b);
    s.Pump(2);
    EXPECT_NE(s.On(a, pb.NetId()), nullptr);  // neither has a group yet
    pa.gameObject().GetComponent<engine::NetworkMatch>()->SetMatchId(GroupOf(1));  // the interest-group component
    pb.Identity()->SetGroup(GroupOf(2));
    EXPECT_EQ(pa.Identity()->Group(), GroupOf(1));
    // Lies in b's group but is owned by a's connection: b sees it through the group, a through
    // ownership alone.
    auto& owned = s.SpawnOnServer("NetCube", GroupOf(2), pa.ConnectionToClient());
    s.Pump(3);
    EXPECT_EQ(s.On(a, pb.NetId()), nullptr);
    EXPECT_EQ(s.On(b, pa.NetId()), nullptr);
    EXPECT_NE(s.On(a, pa.NetId()), nullptr);
    const std::uint32_t ownedId = owned.GetComponent<engine::NetworkIdentity>()->NetId();
    ASSERT_NE(s.On(a, ownedId), nullptr);  // its owner, though in another group
    EXPECT_TRUE(s.On(a, ownedId)->HasAuthority());
    EXPECT_NE(s.On(b, ownedId), nullptr);
}

TEST_F(InterestGroups, StateAndClientCallsGoOnlyToObservers) {
    s.ServerPlayerOf(a)->Identity()->SetGroup(GroupOf(1));
    s.ServerPlayerOf(b)->Identity()->SetGroup(GroupOf(2));
    auto& g = s.SpawnOnServer("NetCube", GroupOf(1));
    Probe& p = *g.GetComponent<Probe>();
    s.Pump(3);
    // Taken once the spawn and the group changes have settled, so an equal count later means that
    // b was sent nothing at all in those frames.
    const std::uint64_t bBefore = b.Client()->Transport()->BytesReceived();
    p.Score = 12;
    p.RpcPing(3);
    s.Pump(4);
    EXPECT_EQ(s.On(a, p.NetId())->Score.Get(), 12);
    EXPECT_EQ(s.On(a, p.NetId())->pings, std::vector<int>{3});
    EXPECT_EQ(b.Client()->Transport()->BytesReceived(), bBefore);
}

TEST_F(InterestGroups, ServerOnlyObjectsAreNeverSent) {
    // Instantiated by hand so that ServerOnly is set before Spawn. The object still gets a net id
    // and its server start runs, but no copy reaches a.
    engine::GameObject* g = engine::Templates::Instantiate("NetCube");
    g->GetComponent<engine::NetworkIdentity>()->ServerOnly = true;
    ASSERT_TRUE(s.server->Server()->Spawn(*g));
    const std::uint32_t id = g->GetComponent<engine::NetworkIdentity>()->NetId();
    s.Pump(4);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(g->GetComponent<Probe>()->startServer, 1);
    EXPECT_EQ(s.On(a, id), nullptr);
}

}  // namespace
