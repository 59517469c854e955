#pragma once

#include <cstddef>
#include <string>

// Digests through OpenSSL's libcrypto.
class QvCrypto {
public:
    static constexpr size_t kMD5Length = 16;
    static constexpr size_t kSHA1Length = 20;

    // The 16-byte MD5 digest of length bytes at data.
    static void MD5(const unsigned char* data, size_t length, unsigned char* out);
    // The MD5 digest of the text's bytes as 32 upper-case hexadecimal digits.
    static std::string MD5_string(const std::string& text);
    // SHA-1 over first and then second; writes at most outLength of the 20 digest bytes.
    static void sha1(const unsigned char* first, size_t firstLength, const unsigned char* second, size_t secondLength,
                     unsigned char* out, size_t outLength);
};
