/*
 * Turns a secret into a self-describing scrypt record and checks secrets against such records.
 * Hash draws a salt, derives the hash and joins scheme, parameters, salt and hash with '$'. Verify
 * parses those fields back and repeats the derivation with the stored salt and parameters, so it
 * needs no settings from its caller. Both go through Derive, which turns away unusable parameters
 * before any memory is spent on them.
 */
#include "game/data/saveserver/PasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <charconv>
#include <vector>

#include "game/data/accounts/Md5.h"

namespace {

constexpr std::string_view kScheme = "scrypt";
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;
// Memory one hash may take (128 * N * r bytes, plus p blocks); far above the defaults' 2 MiB.
constexpr unsigned long long kMaxMemory = 256ull << 20;

struct Parsed {
    PasswordHashParameters Parameters;
    std::string Salt;
    std::string Hash;
};

// Empty fields are kept, so "a$$b" gives three parts; the pass at i == text.size() adds the last
// one. The parts are views into `text` and must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == sep) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// The whole text must be digits: "8x" fails because reading stops before the end, and a number too
// large for the type fails too.
bool ReadNumber(std::string_view text, unsigned long long& out) {
    if (text.empty()) return false;
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

std::optional<Parsed> Parse(std::string_view stored) {
    auto parts = Split(stored, '$');
    if (parts.size() != 6 || parts[0] != kScheme) return std::nullopt;
    Parsed out;
    if (!ReadNumber(parts[1], out.Parameters.N) || !ReadNumber(parts[2], out.Parameters.r) ||
        !ReadNumber(parts[3], out.Parameters.p))
        return std::nullopt;
    auto salt = Md5::Base64Decode(parts[4]);
    auto hash = Md5::Base64Decode(parts[5]);
    // The fixed length matters to Verify, which compares kHashBytes bytes without looking at the
    // size again.
    if (!salt || !hash || salt->empty() || hash->size() != kHashBytes) return std::nullopt;
    out.Salt = std::move(*salt);
    out.Hash = std::move(*hash);
    return out;
}

std::optional<std::string> Derive(std::string_view secret, std::string_view salt, const PasswordHashParameters& p) {
    if (!p.Problem().empty()) return std::nullopt;
    std::string out(kHashBytes, '\0');
    if (EVP_PBE_scrypt(secret.data(), secret.size(), reinterpret_cast<const unsigned char*>(salt.data()), salt.size(),
                       p.N, p.r, p.p, kMaxMemory, reinterpret_cast<unsigned char*>(out.data()), out.size()) != 1)
        return std::nullopt;
    return out;
}

}  // namespace

std::string PasswordHashParameters::Problem() const {
    // A power of two has a single bit set, so 2048 & 2047 is 0, while 6 & 5 is 4.
    if (N < 2 || (N & (N - 1)) != 0) return "the scrypt cost N must be a power of two above 1";
    if (r < 1 || p < 1) return "the scrypt block size r and parallelism p must be at least 1";
    // Checked before the arithmetic below, which therefore cannot overflow.
    if (r > (1ull << 20) || p > (1ull << 20) || N > (1ull << 40)) return "the scrypt parameters are out of range";
    // The memory scrypt needs: 128 * r * (N + p) bytes.
    unsigned long long perBlock = 128ull * r;
    // With the defaults a block takes 1024 bytes, so N + p may reach 262144 and is 2049.
    if (N + p > kMaxMemory / perBlock) return "the scrypt parameters need more than 256 MiB per hash";
    return {};
}

std::string PasswordHash::Hash(std::string_view secret, const PasswordHashParameters& parameters) {
    std::string salt(kSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), static_cast<int>(salt.size())) != 1) return {};
    auto hash = Derive(secret, salt, parameters);
    if (!hash) return {};
    return std::string(kScheme) + "$" + std::to_string(parameters.N) + "$" + std::to_string(parameters.r) + "$" +
           std::to_string(parameters.p) + "$" + Md5::Base64Encode(salt) + "$" + Md5::Base64Encode(*hash);
}

bool PasswordHash::Verify(std::string_view secret, std::string_view stored) {
    auto parsed = Parse(stored);
    if (!parsed) return false;
    auto hash = Derive(secret, parsed->Salt, parsed->Parameters);
    // The comparison takes the same time wherever the bytes differ, so its duration does not tell
    // how much matched.
    return hash && CRYPTO_memcmp(hash->data(), parsed->Hash.data(), kHashBytes) == 0;
}

bool PasswordHash::IsHash(std::string_view stored) { return Parse(stored).has_value(); }
