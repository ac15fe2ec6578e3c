#pragma once
// A ranking store on a fresh database: the embedded store in a temporary folder, or a MongoDB
// server when the test parameter is "mongodb" and CINDERVAULT_TEST_MONGODB_URI names one (the
// database is dropped afterwards).

#include <gtest/gtest.h>
#include <mongoc/mongoc.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/TestWorld.h"
#include "engine/docdb/Store.h"
#include "engine/io/Clock.h"
#include "game/data/accounts/ManageUserDataOnBd.h"
#include "tests/engine/docdb/TempFolder.h"

namespace ranking_test {

inline const char* MongoUri() {
    const char* uri = std::getenv("CINDERVAULT_TEST_MONGODB_URI");
    return uri && *uri ? uri : nullptr;
}

class StoreFixture : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        engine::Clock::SetForTesting(engine::DateTime(2024, 7, 3, 14, 5, 9, engine::DateTimeKind::Utc));
        if (GetParam() == "mongodb" && !MongoUri())
            GTEST_SKIP() << "CINDERVAULT_TEST_MONGODB_URI is not set: the MongoDB cases are skipped";
        location_ = GetParam() == "mongodb" ? std::string(MongoUri()) : folder_.Path();
        Fresh();
    }

    void TearDown() override {
        engine::Clock::ResetForTesting();
        users_.reset();
        store_.reset();
        if (GetParam() != "mongodb" || !MongoUri()) return;
        if (mongoc_client_t* c = mongoc_client_new(location_.c_str())) {
            for (const auto& name : databases_) {
                mongoc_database_t* d = mongoc_client_get_database(c, name.c_str());
                mongoc_database_drop(d, nullptr);
                mongoc_database_destroy(d);
            }
            mongoc_client_destroy(c);
        }
    }

    // A new empty database of the same server (named `name` in the embedded store), dropped
    // afterwards on a MongoDB server.
    std::shared_ptr<engine::docdb::Store> OpenDatabase(const std::string& name) {
        std::string actual =
            GetParam() == "mongodb" ? "cvtest_" + engine::docdb::ObjectId::New().ToHex().substr(0, 12) : name;
        databases_.push_back(actual);
        auto store = engine::docdb::OpenStore(location_, actual);
        EXPECT_TRUE(store.Ok()) << store.Err().ToString();
        return store.Ok() ? std::shared_ptr<engine::docdb::Store>(std::move(store).Value()) : nullptr;
    }

    // A ranking store on a new empty database.
    void Fresh() {
        store_ = OpenDatabase(ManageUserDataOnBd::DatabaseName + std::to_string(databases_.size()));
        ASSERT_TRUE(store_);
        ranking_ = &world_.Spawn<ManageUserDataOnBd>();
        auto opened = ranking_->Open(store_);
        ASSERT_TRUE(opened.Ok()) << opened.Err().ToString();
        auto users = store_->GetCollection(ManageUserDataOnBd::CollectionName);
        ASSERT_TRUE(users.Ok()) << users.Err().ToString();
        users_ = *users;
    }

    engine::test::World world_;
    engine::docdb::test::TempFolder folder_;
    std::string location_;
    std::vector<std::string> databases_;
    std::shared_ptr<engine::docdb::Store> store_;
    std::shared_ptr<engine::docdb::Collection> users_;  // the same collection, read directly
    ManageUserDataOnBd* ranking_ = nullptr;
};

}  // namespace ranking_test
