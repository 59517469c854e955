/*
 * Drives the clan pages for a pending request, an invitation, membership, the clan camp and a
 * tournament result. Nodes are bound by name into retained fields as the layout loads, then
 * onNodeLoaded attaches the button callbacks, and entering the scene or a setter fills in the
 * contents. Derived pages offer a name to their base first and try their own names after. Clicks
 * read the current player state and post a notification or open a dialog; clan and building state
 * is not changed here. A field stays null when its node was not bound.
 */
#include "social/clan/QvDCClan_Noti.h"

#include <cstdint>

#include "base/shop/QvDCRequireGem.h"
#include "core/QvSharedInstanceManager.h"
#include "core/state/QvBuilding.h"
#include "core/state/QvBuildingMessages.h"
#include "core/state/QvGameData.h"
#include "core/text/QvTableUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "logic/tables/QvTable.h"
#include "social/clan/QvClanMessages.h"
#include "social/clan/QvDCClan_Create.h"
#include "social/friends/QvSocialUI.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/widgets/QvStaticLabelBMFont.h"
#include "ui/widgets/QvUITimeGemButton.h"
#include "ui/widgets/QvUITimeResourceButton.h"
#include "world/render/QvBuildingRender.h"
#include "world/render/QvCCBiLoader.h"

namespace {

namespace N = QvClanNotifications;

QvGameData* gameData() { return QvSharedInstanceManager::sharedInstance()->gameData; }
QvClanInfo* clanInfo() { return gameData()->getClanInfo(); }

// The camp under construction: level 0 with an upgrade start.
bool underConstruction(const QvBuilding* camp) {
    // A camp at level 1 or higher that is upgrading gives false, and so does no camp at all.
    // Callers that treat those two differently must test for null themselves, as update() does.
    return camp != nullptr && camp->getLevel() == 0 && camp->getUpgradeStart() != 0;
}

// Seconds left of the camp's construction, by its next level's build time.
uint32_t remainingBuildTime(const QvBuilding* camp, const stBuildingTable* next) {
    const uint32_t now = gameData()->getCurrentTimeSec();
    const uint32_t start = camp->getUpgradeStart();
    // A clock behind the start counts as no time passed; without the check, a start of 1000 at
    // time 900 would give -100 and show 100 seconds more than the whole build.
    const int64_t elapsed = start < now ? int64_t{now} - start : 0;
    const int64_t total = next->build_time_sec_;
    // Started at 1000 with a build time of 3600, time 1600 leaves 3000. At or past the end the
    // result is 0, which also covers a build time of zero or less, so the cast never sees a
    // negative number.
    return elapsed < total ? static_cast<uint32_t>(total - elapsed) : 0;
}

}  // namespace

// ---- QvDCClan_Noti_Mark

QvDCClan_Noti_Mark::~QvDCClan_Noti_Mark() {
    qvAssignRetained(_kLoadMark, nullptr);
    qvAssignRetained(_textClanName, nullptr);
}

bool QvDCClan_Noti_Mark::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) {
        return false;
    }
    if (name == "kLoadMark") return qvBindMember(_kLoadMark, node);
    if (name == "textClanName") return qvBindMember(_textClanName, node);
    return false;
}

void QvDCClan_Noti_Mark::setClanMarkID(int id) { qvsocial::setEmblem(_kLoadMark, id, 2.0f); }

void QvDCClan_Noti_Mark::setClanName(const std::string& name) {
    if (_textClanName != nullptr) _textClanName->setString(name);
}

// ---- QvDCClan_Noti_Join

QvDCClan_Noti_Join::~QvDCClan_Noti_Join() { qvAssignRetained(_textWarning, nullptr); }

bool QvDCClan_Noti_Join::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (QvDCClan_Noti_Mark::onAssignLayoutMember(target, name, node)) {
        return true;
    }
    return target == this && name == "textWarning" && qvBindMember(_textWarning, node);
}

void QvDCClan_Noti_Join::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvDCClan_Noti_Mark::onNodeLoaded(node, loader);
    qvsocial::narrow({_textWarning});
}

// A request and an invitation both concern the target clan, a record separate from the player's
// own clan. In other states the emblem and name stay as they were.
void QvDCClan_Noti_Join::onEnter() {
    QvDCClan_Noti_Mark::onEnter();
    const int state = clanInfo()->getEgoJoinState();
    if (state == QvClanInfo::kInvited || state == QvClanInfo::kJoinRequested) {
        const QvClanData* target = clanInfo()->getTargetClanData();
        setClanMarkID(target->getMark());
        setClanName(target->getName());
    }
}

void QvDCClan_Noti_Join::setWarningTextSID(const std::string& sid) {
    if (_textWarning != nullptr) _textWarning->setString(QvTableUtil::getString(sid));
}

// ---- QvDCClan_Noti_JoinRequest

QvDCClan_Noti_JoinRequest::~QvDCClan_Noti_JoinRequest() { qvAssignRetained(_btnCancel, nullptr); }

bool QvDCClan_Noti_JoinRequest::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (QvDCClan_Noti_Join::onAssignLayoutMember(target, name, node)) {
        return true;
    }
    return target == this && name == "btnCancel" && qvBindMember(_btnCancel, node);
}

void QvDCClan_Noti_JoinRequest::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvDCClan_Noti_Join::onNodeLoaded(node, loader);
    qvsocial::setButtonCallback(_btnCancel, this, eng_callfuncN_selector(QvDCClan_Noti_JoinRequest::_onClickCancel));
}

// The clan id is read at the click, not when the page was filled. The page only posts the wish; it
// neither closes nor changes the join state here.
void QvDCClan_Noti_JoinRequest::_onClickCancel(eng::Object*) {
    MSG_onCancelRequestJoinClan* cancel = MSG_onCancelRequestJoinClan::create();
    cancel->setclan_uid(clanInfo()->getTargetClanData()->getUID());
    eng::NotificationCenter::get()->postNotification(N::kOnCancelRequestJoinClan, cancel);
}

// ---- QvDCClan_Noti_JoinInvitation

QvDCClan_Noti_JoinInvitation::~QvDCClan_Noti_JoinInvitation() {
    qvAssignRetained(_btnAccept, nullptr);
    qvAssignRetained(_btnReject, nullptr);
}

bool QvDCClan_Noti_JoinInvitation::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (QvDCClan_Noti_Join::onAssignLayoutMember(target, name, node)) {
        return true;
    }
    if (target != this) {
        return false;
    }
    if (name == "btnAccept") return qvBindMember(_btnAccept, node);
    if (name == "btnReject") return qvBindMember(_btnReject, node);
    return false;
}

void QvDCClan_Noti_JoinInvitation::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvDCClan_Noti_Join::onNodeLoaded(node, loader);
    qvsocial::setButtonCallback(_btnAccept, this, eng_callfuncN_selector(QvDCClan_Noti_JoinInvitation::_onClickAccept));
    qvsocial::setButtonCallback(_btnReject, this, eng_callfuncN_selector(QvDCClan_Noti_JoinInvitation::_onClickReject));
}

void QvDCClan_Noti_JoinInvitation::_onClickAccept(eng::Object*) { _answer(true); }

void QvDCClan_Noti_JoinInvitation::_onClickReject(eng::Object*) { _answer(false); }

// Both buttons end here and send the same message, with confirm telling acceptance from refusal; a
// listener must read it before acting on the clan id.
void QvDCClan_Noti_JoinInvitation::_answer(bool accept) {
    MSG_onInviteJoinClanConfirm* answer = MSG_onInviteJoinClanConfirm::create();
    answer->setclan_uid(clanInfo()->getTargetClanData()->getUID());
    answer->setconfirm(accept);
    eng::NotificationCenter::get()->postNotification(N::kOnInviteJoinClanConfirm, answer);
}

// ---- QvDCClan_Noti_Manage

QvDCClan_Noti_Manage::~QvDCClan_Noti_Manage() {
    // onExit also removes this observer; the second removal covers a page destroyed while still
    // registered.
    eng::NotificationCenter::get()->removeObserver(this, N::kOnChange_EgoClanMark);
    qvAssignRetained(_btnDefection, nullptr);
    qvAssignRetained(_btnModify, nullptr);
}

bool QvDCClan_Noti_Manage::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (QvDCClan_Noti_Mark::onAssignLayoutMember(target, name, node)) {
        return true;
    }
    if (target != this) {
        return false;
    }
    if (name == "btnDefection") return qvBindMember(_btnDefection, node);
    if (name == "btnModify") return qvBindMember(_btnModify, node);
    return false;
}

void QvDCClan_Noti_Manage::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvDCClan_Noti_Mark::onNodeLoaded(node, loader);
    qvsocial::setButtonCallback(_btnDefection, this, eng_callfuncN_selector(QvDCClan_Noti_Manage::_onClickDefection));
    qvsocial::setButtonCallback(_btnModify, this, eng_callfuncN_selector(QvDCClan_Noti_Manage::_onClickModify));
}

// Registering here and removing in onExit keeps one observer per stay in the scene. The direct
// _refresh() is needed because emblem changes posted while the page was out of the scene did not
// reach it.
void QvDCClan_Noti_Manage::onEnter() {
    QvDCClan_Noti_Mark::onEnter();
    eng::NotificationCenter::get()->addObserver(this, eng_callfuncO_selector(QvDCClan_Noti_Manage::_refresh),
                                                N::kOnChange_EgoClanMark);
    _refresh();
}

void QvDCClan_Noti_Manage::onExit() {
    eng::NotificationCenter::get()->removeObserver(this, N::kOnChange_EgoClanMark);
    QvDCClan_Noti_Mark::onExit();
}

void QvDCClan_Noti_Manage::_refresh(eng::Object*) {
    // Without membership there is no own clan to show, so the page keeps its contents.
    if (clanInfo()->getEgoJoinState() != QvClanInfo::kMember) {
        return;
    }
    const QvClanData* own = clanInfo()->getEgoClanData();
    setClanMarkID(own->getMark());
    setClanName(own->getName());
    const bool chief = clanInfo()->getEgoGrade() == EClanGrade::Chief;
    if (_btnDefection != nullptr) {
        _btnDefection->setVisible(true);
        // With the modify button hidden, the leave button goes to the middle: in a parent 400 wide
        // its x becomes 200 and its y stays.
        if (!chief && _btnDefection->getParent() != nullptr) {
            _btnDefection->setPosition(
                eng::Point(_btnDefection->getParent()->getContentSize().width / 2, _btnDefection->getPosition().y));
        }
    }
    if (_btnModify != nullptr) _btnModify->setVisible(chief);
}

void QvDCClan_Noti_Manage::_onClickDefection(eng::Object*) {
    const bool chief = clanInfo()->getEgoGrade() == EClanGrade::Chief;
    // A chief with other members is refused: at a count of 2 the message is posted, at 1 the chief
    // is alone and gets the prompt. Other grades get the prompt whatever the count.
    if (chief && clanInfo()->getEgoClanData()->getMemberCount() > 1) {
        qvsocial::postSystemMessage("MSG_R_Guild_Leave_Fail_Chief");
        return;
    }
    QvUIManager::ShowTextDialogYesNoConfirm(QvTableUtil::getString("Dialog_Text_Guild_Leave_Confirm"),
                                            QvTableUtil::getString("Dialog_Title_Guild_Leave_Confirm"), this,
                                            eng_callfuncN_selector(QvDCClan_Noti_Manage::_onDefectionConfirm), nullptr,
                                            nullptr);
}

void QvDCClan_Noti_Manage::_onDefectionConfirm(eng::Object*) {
    eng::NotificationCenter::get()->postNotification(N::kOnDefectionClan, nullptr);
}

void QvDCClan_Noti_Manage::_onClickModify(eng::Object*) {
    if (auto* page =
            QvUIManager::createDialog<QvDCClan_Create>(QvDCClan_Create::kLayoutFile, QvDCClan_Create::kEditTitle)) {
        page->setMode(QvDCClan_Create::kModeModify);
    }
}

// ---- QvDCClan_Noti_Building

QvDCClan_Noti_Building::~QvDCClan_Noti_Building() {
    qvAssignRetained(_kLoadBuilding, nullptr);
    qvAssignRetained(_kBottomLayer, nullptr);
    qvAssignRetained(_btnBuild, nullptr);
    qvAssignRetained(_btnFinishNow, nullptr);
    qvAssignRetained(_kDescClan, nullptr);
    qvAssignRetained(_kDescBuild, nullptr);
}

bool QvDCClan_Noti_Building::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) {
        return false;
    }
    if (name == "kLoadBuilding") return qvBindMember(_kLoadBuilding, node);
    if (name == "kBottomLayer") return qvBindMember(_kBottomLayer, node);
    if (name == "btnBuild") return qvBindMember(_btnBuild, node);
    if (name == "btnFinishNow") return qvBindMember(_btnFinishNow, node);
    if (name == "kDescClan") return qvBindMember(_kDescClan, node);
    if (name == "kDescBuild") return qvBindMember(_kDescBuild, node);
    return false;
}

void QvDCClan_Noti_Building::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvDialogContents::onNodeLoaded(node, loader);
    if (_btnBuild != nullptr && _btnBuild->getDescText() != nullptr) {
        _btnBuild->getDescText()->setString(QvTableUtil::getString("Button_Buy"));
    }
    qvsocial::setButtonCallback(_btnBuild, this, eng_callfuncN_selector(QvDCClan_Noti_Building::_onClickBuyBuilding));
    qvsocial::setButtonCallback(_btnFinishNow, this, eng_callfuncN_selector(QvDCClan_Noti_Building::_onClickFinishNow));
}

void QvDCClan_Noti_Building::onEnter() {
    QvDialogContents::onEnter();
    // Scheduled before the early return below, so texts and buttons keep updating even if the
    // layout has no place for the building picture.
    scheduleUpdate();
    if (_kLoadBuilding == nullptr) {
        return;
    }
    const QvBuilding* camp = gameData()->findClanCamp();
    // A camp not yet bought, or still at level 0, is pictured as level 1; a level 3 camp is
    // pictured as level 3.
    const int8_t level = camp != nullptr && camp->getLevel() > 0 ? camp->getLevel() : int8_t{1};
    // onEnter runs again when the page comes back into the scene; without this the pictures would
    // pile up.
    _kLoadBuilding->removeAllChildrenWithCleanup(true);
    if (QvBuildingRender* view = QvCCBiLoader::loadBuilding(QvTableUtil::getClanCampBType(), level)) {
        view->setAnchorPoint(eng::Point(0.5f, 0.5f));
        view->setScale(kViewScale);
        view->lookTurretAtDegree(kTurretDegree);
        _kLoadBuilding->addChild(view);
    }
}

void QvDCClan_Noti_Building::onExit() {
    unscheduleUpdate();
    QvDialogContents::onExit();
}

// Runs each frame and puts the page into one of three states: camp built, under construction, or
// absent. The camp is looked up afresh each time, so a build that finishes while the page is open
// switches it over without a notification. Every branch sets the visibility of the same five
// nodes, since the state before may have left them otherwise.
void QvDCClan_Noti_Building::update(float) {
    const QvBuilding* camp = gameData()->findClanCamp();
    auto show = [](eng::Node* node, bool shown) {
        if (node != nullptr) node->setVisible(shown);
    };
    if (camp != nullptr && !underConstruction(camp)) {
        show(_btnBuild, false);
        show(_kDescClan, true);
        show(_kDescBuild, false);
        show(_kBottomLayer, false);
        show(_btnFinishNow, false);
        return;
    }
    show(_kDescClan, false);
    show(_kDescBuild, true);
    show(_kBottomLayer, true);
    if (camp != nullptr) {
        show(_btnBuild, false);
        show(_btnFinishNow, true);
        const stBuildingTable* next = camp->getNextBuildingTable();
        if (next != nullptr && _btnFinishNow != nullptr) {
            _btnFinishNow->setTime(remainingBuildTime(camp, next));
        }
        return;
    }
    show(_btnBuild, true);
    show(_btnFinishNow, false);
    QvTable* tables = QvSharedInstanceManager::sharedInstance()->table;
    // The btype comes by way of the shop item, and its level 1 row gives price, time and required
    // level. The next line may use tables unchecked because a shop item implies them.
    const stShopTable* shop = tables != nullptr ? tables->getShopItem(QvTableUtil::getClanCampGID()) : nullptr;
    const stBuildingTable* row = shop != nullptr ? tables->getBuilding(shop->btype, 1) : nullptr;
    if (row == nullptr || _btnBuild == nullptr) {
        return;
    }
    // The button is given one resource: gold wins if its price is above 0, mana is looked at only
    // otherwise, and with neither the shown resource is left alone.
    if (row->build_gold > 0) {
        _btnBuild->setResource(row->build_gold, QvUITimeResourceButton::kGold);
    } else if (row->build_mana > 0) {
        _btnBuild->setResource(row->build_mana, QvUITimeResourceButton::kMana);
    }
    // A negative time is raised to 0 first; cast straight to unsigned, -1 would read as 4294967295
    // seconds.
    _btnBuild->setTime(static_cast<uint32_t>(std::max(0, row->build_time_sec_)));
    // Reaching the limit is enough: with a limit of 3, level 3 passes, while level 2 disables the
    // button and puts the reason in the description.
    if (gameData()->getEgoTownHouseLevel() < row->limit_blevel) {
        _btnBuild->setEnabled(false);
        if (_kDescBuild != nullptr) _kDescBuild->setString(QvTableUtil::getString("Dialog_Text_Guild_Init_Lv"));
    }
}

void QvDCClan_Noti_Building::_onClickBuyBuilding(eng::Object*) {
    QvTable* tables = QvSharedInstanceManager::sharedInstance()->table;
    const int16_t btype = QvTableUtil::getClanCampBType();
    if (const stBuildingTable* row = tables != nullptr ? tables->getBuilding(btype, 1) : nullptr) {
        // Both prices are tested, each only when above 0, so a row with both needs both. Having
        // exactly the price is enough: 500 gold pays for 500.
        if (row->build_gold > 0 && gameData()->getEgoGold() < row->build_gold) {
            qvsocial::postSystemMessage("MSG_R_NoGold");
            return;
        }
        if (row->build_mana > 0 && gameData()->getEgoMana() < row->build_mana) {
            qvsocial::postSystemMessage("MSG_R_NoMana");
            return;
        }
    }
    eng::RefPtr<QvDCClan_Noti_Building> self(this);  // closing releases the page
    eng::NotificationCenter::get()->postNotification(N::kOnStartBuyBuilding, MSG_onStartBuyBuilding::create(btype));
    // Starts at this page and climbs to the first contents that have a dialog, so it also works
    // when the page sits inside another one. The return matters: after closing, the parent chain
    // must not be followed further.
    for (eng::Node* node = this; node != nullptr; node = node->getParent()) {
        if (auto* contents = dynamic_cast<QvDialogContents*>(node); contents != nullptr && contents->getDialog()) {
            contents->closeDialog();
            return;
        }
    }
}

void QvDCClan_Noti_Building::_onClickFinishNow(eng::Object*) {
    const QvBuilding* camp = gameData()->findClanCamp();
    // Checked again at the click, as the camp can be finished since the last update. Unlike in
    // update(), no camp and a finished camp are treated alike: nothing opens.
    if (!underConstruction(camp) || camp->getNextBuildingTable() == nullptr) {
        return;
    }
    const uint32_t remaining = remainingBuildTime(camp, camp->getNextBuildingTable());
    auto* prompt = QvUIManager::createDialog<QvDCRequireGem>(QvDCRequireGem::kLayoutFile, "Dialog_Title_QuickFinish");
    if (prompt == nullptr) {
        return;
    }
    // The slot holds the building id itself, not an address, so it must not be dereferenced. No
    // pointer to the building is kept while the prompt is open.
    prompt->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(camp->getBID())));
    prompt->setOKCallback(this, eng_callfuncN_selector(QvDCClan_Noti_Building::_onFinishNowConfirm));
    prompt->setText(QvTableUtil::getString("Dialog_Text_QuickFinish"));
    // The seconds are passed on as an int, so they are capped first; 3000000000 would otherwise
    // turn negative. The price is worked out once, for the moment the prompt opens.
    prompt->setGem(QvTableUtil::getGemFromSec(static_cast<int>(std::min<uint32_t>(remaining, INT32_MAX))));
}

void QvDCClan_Noti_Building::_onFinishNowConfirm(eng::Object* sender) {
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (node == nullptr) {
        return;
    }
    // Undoes the packing from _onClickFinishNow: id 42 went in as the pointer value 42 and comes
    // out as 42. This holds only if the sender is the prompt that carried it.
    const auto bid = static_cast<int16_t>(reinterpret_cast<intptr_t>(node->getUserData()));
    qvPostBuildingNotification<MSG_onClickBuildingQuickFinish>(N::kOnClickBuildingQuickFinish, bid);
}

// ---- QvDCClan_Tournament_Noti

QvDCClan_Tournament_Noti::~QvDCClan_Tournament_Noti() {
    qvAssignRetained(_textRank, nullptr);
    qvAssignRetained(_textDesc, nullptr);
    qvAssignRetained(_textGem, nullptr);
    qvAssignRetained(_kPrizeLayer, nullptr);
    qvAssignRetained(_btnOK, nullptr);
}

bool QvDCClan_Tournament_Noti::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) {
        return false;
    }
    if (name == "textRank") return qvBindMember(_textRank, node);
    if (name == "textDesc") return qvBindMember(_textDesc, node);
    if (name == "textGem") return qvBindMember(_textGem, node);
    if (name == "kPrizeLayer") return qvBindMember(_kPrizeLayer, node);
    if (name == "btnOK") return qvBindMember(_btnOK, node);
    return false;
}

void QvDCClan_Tournament_Noti::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvDialogContents::onNodeLoaded(node, loader);
    qvsocial::narrow({_textRank, _textDesc, _textGem});
    qvsocial::setButtonCallback(_btnOK, this, eng_callfuncN_selector(QvDCClan_Tournament_Noti::_onClickOK));
}

// The win or lose text follows the gems, not the rank: rank 2 with 0 gems hides the prize layer
// and shows the lose text, while 50 gems show "+50". A rank outside 1 to 3 leaves the rank label
// as it was.
void QvDCClan_Tournament_Noti::setInfo(int rank, int gem) {
    if (_textRank != nullptr && rank >= 1 && rank <= 3) {
        _textRank->setString(QvTableUtil::getString("Dialog_Text_Ranking_Win_1_" + std::to_string(rank)));
    }
    const bool prize = gem > 0;
    if (_kPrizeLayer != nullptr) _kPrizeLayer->setVisible(prize);
    if (_textGem != nullptr && prize) _textGem->setString("+" + std::to_string(gem));
    if (_textDesc != nullptr) {
        _textDesc->setString(
            QvTableUtil::getString(prize ? "Dialog_Text_GuildRanking_Win" : "Dialog_Text_GuildRanking_Lose"));
    }
}

void QvDCClan_Tournament_Noti::_onClickOK(eng::Object*) {
    // Closing can drop the last other reference to the page, so this one keeps it alive until
    // closeDialog has returned.
    eng::RefPtr<QvDCClan_Tournament_Noti> self(this);
    closeDialog();
}
