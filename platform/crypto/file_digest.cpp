/*
 * Hashes a file with SHA-256 through an OpenSSL digest context, reading it in 64 KiB blocks, and
 * returns the digest as lower-case hexadecimal. A failure to open, read or digest gives nullopt
 * instead of a string.
 */
#include "platform/crypto/file_digest.h"

#include <openssl/evp.h>

#include <cstdio>
#include <memory>

namespace {

struct DigestFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
struct FileClose {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

std::optional<std::string> Sha256OfFile(const std::filesystem::path& file)
{
    std::unique_ptr<std::FILE, FileClose> in(std::fopen(file.c_str(), "rb"));
    std::unique_ptr<EVP_MD_CTX, DigestFree> context(EVP_MD_CTX_new());
    if (!in || !context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        return std::nullopt;
    unsigned char buffer[65536];
    for (;;) {
        const size_t n = std::fread(buffer, 1, sizeof buffer, in.get());
        if (n > 0 && EVP_DigestUpdate(context.get(), buffer, n) != 1)
            return std::nullopt;
        // A short read means end of file or an error, which ferror tells apart below. An empty
        // file gives the digest of no bytes.
        if (n < sizeof buffer)
            break;
    }
    if (std::ferror(in.get()))
        return std::nullopt;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
        return std::nullopt;
    static const char hex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        // Each byte becomes two digits, high half first: 0x3a gives "3a", and 32 bytes give 64
        // characters.
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 15];
    }
    return text;
}
