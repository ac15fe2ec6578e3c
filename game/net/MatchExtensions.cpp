#include "game/net/MatchExtensions.h"

#include <openssl/evp.h>

#include <stdexcept>

engine::Guid MatchExtensions::ToGuid(std::string_view id) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(id.data(), id.size(), digest, &size, EVP_md5(), nullptr) != 1 || size != 16)
        throw std::runtime_error("MD5 digest unavailable");
    return engine::Guid::FromBytes(digest);
}
