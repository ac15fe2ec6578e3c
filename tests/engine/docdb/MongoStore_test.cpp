// The MongoDB backend without a server: everything it can show before one answers.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "engine/docdb/Store.h"

namespace engine::docdb {
namespace {

// Port 1 on the loopback refuses connections at once.
const char* kUnreachable = "mongodb://127.0.0.1:1/?serverSelectionTimeoutMS=300&connectTimeoutMS=300";

using Call = std::function<Error(Collection&)>;

std::vector<std::pair<const char*, Call>> EveryCall() {
    Document doc;
    doc.AppendString("Nick", "Kaz");
    return {
        {"FindOne", [](Collection& c) { return c.FindOne(Filter().Eq("Nick", "Kaz")).Err(); }},
        {"Find", [](Collection& c) { return c.Find(Filter::All(), {{{"HonorPoints"}}, 0, 20}).Err(); }},
        {"Count", [](Collection& c) { return c.Count(Filter().Gt("HonorPoints", 1000)).Err(); }},
        {"InsertOne", [doc](Collection& c) { return c.InsertOne(doc).Err(); }},
        {"InsertMany", [doc](Collection& c) { return c.InsertMany({doc, doc}).Err(); }},
        {"FindOneAndReplace", [doc](Collection& c) { return c.FindOneAndReplace(Filter().Eq("Nick", "Kaz"), doc).Err(); }},
        {"ReplaceOne", [doc](Collection& c) { return c.ReplaceOne(Filter().Eq("Nick", "Kaz"), doc).Err(); }},
        {"FindOne of some elements", [](Collection& c) { return c.FindOne(Filter().Eq("Nick", "Kaz"), {"Nick"}).Err(); }},
        {"DeleteOne", [](Collection& c) { return c.DeleteOne(Filter().Eq("Nick", "Kaz")).Err(); }},
    };
}

TEST(MongoStore, AnUnreachableServerIsAPromptErrorForEveryCall) {
    auto store = OpenStore(kUnreachable, "Qzv");
    ASSERT_TRUE(store.Ok()) << "opening contacts no server";
    auto c = (*store)->GetCollection("QzvUsers", {{{{"HonorPoints"}, true}}});
    ASSERT_TRUE(c.Ok());
    for (const auto& [name, call] : EveryCall()) {
        auto start = std::chrono::steady_clock::now();
        Error e = call(**c);
        auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(e.Code, ErrorCode::Unavailable) << name << ": " << e.ToString();
        EXPECT_LT(took, std::chrono::seconds(3)) << name;
    }
}

TEST(MongoStore, AClosedStoreAndBadArgumentsFailBeforeAnyServerIsAsked) {
    auto store = OpenStore(kUnreachable, "Qzv");
    ASSERT_TRUE(store.Ok());
    auto c = (*store)->GetCollection("QzvUsers").Value();
    EXPECT_EQ(c->Find(Filter().Eq("a..b", 1)).Err().Code, ErrorCode::InvalidArgument);
    EXPECT_EQ(c->FindOne(Filter::All(), {"a.b"}).Err().Code, ErrorCode::InvalidArgument);
    Document textKey;
    textKey.AppendString("_id", "x");
    EXPECT_EQ(c->InsertOne(textKey).Err().Code, ErrorCode::InvalidArgument);

    (*store)->Close();
    for (const auto& [name, call] : EveryCall()) EXPECT_EQ(call(*c).Code, ErrorCode::Closed) << name;
    EXPECT_EQ((*store)->GetCollection("QzvUsers").Err().Code, ErrorCode::Closed);
}

TEST(MongoStore, ABadUriIsRefusedWithoutRepeatingIt) {
    for (const char* uri : {"mongodb://kaz:hunter2@/Qzv", "mongodb://kaz:hunter2@host:notaport/",
                            "mongodb://kaz:hunter2@host/?serverSelectionTimeoutMS=soon"}) {
        auto r = OpenStore(uri, "Qzv");
        ASSERT_FALSE(r.Ok()) << uri;
        EXPECT_EQ(r.Err().Code, ErrorCode::InvalidArgument) << uri;
        EXPECT_EQ(r.Err().Message.find("hunter2"), std::string::npos) << r.Err().Message;
    }
}

TEST(OpenStore, ChoosesTheBackendByTheLocation) {
    EXPECT_TRUE(IsMongoUri("mongodb://127.0.0.1:27017"));
    EXPECT_TRUE(IsMongoUri("mongodb+srv://cluster.example.org"));
    EXPECT_FALSE(IsMongoUri("/var/lib/cindervault"));
    EXPECT_FALSE(IsMongoUri("mongodb"));
    EXPECT_EQ(OpenStore("", "Qzv").Err().Code, ErrorCode::InvalidArgument);
}

}  // namespace
}  // namespace engine::docdb
