#include "game/net/MatchExtensions.h"

#include <openssl/evp.h>

#include <stdexcept>

engine::Guid MatchExtensions::ToGuid(std::string_view id) {
    // Casts and spawns ask for it: one digest context and one fetched digest, made once per
    // thread, serve every call, so no call allocates.
    struct Context {
        EVP_MD* md = EVP_MD_fetch(nullptr, "MD5", nullptr);
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        ~Context() {
            EVP_MD_CTX_free(ctx);
            EVP_MD_free(md);
        }
    };
    thread_local Context context;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!context.md || !context.ctx || EVP_DigestInit_ex(context.ctx, context.md, nullptr) != 1 ||
        EVP_DigestUpdate(context.ctx, id.data(), id.size()) != 1 ||
        EVP_DigestFinal_ex(context.ctx, digest, &size) != 1 || size != 16)
        throw std::runtime_error("MD5 digest unavailable");
    return engine::Guid::FromBytes(digest);
}
