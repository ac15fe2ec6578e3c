/*
 * Forwards each call to a wrapped store, putting a countdown in front of the writes of its
 * collections. FailAfter makes the wrapping function, FailingStore owns the real store and the
 * counter, and each collection it hands out is wrapped in a FailingCollection that shares that
 * counter. A write therefore uses up the same allowance whichever collection it goes to. Reads,
 * write group calls and Close pass straight through and neither spend the allowance nor fail
 * because of it.
 */
#pragma once
// A store around a real one whose writes fail once `writesLeft` of them have been made, as a
// store that goes away in the middle of a tool's run.

#include <memory>
#include <string>

#include "engine/docdb/Store.h"

namespace toolstest {

class FailingCollection : public engine::docdb::Collection {
public:
    FailingCollection(std::shared_ptr<engine::docdb::Collection> inner, std::shared_ptr<int> writesLeft)
        : inner_(std::move(inner)), left_(std::move(writesLeft)) {}
    const std::string& Name() const override { return inner_->Name(); }
    engine::docdb::Result<std::optional<engine::docdb::Document>> FindOne(const engine::docdb::Filter& f,
                                                                          const engine::docdb::Fields& fields) override {
        return inner_->FindOne(f, fields);
    }
    engine::docdb::Result<std::vector<engine::docdb::Document>> Find(const engine::docdb::Filter& f,
                                                                     const engine::docdb::FindOptions& o,
                                                                     const engine::docdb::Fields& fields) override {
        return inner_->Find(f, o, fields);
    }
    engine::docdb::Result<std::int64_t> Count(const engine::docdb::Filter& f) override { return inner_->Count(f); }
    engine::docdb::Result<engine::docdb::ObjectId> InsertOne(const engine::docdb::Document& d) override {
        if (Spent()) return Gone();
        return inner_->InsertOne(d);
    }
    engine::docdb::Result<std::vector<engine::docdb::ObjectId>> InsertMany(
        const std::vector<engine::docdb::Document>& d) override {
        // A batch spends one write however many documents it holds, and a refused batch never
        // reaches the real collection, so none of it is stored.
        if (Spent()) return Gone();
        return inner_->InsertMany(d);
    }
    engine::docdb::Result<std::optional<engine::docdb::Document>> FindOneAndReplace(
        const engine::docdb::Filter& f, const engine::docdb::Document& d) override {
        if (Spent()) return Gone();
        return inner_->FindOneAndReplace(f, d);
    }
    engine::docdb::Result<bool> ReplaceOne(const engine::docdb::Filter& f, const engine::docdb::Document& d) override {
        if (Spent()) return Gone();
        return inner_->ReplaceOne(f, d);
    }
    engine::docdb::Result<bool> DeleteOne(const engine::docdb::Filter& f) override {
        if (Spent()) return Gone();
        return inner_->DeleteOne(f);
    }

private:
    // Tests the old value and then lowers it. With a start of 2 the first two calls see 2 and 1
    // and go through, the third sees 0 and is refused, and later ones see negative numbers. A
    // start of 0 refuses the first write. Call it once per write, since asking already spends one.
    bool Spent() { return (*left_)-- <= 0; }
    static engine::docdb::Error Gone() {
        return engine::docdb::MakeError(engine::docdb::ErrorCode::Unavailable, "the test store went away");
    }
    std::shared_ptr<engine::docdb::Collection> inner_;
    // Shared with the FailingStore and its other collections, so it must stay a pointer to one int
    // and not become a count per collection.
    std::shared_ptr<int> left_;
};

class FailingStore : public engine::docdb::Store {
public:
    FailingStore(std::unique_ptr<engine::docdb::Store> inner, int writesLeft)
        : inner_(std::move(inner)), left_(std::make_shared<int>(writesLeft)) {}
    const std::string& DatabaseName() const override { return inner_->DatabaseName(); }
    engine::docdb::Result<std::shared_ptr<engine::docdb::Collection>> GetCollection(
        std::string_view name, const engine::docdb::CollectionOptions& options) override {
        auto c = inner_->GetCollection(name, options);
        // An error from the real store is handed on as it is, so a failed lookup is not mistaken
        // for the simulated outage.
        if (!c) return c.Err();
        return std::shared_ptr<engine::docdb::Collection>(std::make_shared<FailingCollection>(*c, left_));
    }
    engine::docdb::Result<void> BeginWriteGroup() override { return inner_->BeginWriteGroup(); }
    engine::docdb::Result<void> CommitWriteGroup() override { return inner_->CommitWriteGroup(); }
    bool WriteGroupOpen() const override { return inner_->WriteGroupOpen(); }
    void Close() override { inner_->Close(); }

private:
    std::unique_ptr<engine::docdb::Store> inner_;
    std::shared_ptr<int> left_;
};

// For DbTarget::Wrap: the opened store, failing after `writes` writes.
inline auto FailAfter(int writes) {
    // The count is captured by value and FailingStore allocates its own counter, so each store
    // passed through the returned function starts with the full allowance.
    return [writes](std::unique_ptr<engine::docdb::Store> s) -> std::unique_ptr<engine::docdb::Store> {
        return std::make_unique<FailingStore>(std::move(s), writes);
    };
}

}  // namespace toolstest
