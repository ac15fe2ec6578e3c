// Runs a fuzz target without libFuzzer: every seed of a corpus folder, then a fixed set of
// mutations of each (bytes flipped, cut short, repeated), so the normal test run exercises the
// same entry point.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// main passes each seed to the fuzz entry point unchanged, then passes changed copies of it, one
// call after another in the same process. All copies draw on one shared random state, so their
// bytes depend on the seed order and the mutation count. The entry point's result is ignored: an
// input fails by ending the process.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {
// The fixed start makes every run draw the same numbers. It must not be zero, which the shifts and
// xors would keep at zero.
std::uint64_t state = 0x9E3779B97F4A7C15ull;
std::uint64_t Next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s corpus-folder [mutations-per-seed]\n", argv[0]);
        return 2;
    }
    int mutations = argc > 2 ? std::atoi(argv[2]) : 40;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(argv[1]))
        if (e.is_regular_file()) files.push_back(e.path());
    // Directory order is unspecified and each seed uses up draws, so sorting keeps the mutations
    // repeatable.
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "no seeds in %s\n", argv[1]);
        return 1;
    }
    int runs = 0;
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::vector<std::uint8_t> seed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(seed.data(), seed.size());
        ++runs;
        for (int m = 0; m < mutations; ++m) {
            std::vector<std::uint8_t> d = seed;
            switch (Next() % 4) {
                case 0:
                    for (int k = 0; k < 3 && !d.empty(); ++k) d[Next() % d.size()] ^= static_cast<std::uint8_t>(1u << (Next() % 8));
                    break;
                case 1:
                    // Keeps 1 to size - 1 bytes: 10 bytes are cut to 1 + (0 to 8). A single byte
                    // is left alone, as the modulus would be zero.
                    if (d.size() > 1) d.resize(1 + Next() % (d.size() - 1));
                    break;
                case 2:
                    if (d.size() > 1) d.insert(d.end(), d.begin() + 1, d.end());
                    break;
                default:
                    if (!d.empty()) d[Next() % d.size()] = static_cast<std::uint8_t>(Next());
                    break;
            }
            // The first byte chooses what is read, so it is put back to keep the mutation on its
            // seed's reader.
            if (!d.empty()) d[0] = seed.empty() ? 0 : seed[0];
            LLVMFuzzerTestOneInput(d.data(), d.size());
            ++runs;
        }
    }
    std::printf("replayed %d inputs from %zu seeds\n", runs, files.size());
    return 0;
}
