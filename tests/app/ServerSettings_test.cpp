/*
 * Checks that a valid MaxConnections setting becomes the network manager's default limit, and that
 * a bad one is refused with an error naming it.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/Launch.h"
#include "engine/io/Settings.h"
#include "engine/net/NetworkManager.h"

namespace {

TEST(ServerSettings, TheConnectionLimitIsASettingOfAtMostFourThousand) {
    const int before = engine::NetworkManager::DefaultMaxConnections();
    struct Case {
        const char* value;  // null: the default
        bool ok;
        int limit;
    };
    const Case cases[] = {{nullptr, true, 4000}, {"2000", true, 2000}, {"1", true, 1},
                          {"4001", false, 0},    {"0", false, 0},      {"many", false, 0}};
    for (const auto& c : cases) {
        engine::Settings::ResetForTesting();
        DeclareServerGuardSettings();
        if (c.value) engine::Settings::Set("MaxConnections", c.value);
        // Seven is none of the expected limits, so a good case passes only if
        // ApplyServerGuardSettings has written the value.
        engine::NetworkManager::DefaultMaxConnections() = 7;
        std::string error;
        EXPECT_EQ(ApplyServerGuardSettings(error), c.ok) << (c.value ? c.value : "default");
        if (c.ok) EXPECT_EQ(engine::NetworkManager::DefaultMaxConnections(), c.limit);
        else EXPECT_NE(error.find("MaxConnections"), std::string::npos) << error;
    }
    // The limit is shared by the whole process, so later tests need it back.
    engine::NetworkManager::DefaultMaxConnections() = before;
    engine::Settings::ResetForTesting();
}

}  // namespace
