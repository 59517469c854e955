/*
 * Gives page tests a running dialog scene, loaded tables, a signed-in player and a local game
 * server, and turns what the pages do into plain strings. Requests come back from sent() as
 * endpoint and body; notifications come back from a PostRecorder as name and payload fields. A
 * test scripts an answer, triggers the page, calls sent() to let the answers settle, and then
 * looks at the open dialog through topContents(). SocialPosts is the recorder set up for the clan,
 * pop-up and ranking notifications, and other recorders supply their own names and formatter.
 */
#pragma once

// Test support for the clan pages, the pop-up and the rankings: the dialog
// test scene with the texts, emblems and clan settings they read, the local
// game server (session "S1") for their requests, the open dialogs, and a
// recorder of what the pages post.

#include <functional>
#include <string>
#include <vector>

#include "base/buildings/QvBaseNotifications.h"
#include "core/files/QvPackagedFileUtil.h"
#include "core/net/QvServerConfig.h"
#include "core/state/QvSystemMessagePayload.h"
#include "core/testing/QvJSONFixture.h"
#include "core/testing/QvServerTestSupport.h"
#include "core/text/QvCensorTextUtil.h"
#include "devserver/testing/QvDevServer.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/io/EngHttpClient.h"
#include "scenes/menu/QvCombatMessages.h"
#include "social/clan/QvClanMessages.h"
#include "social/friends/QvSocialMessages.h"
#include "social/friends/QvSocialNotifications.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/testing/QvDialogTestSupport.h"

namespace qvtest {

class SocialTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // The server has to run before a page can send anything. A failure here leaves SetUp
        // before the tables and the session are set.
        ASSERT_TRUE(startServerForClient(server));
        loadTables(socialTables());
        gameData()->session = "S1";
        // Uid 1 is the player, which is how tests tell the player's own row from the others. The
        // session set above turns up as session=S1 in the expected request bodies.
        gameData()->updateUserInfoFromJSON(parseJSON(R"({"uid":1,"nick":"Me","crown":1000})"));
    }
    void TearDown() override {
        // The scene goes first, then the HTTP client, and the server last, so the client never
        // outlives the server it talks to. The server address is static state and is put back for
        // the tests that follow.
        DialogTest::TearDown();
        eng::HttpClient::destroyInstance();
        QvServerConfig::setGameServerURL(QvServerConfig::kDefaultGameServerURL);
        server.stop();
    }

    // The tables every page test reads; a test adds its own and loads them.
    static std::vector<std::string> socialTables() {
        // Keep the string table last: the season test replaces it through back(). The values here
        // show up in expected texts, for example guild_member_max as the 50 in "23/50" and emblem
        // id 3 as the clan mark.
        return {
            tableElement("global", R"([{"type":0,"guild_member_max":50,"guild_create_cost":40000,)"
                                   R"("guild_troop_request_cooltime":1200,"guild_board_refresh":30,"tour_guild_1":300,)"
                                   R"("tour_guild_2":200,"tour_guild_3":100}])"),
            tableElement("guildsymbol", R"([{"id":3,"image":"UI/Resource/none.png","icon":""}])"),
            tableElement("string", R"([{"sid":"Rank_Num","en":"#{num}"},)"
                                   R"({"sid":"Dialog_Text_Interaction","en":"What with {name}?"},)"
                                   R"({"sid":"Dialog_Text_Guild_Kick_Confirm","en":"Expel {name}?"},)"
                                   R"({"sid":"Dialog_Text_Guild_Search_3","en":"More"},)"
                                   R"({"sid":"Dialog_Text_Guild_Search_4","en":"None"},)"
                                   R"({"sid":"Dialog_Text_GuildRanking_5","en":"{num} gems"},)"
                                   R"({"sid":"Guild_Join_Close","en":"Closed"}])")};
    }

    // The player in clan 5 with that grade (state 3), the clan holding `membersJSON`.
    void joinClan(int grade, const std::string& membersJSON = "[]") {
        // The member list is inserted as raw JSON and must be an array. The member_cnt of 2 is
        // fixed and does not follow the list, so an empty list still reads as a clan of two.
        gameData()->getClanInfo()->loadEgoClanInfoFromJSON(parseJSON(
            R"({"clan_id":5,"state":3,"grade":)" + std::to_string(grade) +
            R"(,"clan_data":{"clan_id":5,"clan_name":"Mine","member_cnt":2,"member_list":)" + membersJSON + "}}"));
    }
    // "<endpoint> <body>" per request the server saw since the last call.
    std::vector<std::string> sent() {
        // Answers are settled before the record is read, so by the time this returns the pages
        // have reacted to them. Some tests call it for that alone. A second call without new
        // requests returns an empty list.
        settleAnswers();
        return _record.newRequests();
    }
    void script(const std::string& endpoint, const std::string& answerJSON) {
        // The answer is wrapped as a list of one step, so callers pass the bare JSON object. The
        // assertion leaves only this helper; the calling test goes on with a recorded failure.
        ASSERT_TRUE(server.script(endpoint, "[{\"json\":" + answerJSON + "}]"));
    }
    template <class T>
    static T* topContents() {
        // Looks at the last dialog in the open list. Null means either that none is open or that
        // its contents are of another type, so tests check the result before using it.
        const std::vector<QvDialog*> open = openDialogs();
        return open.empty() ? nullptr : dynamic_cast<T*>(open.back()->getDialogContents());
    }
    static std::string colour(const eng::NodeRGBA* node) {
        const eng::Color3B c = node->getColor();
        // Converting through to_string prints the channels as numbers; streamed directly,
        // byte-sized channels would come out as characters.
        return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    }

    // The censored words of the folder's testdata/censoredText.json ("badword", "rude").
    static void useTestCensoredWords() {
        // The loaded words are dropped along with the change of root, so none from the other root
        // linger. Pair this with dropTestCensoredWords, since both settings are static and outlast
        // the test.
        QvCensorTextUtil::clear();
        QvPackagedFileUtil::setRootPath(QV_TESTDATA_DIR);
    }
    static void dropTestCensoredWords() {
        QvCensorTextUtil::clear();
        QvPackagedFileUtil::setRootPath("");
    }

    // Must stay declared before _record, whose initializer takes the server; members are built in
    // order of declaration and destroyed in reverse.
    QvDevServer server;

private:
    ServerRecord _record{server};
};

// Records what is posted under the names, one line each: the name, then
// what `fields` makes of the payload.
class PostRecorder : public eng::Object {
public:
    PostRecorder(std::initializer_list<const char*> names, std::function<std::string(eng::Object*)> fields) {
        for (const char* name : names) {
            const std::string n = name;
            // The observer keeps its own copies of the name and the formatter, because it runs
            // long after the constructor's arguments are gone. It also holds this pointer, which
            // is why the destructor has to remove the observers.
            eng::NotificationCenter::get()->addObserver(
                this, n, [this, n, fields](eng::Object* p) { lines.push_back(n + fields(p)); });
        }
    }
    ~PostRecorder() override { eng::NotificationCenter::get()->removeAllObservers(this); }
    std::vector<std::string> take() {
        std::vector<std::string> taken;
        // Swapping with an empty vector hands the lines over and leaves the recorder empty, so the
        // next take() returns only later posts.
        taken.swap(lines);
        return taken;
    }

    std::vector<std::string> lines;
};

// Records what the pages post.
class SocialPosts : public PostRecorder {
public:
    SocialPosts() : PostRecorder(names(), &SocialPosts::_fields) {}

private:
    static std::initializer_list<const char*> names() {
        namespace N = QvSocialNotifications;
        namespace C = QvClanNotifications;
        // Static for a reason: the array behind an initializer_list lives only as long as the list
        // it was created for, so a local one would leave the returned copy pointing at dead
        // storage.
        static const std::initializer_list<const char*> all = {N::kOnSystemMessage,
                                                               N::kRequestUpdateEgoClanInfo,
                                                               N::kOnRequestJoinClan,
                                                               N::kOnBanClanMember,
                                                               N::kOnAppointGrade,
                                                               N::kOnInviteJoinClan,
                                                               N::kOnClickVisit,
                                                               N::kOnReqUserGlobalRankingInfo,
                                                               N::kOnReqClanGlobalRankingInfo,
                                                               N::kOnUserGlobalRankingUpdated,
                                                               N::kOnClanGlobalRankingUpdated,
                                                               N::kOnRequestUserGlobalRankingUpdate,
                                                               N::kOnRequestClanGlobalRankingUpdate,
                                                               C::kOnCancelRequestJoinClan,
                                                               C::kOnRequestJoinClanConfirm,
                                                               C::kOnInviteJoinClanConfirm,
                                                               C::kOnCreateClan,
                                                               C::kOnModifyClan,
                                                               C::kOnDefectionClan,
                                                               C::kOnWriteBoard,
                                                               C::kOnRequestUpdateClanBoard,
                                                               C::kRequestTroopOnClan,
                                                               C::kOnSendTroopOnClanConfirm,
                                                               C::kOnStartBuyBuilding,
                                                               C::kOnClickBuildingQuickFinish};
        return all;
    }

private:
    // Writes the payload's fields in a fixed order, each after a space: a request for page 2
    // becomes "onReqUserGlobalRankingInfo 2". Flags go through n as 0 or 1. Posts without a
    // payload fall through every cast and end as the bare name, so a notification that is added to
    // the list with a new payload type also needs a line here.
    static std::string _fields(eng::Object* p) {
        auto n = [](int v) { return " " + std::to_string(v); };
        if (auto* m = dynamic_cast<MSG_onSystemMessage*>(p)) return " " + m->gettext();
        if (auto* m = dynamic_cast<MSG_onRequestJoinClan*>(p)) return n(m->getclan_uid());
        if (auto* m = dynamic_cast<MSG_onBanClanMember*>(p)) return n(m->getuid());
        if (auto* m = dynamic_cast<MSG_onAppointGrade*>(p)) return n(m->getuid()) + n(m->getgrade());
        if (auto* m = dynamic_cast<MSG_onInviteJoinClan*>(p)) return n(m->getuid());
        if (auto* m = dynamic_cast<MSG_onClickVisit*>(p)) return n(m->getuid()) + n(m->getenemy()) + " " + m->getnick();
        if (auto* m = dynamic_cast<MSG_onReqUserGlobalRankingInfo*>(p)) return n(m->getpage());
        if (auto* m = dynamic_cast<MSG_onReqClanGlobalRankingInfo*>(p)) return n(m->getpage());
        if (auto* m = dynamic_cast<MSG_onCancelRequestJoinClan*>(p)) return n(m->getclan_uid());
        if (auto* m = dynamic_cast<MSG_onRequestJoinClanConfirm*>(p)) return n(m->getsn()) + n(m->getconfirm());
        if (auto* m = dynamic_cast<MSG_onInviteJoinClanConfirm*>(p)) return n(m->getclan_uid()) + n(m->getconfirm());
        if (auto* m = dynamic_cast<MSG_onCreateClan*>(p))
            return " " + m->getname() + n(m->getjoin_method()) + n(m->getjoin_crown()) + n(m->getclan_mark()) +
                   n(m->getuse_gem());
        if (auto* m = dynamic_cast<MSG_onModifyClan*>(p))
            return n(m->getjoin_method()) + n(m->getjoin_crown()) + n(m->getclan_mark());
        if (auto* m = dynamic_cast<MSG_onWriteBoard*>(p)) return " " + m->getmessage();
        if (auto* m = dynamic_cast<MSG_onRequestUpdateClanBoard*>(p)) return n(m->getrefresh());
        if (auto* m = dynamic_cast<MSG_onSendTroopOnClanConfirm*>(p)) return n(m->getsn()) + " " + m->gettrooplist();
        if (auto* m = dynamic_cast<MSG_onStartBuyBuilding*>(p)) return n(m->getbtype());
        if (auto* m = dynamic_cast<MSG_onClickBuildingQuickFinish*>(p)) return n(m->getbid());
        return "";
    }
};

}  // namespace qvtest
