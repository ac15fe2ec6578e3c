// Load driver for the embedded document store with ranking-shaped documents: insert rates,
// lookups by id, and a player's rank (how many rate higher) counted through the counted index
// next to the naive way (read every document and sort), in one run.
//
//     bench_docdb [--documents N] [--folder DIR]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/docdb/Store.h"

using namespace engine::docdb;
using Clock = std::chrono::steady_clock;

namespace {

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

struct Stats {
    double Mean = 0, P99 = 0, Max = 0;
};

// Takes its own copy because it sorts the samples to read the percentile and maximum by position.
// The P99 index is size * 99 / 100 in whole numbers: 200 samples give index 198, and 3 give index
// 2, which is also the maximum. No samples leave all three figures at zero.
Stats Summarise(std::vector<double> us) {
    Stats s;
    if (us.empty()) return s;
    std::sort(us.begin(), us.end());
    for (double u : us) s.Mean += u;
    s.Mean /= static_cast<double>(us.size());
    s.P99 = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    s.Max = us.back();
    return s;
}

// Only Nick depends on i. The other varying fields draw from the shared generator, so adding,
// dropping or reordering a draw changes every later document and the ids sampled afterwards.
Document Ranking(std::mt19937& rng, int i) {
    // Ratings cluster around 1000, as Elo ratings do.
    std::normal_distribution<double> elo(1000.0, 350.0);
    // The cast drops the fraction before clamping: 1234.7 becomes 1234, and a draw of -50.3 ends
    // as 0. The upper limit of 3000 matters to the range scan in main, whose top bound must lie
    // above every rating.
    int rating = std::clamp(static_cast<int>(elo(rng)), 0, 3000);
    Document d;
    d.AppendInt32("OldId", -1)
        .AppendString("Nick", "player" + std::to_string(i))
        .AppendInt32("HonorPoints", rating)
        .AppendInt32("HigherHonorPoints", rating + static_cast<int>(rng() % 200))
        .AppendInt32("Wins", static_cast<int>(rng() % 500))
        .AppendInt32("Losses", static_cast<int>(rng() % 500))
        .AppendDate("LastMatchFinishTimeDate", UtcMillis{1700000000000 + static_cast<std::int64_t>(rng() % 100000000)});
    return d;
}

[[noreturn]] void Fail(const char* what, const Error& e) {
    std::fprintf(stderr, "%s: %s\n", what, e.ToString().c_str());
    std::exit(1);
}

// Takes the result by value and moves its content out, so move-only values pass through. Fail
// never returns, so the last line is reached only with a value present.
template <class T>
T Must(Result<T> r, const char* what) {
    if (!r) Fail(what, r.Err());
    return std::move(r).Value();
}

}  // namespace

int main(int argc, char** argv) {
    long documents = 1'000'000;
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        // A flag given last without its value falls through to the usage message. The floor of
        // 2000 also catches text that atol reads as 0, and it leaves at least 1000 documents for
        // the batched phase after the 1000 single inserts.
        if (!std::strcmp(argv[i], "--documents") && i + 1 < argc)
            documents = std::max(2000L, std::atol(argv[++i]));
        else if (!std::strcmp(argv[i], "--folder") && i + 1 < argc)
            folder = argv[++i];
        else {
            std::fprintf(stderr, "usage: %s [--documents N] [--folder DIR]\n", argv[0]);
            return 2;
        }
    }
    // Remembered because folder is filled in below; only a folder created here is deleted at the
    // end, never one named by the caller.
    bool ownFolder = folder.empty();
    if (ownFolder) {
        std::string pattern = (std::filesystem::temp_directory_path() / "cv-docdb-bench-XXXXXX").string();
        // mkdtemp writes the real name over the X characters in place, so pattern holds the
        // created path afterwards.
        if (!mkdtemp(pattern.data())) return 1;
        folder = pattern;
    }

    auto store = Must(OpenStore(folder, "Qzv"), "open");
    auto users = Must(store->GetCollection("QzvUsers", {{{{"HonorPoints"}, true}}}), "collection");
    std::mt19937 rng(2024);
    std::vector<ObjectId> ids;
    ids.reserve(static_cast<std::size_t>(documents));

    // Durable single inserts, each on disk before it returns: the store's normal write.
    const int single = 1000;
    auto t0 = Clock::now();
    for (int i = 0; i < single; ++i) ids.push_back(Must(users->InsertOne(Ranking(rng, i)), "insert"));
    // Micros over 1e6 is seconds: 1000 inserts in 2,000,000 us give 500 per second. Building the
    // documents is inside the timed span, as it is for the batches.
    double singleRate = single / (Micros(Clock::now() - t0) / 1e6);

    // The rest in batches of one transaction each.
    const long batch = 10'000;
    t0 = Clock::now();
    // The last batch may be short: with 25,000 documents the batches start at 1000, 11,000 and
    // 21,000, and the last one holds 4000.
    for (long start = single; start < documents; start += batch) {
        std::vector<Document> docs;
        for (long i = start; i < std::min(documents, start + batch); ++i) docs.push_back(Ranking(rng, static_cast<int>(i)));
        for (const auto& id : Must(users->InsertMany(docs), "insert many")) ids.push_back(id);
    }
    double batchRate = static_cast<double>(documents - single) / (Micros(Clock::now() - t0) / 1e6);

    std::vector<double> findUs;
    for (int i = 0; i < 10'000; ++i) {
        // The id is picked before the clock starts, and the check for a missing document comes
        // after it stops, so the sample covers the lookup alone.
        const ObjectId& id = ids[rng() % ids.size()];
        auto s = Clock::now();
        auto doc = Must(users->FindOne(Filter::ById(id)), "find");
        findUs.push_back(Micros(Clock::now() - s));
        if (!doc) Fail("find", MakeError(ErrorCode::NotFound, "an inserted document is missing"));
    }
    Stats find = Summarise(findUs);

    // The rank of sampled players through the counted index, then through the plain expression
    // index (a range scan, shown for comparison; run apart, since it sweeps the page cache).
    std::vector<std::pair<int, std::int64_t>> sampled;
    std::vector<double> rankUs, scanUs;
    for (int i = 0; i < 200; ++i) {
        // This span covers the lookup as well as the count, whereas the scan and naive timings
        // below start from a rating already known.
        auto s = Clock::now();
        auto doc = Must(users->FindOne(Filter::ById(ids[rng() % ids.size()])), "find");
        int rating = *doc->Get("HonorPoints")->Int32();
        std::int64_t higher = Must(users->Count(Filter().Gt("HonorPoints", rating)), "count");
        rankUs.push_back(Micros(Clock::now() - s));
        sampled.emplace_back(rating, higher);
    }
    for (const auto& [rating, higher] : sampled) {
        auto s = Clock::now();
        // 1 << 30 is far above the highest rating, so the second bound excludes nothing and the
        // count must equal the one-sided one. It only changes the filter's shape.
        std::int64_t scanned = Must(users->Count(Filter().Gt("HonorPoints", rating).Lte("HonorPoints", 1 << 30)), "count");
        scanUs.push_back(Micros(Clock::now() - s));
        if (scanned != higher) Fail("rank", MakeError(ErrorCode::Storage, "the two counts differ"));
    }
    Stats rank = Summarise(rankUs);
    Stats scan = Summarise(scanUs);

    // The naive way: read every document, sort by rating (highest first, stable), find the player.
    std::vector<double> naiveUs;
    for (int run = 0; run < 3; ++run) {
        auto [rating, higher] = sampled[static_cast<std::size_t>(run)];
        auto s = Clock::now();
        auto all = Must(users->Find(Filter::All()), "read all");
        std::vector<int> ratings;
        ratings.reserve(all.size());
        for (const auto& d : all) ratings.push_back(*d.Get("HonorPoints")->Int32());
        std::stable_sort(ratings.begin(), ratings.end(), std::greater<int>());
        // In descending order, the index of the first rating not above the player's is the number
        // of strictly higher ones. For 1500, 1200, 1000, 1000, 900 and a rating of 1000 it is 2,
        // so ties do not count, matching Gt.
        auto position = std::find_if(ratings.begin(), ratings.end(), [&](int r) { return r <= rating; }) - ratings.begin();
        naiveUs.push_back(Micros(Clock::now() - s));
        if (position != higher) Fail("naive rank", MakeError(ErrorCode::Storage, "the naive rank differs"));
    }
    Stats naive = Summarise(naiveUs);

    std::printf("documents                      %ld\n", documents);
    std::printf("durable single inserts         %.0f /s\n", singleRate);
    std::printf("batched inserts (10000 a txn)  %.0f /s\n", batchRate);
    std::printf("find by id                     mean %.1f us, p99 %.1f us\n", find.Mean, find.P99);
    std::printf("rank (lookup + how many rate higher):\n");
    std::printf("  counted index                mean %.1f us, p99 %.1f us, max %.1f us\n", rank.Mean, rank.P99, rank.Max);
    std::printf("  index range scan             mean %.1f us, p99 %.1f us, max %.1f us\n", scan.Mean, scan.P99, scan.Max);
    std::printf("  naive read-all-and-sort      mean %.1f us (%zu runs)\n", naive.Mean, naiveUs.size());
    std::printf("  naive / counted index        %.0fx\n", naive.Mean / rank.Mean);
    // The target is judged on the 99th percentile, not the mean, and a miss is only printed: the
    // exit code stays 0.
    std::printf("  target rank <= 1 ms          %s\n", rank.P99 <= 1000.0 ? "met" : "NOT met");

    // Closed before the folder is removed, so the store is finished with its files when they are
    // deleted.
    store->Close();
    if (ownFolder) std::filesystem::remove_all(folder);
    return 0;
}
