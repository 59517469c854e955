/*
 * Checks the digest helpers against fixed known answers, and checks that the SHA-1 one keeps to
 * the output length it is given.
 */
#include "core/net/QvCrypto.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(QvCrypto, MD5StringIsUpperCaseHex) {
    const struct {
        const char* text;
        const char* digest;
    } cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.digest, QvCrypto::MD5_string(c.text)) << '"' << c.text << '"';
    // A zero byte is data here, because the length comes from size(). The count-and-character
    // constructor is needed: a "\0" literal would convert to a string of no bytes.
    EXPECT_EQ("93B885ADFE0DA089CDF634904FD59F71", QvCrypto::MD5_string(std::string(1, '\0')));
}

TEST(QvCrypto, Sha1RunsOverBothBuffersAndNeverWritesPastOut) {
    const unsigned char first[] = {'a'};
    const unsigned char second[] = {'b', 'c'};
    const unsigned char expected[20] = {0xa9, 0x99, 0x3e, 0x36, 0x47, 0x06, 0x81, 0x6a, 0xba, 0x3e,
                                        0x25, 0x71, 0x78, 0x50, 0xc2, 0x6c, 0x9c, 0xd0, 0xd8, 0x9d};
    // Four bytes longer than the digest and filled with 0xEE, so a write past byte 19 would show
    // at out[20].
    unsigned char out[24];
    std::memset(out, 0xEE, sizeof out);
    QvCrypto::sha1(first, 1, second, 2, out, sizeof out);
    EXPECT_EQ(0, std::memcmp(expected, out, 20));
    EXPECT_EQ(0xEE, out[20]);

    unsigned char shortOut[9];
    std::memset(shortOut, 0xEE, sizeof shortOut);
    // Passes 8 for a 9-byte array, which leaves the last byte as the guard.
    QvCrypto::sha1(first, 1, second, 2, shortOut, 8);
    EXPECT_EQ(0, std::memcmp(expected, shortOut, 8));
    EXPECT_EQ(0xEE, shortOut[8]);
}

}  // namespace
