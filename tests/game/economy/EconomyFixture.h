/*
 * Gives economy tests a known start: the clock stands at a fixed UTC time, the player record is
 * new and the counting header is installed as the live one. Time moves only when a test advances
 * or sets the clock, and the notification platform reads that same clock, so fire times can be
 * compared exactly. The destructor undoes the installation and resets the clock and the
 * notifications, so nothing leaks into the next test.
 */
#pragma once
// A fresh player record in a fresh data folder, stopped clocks, a recorded notification platform
// and a currency header that counts its refreshes.

#include <chrono>
#include <memory>

#include "engine/core/Component.h"
#include "engine/io/Clock.h"
#include "engine/os/Notifications.h"
#include "game/data/records/DataStore.h"
#include "game/net/screens/LobbyBoards.h"
#include "tests/game/data/records/RecordsFixture.h"

class CountingHeader : public engine::Component, public EconomyHeader {
public:
    int refreshes = 0;
    void UpdateEconomy() override { ++refreshes; }
};

class EconomyTest : public RecordsTest {
protected:
    EconomyTest() {
        engine::Clock::SetForTesting(kNow);
        engine::os::Notifications::Reset();
        engine::os::Notifications::SetPresenter(nullptr);
        engine::os::Notifications::SetClock([] { return PlatformNow(); });
        DataStore::DataUser = std::make_shared<DataUser>();
        user().AchievementsUnlocked = {9999};
        EconomyHeader::Install(header);
    }
    ~EconomyTest() override {
        EconomyHeader::Uninstall(header);
        engine::os::Notifications::Reset();
        engine::Clock::ResetForTesting();
    }

    static engine::os::WallClock::time_point PlatformNow() {
        using namespace std::chrono;
        // Engine ticks are ten-millionths of a second; the subtraction moves their count to the
        // wall clock's epoch.
        const auto ticks = engine::Clock::DeviceUtcNow().Ticks() - 621'355'968'000'000'000;
        return engine::os::WallClock::time_point(
            duration_cast<engine::os::WallClock::duration>(duration<std::int64_t, std::ratio<1, 10'000'000>>(ticks)));
    }
    // Minutes from the platform's now to a scheduled notification.
    static long long MinutesAhead(const engine::os::LocalNotification& n) {
        return std::chrono::duration_cast<std::chrono::minutes>(n.FireTime - PlatformNow()).count();
    }

    DataUser& user() { return *DataStore::DataUser; }
    // The player record as the next start would load it.
    DataUser Reloaded() {
        // Loading replaces the live record, so it is kept here and put back before returning. If
        // loading leaves no record, a default one is returned.
        auto live = DataStore::DataUser;
        DataStore::LoadData();
        DataUser stored = DataStore::DataUser ? *DataStore::DataUser : DataUser{};
        DataStore::DataUser = live;
        return stored;
    }
    static void Advance(engine::TimeSpan t) { engine::Clock::AdvanceForTesting(t); }

    static inline const engine::DateTime kNow = engine::DateTime(2025, 3, 10, 12, 0, 0, engine::DateTimeKind::Utc);
    CountingHeader header;
};
