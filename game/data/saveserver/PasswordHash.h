#pragma once
// Account passwords at rest: the save server keeps a salted scrypt hash of the password's cipher
// text, never the text itself, and checks a presented password by verifying it against that
// hash. The stored form names its parameters, so changing them affects new hashes only:
//
//     scrypt$<N>$<r>$<p>$<salt, Base64>$<hash, Base64>
//
// The default parameters cost about 10 ms per verification on a server core.

#include <optional>
#include <string>
#include <string_view>

struct PasswordHashParameters {
    unsigned long long N = 2048;  // cost: a power of two above 1
    unsigned long long r = 8;     // block size
    unsigned long long p = 1;     // parallelism

    // The cheapest valid parameters, for tests and load runs only.
    static PasswordHashParameters Cheapest() { return {2, 1, 1}; }
    // Empty when usable, else what is wrong (N not a power of two, too much memory, ...).
    std::string Problem() const;
};

class PasswordHash {
public:
    // The stored form of `secret` under a fresh random salt; empty when hashing failed (the
    // parameters are not usable or the random source failed).
    static std::string Hash(std::string_view secret, const PasswordHashParameters& parameters);
    // True when `stored` is a hash in the form above and `secret` is what it was made from.
    static bool Verify(std::string_view secret, std::string_view stored);
    // True when `stored` has the form of a hash (whether or not its parameters are usable).
    static bool IsHash(std::string_view stored);
};
