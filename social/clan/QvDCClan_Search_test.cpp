// The clan list and search pages: paging, message rows, name checks, rows
// that open a clan; and a search over the local server's clans.

#include "social/clan/QvDCClan_Search.h"

#include "social/clan/QvDCClan_Info.h"
#include "social/testing/QvSocialTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The tests drive the pages through their public handlers: a search answer is handed straight to
// the page, or a click sends the request and the answer comes from a script or the local server.
// Afterwards shown() turns the children of the list into words, so one comparison covers the rows,
// their order, the message row and the bar. Requests are read with sent() and posted messages with
// posts.take().
class ClanSearchTest : public qvtest::SocialTest {
protected:
    QvDCClan_Search* open() {
        auto* page = QvUIManager::createDialog<QvDCClan_Search>(QvDCClan_Search::kLayoutFile, "");
        EXPECT_NE(nullptr, page);
        return page;
    }
    // n clans, ids 1 to n.
    static std::string results(int n, const std::string& over) {
        // The over argument is a raw piece of JSON that must end with its own comma, or be empty
        // to leave "is_over" out. Example: results(1, "") gives
        // {"error":0,"clan_list":[{"clan_id":1,"clan_mark":3}]}.
        std::string list;
        for (int i = 1; i <= n; ++i) {
            list += (i > 1 ? "," : "") + std::string(R"({"clan_id":)") + std::to_string(i) + R"(,"clan_mark":3})";
        }
        return R"({"error":0,)" + over + R"("clan_list":[)" + list + "]}";
    }
    static void answer(QvDCClan_Search* page, const std::string& json) {
        // The handler takes a non-const reference, so the parsed answer needs a named variable.
        rapidjson::Document document = qvtest::parseJSON(json);
        page->_onReceiveSearchResult(0, document);
    }
    // One word per child of the list: a clan id, "more", "none" or "bar".
    static std::vector<std::string> shown(QvDCClan_ListPage* page) {
        // The words follow the order of the children, and a child of another type is skipped. A
        // message row gives its label text, so the words to compare with are "More" and "None".
        std::vector<std::string> words;
        for (eng::Node* child : page->getList()->getContainer()->getChildren()) {
            if (auto* row = dynamic_cast<QvUIClanSlot*>(child)) {
                words.push_back(std::to_string(row->getClanUID()));
            } else if (auto* message = dynamic_cast<QvUIClanSlot_Message*>(child)) {
                words.push_back(message->getMessageLabel()->getString());
            } else if (dynamic_cast<QvUINavigationBar*>(child) != nullptr) {
                words.push_back("bar");
            }
        }
        return words;
    }
    static std::vector<std::string> ids(int from, int to) {
        std::vector<std::string> words;
        for (int i = from; i <= to; ++i) words.push_back(std::to_string(i));
        return words;
    }
    static std::vector<std::string> plus(std::vector<std::string> words, std::initializer_list<const char*> more) {
        words.insert(words.end(), more.begin(), more.end());
        return words;
    }
    // Goes through the click handler, so the length check runs before a request can go out.
    void search(QvDCClan_Search* page, const std::string& text) {
        page->getEditBox()->setText(text);
        page->_onClickSearch(page->getSearchButton());
    }

    qvtest::SocialPosts posts;
};

TEST_F(ClanSearchTest, FortyFiveResultsMakeThreePagesTheLastWithTheOverRow) {
    QvDCClan_Search* page = open();
    answer(page, results(45, R"("is_over":1,)"));
    QvUINavigationBar* bar = page->getNavigationBar();
    // The highest page is an index counted from 0: 45 results at 20 a page fill pages 0 and 1 and
    // leave 5 for page 2.
    EXPECT_EQ(2, bar->getMaxPage());
    EXPECT_EQ(plus(ids(1, 20), {"bar"}), shown(page));
    bar->_onNext(nullptr);
    EXPECT_EQ(plus(ids(21, 40), {"bar"}), shown(page));
    bar->_onLast(nullptr);
    EXPECT_EQ(plus(ids(41, 45), {"More", "bar"}), shown(page));

    // Exactly 20 results still fit one page, so the over row follows them at once; one more result
    // brings the bar back.
    answer(page, results(20, R"("is_over":1,)"));
    EXPECT_EQ(plus(ids(1, 20), {"More"}), shown(page)) << "one page: no bar";
    answer(page, results(21, ""));
    EXPECT_TRUE(page->isOver()) << "no is_over keeps the flag";
    // The over row belongs to the last page, so the first of two pages ends with the bar alone.
    answer(page, results(21, R"("is_over":0,)"));
    EXPECT_EQ(plus(ids(1, 20), {"bar"}), shown(page));
    answer(page, results(0, ""));
    EXPECT_EQ(std::vector<std::string>{"None"}, shown(page));
    // Two kinds of unusable answer: an error code, and a "clan_list" that is an object instead of
    // an array.
    answer(page, R"({"error":-5,"clan_list":[]})");
    answer(page, R"({"error":0,"clan_list":{}})");
    EXPECT_EQ(std::vector<std::string>{"None"}, shown(page)) << "refusals keep the rows";
}

TEST_F(ClanSearchTest, NamesShorterThanTwoCharactersAreNotSent) {
    QvDCClan_Search* page = open();
    search(page, "");
    search(page, "A");
    // Its length in bytes is 3, so a check that counted bytes would let it through.
    search(page, "\xEC\x95\x84");  // one three-byte character
    EXPECT_EQ((std::vector<std::string>{"onSystemMessage MSG_R_Guild_Search_Fail_None",
                                        "onSystemMessage MSG_R_Guild_Search_Fail_Short",
                                        "onSystemMessage MSG_R_Guild_Search_Fail_Short"}),
              posts.take());
    EXPECT_TRUE(sent().empty());
    // Two characters are enough. The "&" must go out as %26, or it would end the clan_name
    // parameter.
    search(page, "A&");
    EXPECT_EQ(std::vector<std::string>{"clan_search.php session=S1&clan_name=A%26"}, sent());
}

TEST_F(ClanSearchTest, TheListPageAsksOnEveryEntryAndRowsOpenTheirClan) {
    // The answer must be scripted before the dialog is created, because entering the page already
    // sends the request.
    script("clan_list.php", results(3, ""));
    auto* page = QvUIManager::createDialog<QvDCClan_Join>(QvDCClan_Join::kLayoutFile, "");
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(std::vector<std::string>{"clan_list.php session=S1"}, sent());
    EXPECT_EQ(ids(1, 3), shown(page));
    // Removal drops the parent's reference; the extra one keeps the page alive until addChild()
    // takes it again, which enters the page a second time.
    page->retain();
    eng::Node* parent = page->getParent();
    page->removeFromParentAndCleanup(false);
    parent->addChild(page);
    page->release();
    EXPECT_EQ(std::vector<std::string>{"clan_list.php session=S1"}, sent());
    // Looked up only after the second entry, whose answer may have replaced the rows. Child 1 is
    // the second row, clan 2, the id expected in the request below.
    auto* row = dynamic_cast<QvUIClanSlot*>(page->getList()->getContainer()->getChildren()[1]);
    ASSERT_NE(nullptr, row);
    // The scripted record holds only an id and a mark, so the member count shows as 0.
    EXPECT_EQ("0/50", row->getNumLabel()->getString());
    EXPECT_EQ(1, row->getMarkHolder()->getChildrenCount());
    EXPECT_FLOAT_EQ(0.5f, row->getMarkHolder()->getChildren()[0]->getScale());
    page->_onClickClanSlot(row);
    ASSERT_NE(nullptr, topContents<QvDCClan_Info>());
    EXPECT_EQ(std::vector<std::string>{"clan_info.php session=S1&clan_id=2"}, sent());
}

TEST_F(ClanSearchTest, OverTheServerPercentAndUnderscoreAreSearchedAsTyped) {
    ASSERT_TRUE(server.control("clans", R"({"clans":[{"clan_id":1,"clan_name":"Ab'%_"},)"
                                        R"({"clan_id":2,"clan_name":"Ab%"},{"clan_id":3,"clan_name":"Ab_x"},)"
                                        R"({"clan_id":4,"clan_name":"Abcd"}]})"));
    QvDCClan_Search* page = open();
    // Both characters are wildcards in an SQL LIKE pattern, where "%_" would match all four names.
    // Taken literally it occurs only in clan 1, whose name also carries a quote.
    search(page, "%_");
    sent();
    EXPECT_EQ(std::vector<std::string>{"1"}, shown(page));
    EXPECT_EQ("Ab'%_", page->getClans()[0]->getName());
    search(page, "Ab");
    sent();
    EXPECT_EQ(ids(1, 4), shown(page));
}

}  // namespace
