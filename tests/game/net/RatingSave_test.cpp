// The match server's rating saves queued to the ranking store's worker: stored in the order
// queued, answered on the main thread in a later frame, a failure handed back, and the queue
// drained when the store goes.
#include "game/net/player/RatingSave.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/TestWorld.h"
#include "engine/docdb/Store.h"
#include "game/data/accounts/ManageUserDataOnBd.h"
#include "game/net/PlayerController.h"
#include "tests/engine/docdb/TempFolder.h"

namespace {

// Queues rating saves on the ranking store and checks what the worker stored against what it
// reported. A save has two halves: a job that runs RatingSave::Save on the worker and fills an
// Outcome, and an answer that sets a flag on the main thread while frames run. Tests therefore
// queue, run frames until the flag is set, and then read the Outcome. The last test destroys the
// store instead and reads the results without any answer.
class RatingSaves : public ::testing::Test {
protected:
    void SetUp() override {
        ranking = &world.Spawn<ManageUserDataOnBd>();
        ranking->Endpoint = folder.Path();
        world.Frame();
        ASSERT_EQ(ManageUserDataOnBd::Instance, ranking);
    }
    // Named after its rating, so accounts with different ratings in a test get different names.
    std::string Account(std::uint16_t honor) {
        auto added = ranking->AddNewUser(engine::String("P" + std::to_string(honor)), -1);
        EXPECT_TRUE(added.Ok());
        EXPECT_TRUE(ranking->UpdateHonorPointsById(added->Id.ToHex(), honor).Ok());
        return added->Id.ToHex();
    }
    // Frames until `until` holds, for at most a few seconds of real time (the worker's disk).
    bool FramesUntil(const std::function<bool()>& until) { return world.FramesUntil(until, 10); }
    // The id is copied into the job, but out and done are held by reference: both must live until
    // the answer has run or the store has been destroyed. The main thread's id is captured while
    // queuing, for the answer to compare with its own.
    void QueueSave(const std::string& id, bool won, std::uint16_t enemy, RatingSave::Outcome& out, bool& done) {
        ranking->Queue([&out, id, won, enemy](ManageUserDataOnBd& w) { RatingSave::Save(w, id, won, enemy, 3, out); },
                       [&done, main = std::this_thread::get_id()] {
                           EXPECT_EQ(std::this_thread::get_id(), main);
                           done = true;
                       });
    }

    engine::docdb::test::TempFolder folder;
    engine::test::World world;
    ManageUserDataOnBd* ranking = nullptr;
};

TEST_F(RatingSaves, TwoSavesOfOneAccountAreStoredInOrderAndAnsweredOnTheMainThreadLater) {
    const std::string id = Account(1000);
    Account(1200);
    RatingSave::Outcome first, second;
    bool firstDone = false, secondDone = false;
    QueueSave(id, true, 1000, first, firstDone);  // 1000 beats 1000: 1016
    QueueSave(id, false, 1600, second, secondDone);
    // Neither answer comes while queuing.
    EXPECT_FALSE(firstDone || secondDone);
    // Waits for the second answer alone; finding the first flag set as well shows that answers
    // keep the queue's order.
    ASSERT_TRUE(FramesUntil([&] { return secondDone; }));
    EXPECT_TRUE(firstDone);
    // Rating is tested twice: the outer check says the job filled it in, the inner one that the
    // write succeeded.
    ASSERT_TRUE(first.Rating && *first.Rating);
    ASSERT_TRUE(second.Rating && *second.Rating);
    EXPECT_EQ(**first.Rating, 1016);
    // The loss is reckoned from the first save's rating, not from the 1000 held before it.
    EXPECT_EQ(**second.Rating, PlayerController::RatingAfter(false, 1016, 1600));
    EXPECT_EQ(*ranking->GetHonorPointById(id), **second.Rating);
    ASSERT_TRUE(second.Page && *second.Page);
    // The account rated 1200 is ahead, so the saved one has rank 1 and stands second of two on the
    // page.
    EXPECT_EQ((*second.Page)->Rank, 1);
    ASSERT_EQ((*second.Page)->Best.size(), 2u);
    EXPECT_EQ((*second.Page)->Best[1].Id.ToHex(), id);
    EXPECT_EQ(ranking->Queued(), 0u);
}

// The id is well formed, but no account was created in this folder. Rating is then present and
// holds an error, while Page stays empty.
TEST_F(RatingSaves, AFailedWriteComesBackAsAnErrorWithNoPage) {
    RatingSave::Outcome out;
    bool done = false;
    QueueSave("0123456789abcdef01234567", true, 1000, out, done);
    ASSERT_TRUE(FramesUntil([&] { return done; }));
    ASSERT_TRUE(out.Rating);
    EXPECT_FALSE(*out.Rating);
    EXPECT_FALSE(out.Page);
}

TEST_F(RatingSaves, TheQueueDrainsWhenTheStoreGoesAndItsAnswersAreDropped) {
    std::vector<std::string> ids;
    for (int i = 0; i < 20; ++i) ids.push_back(Account(static_cast<std::uint16_t>(1100 + i)));
    // Sized before queuing, because the jobs keep references to the elements and the vector must
    // not reallocate.
    std::vector<RatingSave::Outcome> outs(ids.size());
    bool answered = false;
    for (std::size_t i = 0; i < ids.size(); ++i) QueueSave(ids[i], true, 1100, outs[i], answered);
    engine::Destroy(ranking);
    world.Frame();
    EXPECT_EQ(ManageUserDataOnBd::Instance, nullptr);
    EXPECT_FALSE(answered);
    EXPECT_FALSE(world.Logged("rating saves may be lost"));

    ManageUserDataOnBd reopened;
    ASSERT_TRUE(reopened.Open(folder.Path()).Ok());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        ASSERT_TRUE(outs[i].Rating && *outs[i].Rating);
        // A win must raise the rating, also for the last account, which at 1119 beats a weaker
        // 1100.
        EXPECT_GT(static_cast<std::size_t>(**outs[i].Rating), 1100 + i);
        EXPECT_EQ(*reopened.GetHonorPointById(ids[i]), **outs[i].Rating);
    }
}

}  // namespace
