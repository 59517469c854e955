/*
 * Checks what qvParseRunnerScript accepts and refuses, without starting a client or carrying out
 * an action. The first test feeds good scripts one after another into the same script object and
 * reads the parsed fields back. The second walks a table of bad texts, giving each a fresh script,
 * and expects a false result, a telling message and an unchanged end time. The client runner picks
 * its behaviour from these same fields, so the defaults checked here matter as much as the given
 * values.
 */
#include "tools/client_runner/QvRunnerScript.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(QvRunnerScriptTest, ReadsEveryKindOfAction) {
    // One object takes every parse below, so the size checks also show that a successful parse
    // replaces the earlier actions: seven, then two, then one, and none for "{}".
    stRunnerScript script;
    std::string error;
    ASSERT_TRUE(qvParseRunnerScript(R"({"end": 6.5, "actions": [
        {"at": 1.5, "post": "onRefreshUserData"},
        {"after": "QvMainScene", "delay": 0.5, "tap": "btnOK"},
        {"at": 3, "back": true},
        {"after": "QvLoadingScene", "background": 10},
        {"at": 4, "read": "textGold"},
        {"after": "QvCombatScene", "deploy": 51, "tile": [60, 3]},
        {"at": 5, "show": true}]})",
                                    script, error))
        << error;
    // Exact comparison of doubles works here because 6.5, 1.5 and 0.5 have exact binary forms.
    EXPECT_EQ(script.end, 6.5);
    // Must be an ASSERT: with fewer actions the indexing below would read past the vector's end.
    ASSERT_EQ(script.actions.size(), 7u);
    EXPECT_EQ(script.actions[0].kind, stRunnerAction::Kind::Post);
    EXPECT_EQ(script.actions[0].at, 1.5);
    EXPECT_EQ(script.actions[0].name, "onRefreshUserData");
    EXPECT_EQ(script.actions[1].kind, stRunnerAction::Kind::Tap);
    EXPECT_EQ(script.actions[1].afterScene, "QvMainScene");
    // The delay counts from the first entry of the named scene: if QvMainScene is entered at 2.0
    // s, the runner taps at 2.5 s.
    EXPECT_EQ(script.actions[1].delay, 0.5);
    EXPECT_EQ(script.actions[2].kind, stRunnerAction::Kind::Back);
    EXPECT_EQ(script.actions[3].kind, stRunnerAction::Kind::Background);
    // Seconds of virtual time: at 60 frames a second the runner jumps 600 frames ahead for this
    // action.
    EXPECT_EQ(script.actions[3].seconds, 10.0);
    // Without a "delay" the action is due as soon as its scene has been entered.
    EXPECT_EQ(script.actions[3].delay, 0.0);
    EXPECT_EQ(script.actions[4].kind, stRunnerAction::Kind::Read);
    EXPECT_EQ(script.actions[4].name, "textGold");
    EXPECT_EQ(script.actions[5].kind, stRunnerAction::Kind::Deploy);
    // The runner narrows all three numbers to int8_t when it deploys, so range checks belong in
    // the parser. A tile of 200, refused in the table below, would turn into -56.
    EXPECT_EQ((std::vector<int>{51, 60, 3}),
              (std::vector<int>{script.actions[5].type, script.actions[5].tileX, script.actions[5].tileY}));
    EXPECT_EQ(script.actions[6].kind, stRunnerAction::Kind::Show);
    EXPECT_EQ(script.actions[6].at, 5.0);

    // The id's key decides the payload the runner builds: "btype" gives a building purchase, "gid"
    // a shop item or, for the billing notification, a store purchase.
    ASSERT_TRUE(qvParseRunnerScript(R"({"actions": [{"at": 1, "post": "onStartBuyBuilding", "btype": 110},
        {"at": 2, "post": "onRequestBuyItem", "gid": 7}]})",
                                    script, error))
        << error;
    ASSERT_EQ(script.actions.size(), 2u);
    // The key is a C string, so it is wrapped in std::string; comparing two bare pointers would
    // compare addresses, not text.
    EXPECT_EQ(std::string(script.actions[0].item.first), "btype");
    EXPECT_EQ(script.actions[0].item.second, 110);
    EXPECT_EQ(std::string(script.actions[1].item.first), "gid");
    // A negative bid tells the runner that the post carries no building id.
    EXPECT_EQ(script.actions[1].bid, -1);

    ASSERT_TRUE(qvParseRunnerScript(
        R"({"actions": [{"at": 1, "post": "onClickVisit", "fields": {"uid": 2, "enemy": true}}]})", script, error))
        << error;
    ASSERT_EQ(script.actions.size(), 1u);
    EXPECT_EQ(script.actions[0].kind, stRunnerAction::Kind::Post);
    // The object is kept as compact JSON text, its keys in their given order. The runner parses it
    // again to build the payload, and takes an empty string as no fields.
    EXPECT_EQ(script.actions[0].fields, R"({"uid":2,"enemy":true})");

    ASSERT_TRUE(qvParseRunnerScript(R"({"actions": [{"at": 1, "tap": "btnSend", "in": "kList"}]})", script, error))
        << error;
    ASSERT_EQ(script.actions.size(), 1u);
    EXPECT_EQ(script.actions[0].within, "kList");
    // 0 stands for no "nth" given, and the runner then takes the last visible match in drawing
    // order. Given places count from 1, so a written 0 is refused below.
    EXPECT_EQ(script.actions[0].nth, 0);

    ASSERT_TRUE(
        qvParseRunnerScript(R"({"actions": [{"at": 1, "read": "textName", "in": "kView", "nth": 3}]})", script, error))
        << error;
    ASSERT_EQ(script.actions.size(), 1u);
    EXPECT_EQ(script.actions[0].kind, stRunnerAction::Kind::Read);
    EXPECT_EQ(script.actions[0].within, "kView");
    EXPECT_EQ(script.actions[0].nth, 3);

    ASSERT_TRUE(qvParseRunnerScript(R"({"actions": [{"at": 1, "enter": "kEditBox", "text": "Ann"}]})", script, error))
        << error;
    ASSERT_EQ(script.actions.size(), 1u);
    EXPECT_EQ(script.actions[0].kind, stRunnerAction::Kind::Enter);
    EXPECT_EQ(script.actions[0].name, "kEditBox");
    EXPECT_EQ(script.actions[0].text, "Ann");

    ASSERT_TRUE(qvParseRunnerScript("{}", script, error));
    // The default end, not the 6.5 left by the first parse.
    EXPECT_EQ(script.end, 5.0);
    EXPECT_TRUE(script.actions.empty());
}

TEST(QvRunnerScriptTest, RefusesBadScriptsWithAMessage) {
    struct stCase {
        const char* text;
        const char* message;  // a part of the message
    };
    // Messages are matched by a fragment, so the wording around it may change. Actions are
    // numbered from 0: a good action followed by a bad one is reported as "action 1".
    const stCase cases[] = {
        {"", "not JSON"},
        {"{\"actions\": [", "not JSON"},
        {"[]", "not an object"},
        {R"({"actions": {}})", "\"actions\" is not an array"},
        {R"({"end": -1})", "\"end\""},
        {R"({"end": "5"})", "\"end\""},
        {R"({"speed": 2})", "unknown key \"speed\""},
        {R"({"actions": [3]})", "action 0 is not an object"},
        {R"({"actions": [{"post": "x"}]})", "exactly one of \"at\" and \"after\""},
        {R"({"actions": [{"at": 1, "after": "QvMainScene", "back": true}]})", "exactly one of \"at\""},
        {R"({"actions": [{"at": 1}]})", "exactly one of \"post\""},
        {R"({"actions": [{"at": 1, "post": "x", "back": true}]})", "exactly one of \"post\""},
        {R"({"actions": [{"at": 1, "read": ""}]})", "\"read\" that is no name"},
        {R"({"actions": [{"at": 1, "post": ""}]})", "\"post\" that is no name"},
        {R"({"actions": [{"at": 1, "tap": 7}]})", "\"tap\" that is no name"},
        {R"({"actions": [{"at": 1, "tap": "b", "fields": {}}]})", "\"fields\""},
        {R"({"actions": [{"at": 1, "post": "x", "fields": [1]}]})", "\"fields\""},
        {R"({"actions": [{"at": 1, "post": "x", "bid": 2, "fields": {}}]})", "\"fields\""},
        {R"({"actions": [{"at": 1e300, "back": true}]})", "\"at\""},
        {R"({"actions": [{"at": 1, "delay": 1, "back": true}]})", "\"delay\""},
        {R"({"actions": [{"at": 1, "back": false}]})", "\"back\" other than true"},
        {R"({"actions": [{"at": 1, "background": -2}]})", "\"background\""},
        {R"({"actions": [{"after": "", "back": true}]})", "\"after\""},
        {R"({"actions": [{"at": 1, "deploy": 1}]})", "\"deploy\" and \"tile\" together"},
        {R"({"actions": [{"at": 1, "tile": [1, 2], "back": true}]})", "\"deploy\" and \"tile\" together"},
        {R"({"actions": [{"at": 1, "show": false}]})", "\"show\" other than true"},
        {R"({"actions": [{"at": 1, "show": true, "tap": "btnOK"}]})", "\"enter\" and \"show\""},
        {R"({"actions": [{"at": 1, "deploy": 0, "tile": [1, 2]}]})", "no troop or spell type"},
        {R"({"actions": [{"at": 1, "deploy": 1, "tile": [1, 200]}]})", "no character tile"},
        {R"({"actions": [{"at": 1, "deploy": 1, "tile": [1]}]})", "no character tile"},
        {R"({"actions": [{"at": 0, "back": true}, {"at": 0, "press": true}]})", "action 1 has an unknown key"},
        {R"({"actions": [{"at": 1, "tap": "btnOK", "btype": 110}]})", "\"btype\" that is no id of a post"},
        {R"({"actions": [{"at": 1, "post": "x", "in": "kList"}]})", "\"in\" that is no member name"},
        {R"({"actions": [{"at": 1, "tap": "x", "in": ""}]})", "\"in\" that is no member name"},
        {R"({"actions": [{"at": 1, "post": "x", "nth": 2}]})", "\"nth\" that is no place"},
        {R"({"actions": [{"at": 1, "tap": "x", "nth": 0}]})", "\"nth\" that is no place"},
        {R"({"actions": [{"at": 1, "read": "x", "nth": "2"}]})", "\"nth\" that is no place"},
        {R"({"actions": [{"at": 1, "post": "x", "bid": 3, "gid": 7}]})", "\"gid\" that is no id of a post"},
        {R"({"actions": [{"at": 1, "post": "x", "btype": 110, "gid": 7}]})", "\"gid\" that is no id of a post"},
        {R"({"actions": [{"at": 1, "post": "x", "gid": -7}]})", "\"gid\" that is no id of a post"},
        {R"({"actions": [{"at": 1, "enter": "kEditBox"}]})", "\"enter\" and \"text\" together"},
        {R"({"actions": [{"at": 1, "tap": "x", "text": "Ann"}]})", "\"enter\" and \"text\" together"},
        {R"({"actions": [{"at": 1, "enter": "kEditBox", "text": 7}]})", "\"text\" that is no string"},
        {R"({"actions": [{"at": 1, "enter": "", "text": "Ann"}]})", "\"enter\" that is no name"},
    };
    for (const stCase& c : cases) {
        // Adds the script text to a failure, which otherwise would not tell which row it came
        // from.
        SCOPED_TRACE(c.text);
        stRunnerScript script;
        // Neither the default 5.0 nor a value from the table, so a parser that resets or
        // overwrites the end before failing is noticed.
        script.end = 9.0;
        std::string error;
        // EXPECT rather than ASSERT, so one failing row does not keep the rest from running.
        EXPECT_FALSE(qvParseRunnerScript(c.text, script, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(script.end, 9.0);  // left as it was
    }
}

}  // namespace
