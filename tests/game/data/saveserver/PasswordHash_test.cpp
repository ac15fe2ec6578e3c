// Salted password hashes of the save server.

#include <gtest/gtest.h>

#include "game/data/saveserver/PasswordHash.h"

namespace {

// Checks the round trip from a secret to its stored text and back through Verify, and what comes
// of texts and parameters that cannot be used. The stored text carries its own parameters, so
// Verify needs only the secret and that text. The cheapest parameters keep the hashing quick where
// its cost is not the point.
const PasswordHashParameters kCheap = PasswordHashParameters::Cheapest();

TEST(PasswordHash, AHashVerifiesItsSecretOnlyAndNamesItsParameters) {
    const std::string h = PasswordHash::Hash("c2EsuoL9F1fjdFTraUS8tG==", kCheap);
    EXPECT_EQ(h.rfind("scrypt$2$1$1$", 0), 0u) << h;
    EXPECT_TRUE(PasswordHash::IsHash(h));
    EXPECT_TRUE(PasswordHash::Verify("c2EsuoL9F1fjdFTraUS8tG==", h));
    EXPECT_FALSE(PasswordHash::Verify("c2FllsZ5G4yozEGdxNU9yN==", h));
    EXPECT_FALSE(PasswordHash::Verify("", h));
    EXPECT_EQ(h.find("c2EsuoL9F1fjdFTraUS8tG=="), std::string::npos);
    const std::string again = PasswordHash::Hash("c2EsuoL9F1fjdFTraUS8tG==", kCheap);
    EXPECT_NE(again, h);  // a fresh salt each time
    EXPECT_TRUE(PasswordHash::Verify("c2EsuoL9F1fjdFTraUS8tG==", again));
}

TEST(PasswordHash, TheDefaultParametersAreTheStoredOnes) {
    const std::string h = PasswordHash::Hash("secret", PasswordHashParameters{});
    EXPECT_EQ(h.rfind("scrypt$2048$8$1$", 0), 0u) << h;
    EXPECT_TRUE(PasswordHash::Verify("secret", h));
}

TEST(PasswordHash, StoredTextsThatAreNotHashesVerifyNothing) {
    const std::string h = PasswordHash::Hash("secret", kCheap);
    std::string altered = h;
    // Picks a letter other than the one already there, so the altered text differs whatever the
    // salt gave.
    altered[altered.size() - 3] = altered[altered.size() - 3] == 'A' ? 'B' : 'A';
    // The header scrypt$2$1$1$ is 13 characters long, so substr(13) keeps the rest and the last
    // three texts differ from a valid one only in N or the scheme's name.
    for (const std::string& stored :
         {std::string(), std::string("secret"), std::string("c2EsuoL9F1fjdFTraUS8tG=="), altered,
          h.substr(0, h.size() - 4), "scrypt$3$1$1$" + h.substr(13), "scrypt$x$1$1$" + h.substr(13),
          "pbkdf2$2$1$1$" + h.substr(13)}) {
        SCOPED_TRACE(stored);
        EXPECT_FALSE(PasswordHash::Verify("secret", stored));
    }
    EXPECT_FALSE(PasswordHash::IsHash("c2EsuoL9F1fjdFTraUS8tG=="));
    EXPECT_FALSE(PasswordHash::IsHash("plain password"));
}

TEST(PasswordHash, UnusableParametersAreNamedAndHashNothing) {
    // scrypt needs N to be a power of two above 1, which rules out 0, 1 and 3000, and r and p
    // above 0. N = 2^30 with r = 8 would take 128 * N * r bytes of memory, which is 1 TiB.
    const PasswordHashParameters bad[] = {{0, 8, 1}, {1, 8, 1}, {3000, 8, 1}, {2048, 0, 1}, {2048, 8, 0}, {1ull << 30, 8, 1}};
    for (const auto& p : bad) {
        SCOPED_TRACE(std::to_string(p.N) + "/" + std::to_string(p.r) + "/" + std::to_string(p.p));
        EXPECT_FALSE(p.Problem().empty());
        EXPECT_EQ(PasswordHash::Hash("secret", p), "");
    }
    EXPECT_EQ(PasswordHashParameters{}.Problem(), "");
    EXPECT_EQ(kCheap.Problem(), "");
}

}  // namespace
