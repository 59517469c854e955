/*
 * Chooses which tabs the clan dialog offers from the player's join state and shows one page at a
 * time in its middle. _updateTab rebuilds the tab bar, a selection arrives through onTabSelected,
 * _updateContents picks the page and _attach swaps it in. Join state, clan camp and board are read
 * from the shared game data when needed, so a notification just triggers a rebuild or a recount.
 * Rebuilding and swapping both set _arrange, and the next update renumbers the touch priorities
 * once.
 */
#include "social/clan/QvDCClan.h"

#include "core/QvSharedInstanceManager.h"
#include "core/content/QvNewContentsController.h"
#include "core/state/QvBuilding.h"
#include "core/state/QvBuildingMessages.h"
#include "core/state/QvGameData.h"
#include "core/text/QvTableUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "social/clan/QvClanMessages.h"
#include "social/clan/QvDCClan_Chat.h"
#include "social/clan/QvDCClan_Create.h"
#include "social/clan/QvDCClan_Info.h"
#include "social/clan/QvDCClan_Noti.h"
#include "social/clan/QvDCClan_Search.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/loading/QvRetained.h"
#include "ui/loading/QvUILoader.h"
#include "ui/widgets/QvButton.h"

namespace {

namespace N = QvClanNotifications;

QvGameData* gameData() { return QvSharedInstanceManager::sharedInstance()->gameData; }
QvClanInfo* clanInfo() { return gameData()->getClanInfo(); }

bool campBuilt() {
    // A camp at level 0 counts as not built, just like a missing one.
    const QvBuilding* camp = gameData()->findClanCamp();
    return camp != nullptr && camp->getLevel() > 0;
}

const char* tabTitle(int tab) {
    // Indexed by ETab, so the order must follow that enum: kTabChat is 4 and picks
    // "Dialog_Title_Guild_Chat". The id must lie between 0 and 6.
    static const char* const kTitles[] = {
        "Dialog_Title_Guild_Init", "Dialog_Title_Guild_Join", "Dialog_Title_Guild_Make", "Dialog_Title_Guild_Search",
        "Dialog_Title_Guild_Chat", "Dialog_Title_Guild_Info", "Dialog_Title_Guild_Edit"};
    return kTitles[tab];
}

// A page kept by the dialog: loaded and retained on first use.
template <class T>
T* cached(T*& slot, const char* layout) {
    // The slot holds its own reference, which keeps the page alive while another one is attached;
    // the destructor gives it back. After a failed load the slot stays null, so the next selection
    // tries again.
    if (slot == nullptr) {
        slot = QvUILoader::load<T>(layout);
        if (slot != nullptr) slot->retain();
    }
    return slot;
}

// The notice of a pending request or invitation, with a warning when one is given.
eng::Node* pendingNotice(int state, const char* warningSID) {
    QvDCClan_Noti_Join* notice = nullptr;
    // Callers pass just kJoinRequested or kInvited, so the other branch means an invitation.
    if (state == QvClanInfo::kJoinRequested) {
        notice = QvUILoader::load<QvDCClan_Noti_JoinRequest>(QvDCClan_Noti_JoinRequest::kLayoutFile);
    } else {
        notice = QvUILoader::load<QvDCClan_Noti_JoinInvitation>(QvDCClan_Noti_JoinInvitation::kLayoutFile);
    }
    if (notice != nullptr && warningSID != nullptr) {
        notice->setWarningTextSID(warningSID);
    }
    return notice;
}

}  // namespace

QvDCClan::~QvDCClan() {
    eng::NotificationCenter::get()->removeAllObservers(this);
    // _current may be the same node as one of the kept pages. Each pointer holds a reference of
    // its own, so each is released separately.
    qvAssignRetained(_current, nullptr);
    qvAssignRetained(_chatPage, nullptr);
    qvAssignRetained(_searchPage, nullptr);
    qvAssignRetained(_createPage, nullptr);
}

void QvDCClan::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvDCTabContents::onNodeLoaded(node, loader);
    _updateTab();
}

void QvDCClan::onEnter() {
    QvDCTabContents::onEnter();
    scheduleUpdate();
    eng::NotificationCenter* centre = eng::NotificationCenter::get();
    centre->addObserver(this, eng_callfuncO_selector(QvDCClan::_updateTab), N::kOnChange_ClanInfo);
    centre->addObserver(this, eng_callfuncO_selector(QvDCClan::_onChangeBuildingLevel), N::kOnChange_Building_Level);
    centre->addObserver(this, eng_callfuncO_selector(QvDCClan::_onRefreshUnreadCount),
                        N::kOnRefreshClanBoardUnreadCount);
    if (QvNewContentsController* contents = QvSharedInstanceManager::sharedInstance()->newContentsController) {
        contents->setLastClanState(clanInfo()->getEgoJoinState());
    }
    // Posted after the observers are in place, so this dialog receives it too and marks the unread
    // count on opening.
    centre->postNotification(N::kOnRefreshClanBoardUnreadCount, nullptr);
}

void QvDCClan::onExit() {
    QvDCTabContents::onExit();
    unscheduleUpdate();
    eng::NotificationCenter* centre = eng::NotificationCenter::get();
    // These names mirror the ones added in onEnter; an observer added there needs its removal
    // here, or entering again would register it twice.
    centre->removeObserver(this, N::kOnChange_ClanInfo);
    centre->removeObserver(this, N::kOnChange_Building_Level);
    centre->removeObserver(this, N::kOnRefreshClanBoardUnreadCount);
}

void QvDCClan::update(float) {
    // Several tab and page changes between two updates cost a single renumbering, because they
    // just set the flag.
    if (_arrange) {
        _arrange = false;
        if (QvDialog* dialog = getDialog()) {
            dialog->arrangeTouchPriorityByDepth();
        }
    }
}

std::vector<int> QvDCClan::getTabIDs() const {
    std::vector<int> ids;
    for (QvButton* button : getTabButtons()) {
        ids.push_back(getTabIndex(button));
    }
    return ids;
}

void QvDCClan::_updateTab(eng::Object*) {
    const int state = clanInfo()->getEgoJoinState();
    removeAllTab();
    std::vector<int> tabs;
    switch (state) {
        case QvClanInfo::kNotJoined:
            // Without a built camp a player outside a clan gets two tabs, the notice and the
            // search. With a camp at level 1 or higher the join and create tabs appear between
            // them.
            tabs = campBuilt() ? std::vector<int>{kTabNotice, kTabJoin, kTabMake, kTabSearch}
                               : std::vector<int>{kTabNotice, kTabSearch};
            break;
        case QvClanInfo::kMember:
            tabs = {kTabChat, kTabInfo, kTabEdit, kTabSearch};
            break;
        case QvClanInfo::kJoinRequested:
        case QvClanInfo::kInvited:
            // These tabs do not depend on the camp; while a request or invitation is pending, join
            // and create show a notice in place of their usual page.
            tabs = {kTabNotice, kTabJoin, kTabMake, kTabSearch};
            break;
        default:
            return;
    }
    for (int tab : tabs) {
        addTabMenu(QvTableUtil::getString(tabTitle(tab)), tab);
    }
    setCurTab(tabs.front());
    alignTabmenu();
    _arrange = true;
}

void QvDCClan::onTabSelected(int tab) { _updateContents(tab); }

void QvDCClan::_updateContents(int tab) {
    const int state = clanInfo()->getEgoJoinState();
    const bool outside = state == QvClanInfo::kNotJoined;
    const bool pending = state == QvClanInfo::kJoinRequested || state == QvClanInfo::kInvited;
    // A null page with change still true empties the middle of the dialog, as after a failed load.
    // With change false the attached page stays as it is.
    eng::Node* page = nullptr;
    bool change = true;
    switch (tab) {
        case kTabNotice:
            if (outside) {
                page = QvUILoader::load<QvDCClan_Noti_Building>(QvDCClan_Noti_Building::kLayoutFile);
            } else if (pending) {
                page = pendingNotice(state, nullptr);
            } else {
                change = false;
            }
            break;
        case kTabJoin:
            if (outside) {
                page = QvUILoader::load<QvDCClan_Join>(QvDCClan_Join::kLayoutFile);
            } else if (pending) {
                page = pendingNotice(state, "Dialog_Text_Guild_Join_Disable");
            } else {
                change = false;
            }
            break;
        case kTabMake:
            if (outside) {
                // Must be taken before cached() fills the slot. The mode is set on the first load
                // only, so coming back to this tab leaves the kept page in the mode it has.
                const bool first = _createPage == nullptr;
                page = cached(_createPage, QvDCClan_Create::kLayoutFile);
                if (first && _createPage != nullptr) {
                    _createPage->setMode(QvDCClan_Create::kModeCreate);
                }
            } else if (pending) {
                page = pendingNotice(state, "Dialog_Text_Guild_Make_Disable");
            } else {
                change = false;
            }
            // Overrides either page chosen above: with a pending request and no camp, the player
            // sees the building notice and not the request with its warning.
            if (change && !campBuilt()) {
                page = QvUILoader::load<QvDCClan_Noti_Building>(QvDCClan_Noti_Building::kLayoutFile);
            }
            break;
        case kTabSearch:
            page = cached(_searchPage, QvDCClan_Search::kLayoutFile);
            break;
        case kTabChat:
            page = cached(_chatPage, QvDCClan_Chat::kLayoutFile);
            break;
        case kTabInfo:
            if (auto* info = QvUILoader::load<QvDCClan_Info>(QvDCClan_Info::kLayoutFile)) {
                info->SetEgoClan();
                page = info;
            }
            break;
        case kTabEdit:
            page = QvUILoader::load<QvDCClan_Noti_Manage>(QvDCClan_Noti_Manage::kLayoutFile);
            break;
        default:
            change = false;
            break;
    }
    if (change) {
        _attach(page);
    }
    // Asks for the board once in the dialog's life, when the notice tab is first selected. Members
    // have no notice tab; their board page sends the same request in its own onEnter.
    if (tab == kTabNotice && _firstOpen) {
        _firstOpen = false;
        MSG_onRequestUpdateClanBoard* refresh = MSG_onRequestUpdateClanBoard::create();
        refresh->setrefresh(true);
        eng::NotificationCenter::get()->postNotification(N::kOnRequestUpdateClanBoard, refresh);
    }
    _arrange = true;
}

void QvDCClan::_attach(eng::Node* page) {
    if (_current != nullptr) {
        // Detached without cleanup because a kept page may come back later. Selecting the tab of
        // the attached kept page again also works, since its slot still holds a reference after
        // _current lets go.
        _current->removeFromParentAndCleanup(false);
        qvAssignRetained(_current, nullptr);
    }
    if (page == nullptr) {
        return;
    }
    const eng::Size size = getContentSize();
    page->setPosition(eng::Point(size.width / 2, size.height / 2));
    qvAssignRetained(_current, page);
    addChild(page);
}

void QvDCClan::_onChangeBuildingLevel(eng::Object* payload) {
    auto* change = dynamic_cast<MSG_onChange_Building_Level*>(payload);
    const QvBuilding* building = change != nullptr ? gameData()->findBuildingConst(change->getbid()) : nullptr;
    // A missing payload, an unknown building id and buildings other than the two camp types are
    // ignored; other upgrades must not throw the player back to the first tab.
    if (building != nullptr &&
        (building->getType() == EBuildingType::CLAN_CAMP || building->getType() == EBuildingType::CLAN_CAMP_2)) {
        _updateTab();
    }
}

void QvDCClan::_onRefreshUnreadCount(eng::Object*) {
    QvNewContentsController* contents = QvSharedInstanceManager::sharedInstance()->newContentsController;
    // Without the contents controller nothing counts as read, so counting starts from sn 0.
    const int read = contents != nullptr ? contents->getLastReadClanBoardSN() : 0;
    setTabCountMark(kTabChat, clanInfo()->getMessageCountFromSN(read));
}
