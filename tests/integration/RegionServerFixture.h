#pragma once
// The built game as a region match server with its ranking store, and three devices (Ann, Bob
// and Cat) each a process of its own, forked before the test's process makes an engine. `D` is
// the test's side of a device: made from the server's port, with Started(), Send() and Log().

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "game/data/accounts/ManageUserDataOnBd.h"
#include "tests/engine/io/TempDir.h"
#include "tests/integration/GameProcess.h"

namespace processtest {

template <class D>
class RegionServerWithDevices : public ::testing::Test {
protected:
    void SetUp() override {
        port = FreeUdpPort();
        ASSERT_NE(port, 0);
        server = std::make_unique<GameProcess>(serverFolder.Path() + "/server.log");
        ASSERT_TRUE(server->Launch(CV_CINDERVAULT_EXE, {"--server", "--data-dir", serverFolder.Path(),
                                                        "--match-server-port", std::to_string(port)}));
        for (auto* d : {&ann, &bob, &cat}) {
            *d = std::make_unique<D>(port);
            ASSERT_TRUE((*d)->Started());
        }
        ASSERT_TRUE(server->WaitForText("The match server listens on port " + std::to_string(port) +
                                        " with its ranking store open"))
            << server->Output();
        ASSERT_TRUE(ranking.Open(serverFolder.Path()).Ok());
    }
    // An account planted in the server's ranking store; its id.
    std::string Account(const char* nick, std::uint16_t honor) {
        auto added = ranking.AddNewUser(engine::String(nick), -1);
        EXPECT_TRUE(added.Ok());
        const std::string id = added.Ok() ? added->Id.ToHex() : std::string();
        EXPECT_TRUE(ranking.UpdateHonorPointsById(id, honor).Ok());
        return id;
    }
    std::string Logs() {
        return server->Output() + "\n-- Ann\n" + ann->Log() + "-- Bob\n" + bob->Log() + "-- Cat\n" + cat->Log();
    }

    engine::test::TempDir serverFolder;
    std::uint16_t port = 0;
    std::unique_ptr<GameProcess> server;
    std::unique_ptr<D> ann, bob, cat;
    ManageUserDataOnBd ranking;
};

}  // namespace processtest
