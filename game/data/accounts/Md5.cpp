/*
 * Turns text into Base64 of its AES-128-CBC cipher text and back; no MD5 digest is computed here.
 * EncryptData enciphers and then encodes, and DecryptData undoes the steps in reverse and passes
 * the result through ReadUtf8, so its callers get well-formed UTF-8. Both read the static Key on
 * each call, so the phrase in force when a text was encrypted must be set again before it is
 * decrypted. Input that cannot be decoded gives an empty optional, while a cipher that cannot be
 * set up throws.
 */
#include "game/data/accounts/Md5.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>

namespace {

// AES-128 takes exactly 16 bytes: a longer phrase counts with its first 16, and the min keeps the
// copy inside a shorter one, whose remaining bytes stay zero.
std::array<unsigned char, 16> KeyBytes() {
    std::array<unsigned char, 16> k{};
    const std::string& p = Md5::Key;
    std::memcpy(k.data(), p.data(), std::min<std::size_t>(16, p.size()));
    return k;
}

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of kAlphabet. '=' gives -1 like any other foreign character, so Base64Decode has to
// deal with padding before it asks.
int Sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// The text of UTF-8 bytes as a decoder that replaces faults reads it: each ill-formed part (the
// longest start of a valid sequence, or one stray byte) becomes U+FFFD.
std::string ReadUtf8(std::string_view bytes) {
    static constexpr char kReplacement[] = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
        // C0 and C1 are left out because they could only begin overlong forms of ASCII characters.
        // They, stray continuation bytes and anything above F4 keep length 0.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            // A lower second byte would spell a character that fits in two bytes, which UTF-8
            // forbids; the F0 case below does the same for three.
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;  // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;  // nothing past U+10FFFF
        }
        if (length == 0) {
            out += kReplacement;
            ++i;
            continue;
        }
        std::size_t k = 1;
        for (; k < length && i + k < bytes.size(); ++k) {
            auto b = static_cast<unsigned char>(bytes[i + k]);
            if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF)) break;
        }
        if (k == length)
            out.append(bytes.substr(i, length));
        else
            out += kReplacement;
        // k counts the bytes accepted, at least the first, so the loop always advances and the
        // byte that broke a sequence is read again as a start. E2 82 41 gives one U+FFFD and then
        // "A".
        i += k;
    }
    return out;
}

}  // namespace

void Md5::SetKey(std::string passPhrase) { Key = std::move(passPhrase); }

bool Md5::HasKey() { return !Key.empty(); }

void Md5::ClearKey() { Key.clear(); }

std::string Md5::Base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    // Written as i + 2 < size because size - 2 would wrap around for inputs shorter than two
    // bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        unsigned v = (b(i) << 16) | (b(i + 1) << 8) | b(i + 2);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // One or two bytes left over are padded with zero bits and marked with '=': "M" becomes "TQ=="
    // and "Ma" becomes "TWE=".
    std::size_t rest = bytes.size() - i;
    if (rest == 1) {
        unsigned v = b(i) << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        unsigned v = (b(i) << 16) | (b(i + 1) << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::optional<std::string> Md5::Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        int s[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            char c = text[i + k];
            // Padding is accepted only as the third or fourth character of the final group;
            // elsewhere '=' falls through and is refused. Its zero bits fill the group, and the
            // count decides how many bytes come out: "TWE=" has one, so two bytes are kept, "Ma".
            if (c == '=' && last && k >= 2) {
                s[k] = 0;
                ++pad;
                continue;
            }
            if (pad > 0) return std::nullopt;  // data after padding
            s[k] = Sextet(c);
            if (s[k] < 0) return std::nullopt;
        }
        unsigned v = (s[0] << 18) | (s[1] << 12) | (s[2] << 6) | s[3];
        out += static_cast<char>((v >> 16) & 0xFF);
        if (pad < 2) out += static_cast<char>((v >> 8) & 0xFF);
        if (pad < 1) out += static_cast<char>(v & 0xFF);
    }
    return out;
}

std::string Md5::AesCbcEncrypt(std::string_view plain, const unsigned char key[16], const unsigned char iv[16]) {
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) throw std::bad_alloc();
    // A text too long for one cipher call, or a cipher the library refuses, must not pass for a
    // cipher text (an empty or partial one would be stored and compared as if it were one).
    if (plain.size() > static_cast<std::size_t>(std::numeric_limits<int>::max() - 16))
        throw std::length_error("the text is too long to encipher");
    // The cipher's default padding adds 1 to 16 bytes, so there must be room for a whole extra
    // block: 5 bytes of text become 16, and 16 become 32.
    std::string out(plain.size() + 16, '\0');
    int len1 = 0, len2 = 0;
    if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, key, iv) != 1 ||
        EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len1,
                          reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + len1, &len2) != 1)
        throw std::runtime_error("the AES-128-CBC cipher failed");
    // The update call writes the full blocks and the final call the padded last one; for 20 bytes
    // of text that is 16 + 16.
    out.resize(static_cast<std::size_t>(len1 + len2));
    return out;
}

std::string Md5::EncryptData(std::string_view data) {
    auto key = KeyBytes();
    return Base64Encode(AesCbcEncrypt(data, key.data(), key.data()));
}

std::optional<std::string> Md5::DecryptData(std::string_view data, std::string* error) {
    // Writes the reason only on failure and only when the caller asked for it, so `error` keeps
    // its former value after a success.
    auto fail = [&](const char* why) -> std::optional<std::string> {
        if (error) *error = why;
        return std::nullopt;
    };
    auto bytes = Base64Decode(data);
    if (!bytes) return fail("the text is not Base64");
    // Empty text passes Base64Decode as zero bytes and is refused here: padding makes even an
    // empty plain text one full block.
    if (bytes->empty() || bytes->size() % 16 != 0) return fail("the cipher text is not a whole number of blocks");
    auto key = KeyBytes();
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) throw std::bad_alloc();
    std::string out(bytes->size() + 16, '\0');
    int len1 = 0, len2 = 0;
    if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, key.data(), key.data()) != 1)
        throw std::runtime_error("the AES-128-CBC cipher failed");
    if (EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len1,
                          reinterpret_cast<const unsigned char*>(bytes->data()), static_cast<int>(bytes->size())) != 1)
        return fail("the cipher text could not be deciphered");
    // The update call holds back the last block until its padding can be checked here. A wrong key
    // usually shows at this point, though by chance its output can end in valid padding.
    if (EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + len1, &len2) != 1)
        return fail("the padding does not check out");
    out.resize(static_cast<std::size_t>(len1 + len2));
    return ReadUtf8(out);
}

// Draws 23 characters from 36 letters and digits. A byte of 251 gives 251 % 36 = 35, the last
// character, '9'; skipped bytes can leave the phrase short after one buffer, so the outer loop
// draws another.
std::string Md5::NewPassPhrase() {
    constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string phrase;
    while (phrase.size() < 23) {
        unsigned char b[32];
        if (RAND_bytes(b, sizeof b) != 1) continue;
        for (unsigned char c : b) {
            if (c >= 252) continue;  // 252 = 7 * 36: keep the draw uniform
            phrase += kChars[c % 36];
            if (phrase.size() == 23) break;
        }
    }
    return phrase;
}
