#pragma once
// A dedicated server with two connected clients, a and b, each with its player object, over
// the in-memory transport.

#include <gtest/gtest.h>

#include "tests/engine/net/NetKit.h"

namespace nettest {

class ServerAndTwoClients : public ::testing::Test {
protected:
    ServerAndTwoClients() : a(Started().AddClient()), b(s.AddClient()) {}
    void SetUp() override { ASSERT_TRUE(s.AllReady()); }

    Session s;
    engine::NetworkManager& a;
    engine::NetworkManager& b;

private:
    Session& Started() {
        s.StartServer();
        return s;
    }
};

inline std::uint32_t NetIdOf(const engine::GameObject& g) {
    return g.GetComponent<engine::NetworkIdentity>()->NetId();
}

}  // namespace nettest
