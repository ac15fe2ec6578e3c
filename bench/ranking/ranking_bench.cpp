// Load driver for the match server's ranking store: a player's rank and a best-players page
// answered through the store's indexes, next to the way of reading every account and sorting
// it, and the server's whole rating save (the held rating read, the new one stored, the rank and
// the first page read back for the answer), with 10^4, 10^5 and 10^6 accounts on the embedded
// store, both as the store's own steps and as the match server runs them, queued to the store's
// worker with the answer taken on the main thread. Every answer of the slow way is checked against the indexed one, and every save against
// the store.
//
//     bench_ranking [--sizes 10000,100000,1000000] [--folder DIR]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/docdb/TypedCollection.h"
#include "game/data/accounts/ManageUserDataOnBd.h"
#include "game/net/player/RatingSave.h"

using engine::docdb::Filter;
using engine::docdb::ObjectId;
using Clock = std::chrono::steady_clock;

namespace {

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

struct Timing {
    double Mean = 0, P99 = 0;
};

Timing Summarise(std::vector<double> us) {
    Timing t;
    if (us.empty()) return t;
    std::sort(us.begin(), us.end());
    for (double u : us) t.Mean += u;
    t.Mean /= static_cast<double>(us.size());
    t.P99 = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    return t;
}

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "bench_ranking: %s\n", what.c_str());
    std::exit(1);
}

template <class T>
T Must(engine::docdb::Result<T> r, const char* what) {
    if (!r) Fail(std::string(what) + ": " + r.Err().ToString());
    return std::move(r).Value();
}

void Must(engine::docdb::Result<void> r, const char* what) {
    if (!r) Fail(std::string(what) + ": " + r.Err().ToString());
}

// A fifth of the accounts never played a ranked match; the others cluster around 1000, as Elo
// ratings do, so equal ratings are common.
int Rating(std::mt19937& rng) {
    if (rng() % 5 == 0) return 0;
    std::normal_distribution<double> elo(1000.0, 350.0);
    return std::clamp(static_cast<int>(elo(rng)), 0, 3000);
}

std::vector<UserData> ReadAndSort(engine::docdb::TypedCollection<UserData>& users, const Filter& filter) {
    auto all = Must(users.Find(filter), "read all");
    std::stable_sort(all.begin(), all.end(),
                     [](const UserData& a, const UserData& b) { return a.HonorPoints > b.HonorPoints; });
    return all;
}

struct Row {
    long Accounts;
    Timing RankIndexed, BestIndexed, AddIndexed, Save, SaveWrite, SaveAnswer;
    Timing QueuedMain, QueuedLatency, BurstMain, BurstLatency;
    std::vector<double> FrameUpdate;
    double RankReadAll = 0, BestReadAll = 0;
};

Row Measure(const std::string& folder, long accounts, std::mt19937& rng) {
    auto store = std::shared_ptr<engine::docdb::Store>(
        Must(engine::docdb::OpenStore(folder, ManageUserDataOnBd::DatabaseName), "open"));
    // Opened on the folder, as the server does, so that its rating saves go through its worker.
    ManageUserDataOnBd ranking;
    Must(ranking.Open(folder), "open the ranking");
    auto raw = Must(store->GetCollection(ManageUserDataOnBd::CollectionName), "collection");
    engine::docdb::TypedCollection<UserData> users(raw);

    std::vector<ObjectId> ids;
    ids.reserve(static_cast<std::size_t>(accounts));
    const long batch = 10'000;
    for (long start = 0; start < accounts; start += batch) {
        std::vector<engine::docdb::Document> docs;
        for (long i = start; i < std::min(accounts, start + batch); ++i) {
            UserData u;
            u.Id = ObjectId::New();
            u.OldId = -1;
            u.Nick = "player" + std::to_string(i);
            u.HonorPoints = Rating(rng);
            u.HigherHonorPoints = u.HonorPoints;
            ids.push_back(u.Id);
            docs.push_back(ManageUserDataOnBd::StoredForm(u, i));
        }
        Must(raw->InsertMany(docs), "insert");
    }

    Row row{accounts, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
    std::vector<std::string> sampled;
    std::vector<std::int64_t> positions;
    std::vector<double> us;
    for (int i = 0; i < 500; ++i) {
        std::string id = ids[rng() % ids.size()].ToHex();
        auto s = Clock::now();
        auto position = Must(ranking.GetPlayerPositionById(id), "rank");
        us.push_back(Micros(Clock::now() - s));
        if (!position) Fail("an account is missing");
        sampled.push_back(id);
        positions.push_back(*position);
    }
    row.RankIndexed = Summarise(us);

    // Pages of the board: mostly the first ones, as players browse them.
    std::vector<int> pages;
    std::vector<std::vector<UserData>> answers;
    us.clear();
    for (int i = 0; i < 500; ++i) {
        int page = static_cast<int>(rng() % 50) * ManageUserDataOnBd::PageRows;
        auto s = Clock::now();
        auto best = Must(ranking.GetBestPlayers(page), "best players");
        us.push_back(Micros(Clock::now() - s));
        pages.push_back(page);
        answers.push_back(std::move(best));
    }
    row.BestIndexed = Summarise(us);

    const int runs = accounts >= 1'000'000 ? 2 : accounts >= 100'000 ? 4 : 10;
    double total = 0;
    for (int run = 0; run < runs; ++run) {
        auto s = Clock::now();
        auto everyone = ReadAndSort(users, Filter::All());
        auto it = std::find_if(everyone.begin(), everyone.end(),
                               [&](const UserData& u) { return u.Id.ToHex() == sampled[static_cast<std::size_t>(run)]; });
        total += Micros(Clock::now() - s);
        if (it - everyone.begin() != positions[static_cast<std::size_t>(run)]) Fail("the two ranks differ");
    }
    row.RankReadAll = total / runs;

    total = 0;
    for (int run = 0; run < runs; ++run) {
        auto s = Clock::now();
        auto listed = ReadAndSort(users, Filter().Gte("HonorPoints", ManageUserDataOnBd::ListedFrom));
        std::size_t from = std::min(listed.size(), static_cast<std::size_t>(pages[static_cast<std::size_t>(run)]));
        std::vector<UserData> page(listed.begin() + static_cast<long>(from),
                                   listed.begin() + static_cast<long>(std::min(listed.size(), from + ManageUserDataOnBd::PageRows)));
        total += Micros(Clock::now() - s);
        if (page != answers[static_cast<std::size_t>(run)]) Fail("the two pages differ");
    }
    row.BestReadAll = total / runs;

    // Rating saves of ranked players, each against a random opponent. First the store's steps
    // themselves, as the worker runs them; then the server's way, through the store's queue: the
    // main thread's time per save (queuing it, and later taking the answer) and the time from the
    // match's end to the answer on the main thread, one save at a time and in a burst of 500.
    us.clear();
    std::vector<double> writes, answerTimes;
    for (int i = 0; i < 500; ++i) {
        const std::string id = ids[rng() % ids.size()].ToHex();
        const bool won = rng() % 2 == 0;
        const auto enemy = static_cast<std::uint16_t>(Rating(rng));
        auto s = Clock::now();
        const std::uint16_t rating = Must(RatingSave::StoreRating(ranking, id, won, enemy, 3), "rating save");
        auto written = Clock::now();
        auto answer = Must(RatingSave::RankAndFirstPage(ranking, id), "rating answer");
        us.push_back(Micros(Clock::now() - s));
        writes.push_back(Micros(written - s));
        answerTimes.push_back(Micros(Clock::now() - written));
        if (Must(ranking.GetHonorPointById(id), "stored rating") != rating) Fail("the saved rating is not stored");
        if (answer.Rank != Must(ranking.GetPlayerRankById(id), "rank")) Fail("the answer's rank is stale");
    }
    row.Save = Summarise(us);
    row.SaveWrite = Summarise(writes);
    row.SaveAnswer = Summarise(answerTimes);

    // The main loop's side: queue, then call the store's frame update until the answer came.
    struct Queued {
        std::string Id;
        RatingSave::Outcome Out;
        Clock::time_point Start, Answered;
        double MainUs = 0;
        bool Done = false;
    };
    auto queueSave = [&](Queued& q) {
        const bool won = rng() % 2 == 0;
        const auto enemy = static_cast<std::uint16_t>(Rating(rng));
        q.Start = Clock::now();
        ranking.Queue([&q, won, enemy](ManageUserDataOnBd& w) { RatingSave::Save(w, q.Id, won, enemy, 3, q.Out); },
                      [&q] {
                          auto s = Clock::now();
                          if (!*q.Out.Rating || !*q.Out.Page) Fail("a queued rating save failed");
                          q.Done = true;
                          q.Answered = Clock::now();
                          q.MainUs += Micros(q.Answered - s);
                      });
        q.MainUs += Micros(Clock::now() - q.Start);
    };
    auto frames = [&](auto&& until) {
        while (!until()) {
            auto s = Clock::now();
            ranking.Update();
            row.FrameUpdate.push_back(Micros(Clock::now() - s));
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    };
    std::vector<Queued> one(200);
    us.clear();
    std::vector<double> latency;
    for (Queued& q : one) {
        q.Id = ids[rng() % ids.size()].ToHex();
        queueSave(q);
        frames([&] { return q.Done; });
        us.push_back(q.MainUs);
        latency.push_back(Micros(q.Answered - q.Start));
    }
    row.QueuedMain = Summarise(us);
    row.QueuedLatency = Summarise(latency);

    // Distinct accounts, so that each stored rating is its own save's.
    std::vector<Queued> burst(std::min<std::size_t>(500, ids.size()));
    us.clear();
    latency.clear();
    const std::size_t from = rng() % ids.size();
    for (std::size_t k = 0; k < burst.size(); ++k) burst[k].Id = ids[(from + k) % ids.size()].ToHex();
    for (Queued& q : burst) queueSave(q);
    frames([&] { return burst.back().Done; });
    for (Queued& q : burst) {
        if (!q.Done) Fail("a queued answer came out of order");
        us.push_back(q.MainUs);
        latency.push_back(Micros(q.Answered - q.Start));
        if (Must(ranking.GetHonorPointById(q.Id), "stored rating") != **q.Out.Rating) Fail("a queued save is not stored");
    }
    row.BurstMain = Summarise(us);
    row.BurstLatency = Summarise(latency);

    // A new account: the store looks up the last creation order, then a durable insert.
    us.clear();
    for (int i = 0; i < 100; ++i) {
        auto s = Clock::now();
        Must(ranking.AddNewUser("new" + std::to_string(i), -1), "new account");
        us.push_back(Micros(Clock::now() - s));
    }
    row.AddIndexed = Summarise(us);
    store->Close();
    return row;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<long> sizes = {10'000, 100'000, 1'000'000};
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--sizes") && i + 1 < argc) {
            sizes.clear();
            for (char* p = std::strtok(argv[++i], ","); p; p = std::strtok(nullptr, ","))
                sizes.push_back(std::max(1000L, std::atol(p)));
        } else if (!std::strcmp(argv[i], "--folder") && i + 1 < argc) {
            folder = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--sizes N,N,...] [--folder DIR]\n", argv[0]);
            return 2;
        }
    }
    bool ownFolder = folder.empty();
    if (ownFolder) {
        std::string pattern = (std::filesystem::temp_directory_path() / "cv-ranking-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return 1;
        folder = pattern;
    }

    std::mt19937 rng(2024);
    std::printf("%-10s %-14s %14s %14s %16s %12s\n", "accounts", "query", "indexed us", "indexed p99", "read-all us",
                "ratio");
    for (long n : sizes) {
        std::string where = (std::filesystem::path(folder) / std::to_string(n)).string();
        Row r = Measure(where, n, rng);
        std::printf("%-10ld %-14s %14.1f %14.1f %16.0f %11.0fx\n", n, "rank", r.RankIndexed.Mean, r.RankIndexed.P99,
                    r.RankReadAll, r.RankReadAll / r.RankIndexed.Mean);
        std::printf("%-10ld %-14s %14.1f %14.1f %16.0f %11.0fx\n", n, "best players", r.BestIndexed.Mean,
                    r.BestIndexed.P99, r.BestReadAll, r.BestReadAll / r.BestIndexed.Mean);
        std::printf("%-10ld %-14s %14.1f %14.1f\n", n, "new account", r.AddIndexed.Mean, r.AddIndexed.P99);
        std::printf("%-10ld %-14s %14.1f %14.1f\n", n, "rating save", r.Save.Mean, r.Save.P99);
        std::printf("%-10ld %-14s %14.1f %14.1f\n", n, " of it: write", r.SaveWrite.Mean, r.SaveWrite.P99);
        std::printf("%-10ld %-14s %14.1f %14.1f\n", n, " rank, page 0", r.SaveAnswer.Mean, r.SaveAnswer.P99);
        std::printf("%-10ld %-14s %14.1f %14.1f\n", n, "queued: main", r.QueuedMain.Mean, r.QueuedMain.P99);
        std::printf("%-10ld %-14s %14.1f %14.1f\n", n, " to answer", r.QueuedLatency.Mean, r.QueuedLatency.P99);
        std::printf("%-10ld %-14s %14.1f %14.1f\n", n, "burst: main", r.BurstMain.Mean, r.BurstMain.P99);
        std::printf("%-10ld %-14s %14.1f %14.1f\n", n, " to answer", r.BurstLatency.Mean, r.BurstLatency.P99);
        const Timing frame = Summarise(r.FrameUpdate);
        std::printf("%-10ld %-14s %14.1f %14.1f\n", n, "frame update", frame.Mean, frame.P99);
        std::fflush(stdout);
        std::filesystem::remove_all(where);
    }
    if (ownFolder) std::filesystem::remove_all(folder);
    return 0;
}
