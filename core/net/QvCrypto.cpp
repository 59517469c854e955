// The digest calls used here are the 1.1 interface, kept by OpenSSL 3.
#define OPENSSL_API_COMPAT 10101

#include "core/net/QvCrypto.h"

#include <openssl/md5.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cstring>

// MD5_Final writes the full 16 bytes and no argument limits it, so out must have room for all of
// them.
void QvCrypto::MD5(const unsigned char* data, size_t length, unsigned char* out) {
    MD5_CTX context;
    MD5_Init(&context);
    MD5_Update(&context, data, length);
    MD5_Final(out, &context);
}

std::string QvCrypto::MD5_string(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    unsigned char digest[kMD5Length];
    MD5(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    std::string out;
    out.reserve(kMD5Length * 2);
    for (const unsigned char byte : digest) {
        // High half first: 0xD4 gives index 13, 'D', then index 4, '4'.
        out += hex[byte >> 4];
        out += hex[byte & 0x0F];
    }
    return out;
}

void QvCrypto::sha1(const unsigned char* first, size_t firstLength, const unsigned char* second, size_t secondLength,
                    unsigned char* out, size_t outLength) {
    // SHA1_Final writes 20 bytes whatever outLength says, so it fills this array and only what
    // fits is copied to out.
    unsigned char digest[kSHA1Length];
    SHA_CTX context;
    SHA1_Init(&context);
    SHA1_Update(&context, first, firstLength);
    // Continuing the same context hashes both buffers as one run, with no mark where they meet.
    SHA1_Update(&context, second, secondLength);
    SHA1_Final(digest, &context);
    if (out != nullptr) std::memcpy(out, digest, std::min(outLength, kSHA1Length));
}
