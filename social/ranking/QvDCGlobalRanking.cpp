/*
 * Shows the player and clan rankings as two tabs, each a list of ten rows a page beside a row for
 * the user's own standing. A page asks for data by posting a notification and does not wait: the
 * answer arrives as another notification, upon which the page rebuilds its rows from the shared
 * ranking info. The two pages share this cycle in their base class and differ in their
 * notification names, request message and row class. The dialog loads a page when its tab is first
 * opened and keeps it while the other is shown.
 */
#include "social/ranking/QvDCGlobalRanking.h"

#include <algorithm>

#include "core/QvSharedInstanceManager.h"
#include "core/state/QvClanInfo.h"
#include "core/state/QvGameData.h"
#include "core/text/QvStringUtil.h"
#include "core/text/QvTableUtil.h"
#include "core/text/QvTimeUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "logic/tables/QvTable.h"
#include "social/clan/QvDCClan_Info.h"
#include "social/friends/QvDCUserPopup.h"
#include "social/friends/QvSocialMessages.h"
#include "social/friends/QvSocialNotifications.h"
#include "social/friends/QvSocialUI.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvUILoader.h"

namespace {

QvGameData* gameData() { return QvSharedInstanceManager::sharedInstance()->gameData; }
QvGlobalRankingInfo* ranking() { return gameData()->getGlobalRankingInfo(); }

// Gives up a retained member and leaves its slot null. The cast gives the null the slot's own
// pointer type, so both arguments agree.
template <class T>
void drop(T*& slot) {
    qvAssignRetained(slot, static_cast<T*>(nullptr));
}

}  // namespace

// ---- QvUIUpDown

QvUIUpDown::~QvUIUpDown() {
    drop(_textUp);
    drop(_textDown);
    drop(_kUp);
    drop(_kDown);
    drop(_textNew);
    drop(_kEqual);
}

bool QvUIUpDown::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) {
        return false;
    }
    if (name == "textUp") return qvBindMember(_textUp, node);
    if (name == "textDown") return qvBindMember(_textDown, node);
    if (name == "kUp") return qvBindMember(_kUp, node);
    if (name == "kDown") return qvBindMember(_kDown, node);
    if (name == "textNew") return qvBindMember(_textNew, node);
    if (name == "kEqual") return qvBindMember(_kEqual, node);
    return false;
}

void QvUIUpDown::onNodeLoaded(eng::Node*, eng::NodeLoader*) { qvsocial::narrow({_textUp, _textDown}); }

// The difference is previous rank minus current rank, so a positive number is a climb: from 8 to 5
// gives 3 and shows the up mark. A new entry is tested first, because without a previous rank the
// difference means nothing.
void QvUIUpDown::setInfo(int difference, bool isNew) {
    // Hides all the marks first, since the user's own row is filled again on each update and would
    // otherwise keep its last mark beside the new one.
    for (eng::Node* node : std::initializer_list<eng::Node*>{_kUp, _kDown, _kEqual, _textNew}) {
        if (node != nullptr) node->setVisible(false);
    }
    if (isNew) {
        if (_textNew != nullptr) _textNew->setVisible(true);
    } else if (difference > 0) {
        if (_kUp != nullptr) _kUp->setVisible(true);
        if (_textUp != nullptr) _textUp->setString(std::to_string(difference));
    } else if (difference == 0) {
        if (_kEqual != nullptr) _kEqual->setVisible(true);
    } else {
        if (_kDown != nullptr) _kDown->setVisible(true);
        // Widened before the sign is turned, because the lowest int, -2147483648, has no positive
        // counterpart in an int.
        if (_textDown != nullptr) _textDown->setString(std::to_string(-static_cast<long long>(difference)));
    }
}

// ---- the rows

QvUIGlobalRanking_Slot::~QvUIGlobalRanking_Slot() {
    drop(_bgUser);
    drop(_bgMine);
    drop(_textCrown);
    drop(_textGrade);
    drop(_kLoadMark);
    drop(_kUpDown);
}

bool QvUIGlobalRanking_Slot::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    // Names this class does not know, and other targets, go on to the base class, so a derived row
    // can bind its own members first and still get the shared ones.
    if (target == this) {
        if (name == "bgUser") return qvBindMember(_bgUser, node);
        if (name == "bgMine") return qvBindMember(_bgMine, node);
        if (name == "textCrown") return qvBindMember(_textCrown, node);
        if (name == "textGrade") return qvBindMember(_textGrade, node);
        if (name == "kLoadMark") return qvBindMember(_kLoadMark, node);
        if (name == "kUpDown") return qvBindMember(_kUpDown, node);
    }
    return QvButton::onAssignLayoutMember(target, name, node);
}

void QvUIGlobalRanking_Slot::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvButton::onNodeLoaded(node, loader);
    qvsocial::narrow({_textCrown, _textGrade});
}

// Fills what player and clan rows have in common. A rank of 0 or less means unranked and shows the
// "None_Text" string with the change mark hidden. A previous rank below 1 marks a new entry: rank
// 12 after 15 shows 3 up, while rank 12 after 0 shows as new.
void QvUIGlobalRanking_Slot::_fill(int rank, int prevRank, int crown, int mark) {
    if (_textCrown != nullptr) _textCrown->setString(std::to_string(crown));
    if (rank > 0) {
        qvsocial::setRankText(_textGrade, rank);
    } else if (_textGrade != nullptr) {
        _textGrade->setString(QvTableUtil::getString("None_Text"));
    }
    if (_kUpDown != nullptr) {
        _kUpDown->setVisible(rank > 0);
        _kUpDown->setInfo(prevRank - rank, prevRank < 1);
    }
    // A mark of 0 stands for no emblem and leaves the holder as it is.
    if (mark > 0) {
        qvsocial::setEmblem(_kLoadMark, mark, 1.0f);
    }
}

void QvUIGlobalRanking_Slot::_setMine(bool mine) {
    if (_bgMine != nullptr) _bgMine->setVisible(mine);
    if (_bgUser != nullptr) _bgUser->setVisible(!mine);
}

QvUIGlobalRanking_User_Slot::~QvUIGlobalRanking_User_Slot() {
    drop(_textLevel);
    drop(_textNick);
    drop(_textClanName);
}

bool QvUIGlobalRanking_User_Slot::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target == this) {
        if (name == "textLevel") return qvBindMember(_textLevel, node);
        if (name == "textNick") return qvBindMember(_textNick, node);
        if (name == "textClanName") return qvBindMember(_textClanName, node);
    }
    return QvUIGlobalRanking_Slot::onAssignLayoutMember(target, name, node);
}

void QvUIGlobalRanking_User_Slot::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvUIGlobalRanking_Slot::onNodeLoaded(node, loader);
    qvsocial::narrow({_textLevel});
    // Each row class sets its own click handler here, as the shared row base sets none.
    m_pkCallbackTarget = this;
    m_pfnCallback = eng_callfuncN_selector(QvUIGlobalRanking_User_Slot::_onClick);
}

// The user's own row takes no touches, so it opens no popup about the user.
void QvUIGlobalRanking_User_Slot::setMyRanking(bool mine) {
    _setMine(mine);
    setTouchEnabled(!mine);
}

// The level is not sent as such but looked up from the experience, which needs the tables. An
// empty nick leaves the label's text alone, and the clan name is written only when the entry has a
// clan mark.
void QvUIGlobalRanking_User_Slot::updateInfo(const QvGlobalRankingInfo::stUserRankingInfo& row) {
    _fill(row.rank, row.prev_rank, row.crown, row.clan_mark);
    QvTable* tables = QvSharedInstanceManager::sharedInstance()->table;
    if (_textLevel != nullptr && tables != nullptr)
        _textLevel->setString(std::to_string(tables->getLevelFromExp(row.exp)));
    if (_textNick != nullptr && !row.nick.empty()) _textNick->setString(row.nick);
    if (row.clan_mark > 0 && _textClanName != nullptr) _textClanName->setString(row.clan_name);
    // Copied into the row because the click comes later and has only the row itself to go by.
    _uid = row.uid;
    _nick = row.nick;
    _clanName = row.clan_name;
}

void QvUIGlobalRanking_User_Slot::_onClick(eng::Object*) {
    // A second guard beside the disabled touch: the user's own entry opens nothing even if a click
    // gets through.
    if (_uid == gameData()->getEgoUID()) {
        return;
    }
    auto* popup = QvUIManager::createDialog<QvDCUserPopup>(QvDCUserPopup::kLayoutFile, QvDCUserPopup::kTitle);
    if (popup == nullptr) {
        return;
    }
    popup->setName(_nick);
    popup->setUID(_uid);
    popup->setVisitAsEnemy(true);
    const QvClanInfo* clan = gameData()->getClanInfo();
    // The grade counts only with full membership, so someone whose join state is anything else
    // gets no invite entry.
    const bool leads = clan->getEgoJoinState() == QvClanInfo::kMember &&
                       (clan->getEgoGrade() == EClanGrade::Chief || clan->getEgoGrade() == EClanGrade::SubChief);
    int mask = leads ? 48 : 16;  // visit, and invite for a chief or sub-chief
    // The menu is a bit mask in which 16 is visit, 32 invite and 64 the clan. A player who has a
    // clan gets 16 + 64 = 80 in place of the first mask, so even a chief is not offered an invite
    // for them.
    if (!_clanName.empty()) {
        mask = 80;  // visit and the player's clan
        popup->setClanName(_clanName);
    }
    popup->enableMenu(mask);
}

QvUIGlobalRanking_Clan_Slot::~QvUIGlobalRanking_Clan_Slot() {
    drop(_textMemberCount);
    drop(_textName);
}

bool QvUIGlobalRanking_Clan_Slot::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target == this) {
        if (name == "textMemberCount") return qvBindMember(_textMemberCount, node);
        if (name == "textName") return qvBindMember(_textName, node);
    }
    return QvUIGlobalRanking_Slot::onAssignLayoutMember(target, name, node);
}

void QvUIGlobalRanking_Clan_Slot::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvUIGlobalRanking_Slot::onNodeLoaded(node, loader);
    qvsocial::narrow({_textMemberCount});
    m_pkCallbackTarget = this;
    m_pfnCallback = eng_callfuncN_selector(QvUIGlobalRanking_Clan_Slot::_onClick);
}

// Members are shown as the count over the common maximum. The id and name are kept for the click,
// after the ranking entry is out of reach.
void QvUIGlobalRanking_Clan_Slot::updateInfo(const QvGlobalRankingInfo::stClanRankingInfo& row) {
    _fill(row.rank, row.prev_rank, row.clan_crown, row.clan_mark);
    if (_textName != nullptr && !row.clan_name.empty()) _textName->setString(row.clan_name);
    if (_textMemberCount != nullptr) {
        _textMemberCount->setString(std::to_string(row.member_cnt) + "/" + std::to_string(qvsocial::memberMax()));
    }
    _clanID = row.clan_id;
    _clanName = row.clan_name;
}

void QvUIGlobalRanking_Clan_Slot::_onClick(eng::Object*) {
    // Id 0 stands for no clan, so a row that has not been filled opens nothing.
    if (_clanID != 0) {
        qvsocial::openClanInfo(_clanID);
    }
}

// ---- the pages

QvDCGlobalRanking_Page::~QvDCGlobalRanking_Page() {
    // The page registered itself by pointer, so it must sign off before it goes, or the next
    // ranking notification would call a destroyed object.
    eng::NotificationCenter::get()->removeAllObservers(this);
    drop(_kList);
    drop(_kNavigationBar);
}

bool QvDCGlobalRanking_Page::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) {
        return false;
    }
    if (name == "kList") return qvBindMember(_kList, node);
    if (name == "kNavigationBar") return qvBindMember(_kNavigationBar, node);
    return false;
}

// The order matters. The derived page prepares its own row, which hides it, and the observers are
// added before the refresh is posted. An answer given during that post is thus received, and the
// row it shows is not hidden again afterwards.
void QvDCGlobalRanking_Page::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvDialogContents::onNodeLoaded(node, loader);
    if (_kList != nullptr) {
        qvsocial::prepareList(_kList, true);
        _kList->setVisible(true);
    }
    if (_kNavigationBar != nullptr) {
        _kNavigationBar->setCallback(this, eng_callfuncN_selector(QvDCGlobalRanking_Page::_onPageChanged));
        // The bar must not turn the page by itself: it stays on the page shown until the new rows
        // have arrived and _onGlobalRankingUpdated moves it.
        _kNavigationBar->setSelfUpdatePage(false);
    }
    _prepare();
    eng::NotificationCenter* centre = eng::NotificationCenter::get();
    centre->addObserver(this, eng_callfuncO_selector(QvDCGlobalRanking_Page::_onGlobalRankingUpdated), _names.updated);
    centre->addObserver(this, eng_callfuncO_selector(QvDCGlobalRanking_Page::_onGlobalRankingFailed), _names.failed);
    centre->postNotification(_names.refresh, nullptr);
}

// Updates run only while the page is on stage. The dialog takes pages out and puts them back as
// tabs change, so each enter needs its matching exit.
void QvDCGlobalRanking_Page::onEnter() {
    QvDialogContents::onEnter();
    scheduleUpdate();
}

void QvDCGlobalRanking_Page::onExit() {
    unscheduleUpdate();
    QvDialogContents::onExit();
}

// Touch priorities are arranged once, on the first frame after a rebuild, rather than inside the
// notification that caused it. The flag is cleared first, so several rebuilds before a frame cost
// a single pass.
void QvDCGlobalRanking_Page::update(float) {
    if (_rebuilt) {
        _rebuilt = false;
        qvsocial::arrangeTouchPriority(this);
    }
}

// Asks for a page only if it is neither the one shown nor the one already asked for. With page 0
// shown, a first click on 1 posts a request; clicking 1 again before the answer posts nothing. The
// rows stay as they are until the answer comes.
void QvDCGlobalRanking_Page::_onPageChanged(eng::Object*) {
    if (_kNavigationBar == nullptr) {
        return;
    }
    const int requested = _kNavigationBar->getRequestPage();
    if (requested == _kNavigationBar->getCurrentPage() || requested == _lastRequestedPage) {
        return;
    }
    _lastRequestedPage = requested;
    eng::NotificationCenter::get()->postNotification(_names.request, _names.makeRequest(requested));
}

// The rebuild reads the page last asked for and sets the page count, so it comes before the bar is
// moved to that page. Stacking follows, once the new rows are in the list.
void QvDCGlobalRanking_Page::_onGlobalRankingUpdated(eng::Object*) {
    _rebuild();
    if (_kNavigationBar != nullptr) {
        _kNavigationBar->setCurrentPage(_lastRequestedPage);
    }
    _reArrange();
    _rebuilt = true;
}

void QvDCGlobalRanking_Page::_onGlobalRankingFailed(eng::Object*) {
    // Back to the page shown, so the one that failed can be asked for again.
    _lastRequestedPage = _kNavigationBar != nullptr ? _kNavigationBar->getCurrentPage() : 0;
}

void QvDCGlobalRanking_Page::_reArrange() { qvsocial::stackFromTop(_kList, true); }

// Rebuilds the list for the page last asked for, with isMine picking out the user's own entry. The
// last page index rounds up: 20 entries give 29 / 10 - 1 = 1, 21 give 30 / 10 - 1 = 2, and none
// give -1, which is raised to 0.
template <class Slot, class Rows, class IsMine>
void QvDCGlobalRanking_Page::_showRows(int total, const Rows& rows, IsMine isMine) {
    // The page holding the last ranked entry; no entries still make one page.
    if (_kNavigationBar != nullptr) _kNavigationBar->setMaxPage(std::max(0, (total + 9) / 10 - 1));
    if (_kList == nullptr || _kList->getContainer() == nullptr) {
        return;
    }
    _kList->getContainer()->removeAllChildrenWithCleanup(true);
    // Entries are keyed by their zero-based position in the whole ranking, not by rank, so page 2
    // reads positions 20 to 29.
    for (int position = _lastRequestedPage * 10; position < _lastRequestedPage * 10 + 10; ++position) {
        auto held = rows.find(position);
        Slot* row = held != rows.end() ? QvUILoader::load<Slot>(Slot::kLayoutFile) : nullptr;
        if (row == nullptr) {
            // A position without an entry is passed over and leaves no gap. With 23 entries held,
            // the page from 20 on gets three rows.
            continue;
        }
        row->setMyRanking(isMine(held->second));
        row->ignoreAnchorPointForPosition(true);
        row->updateInfo(held->second);
        _kList->getContainer()->addChild(row);
    }
}

QvDCGlobalRanking_User::~QvDCGlobalRanking_User() { drop(_kMyRank); }

bool QvDCGlobalRanking_User::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target == this && name == "kMyRank") return qvBindMember(_kMyRank, node);
    return QvDCGlobalRanking_Page::onAssignLayoutMember(target, name, node);
}

namespace {

// The base page knows only a plain function that takes a page number and returns an object, so
// each ranking wraps its own message class in one.
eng::Object* userPageRequest(int page) {
    MSG_onReqUserGlobalRankingInfo* request = MSG_onReqUserGlobalRankingInfo::create();
    request->setpage(page);
    return request;
}

eng::Object* clanPageRequest(int page) {
    MSG_onReqClanGlobalRankingInfo* request = MSG_onReqClanGlobalRankingInfo::create();
    request->setpage(page);
    return request;
}

// The entries are positional: updated, failed, refresh, request, then the function that builds the
// request. The first four are all notification names, so a swapped pair would still compile and
// break the exchange silently.
const QvDCGlobalRanking_Page::stNames kUserNames = {
    QvSocialNotifications::kOnUserGlobalRankingUpdated, QvSocialNotifications::kOnUserGlobalRankingFailed,
    QvSocialNotifications::kOnRequestUserGlobalRankingUpdate, QvSocialNotifications::kOnReqUserGlobalRankingInfo,
    &userPageRequest};
const QvDCGlobalRanking_Page::stNames kClanNames = {
    QvSocialNotifications::kOnClanGlobalRankingUpdated, QvSocialNotifications::kOnClanGlobalRankingFailed,
    QvSocialNotifications::kOnRequestClanGlobalRankingUpdate, QvSocialNotifications::kOnReqClanGlobalRankingInfo,
    &clanPageRequest};

}  // namespace

QvDCGlobalRanking_User::QvDCGlobalRanking_User() : QvDCGlobalRanking_Page(kUserNames) {}

// The own row stays hidden until the first answer, so the layout's placeholder values are not
// shown as a standing.
void QvDCGlobalRanking_User::_prepare() {
    if (_kMyRank != nullptr) {
        _kMyRank->setMyRanking(true);
        _kMyRank->setVisible(false);
    }
}

// The own row is put together from the ranking's own-rank values and the local game state, not
// from the list. It is therefore right on every page, even when the user's entry lies on another
// one.
void QvDCGlobalRanking_User::_rebuild() {
    if (_kMyRank != nullptr) {
        QvGlobalRankingInfo::stUserRankingInfo mine;
        mine.uid = gameData()->getEgoUID();
        mine.rank = ranking()->getMyRank();
        mine.prev_rank = ranking()->getMyPrevRank();
        mine.exp = gameData()->getExp();
        mine.crown = gameData()->getEgoCrown();
        mine.nick = gameData()->getNick();
        _kMyRank->updateInfo(mine);
        _kMyRank->setVisible(true);
        _kMyRank->setMyRanking(true);
    }
    // Copied once for the comparison, which then runs for each row shown.
    const int32_t me = gameData()->getEgoUID();
    _showRows<QvUIGlobalRanking_User_Slot>(
        ranking()->getTotalUserCnt(), ranking()->getUserRankingInfoMap(),
        [me](const QvGlobalRankingInfo::stUserRankingInfo& row) { return row.uid == me; });
}

QvDCGlobalRanking_Clan::~QvDCGlobalRanking_Clan() {
    drop(_kMyClanRank);
    drop(_textLeftTime);
    for (eng::LabelBMFont*& label : _textGem) {
        drop(label);
    }
}

bool QvDCGlobalRanking_Clan::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target == this) {
        if (name == "kMyClanRank") return qvBindMember(_kMyClanRank, node);
        if (name == "textLeftTime") return qvBindMember(_textLeftTime, node);
        if (name == "textGem1") return qvBindMember(_textGem[0], node);
        if (name == "textGem2") return qvBindMember(_textGem[1], node);
        if (name == "textGem3") return qvBindMember(_textGem[2], node);
    }
    return QvDCGlobalRanking_Page::onAssignLayoutMember(target, name, node);
}

QvDCGlobalRanking_Clan::QvDCGlobalRanking_Clan() : QvDCGlobalRanking_Page(kClanNames) {}

void QvDCGlobalRanking_Clan::_prepare() {
    qvsocial::narrow({_textLeftTime, _textGem[0], _textGem[1], _textGem[2]});
    if (_kMyClanRank != nullptr) {
        _kMyClanRank->setMyRanking(true);
        _kMyClanRank->setVisible(false);
    }
    // Without the global table the three rewards read 0 instead of stopping the page from loading.
    const stGlobalTable* global = QvTableUtil::getGlobal();
    const int rewards[3] = {global != nullptr ? global->tour_guild_1 : 0, global != nullptr ? global->tour_guild_2 : 0,
                            global != nullptr ? global->tour_guild_3 : 0};
    static const char* const kRewardTexts[3] = {"Dialog_Text_GuildRanking_5", "Dialog_Text_GuildRanking_6",
                                                "Dialog_Text_GuildRanking_7"};
    for (int i = 0; i < 3; ++i) {
        if (_textGem[i] != nullptr) {
            std::string text = QvTableUtil::getString(kRewardTexts[i]);
            // The amount is put into the looked-up text, so its wording and the place of the
            // number stay with the string table.
            QvStringUtil::findAndReplace(text, "{num}", std::to_string(rewards[i]), false);
            _textGem[i]->setString(text);
        }
    }
}

void QvDCGlobalRanking_Clan::_rebuild() {
    QvClanData* own = gameData()->getClanInfo()->getEgoClanData();
    if (_kMyClanRank != nullptr) {
        // A clan id of 0 means the user is in no clan, and the own row is then hidden. This is
        // checked on each update, so leaving or joining a clan shows at the next answer.
        if (own->getUID() != 0) {
            QvGlobalRankingInfo::stClanRankingInfo mine;
            mine.clan_id = own->getUID();
            mine.rank = ranking()->getMyClanRank();
            mine.prev_rank = ranking()->getMyClanPrevRank();
            mine.clan_crown = own->getCrown();
            mine.clan_name = own->getName();
            mine.clan_mark = own->getMark();
            mine.member_cnt = own->getMemberCount();
            _kMyClanRank->updateInfo(mine);
            _kMyClanRank->setVisible(true);
            _kMyClanRank->setMyRanking(true);
        } else {
            _kMyClanRank->setVisible(false);
        }
    }
    const int32_t mine = own->getUID();
    _showRows<QvUIGlobalRanking_Clan_Slot>(
        ranking()->getTotalClanCnt(), ranking()->getClanRankingInfoMap(),
        [mine](const QvGlobalRankingInfo::stClanRankingInfo& row) { return mine != 0 && row.clan_id == mine; });
}

// The base update must run too, as it arranges the touch priorities after a rebuild. The countdown
// text is written anew each frame, so it follows the clock without a timer of its own.
void QvDCGlobalRanking_Clan::update(float dt) {
    QvDCGlobalRanking_Page::update(dt);
    if (_textLeftTime != nullptr) {
        const uint32_t end = ranking()->getNextTournamentTime();
        const uint32_t now = gameData()->getCurrentTimeSec();
        // Both times are unsigned, so a plain subtraction after the end would wrap: 100 - 105
        // gives 4294967291 seconds. Once the end is reached the text stays at 0.
        const uint32_t left = end > now ? end - now : 0;
        std::string text = QvTableUtil::getString("Time_Left");
        QvStringUtil::findAndReplace(text, "{time}", QvTimeUtil::getDHMSTimeString(left), true);
        _textLeftTime->setString(text);
    }
}

// ---- the dialog

QvDCGlobalRanking::~QvDCGlobalRanking() {
    // The dialog holds its own reference to both pages, since the one not on show has no parent to
    // keep it alive.
    drop(_userPage);
    drop(_clanPage);
}

// The tabs must exist before one is chosen, and the bar is aligned last, when both are in it.
void QvDCGlobalRanking::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvDCTabContents::onNodeLoaded(node, loader);
    addTabMenu(QvTableUtil::getString("Dialog_Title_UserRanking"), kTabUser);
    addTabMenu(QvTableUtil::getString("Dialog_Title_GuildRanking"), kTabClan);
    setCurTab(kTabUser);
    // Puts up the first page directly. Should setCurTab have reported the tab already, this call
    // ends at the comparison in onTabSelected and nothing is built twice.
    onTabSelected(kTabUser);
    alignTabmenu();
}

void QvDCGlobalRanking::onTabSelected(int tab) {
    // Choosing the tab already shown changes nothing, which spares taking its page out and adding
    // it again.
    if (tab == _tab) {
        return;
    }
    _tab = tab;
    _updateTabContents();
}

// Takes out the page on show, then loads or reuses the one for the current tab and puts it in the
// middle of the dialog. A page is loaded once, so coming back to a tab finds its rows and page
// number as they were, with no new refresh. A page whose load gave null is tried again the next
// time its tab is chosen.
void QvDCGlobalRanking::_updateTabContents() {
    if (_shown != nullptr) {
        // Removed without cleanup because the page will be added again. It keeps its observers
        // while out of sight, so an answer that arrives then still updates it.
        _shown->removeFromParentAndCleanup(false);
        _shown = nullptr;
    }
    QvDialogContents* page = nullptr;
    if (_tab == kTabUser) {
        if (_userPage == nullptr) {
            qvAssignRetained(_userPage, QvUILoader::load<QvDCGlobalRanking_User>(QvDCGlobalRanking_User::kLayoutFile));
        }
        page = _userPage;
    } else if (_tab == kTabClan) {
        if (_clanPage == nullptr) {
            qvAssignRetained(_clanPage, QvUILoader::load<QvDCGlobalRanking_Clan>(QvDCGlobalRanking_Clan::kLayoutFile));
        }
        page = _clanPage;
    }
    // With no page for the tab the dialog stays blank, and _shown is already null, so the next
    // change has nothing to remove.
    if (page == nullptr) {
        return;
    }
    // The anchor has to count for the position, or the centre given below would place the page's
    // corner there.
    page->ignoreAnchorPointForPosition(false);
    page->setAnchorPoint(eng::Point(0.5f, 0.5f));
    page->setPosition(eng::Point(getContentSize().width / 2, getContentSize().height / 2));
    addChild(page);
    _shown = page;
}
