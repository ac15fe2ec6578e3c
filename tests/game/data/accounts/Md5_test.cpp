/*
 * Tests a reversible text cipher: AES-128 in CBC mode with padding, its result written as Base64.
 * The phrase that keys it is static state shared by all calls, so the fixture sets it before a
 * test and clears it afterwards, and several tests replace it midway. Encryption is checked by
 * length, by round trip and against fixed cipher texts, decryption also by the reason it gives for
 * refusing an input. The last test calls the AES and Base64 steps directly, without a phrase.
 */
#include <gtest/gtest.h>

#include "game/data/accounts/Md5.h"

namespace {

struct Md5Test : ::testing::Test {
    void SetUp() override { Md5::SetKey("K7Q2M9X4ZB81TPR6WN3CD5A"); }
    void TearDown() override { Md5::ClearKey(); }
};

TEST_F(Md5Test, CipherTextLengthsFollowTheBlocks) {
    struct Case {
        std::string plain;
        std::size_t chars;
    };
    // Padding adds at least one byte. Fifteen characters still fit one 16-byte block, which is 24
    // characters of Base64, but sixteen need a second block, and 32 bytes become 44 characters.
    for (const Case& c : {Case{"", 24}, Case{"secret", 24}, Case{"0123456789abcdef", 44}, Case{"0123456789abcde", 24}}) {
        EXPECT_EQ(Md5::EncryptData(c.plain).size(), c.chars) << c.plain;
    }
}

TEST_F(Md5Test, DeterministicAndRoundTripsAnyText) {
    // Nothing random enters the cipher text, since key and vector both come from the phrase. Equal
    // texts therefore give equal results, and stored ones can be compared directly.
    EXPECT_EQ(Md5::EncryptData("hunter2"), Md5::EncryptData("hunter2"));
    EXPECT_NE(Md5::EncryptData("hunter2"), Md5::EncryptData("hunter3"));
    for (const std::string& s : std::vector<std::string>{"", "a", "contraseña", "пароль", "密码🔑", std::string(100, 'x')}) {
        auto back = Md5::DecryptData(Md5::EncryptData(s));
        ASSERT_TRUE(back.has_value()) << s;
        EXPECT_EQ(*back, s);
    }
}

TEST_F(Md5Test, DecipheredBytesAreReadAsUtf8) {
    struct Case {
        std::string plain, read;
    };
    const std::string r = "\xEF\xBF\xBD";  // U+FFFD
    // Each invalid byte becomes one U+FFFD, except that a cut-off but so far valid sequence
    // becomes a single one: E2 82 gives one. ED A0 80 would be a surrogate and F4 90 80 80 lies
    // above U+10FFFF; both are already invalid at their second byte, so they give three and four.
    for (const Case& c : {Case{"\xff\xfe", r + r}, Case{"a\xE2\x82", "a" + r}, Case{"\xE2\x82\xAC", "\xE2\x82\xAC"},
                          Case{"\xED\xA0\x80", r + r + r}, Case{"\xF4\x90\x80\x80x", r + r + r + r + "x"},
                          Case{"\xC3(", r + "("}}) {
        auto back = Md5::DecryptData(Md5::EncryptData(c.plain));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, c.read);
    }
}

// Cipher texts made independently (openssl enc -aes-128-cbc with the phrase's first 16 bytes,
// zero-filled, as both key and vector): accounts stored by other builds must still match.
TEST_F(Md5Test, KnownCipherTexts) {
    struct Case {
        const char* phrase;
        std::string plain;
        const char* cipher;
    };
    for (const Case& c : {Case{"K7Q2M9X4ZB81TPR6WN3CD5A", "", "96BTGGx2WIkOgSyqfClHjw=="},
                          Case{"K7Q2M9X4ZB81TPR6WN3CD5A", "hunter22", "hJcB/NnNF+jw7nDH/11GcQ=="},
                          Case{"K7Q2M9X4ZB81TPR6WN3CD5A", "0123456789abcdef",
                               "q6BMRwu7bphUQZSMvTUbDwXPhx26pfstmSVBjkiVvOY="},
                          Case{"K7Q2M9X4ZB81TPR6WN3CD5A", "contraseña", "S+RYdQrBD0dy9zBkP/ke1A=="},
                          Case{"SHORT", "pw", "KNCuUKvAXTm91h6LCiPZNA=="}}) {
        // The phrase is assigned to the field itself, without SetKey, and has to take effect from
        // the next call. The five-letter phrase covers the filling with zeros.
        Md5::Key = c.phrase;
        EXPECT_EQ(Md5::EncryptData(c.plain), c.cipher) << c.phrase << " " << c.plain;
        EXPECT_EQ(Md5::DecryptData(c.cipher).value_or("(failed)"), c.plain) << c.phrase << " " << c.plain;
    }
}

TEST_F(Md5Test, OnlyTheFirstSixteenBytesOfThePhraseCount) {
    std::string a = Md5::EncryptData("pw");
    // Shares its first sixteen bytes with the phrase from SetUp and differs after them, so the
    // cipher text must not change.
    Md5::SetKey("K7Q2M9X4ZB81TPR6-something-else");
    EXPECT_EQ(Md5::EncryptData("pw"), a);
    Md5::SetKey("SHORT");
    EXPECT_NE(Md5::EncryptData("pw"), a);
    EXPECT_EQ(*Md5::DecryptData(Md5::EncryptData("pw")), "pw");
}

TEST_F(Md5Test, DecryptRefusesWhatIsNotOurCipherText) {
    struct Case {
        std::string input;
        std::string why;
    };
    std::string other;
    {
        Md5::SetKey("ANOTHERPHRASE123");
        other = Md5::EncryptData("x");
        // The phrase from SetUp has to be back before the loop, or the text made with the other
        // phrase would decipher normally.
        Md5::SetKey("K7Q2M9X4ZB81TPR6WN3CD5A");
    }
    // The checks run in order: Base64, then length, then padding. The text password is valid
    // Base64 but decodes to 6 bytes, which is no whole block. The last input has the right form
    // and fails only once it is deciphered with a different phrase.
    for (const Case& c : {Case{"hunter2", "not Base64"}, Case{"password", "blocks"}, Case{"pass word", "not Base64"}, Case{"AAAA", "blocks"},
                          Case{"", "blocks"}, Case{other, "padding"}}) {
        std::string err;
        EXPECT_FALSE(Md5::DecryptData(c.input, &err).has_value()) << c.input;
        EXPECT_NE(err.find(c.why), std::string::npos) << c.input << ": " << err;
    }
}

TEST(Md5Vectors, AesCbcKnownAnswerAndBase64) {
    // NIST SP 800-38A, F.2.1 (CBC-AES128), first block.
    const unsigned char key[16] = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                                   0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};
    const unsigned char iv[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    const unsigned char plain[16] = {0x6b, 0xc1, 0xbe, 0xe2, 0x2e, 0x40, 0x9f, 0x96,
                                     0xe9, 0x3d, 0x7e, 0x11, 0x73, 0x93, 0x17, 0x2a};
    const unsigned char want[16] = {0x76, 0x49, 0xab, 0xac, 0x81, 0x19, 0xb2, 0x46,
                                    0xce, 0xe9, 0x8e, 0x9b, 0x12, 0xe9, 0x19, 0x7d};
    std::string out = Md5::AesCbcEncrypt(std::string_view(reinterpret_cast<const char*>(plain), 16), key, iv);
    ASSERT_EQ(out.size(), 32u);  // one block of padding follows
    EXPECT_EQ(out.substr(0, 16), std::string(reinterpret_cast<const char*>(want), 16));

    EXPECT_EQ(Md5::Base64Encode("foobar"), "Zm9vYmFy");
    EXPECT_EQ(Md5::Base64Encode("fo"), "Zm8=");
    EXPECT_EQ(*Md5::Base64Decode("Zm8="), "fo");
    // An equals sign is accepted only at the end.
    EXPECT_FALSE(Md5::Base64Decode("Zm=8").has_value());
    EXPECT_EQ(Md5::NewPassPhrase().size(), 23u);
    EXPECT_NE(Md5::NewPassPhrase(), Md5::NewPassPhrase());
}

}  // namespace
