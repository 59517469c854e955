/*
 * Compares the private generator and the pool built on it with reference draws from the C library.
 * In the expected vectors index i is the draw after i earlier ones, so with a pool of 20 the raw
 * draws begin at expected[20].
 */
#include "logic/combat/QvRandom.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

std::vector<long> libcSequence(long seed, int n) {
    // Reseeding restarts the process-wide sequence, so each call returns the draws from the first
    // one on.
    srand48(seed);
    std::vector<long> out;
    for (int i = 0; i < n; ++i) {
        out.push_back(lrand48());
    }
    return out;
}

TEST(QvRand48, MatchesTheCLibraryForEverySeed) {
    // The smallest int is written as a subtraction because 2147483648 does not fit an int, and the
    // list needs elements of one type.
    for (int seed : {0, 1, 5, 12345, -7, 2147483647, -2147483647 - 1}) {
        const std::vector<long> expected = libcSequence(seed, 200);
        QvRand48 g;
        g.seed(seed);
        for (size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(g.next(), expected[i]) << "seed " << seed << " draw " << i;
        }
    }
}

TEST(QvRand48, SkipLeavesTheStateOfThatManyDraws) {
    for (int seed : {0, 3, -7, 2147483647}) {
        const std::vector<long> expected = libcSequence(seed, 42);
        QvRand48 g;
        g.seed(seed);
        g.skip<20>();
        EXPECT_EQ(g.next(), expected[20]) << "seed " << seed;
        // Draws 0 to 19 were skipped and 20 was read, so this passes over 21 and the next read
        // gives 22. The skip of zero then changes nothing and 23 follows.
        g.skip<1>();
        EXPECT_EQ(g.next(), expected[22]) << "seed " << seed;
        g.skip<0>();
        EXPECT_EQ(g.next(), expected[23]) << "seed " << seed;
    }
}

TEST(QvRandom, PoolOfTwentyRepeatsAfterItIsSpent) {
    const std::vector<long> expected = libcSequence(5, 20);
    QvRandom r;
    r.setSeed(5);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(r.getRandomNumber(), expected[i]) << "draw " << i + 1;
    }
    EXPECT_EQ(r.getRandomNumber(), expected[0]) << "the 21st draw starts the pool again";
    EXPECT_EQ(r.getRandomNumber(), expected[1]);
}

TEST(QvRandom, FreshGeneratorDrawsTheValuesOfSeedZero) {
    const std::vector<long> expected = libcSequence(0, 3);
    QvRandom r;
    // No seed was set: the pool starts out marked as spent, so the first draw seeds it with the
    // default 0.
    EXPECT_EQ(r.getRandomNumber(), expected[0]);
    EXPECT_EQ(r.getRandomNumber(), expected[1]);
    EXPECT_EQ(r.getSeed(), 0);
}

TEST(QvRandom, RangedDrawIsMinPlusValueModSpan) {
    const std::vector<long> expected = libcSequence(9, 3);
    QvRandom r;
    r.setSeed(9);
    EXPECT_EQ(r.getRandomNumber(-3, 4), -3 + expected[0] % 7);
    // A span of 1 can only give the minimum, but it still uses up a pool value, which is why the
    // next line expects expected[2].
    EXPECT_EQ(r.getRandomNumber(0, 1), 0);
    EXPECT_EQ(r.getRandomNumber(100, 1000), 100 + expected[2] % 900);
}

TEST(QvRandom, RawDrawsContinueBehindThePoolAndLeaveItAlone) {
    const std::vector<long> expected = libcSequence(42, 22);
    QvRandom r;
    r.setSeed(42);
    EXPECT_EQ(r.nextRaw(), expected[20]);
    EXPECT_EQ(r.getRandomNumber(), expected[0]);
    EXPECT_EQ(r.nextRaw(), expected[21]);
    EXPECT_EQ(r.getRandomNumber(), expected[1]);
}

TEST(QvRandom, ARefilledPoolStartsTheRawDrawsBehindItAgain) {
    const std::vector<long> expected = libcSequence(42, 22);
    QvRandom r;
    r.setSeed(42);
    EXPECT_EQ(r.nextRaw(), expected[20]);
    EXPECT_EQ(r.nextRaw(), expected[21]);
    for (int i = 0; i < 20; ++i) {
        r.getRandomNumber();
    }
    // The 21st draw reseeds the raw generator too, so the raw draw after it is expected[20] again
    // and not expected[22].
    EXPECT_EQ(r.getRandomNumber(), expected[0]) << "refilled from the seed";
    EXPECT_EQ(r.nextRaw(), expected[20]);
}

TEST(QvRandom, ProcessWideDrawsDoNotReachThePool) {
    QvRandom quiet;
    QvRandom noisy;
    quiet.setSeed(77);
    noisy.setSeed(77);
    for (int i = 0; i < 50; ++i) {
        srand48(i);
        lrand48();
        // If both objects drew from one shared generator, the second would get the following value
        // instead of the same one.
        ASSERT_EQ(quiet.getRandomNumber(), noisy.getRandomNumber());
        ASSERT_EQ(quiet.nextRaw(), noisy.nextRaw());
    }
}

}  // namespace
