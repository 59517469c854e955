#include "core/text/QvTimeUtil.h"

#include "core/testing/QvClientTestSupport.h"

namespace {

using qvtest::tableElement;

const char* kTimeStrings =
    "[{\"sid\":\"Time_DH\",\"en\":\"{dd}d {hh}h\"},{\"sid\":\"Time_D\",\"en\":\"{dd}d\"},"
    "{\"sid\":\"Time_HM\",\"en\":\"{hh}h {mm}m\"},{\"sid\":\"Time_H\",\"en\":\"{hh}h\"},"
    "{\"sid\":\"Time_MS\",\"en\":\"{mm}m {ss}s\"},{\"sid\":\"Time_M\",\"en\":\"{mm}m\"},"
    "{\"sid\":\"Time_S\",\"en\":\"{ss}s ({ss})\"}]";

class QvTimeUtilTest : public qvtest::RegistryTest {};

TEST_F(QvTimeUtilTest, SplitsDurations) {
    stDHMSTime time = QvTimeUtil::getDHMSTime(90061);
    EXPECT_EQ(time.days, 1);
    EXPECT_EQ(time.hours, 1);
    EXPECT_EQ(time.minutes, 1);
    EXPECT_EQ(time.seconds, 1);

    time = QvTimeUtil::getDHMSTime(4294967295u);
    EXPECT_EQ(time.days, 49710);
    EXPECT_EQ(time.hours, 6);
    EXPECT_EQ(time.minutes, 28);
    EXPECT_EQ(time.seconds, 15);
}

TEST_F(QvTimeUtilTest, ShowsTheTwoLargestUnits) {
    loadTables({tableElement("string", kTimeStrings)});
    struct Case {
        uint32_t seconds;
        const char* text;
    };
    const Case cases[] = {
        {90061, "1d 1h"},    // Time_DH
        {86400 + 59, "1d"},  // Time_D: minutes and seconds are dropped
        {3660, "1h 1m"},     // Time_HM
        {3600, "1h"},        // Time_H
        {3659, "1h"},
        {61, "1m 1s"},       // Time_MS
        {120, "2m"},         // Time_M
        {59, "59s ({ss})"},  // Time_S, first placeholder only
        {0, "0s ({ss})"},
        {128 * 86400, "128d"},  // no negative day count
        {200 * 86400 + 5 * 3600, "200d 5h"},
        {4294967295u, "49710d 6h"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QvTimeUtil::getDHMSTimeString(c.seconds), c.text) << c.seconds;
    }
}

TEST_F(QvTimeUtilTest, MissingTextsShowTheirIds) { EXPECT_EQ(QvTimeUtil::getDHMSTimeString(3600), "Time_H__"); }

}  // namespace
