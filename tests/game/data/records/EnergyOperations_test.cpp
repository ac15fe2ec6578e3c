// Energy and the full-energy reminder.

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "engine/io/Clock.h"
#include "game/data/records/NotificationService.h"
#include "tests/game/data/records/RecordsFixture.h"

namespace {

using engine::Clock;
using engine::DateTime;

// Records what the records ask of local notifications.
class RecordingNotifications : public NotificationService {
public:
    bool running = true;
    bool dontSend = false;
    bool failOnSend = false;
    std::vector<std::string> calls;
    std::vector<LocalNotification> sent;

    // The two switches are plain fields so that each case can set them; the expected calls show
    // what the record does with the answers.
    bool ManagerRunning() const override { return running; }
    bool DontSendNotifications() const override { return dontSend; }
    void CancelNotification(int id) override { calls.push_back("cancel " + std::to_string(id)); }
    void SendNotification(const LocalNotification& n) override {
        // Throws before anything is recorded, so a failed send leaves no trace in calls or sent.
        if (failOnSend) throw std::runtime_error("no channel");
        // Stored as a delay from the device clock, with a part of a minute cut off, so cases can
        // state a wait such as 90 min without spelling out a date.
        const auto minutes = static_cast<long long>((n.FireTime - Clock::DeviceNow()).TotalMinutes());
        calls.push_back("send " + std::to_string(n.Id) + " in " + std::to_string(minutes) + " min");
        sent.push_back(n);
    }
};

class EnergyTest : public RecordsTest {
protected:
    // The clock is fixed first, which makes every stamp and delay exact. The service is installed
    // as a pointer to a member of this fixture, so the destructor must take it out again before
    // that member goes.
    EnergyTest() {
        Clock::SetForTesting(kNow);
        NotificationService::Install(&notifications);
        DataStore::DataUser = std::make_shared<DataUser>();
    }
    ~EnergyTest() override {
        NotificationService::Install(nullptr);
        Clock::ResetForTesting();
    }

    DataUser& user() { return *DataStore::DataUser; }
    static inline const DateTime kNow = DateTime(2024, 7, 3, 14, 5, 9, engine::DateTimeKind::Utc);
    // Lies before kNow, so an untouched timer can be told from one stamped with the current time.
    const DateTime kEarlier = DateTime(2024, 7, 1, 0, 0, 0);
    RecordingNotifications notifications;
};

TEST_F(EnergyTest, EnergyChangesStampTheTimerAndKeepTheReminderInStep) {
    enum class Op { Add, Use };
    struct Case {
        const char* what;
        int energy;
        Op op;
        int value;
        bool running, dontSend;
        int expectedEnergy;
        bool stamped;
        std::vector<std::string> calls;
    };
    // Full is 15 points and each missing point adds 6 minutes: 7 points give (15 - 7) * 6 = 48.
    // Adding stamps the timer even for a gift of 0; spending stamps it only on the step from 15 to
    // 14, since otherwise the refill is already running or, at 20, not yet needed. Below full, a
    // switched-off or absent manager gets no call at all, but at full or above the cancel still
    // goes out. The last case would reach 2147484600 and is held at the largest int.
    const Case cases[] = {
        {"spend below zero", 2, Op::Add, -3, true, false, 0, true, {"cancel 104", "send 104 in 90 min"}},
        {"gift above full", 14, Op::Add, 5, true, false, 19, true, {"cancel 104"}},
        {"gift of nothing", 7, Op::Add, 0, true, false, 7, true, {"cancel 104", "send 104 in 48 min"}},
        {"first point from full", 15, Op::Use, 0, true, false, 14, true, {"cancel 104", "send 104 in 6 min"}},
        {"a point below full", 10, Op::Use, 0, true, false, 9, false, {"cancel 104", "send 104 in 36 min"}},
        {"nothing left", 0, Op::Use, 0, true, false, 0, false, {"cancel 104", "send 104 in 90 min"}},
        {"above full", 20, Op::Use, 0, true, false, 19, false, {"cancel 104"}},
        {"switched off", 10, Op::Use, 0, true, true, 9, false, {}},
        {"switched off, full", 14, Op::Add, 1, true, true, 15, true, {"cancel 104"}},
        {"no manager", 10, Op::Use, 0, false, false, 9, false, {}},
        {"no manager, full", 14, Op::Add, 3, false, false, 17, true, {"cancel 104"}},
        {"no overflow", 2147483600, Op::Add, 1000, true, false, 2147483647, true, {"cancel 104"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        user().Energy = c.energy;
        user().EnergyTimer = kEarlier;
        notifications.running = c.running;
        notifications.dontSend = c.dontSend;
        notifications.calls.clear();
        if (c.op == Op::Add) user().AddEnergyPoints(c.value);
        else user().UseEnergyPoint();
        EXPECT_EQ(user().Energy, c.expectedEnergy);
        // Clock::Now() can be read after the call because the clock stands still during the test.
        EXPECT_EQ(user().EnergyTimer, c.stamped ? Clock::Now() : kEarlier);
        EXPECT_EQ(notifications.calls, c.calls);
    }
    // Only calls is cleared between cases, so sent still holds all reminders; the last one comes
    // from the case with nothing left.
    ASSERT_FALSE(notifications.sent.empty());
    const LocalNotification& n = notifications.sent.back();
    EXPECT_EQ(n.Id, 104);
    EXPECT_EQ(n.Channel, "ReminderChannel");
    EXPECT_EQ(n.SmallIcon, "meat_small");
    EXPECT_EQ(n.LargeIcon, "meat_large");
    // No translation service in this scene: the keys stand for the words.
    EXPECT_EQ(n.Title, "ReminderNotification2Title");
    EXPECT_EQ(n.Text, "ReminderNotification2Body");
}

// Taking one from the smallest int would overflow, so the floor at zero has to hold without that
// subtraction going wrong.
TEST_F(EnergyTest, ARecordDamagedFarBelowZeroStopsAtZero) {
    user().Energy = std::numeric_limits<int>::min();
    user().UseEnergyPoint();
    EXPECT_EQ(user().Energy, 0);
}

// The spend happens on a record that is not installed. The reminder is worked out from the
// installed one, which is full at 15, so there is only a cancel; counted from the other record's 2
// points it would also send one in 78 minutes.
TEST_F(EnergyTest, TheReminderFollowsTheInstalledRecord) {
    user().Energy = 15;
    DataUser other;
    other.Energy = 3;
    other.UseEnergyPoint();
    EXPECT_EQ(other.Energy, 2);
    EXPECT_EQ(notifications.calls, std::vector<std::string>{"cancel 104"});
}

// The exception from the send ends inside the energy change and becomes an error in the log. The
// point is already spent by then, and the caller can go on to save it.
TEST_F(EnergyTest, AReminderThatCannotBeScheduledNeverStopsTheCallersSave) {
    notifications.failOnSend = true;
    user().Energy = 5;
    EXPECT_NO_THROW(user().UseEnergyPoint());
    EXPECT_EQ(user().Energy, 4);
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "Full-energy reminder not scheduled: no channel"));
    ASSERT_TRUE(DataStore::Save());
    // Clearing memory first makes sure the 4 below comes from the file.
    DataStore::Clear();
    DataStore::LoadData();
    ASSERT_TRUE(DataStore::DataUser);
    EXPECT_EQ(DataStore::DataUser->Energy, 4);
}

}  // namespace
