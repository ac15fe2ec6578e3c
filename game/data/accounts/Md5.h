#pragma once
// The account-password cipher: AES-128 in CBC mode with PKCS#7 padding, written as Base64.
// Key and initialisation vector are both the first 16 bytes of the UTF-8 pass phrase, padded
// with zero bytes. The cipher is deterministic on purpose: the save server compares cipher texts
// by equality. The pass phrase is a setting shared by the clients and the save server; it is
// never logged or shown.

#include <optional>
#include <string>
#include <string_view>

class Md5 {
public:
    // The pass phrase; only its first 16 UTF-8 bytes count. Empty until the setting is read.
    inline static std::string Key;

    static void SetKey(std::string passPhrase);
    static bool HasKey();
    static void ClearKey();

    // Never fails for any text (an unset key enciphers with sixteen zero bytes); only a failing
    // cipher library throws, so that no empty or partial text passes for a cipher text.
    static std::string EncryptData(std::string_view data);
    // Nothing when the input is not Base64, its length is not a whole number of blocks, or the
    // padding does not check out; the error text says which. The plain bytes are read as UTF-8,
    // each ill-formed part becoming U+FFFD, so the answer is always valid text.
    static std::optional<std::string> DecryptData(std::string_view data, std::string* error = nullptr);

    // A fresh random pass phrase (23 upper-case letters and digits) for a first local set-up.
    static std::string NewPassPhrase();

    // AES-128-CBC with PKCS#7 padding under an explicit key and vector (16 bytes each).
    static std::string AesCbcEncrypt(std::string_view plain, const unsigned char key[16], const unsigned char iv[16]);

    static std::string Base64Encode(std::string_view bytes);
    static std::optional<std::string> Base64Decode(std::string_view text);
};
