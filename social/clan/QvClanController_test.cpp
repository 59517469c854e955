// The clan controller: what each clan notification sends, how answers are
// applied and acknowledged, and the board timer.

#include "social/clan/QvClanController.h"

#include "core/QvSharedInstanceManager.h"
#include "core/testing/QvClientTestSupport.h"
#include "scenes/flow/QvSceneManager.h"
#include "social/clan/QvClanMessages.h"
#include "social/clan/QvDCClan.h"
#include "social/testing/QvSocialTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace N = QvClanNotifications;

// The last serial becomes 12, which the expected requests carry as "sn". Entry 10 is the one being
// answered, so a mix-up of the two numbers shows.
constexpr const char* kBoard = R"([{"sn":10,"type":2,"uid":8,"nick":"Al"},{"sn":12,"type":0,"uid":8,"msg":"hey"}])";

// Tests first shape the player's clan state and then call start(), because the controller sends a
// request as soon as it is made. From there they post notifications, script the server's answers
// and compare the requests, state and messages that result.
class ClanControllerTest : public qvtest::SocialTest {
protected:
    void SetUp() override {
        qvtest::SocialTest::SetUp();
        // Has to be in place before start(), since init() reads the refresh period once. The 30
        // seconds given here are what the timer tests count their steps against.
        loadTables({qvtest::tableElement("global", R"([{"type":0,"guild_member_max":50,"guild_board_refresh":30,)"
                                                   R"("guild_troop_request_cooltime":1200}])")});
    }
    void TearDown() override {
        // Null when a test never called start() or has released the controller itself.
        if (controller != nullptr) {
            // The controller leaves the notification center and the scheduler while the base
            // fixture is still up, before its own teardown runs.
            controller->uninit();
            controller->release();
        }
        qvtest::SocialTest::TearDown();
    }
    // The controller made; what its init sent is returned. Its board answer
    // changes nothing.
    std::vector<std::string> start() {
        // Scripted ahead of the creation, because init() already sends the board request that this
        // answers.
        script("clan_show_board.php", R"({"error":0})");
        controller = QvClanController::create();
        // Keeps the controller alive for the whole test; TearDown() gives the reference back.
        controller->retain();
        // Taking the requests here also empties the list, so later checks see only what the test
        // itself caused.
        return sent();
    }
    // Leaves the player in clan 5, named "Mine", with 12 as the last board serial; the
    // expectations below build on these values.
    void member() {
        joinClan(2);
        gameData()->updateClanBoardFromJSON(qvtest::parseJSON(kBoard));
    }
    // Sets the join state alone, with clan id 0. State 1 is the pending request, which has no clan
    // data to go with it.
    void joinState(int state) {
        gameData()->getClanInfo()->loadEgoClanInfoFromJSON(
            qvtest::parseJSON(R"({"clan_id":0,"state":)" + std::to_string(state) + "}"));
    }
    static void post(const char* name, eng::Object* payload = nullptr) {
        eng::NotificationCenter::get()->postNotification(name, payload);
    }
    // The messages posted since the last call.
    std::vector<std::string> messages() {
        std::vector<std::string> found;
        for (const std::string& line : posts.take()) {
            // A recorded line is the notification name, a space and the string id. The prefix test
            // picks out system messages, and cutting after the first space leaves, for example,
            // "MSG_W_Guild_Edit_Done".
            if (line.rfind(N::kOnSystemMessage, 0) == 0) found.push_back(line.substr(line.find(' ') + 1));
        }
        return found;
    }

    QvClanController* controller = nullptr;
    qvtest::SocialPosts posts;
};

// T cannot be deduced from a lambda passed as std::function, so callers name the message class,
// and the lambda's auto* then becomes that class.
template <class T>
T* payload(const std::function<void(T*)>& fill) {
    T* m = T::create();
    fill(m);
    return m;
}

// The payload is a factory, so an object is created only when its case is posted. The text before
// the first space of the request is also the endpoint to script an answer for.
struct stRequestCase {
    const char* name;
    std::function<eng::Object*()> payload;  // null: the notification carries none
    std::string request;                    // empty: nothing is sent
};

std::vector<stRequestCase> requestCases() {
    return {
        // The clan dialog opens on the board page, which asks for the board.
        {N::kOnClanButtonClicked, nullptr, "clan_show_board.php session=S1&clan_id=5&sn=12&refresh_clan=1"},
        {N::kOnRequestJoinClan, [] { return payload<MSG_onRequestJoinClan>([](auto* m) { m->setclan_uid(7); }); },
         "clan_request_join.php session=S1&clan_id=7"},
        {N::kOnCancelRequestJoinClan,
         [] { return payload<MSG_onCancelRequestJoinClan>([](auto* m) { m->setclan_uid(7); }); },
         "clan_request_join_cancel.php session=S1"},
        {N::kOnRequestJoinClanConfirm,
         [] {
             // Serial 10 must come out as request_board_sn, next to the 12 taken from the board.
             return payload<MSG_onRequestJoinClanConfirm>([](auto* m) {
                 m->setsn(10);
                 m->setconfirm(true);
             });
         },
         "clan_request_join_confirm.php session=S1&request_board_sn=10&accept_state=1&sn=12"},
        {N::kOnInviteJoinClan, [] { return payload<MSG_onInviteJoinClan>([](auto* m) { m->setuid(9); }); },
         "clan_request_invite.php session=S1&target_uid=9"},
        {N::kOnInviteJoinClanConfirm,
         [] {
             // The clan id 7 is set on purpose but is absent from the expected request:
             // accept_state is all that follows the session.
             return payload<MSG_onInviteJoinClanConfirm>([](auto* m) {
                 m->setclan_uid(7);
                 m->setconfirm(false);
             });
         },
         "clan_request_invite_confirm.php session=S1&accept_state=0"},
        {N::kOnCreateClan,
         [] {
             // The name holds a space, an ampersand and an apostrophe, which must arrive as %20,
             // %26 and %27. A bare ampersand would cut the name short and begin another parameter.
             return payload<MSG_onCreateClan>([](auto* m) {
                 m->setname("Red & Fox's");
                 m->setjoin_method(1);
                 m->setjoin_crown(250);
                 m->setclan_mark(3);
                 m->setuse_gem(true);
             });
         },
         "clan_create.php session=S1&clan_name=Red%20%26%20Fox%27s&join_method=1&join_crown_limit=250&clan_mark=3&"
         "use_gem=1"},
        {N::kOnModifyClan,
         [] {
             // A crown limit of 0 is still sent, not left out. Compared with creation, the name
             // and the gem flag are missing.
             return payload<MSG_onModifyClan>([](auto* m) {
                 m->setjoin_method(2);
                 m->setjoin_crown(0);
                 m->setclan_mark(4);
             });
         },
         "clan_update_info.php session=S1&join_method=2&join_crown_limit=0&clan_mark=4"},
        {N::kOnDefectionClan, nullptr, "clan_leave.php session=S1"},
        {N::kOnWriteBoard, [] { return payload<MSG_onWriteBoard>([](auto* m) { m->setmessage("hi all"); }); },
         "clan_write_board.php session=S1&msg=hi%20all&sn=12"},
        {N::kOnRequestUpdateClanBoard,
         [] { return payload<MSG_onRequestUpdateClanBoard>([](auto* m) { m->setrefresh(false); }); },
         "clan_show_board.php session=S1&clan_id=5&sn=12&refresh_clan=0"},
        {N::kRequestUpdateEgoClanInfo, nullptr, "clan_info.php session=S1&clan_id=5"},
        {N::kOnAppointGrade,
         [] {
             return payload<MSG_onAppointGrade>([](auto* m) {
                 m->setuid(9);
                 m->setgrade(1);
             });
         },
         "clan_appoint_member.php session=S1&target_uid=9&grade=1"},
        {N::kOnBanClanMember, [] { return payload<MSG_onBanClanMember>([](auto* m) { m->setuid(9); }); },
         "clan_ban_member.php session=S1&target_uid=9"},
        {N::kRequestTroopOnClan, nullptr, "clan_request_troop.php session=S1&sn=12"},
        {N::kOnSendTroopOnClanConfirm,
         [] {
             // Parentheses and commas are escaped as well. The client's army has not been touched
             // here, hence update_training=0.
             return payload<MSG_onSendTroopOnClanConfirm>([](auto* m) {
                 m->setsn(10);
                 m->settrooplist("(1,5),(3,2)");
             });
         },
         "clan_donate_troop.php session=S1&request_board_sn=10&troop_list=%281%2C5%29%2C%283%2C2%29&sn=12&"
         "update_training=0"},
    };
}

TEST_F(ClanControllerTest, EachNotificationSendsItsEndpointWithItsParametersInOrder) {
    // Joined before start(), so that the expected requests can carry clan_id=5 and sn=12.
    member();
    start();
    const std::vector<stRequestCase> cases = requestCases();
    // One case for each row of the controller's observer table. A new row there needs a case here
    // and a higher count.
    ASSERT_EQ(16u, cases.size());
    for (const stRequestCase& c : cases) {
        // Every answer is a success without members: nothing changes and nothing follows.
        if (!c.request.empty()) script(c.request.substr(0, c.request.find(' ')), R"({"error":1})");
        // The scripted error 1 ends the handler before its acknowledgement. With 0, the appoint
        // and ban cases would add a board request of their own.
        post(c.name, c.payload ? c.payload() : nullptr);
        // The whole list is compared, so a surplus request fails as surely as a wrong one.
        EXPECT_EQ(c.request.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.request}, sent())
            << c.name;
        if (c.name == std::string(N::kOnClanButtonClicked)) {
            EXPECT_NE(nullptr, topContents<QvDCClan>());
            // Closed before the next case, so that the dialog plays no part in the cases that
            // follow.
            for (QvDialog* dialog : qvtest::openDialogs()) dialog->close();
        }
        // Repeats the notification without a payload and then with a foreign class; the handler's
        // cast gives null for both. Cases without a factory are left out, since their handlers
        // ignore the payload and would send again.
        if (c.payload) {
            post(c.name);
            post(c.name, MSG_onSystemMessage::create("MSG_x"));
            EXPECT_TRUE(sent().empty()) << c.name << ": no payload or another class sends nothing";
        }
    }
}

TEST_F(ClanControllerTest, ADonationAsksForTrainingWhenTheClientArmyDiffers) {
    member();
    gameData()->updateArmyInfoFromJSON(qvtest::parseJSON(R"([{"ttype":1,"tlevel":1,"cnt":5}])"), false);
    start();
    script("clan_donate_troop.php", R"({"error":1})");
    // Changes the client's army after the server's was loaded, which is the difference the
    // controller looks for.
    gameData()->appendArmyInfo_C(1);
    // Takes the last case, so the donation has to remain at the end of requestCases().
    post(N::kOnSendTroopOnClanConfirm, requestCases().back().payload());
    const std::vector<std::string> requests = sent();
    ASSERT_EQ(1u, requests.size());
    // Checks the flag alone; the rest of this request is compared in full by the test of all
    // endpoints.
    EXPECT_NE(std::string::npos, requests[0].find("&update_training=1")) << requests[0];
}

TEST_F(ClanControllerTest, AnAnswerIsAppliedInOrderAndAcknowledgedLast) {
    member();
    start();
    // Created after start(), so the posts of the controller's first board answer are not among
    // those recorded.
    qvtest::NotificationRecorder order({"onChange_EgoCrown", "onChange_RecordInfo", "onChange_ClanLastRequestTroopTime",
                                        "OnChangeClanBoard", "onChange_Army", "OnUpdateEgoClanInfo",
                                        N::kOnSystemMessage});
    // The sections stand in the reverse of the order they are applied in. A handler that followed
    // the JSON instead of its own fixed order would therefore fail.
    script("clan_update_info.php",
           R"({"error":0,"clan_data":{"clan_id":5,"clan_name":"Renamed"},"army":[{"ttype":1,"tlevel":1,"cnt":3}],)"
           R"("clan_board":[{"sn":13,"type":0,"uid":8}],"clan":{"clan_id":5,"state":3,"grade":2,)"
           R"("last_request_troop":99},"record":{"win_multi":4},"user":{"crown":1234}})");
    post(N::kOnModifyClan, MSG_onModifyClan::create());
    sent();
    // The system message comes last, so whoever reacts to it finds the new state complete.
    EXPECT_EQ(
        (std::vector<std::string>{"onChange_EgoCrown", "onChange_RecordInfo", "onChange_ClanLastRequestTroopTime",
                                  "OnChangeClanBoard", "onChange_Army", "OnUpdateEgoClanInfo", N::kOnSystemMessage}),
        order.posted);
    EXPECT_EQ("Renamed", gameData()->getClanInfo()->getEgoClanData()->getName());
    // Serial 13 from the answer has taken over from 12, so a following request would send 13.
    EXPECT_EQ(13, gameData()->getClanInfo()->getLastBoardSN());
    EXPECT_EQ(std::vector<std::string>{"MSG_W_Guild_Edit_Done"}, messages());
}

TEST_F(ClanControllerTest, RefusalsAndOtherClansDataChangeWhatTheyShould) {
    member();
    start();
    // The rows run one after another on the same player, so expectations carry over: "Y" and 6 are
    // set by the second row and must survive all the later ones.
    struct {
        const char* answer;
        const char* name;   // the own clan's name afterwards
        int crown;          // the player's crowns afterwards
        bool acknowledged;  // "MSG_W_Guild_Edit_Done" posted
    } cases[] = {
        // A refusal applies nothing and says nothing.
        {R"({"error":-1,"user":{"crown":5},"clan_data":{"clan_id":5,"clan_name":"X"}})", "Mine", 1000, false},
        // A positive error applies without a message.
        {R"({"error":2,"user":{"crown":6},"clan_data":{"clan_id":5,"clan_name":"Y"}})", "Y", 6, false},
        // Another clan's data, or an id that is no integer, is not the player's.
        {R"({"error":0,"clan_data":{"clan_id":6,"clan_name":"Other"}})", "Y", 6, true},
        {R"({"error":0,"clan_data":{"clan_id":"5","clan_name":"Other"}})", "Y", 6, true},
        // Members of the wrong kind are skipped.
        {R"({"error":0,"user":[1],"clan":"x","clan_board":{},"army":{}})", "Y", 6, true},
        {R"([1])", "Y", 6, false},
        {R"({"error":"0"})", "Y", 6, false},
    };
    for (const auto& c : cases) {
        script("clan_update_info.php", c.answer);
        post(N::kOnModifyClan, MSG_onModifyClan::create());
        sent();
        EXPECT_EQ(c.name, gameData()->getClanInfo()->getEgoClanData()->getName()) << c.answer;
        EXPECT_EQ(c.crown, gameData()->getEgoCrown()) << c.answer;
        // Emptied in each round, so an acknowledgement found here belongs to this answer and not
        // to an earlier one.
        const std::vector<std::string> said = messages();
        EXPECT_EQ(c.acknowledged, std::find(said.begin(), said.end(), "MSG_W_Guild_Edit_Done") != said.end())
            << c.answer;
    }
}

TEST_F(ClanControllerTest, MessagesFollowTheJoinStateAndTheUserValue) {
    // No clan is joined first, which is why the follow-up board request below has clan_id=0 and
    // sn=0.
    start();
    const auto clan = [](int state) {
        return R"({"error":0,"clan":{"clan_id":7,"state":)" + std::to_string(state) + R"(,"grade":2}})";
    };
    // Returns a factory that runs long after this call has ended, so the grade must be captured by
    // value.
    const auto grade = [](int g) {
        return [g] {
            return payload<MSG_onAppointGrade>([g](auto* m) {
                m->setuid(9);
                m->setgrade(g);
            });
        };
    };
    const auto invite = [](bool yes) {
        return [yes] { return payload<MSG_onInviteJoinClanConfirm>([yes](auto* m) { m->setconfirm(yes); }); };
    };
    const std::function<eng::Object*()> join = [] { return MSG_onRequestJoinClan::create(); };
    const std::function<eng::Object*()> cancel = [] { return MSG_onCancelRequestJoinClan::create(); };
    // The follow-up passes refresh false. It is sent although the player has no clan here, because
    // the join state holds back the timer and not direct requests.
    const std::string board = "clan_show_board.php session=S1&clan_id=0&sn=0&refresh_clan=0";
    struct {
        const char* name;
        std::function<eng::Object*()> payload;
        std::string endpoint;
        std::string answer;
        std::string message;   // empty: none
        std::string followUp;  // the request sent after the answer, empty: none
    } cases[] = {
        {N::kOnRequestJoinClan, join, "clan_request_join.php", clan(3), "MSG_W_Guild_Join_Done", ""},
        {N::kOnRequestJoinClan, join, "clan_request_join.php", clan(1), "MSG_W_Guild_Join_Request", ""},
        {N::kOnRequestJoinClan, join, "clan_request_join.php", clan(2), "", ""},
        {N::kOnRequestJoinClan, join, "clan_request_join.php", clan(0), "", ""},
        {N::kOnCancelRequestJoinClan, cancel, "clan_request_join_cancel.php", clan(0), "MSG_W_Guild_Join_Cancel", ""},
        {N::kOnCancelRequestJoinClan, cancel, "clan_request_join_cancel.php", clan(1), "", ""},
        {N::kOnInviteJoinClanConfirm, invite(true), "clan_request_invite_confirm.php", R"({"error":0})",
         "MSG_W_Guild_Join_Done", ""},
        {N::kOnInviteJoinClanConfirm, invite(false), "clan_request_invite_confirm.php", R"({"error":0})",
         "MSG_W_Guild_Join_Cancel", ""},
        {N::kOnAppointGrade, grade(0), "clan_appoint_member.php", R"({"error":0})", "MSG_W_Guild_Promote_Chief_Done",
         board},
        {N::kOnAppointGrade, grade(1), "clan_appoint_member.php", R"({"error":0})", "MSG_W_Guild_Promote_SubChief_Done",
         board},
        {N::kOnAppointGrade, grade(2), "clan_appoint_member.php", R"({"error":0})", "MSG_W_Guild_Promote_Member_Done",
         board},
        {N::kOnAppointGrade, grade(3), "clan_appoint_member.php", R"({"error":0})", "", board},
        {N::kOnAppointGrade, grade(1), "clan_appoint_member.php", R"({"error":-1})", "", ""},
        {N::kOnAppointGrade, grade(1), "clan_appoint_member.php", R"({"error":3})", "", ""},
        {N::kOnBanClanMember, [] { return MSG_onBanClanMember::create(); }, "clan_ban_member.php", R"({"error":0})",
         "MSG_W_Guild_Kick_Done", board},
        {N::kOnBanClanMember, [] { return MSG_onBanClanMember::create(); }, "clan_ban_member.php", R"({"error":-1})",
         "", ""},
        {N::kOnCreateClan, [] { return MSG_onCreateClan::create(); }, "clan_create.php", R"({"error":0})",
         "MSG_W_Guild_Make_Done", ""},
        {N::kOnDefectionClan, nullptr, "clan_leave.php", R"({"error":0})", "MSG_W_Guild_Leave_Done", ""},
        {N::kOnInviteJoinClan, [] { return MSG_onInviteJoinClan::create(); }, "clan_request_invite.php",
         R"({"error":0})", "MSG_W_Guild_Invite", ""},
        {N::kOnSendTroopOnClanConfirm, [] { return MSG_onSendTroopOnClanConfirm::create(); }, "clan_donate_troop.php",
         R"({"error":0})", "MSG_W_Guild_Support_Troop_Done", ""},
        {N::kOnWriteBoard, [] { return MSG_onWriteBoard::create(); }, "clan_write_board.php", R"({"error":0})", "", ""},
        {N::kRequestTroopOnClan, nullptr, "clan_request_troop.php", R"({"error":0})", "", ""},
        {N::kOnRequestJoinClanConfirm, [] { return MSG_onRequestJoinClanConfirm::create(); },
         "clan_request_join_confirm.php", R"({"error":0})", "", ""},
        {N::kOnRequestUpdateClanBoard, [] { return MSG_onRequestUpdateClanBoard::create(); }, "clan_show_board.php",
         R"({"error":0})", "", ""},
    };
    for (const auto& c : cases) {
        // Without this, the state 3 and clan id 7 left by the first row would decide the messages
        // of later rows and change the ids in the follow-up request.
        gameData()->getClanInfo()->clear();
        script(c.endpoint, c.answer);
        // Scripted in advance because the second request goes out while the first answer is still
        // being handled.
        if (!c.followUp.empty()) script("clan_show_board.php", R"({"error":1})");
        post(c.name, c.payload ? c.payload() : nullptr);
        std::vector<std::string> expected{c.endpoint};
        if (!c.followUp.empty()) expected.push_back(c.followUp);
        std::vector<std::string> endpoints;
        // The request under test is cut down to its endpoint, as its parameters are compared
        // elsewhere. Any other request stays whole, so the follow-up's ids and refresh flag are
        // checked.
        for (const std::string& r : sent())
            endpoints.push_back(r.substr(0, r.find(' ')) == c.endpoint ? c.endpoint : r);
        EXPECT_EQ(expected, endpoints) << c.endpoint << " " << c.answer;
        // Compared as a complete list: an unexpected message fails, and so does the same one
        // posted twice.
        EXPECT_EQ(c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message}, messages())
            << c.endpoint << " " << c.answer;
    }
}

TEST_F(ClanControllerTest, WithoutAClanInitAsksOnceAndTheTimerStaysSilent) {
    // The refresh flag is 1 because init() asks for it, not because of the join state.
    EXPECT_EQ(std::vector<std::string>{"clan_show_board.php session=S1&clan_id=0&sn=0&refresh_clan=1"}, start());
    // 95 seconds cover three periods of 30, each of which would have sent a request if the player
    // had a clan.
    step(1.0f, 95);
    EXPECT_TRUE(sent().empty());
}

TEST_F(ClanControllerTest, APendingRequestAlwaysAsksForTheClan) {
    joinState(1);
    // This alone does not show the effect of the pending state, since init() passes true anyway.
    // The timer's request further down does.
    EXPECT_EQ(std::vector<std::string>{"clan_show_board.php session=S1&clan_id=0&sn=0&refresh_clan=1"}, start());
    // The request stays pending.
    ASSERT_TRUE(server.script("clan_show_board.php", R"([{"json":{"error":0}},{"json":{"error":0}}])"));
    post(N::kOnRequestUpdateClanBoard, MSG_onRequestUpdateClanBoard::create());
    // 31 seconds contain one tick of the 30-second timer. It passes false, yet the pending state
    // must turn the flag into 1.
    step(1.0f, 31);
    // One request comes from the notification and one from the timer, and the two are identical.
    EXPECT_EQ(std::vector<std::string>(2, "clan_show_board.php session=S1&clan_id=0&sn=0&refresh_clan=1"), sent());
}

TEST_F(ClanControllerTest, TheTimerAsksEveryRefreshPeriodUnlessIdleOrEnded) {
    member();
    start();
    const std::string board = "clan_show_board.php session=S1&clan_id=5&sn=12&refresh_clan=0";
    // One second short of the period, so nothing may have been sent yet.
    step(1.0f, 29);
    EXPECT_TRUE(sent().empty());
    // Brings the total to 31 seconds, just past the first tick.
    step(1.0f, 2);
    EXPECT_EQ(std::vector<std::string>{board}, sent());

    // The timer keeps running while the player is idle; its tick returns before sending.
    QvSharedInstanceManager::sharedInstance()->sceneManager->_onAFK(0.0f);
    step(1.0f, 31);
    EXPECT_TRUE(sent().empty()) << "idle";
    QvSharedInstanceManager::sharedInstance()->sceneManager->_onAFKConfirmed(nullptr);
    // Drops whatever the return from idling may have sent, so that the next check counts the
    // timer's request alone.
    sent();
    step(1.0f, 31);
    EXPECT_EQ(std::vector<std::string>{board}, sent());

    controller->uninit();
    // Covers one more period and then a notification, so both the timer and the observers must be
    // gone. TearDown() calls uninit() again, which returns at once.
    step(1.0f, 31);
    post(N::kRequestTroopOnClan);
    EXPECT_TRUE(sent().empty()) << "after uninit";
}

TEST_F(ClanControllerTest, WithoutAPositiveRefreshPeriodTheBoardIsAskedForOnlyOnDemand) {
    for (const char* refresh : {"0", "-30"}) {
        loadTables(
            {qvtest::tableElement("global", std::string(R"([{"type":0,"guild_board_refresh":)") + refresh + "}]")});
        // The player is a member, so the silence below cannot come from the timer's check for a
        // missing clan.
        member();
        start();
        // Five seconds are enough: a timer started with such a period would fire long before that.
        step(1.0f, 5);
        EXPECT_TRUE(sent().empty()) << refresh;
        controller->uninit();
        controller->release();
        // Each round makes its own controller, and clearing the pointer keeps TearDown() from
        // releasing the last one a second time.
        controller = nullptr;
    }
}

TEST_F(ClanControllerTest, OwnClanInfoAppliesTheDataAfterErrorsButMinus32) {
    member();
    start();
    // The rows share one player. The third puts clan 6 in place, so the fourth asks with 6, while
    // the third itself was still sent with 5.
    struct {
        const char* answer;
        const char* name;
        int clanID;  // the id asked with
    } cases[] = {
        {R"({"error":-32,"clan_data":{"clan_id":5,"clan_name":"A"}})", "Mine", 5},
        {R"({"error":-31,"clan_data":{"clan_id":5,"clan_name":"B"}})", "B", 5},
        // No id comparison here.
        {R"({"error":0,"clan_data":{"clan_id":6,"clan_name":"C"}})", "C", 5},
        {R"({"error":0,"clan_data":[]})", "C", 6},
    };
    for (const auto& c : cases) {
        script("clan_info.php", c.answer);
        post(N::kRequestUpdateEgoClanInfo);
        EXPECT_EQ(std::vector<std::string>{"clan_info.php session=S1&clan_id=" + std::to_string(c.clanID)}, sent());
        // In the last row "clan_data" is an array, which is skipped as if absent, so "C" stays.
        EXPECT_EQ(c.name, gameData()->getClanInfo()->getEgoClanData()->getName()) << c.answer;
    }
}

}  // namespace
