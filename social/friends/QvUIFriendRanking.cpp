/*
 * Shows the ranking among friends one page at a time, with a separate slot for the player's own
 * standing. updateFriends rebuilds everything: it takes the ranking from the social friend info,
 * loads a slot for each entry of the current page and lets updateInfo fill it. updateInfo also
 * stores the uid and name that a later click uses, so a slot must be filled before it can react
 * properly. Portraits arrive separately through _onTextureLoaded.
 */
#include "social/friends/QvUIFriendRanking.h"

#include "core/QvSharedInstanceManager.h"
#include "core/state/QvGameData.h"
#include "engine/base/EngNotificationCenter.h"
#include "logic/tables/QvTable.h"
#include "social/friends/QvSocialNotifications.h"
#include "social/friends/QvSocialUI.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/loading/QvUILoader.h"

namespace {

QvGameData* gameData() { return QvSharedInstanceManager::sharedInstance()->gameData; }
QvSocialFriendInfo* social() { return gameData()->getSocialFriendInfo(); }

// Releases a retained member and nulls it. T is deduced from the slot, which spares each
// destructor the typed null pointer.
template <class T>
void drop(T*& slot) {
    qvAssignRetained(slot, static_cast<T*>(nullptr));
}

// Shows level 0 when the tables are not available.
std::string levelText(int exp) {
    QvTable* tables = QvSharedInstanceManager::sharedInstance()->table;
    return std::to_string(tables != nullptr ? tables->getLevelFromExp(exp) : 0);
}

}  // namespace

using qvsocial::setText;
using qvsocial::show;

// ---- the row

QvUIFriendRankingSlot::~QvUIFriendRankingSlot() {
    drop(_bgUser);
    drop(_bgMine);
    drop(_textCrown);
    drop(_textGrade);
}

bool QvUIFriendRankingSlot::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target == this) {
        if (name == "bgUser") return qvBindMember(_bgUser, node);
        if (name == "bgMine") return qvBindMember(_bgMine, node);
        if (name == "textCrown") return qvBindMember(_textCrown, node);
        if (name == "textGrade") return qvBindMember(_textGrade, node);
        // Only a successful binding ends here; a name that _player doesn't know, or fails to bind,
        // goes on to QvButton.
        if (_player.bind(name, node)) return true;
    }
    return QvButton::onAssignLayoutMember(target, name, node);
}

void QvUIFriendRankingSlot::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvButton::onNodeLoaded(node, loader);
    qvsocial::narrow({_textCrown, _textGrade, _player.textLevel});
    // Set after the base class has handled loading, so these values are the ones that stand. The
    // slot is its own target, and a click lands in _onClick.
    m_pkCallbackTarget = this;
    m_pfnCallback = eng_callfuncN_selector(QvUIFriendRankingSlot::_onClick);
}

// Only the rank and quill_id are read from the entry. Crowns, name and level come from the game
// data for the player's own entry and from the friend's game record for others.
void QvUIFriendRankingSlot::updateInfo(const QvSocialFriendInfo::_stRankInfo& entry) {
    qvsocial::setRankText(_textGrade, entry.rank);
    // The cache takes a callback typed on eng::Object, hence the cast. It holds because the target
    // passed with it is this slot.
    const auto picture = static_cast<void (eng::Object::*)(eng::Texture2D*)>(&QvUIFriendRankingSlot::_onTextureLoaded);
    if (entry.quill_id == social()->getQuillID()) {
        show(_bgMine, true);
        show(_bgUser, false);
        setText(_textCrown, std::to_string(gameData()->getEgoCrown()));
        setText(_player.textNick, gameData()->getNick());
        setText(_player.textLevel, levelText(gameData()->getExp()));
        setText(_player.textQuillNick, social()->getQuillNickName());
        if (_player.imgQuillPortrait != nullptr) {
            qvsocial::requestPicture(social()->getProfileImageUrl(), this, picture);
        }
        _uid = gameData()->getEgoUID();
        _name = gameData()->getNick();
        return;
    }
    const QvSocialFriendInfo::_stFriendInfo* game = social()->getQuillFriendGameInfo(entry.quill_id);
    if (game == nullptr) {
        return;
    }
    show(_bgMine, false);
    show(_bgUser, true);
    setText(_textCrown, std::to_string(game->crown));
    setText(_player.textNick, game->nick);
    setText(_player.textLevel, levelText(game->exp));
    _uid = game->uid;
    _name = game->nick;
    // The platform record is looked up separately from the game record and may be missing, in
    // which case the row still shows crowns, nickname and level. A friend_nickname wins over the
    // plain nickname when it is not empty.
    if (const QvSocialFriendInfo::_stQuillFriendInfo* record = social()->getQuillAppFriends(entry.quill_id)) {
        setText(_player.textQuillNick, record->friend_nickname.empty() ? record->nickname : record->friend_nickname);
        if (_player.imgQuillPortrait != nullptr) {
            qvsocial::requestPicture(record->profile_image_url, this, picture);
        }
    }
}

// The uid stored by updateInfo decides: the player's own slot posts a notification, any other
// opens the user pop-up.
void QvUIFriendRankingSlot::_onClick(eng::Object*) {
    if (_uid == gameData()->getEgoUID()) {
        eng::NotificationCenter::get()->postNotification(QvSocialNotifications::kOnFriendRankingMyslotClicked);
        return;
    }
    qvsocial::openFriendPopup(_name, _uid);
}

void QvUIFriendRankingSlot::_onTextureLoaded(eng::Texture2D* texture) {
    qvsocial::fillPortrait(_player.imgQuillPortrait, texture);
}

// ---- the page

QvUIFriendRanking::~QvUIFriendRanking() { drop(_kMine); }

bool QvUIFriendRanking::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target == this && name == "kMine") return qvBindMember(_kMine, node);
    return QvUIFriendListPage::onAssignLayoutMember(target, name, node);
}

// The own slot stays hidden until updateFriends has filled it, so it never appears without data.
void QvUIFriendRanking::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvUIFriendListPage::onNodeLoaded(node, loader);
    if (_kMine != nullptr) {
        _kMine->setVisible(false);
        _kMine->forceToTouchEnable(false);
    }
}

// A hidden page ignores the call, so it has to be called again once the page is visible.
void QvUIFriendRanking::updateFriends() {
    if (!isVisible()) {
        return;
    }
    _clearRows(false);
    if (social()->getFriendRanking().empty()) {
        social()->_resetFriendRanking();
    }
    // Fetched after the possible reset above, so the count and the rows come from the refilled
    // ranking.
    const std::vector<QvSocialFriendInfo::_stRankInfo>& ranking = social()->getFriendRanking();
    const int count = static_cast<int>(ranking.size());
    // With 23 entries the last page is 2; on it `first` is 20 and the loop loads rows 20 to 22. An
    // empty ranking gives page 0 and no rows.
    const int first = _firstOfPage(lastPage(count, 0));
    for (int i = first; i < std::min(first + kPageSize, count); ++i) {
        if (auto* row = QvUILoader::load<QvUIFriendRankingSlot>(QvUIFriendRankingSlot::kLayoutFile)) {
            row->ignoreAnchorPointForPosition(true);
            row->updateInfo(ranking[static_cast<size_t>(i)]);
            _addRow(row);
        }
    }
    if (_kMine != nullptr) {
        // This entry is made by hand, so the own slot is filled on every page, whether or not the
        // player's row is among those loaded. The own quill_id steers updateInfo into its branch
        // for the player.
        QvSocialFriendInfo::_stRankInfo own;
        own.quill_id = social()->getQuillID();
        own.crown = gameData()->getEgoCrown();
        own.rank = social()->getFriendRank();
        _kMine->updateInfo(own);
        _kMine->setVisible(true);
    }
    // Stacking needs all rows in the container, since it adds up their heights. It precedes the
    // notification, so observers find the list already laid out.
    _reArrange();
    eng::NotificationCenter::get()->postNotification(QvSocialNotifications::kOnInviteFriendListChanged);
}

// The sender is not needed: _firstOfPage reads the page from the bar during the rebuild.
void QvUIFriendRanking::_onPageChanged(eng::Object*) { updateFriends(); }
