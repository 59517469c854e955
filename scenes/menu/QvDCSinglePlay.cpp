/*
 * Shows the campaign's stages as pages of slots and posts a request when an available one is
 * pressed. On entry the dialog finds the highest stage with a star, opens the page that holds it
 * and builds that page's slots. Each slot then fills itself from its stage table row and the
 * player's stored result, with the lock state handed down by the dialog. Boss slots also recheck a
 * cool-down on every update and keep the answer in a flag, which the dialog's click handler reads
 * before it lets a stage start.
 */
#include "scenes/menu/QvDCSinglePlay.h"

#include <algorithm>
#include <vector>

#include "core/QvSharedInstanceManager.h"
#include "core/state/QvGameData.h"
#include "core/state/QvSystemMessagePayload.h"
#include "core/text/QvStringUtil.h"
#include "core/text/QvTableUtil.h"
#include "core/text/QvTimeUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "logic/tables/QvTable.h"
#include "logic/tables/QvTableRows.h"
#include "scenes/flow/QvNamedMembers.h"
#include "scenes/flow/QvSceneNotifications.h"
#include "scenes/menu/QvCombatMessages.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/lists/QvUINavigationBar.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvUILoader.h"
#include "ui/widgets/QvStaticLabelBMFont.h"

namespace {

// A name's position here is its node's index in _members, and kMemberCount covers both, so the
// list and the count must change together.
const char* const kSlotMembers[] = {"textID",   "kLockLayer", "kCrownLayer",  "kCrown1",
                                    "kCrown2",  "kCrown3",    "kRewardLayer", "textGold",
                                    "textMana", "kGemLayer",  "textGem",      "kClearAllLayer"};
const char* const kBossMembers[] = {"kTimeLayer", "textTime", "textBossGem", "kEventTag_BossGemBonus"};

QvSharedInstanceManager* services() { return QvSharedInstanceManager::sharedInstance(); }

// A null node or one of another kind fails the cast and is ignored, so callers can pass a lookup
// result unchecked.
void setXAdvance(eng::Node* node) {
    if (auto* label = dynamic_cast<eng::LabelBMFont*>(node)) {
        label->setXAdvanceOffset(QvStaticLabelBMFont::kLayoutXAdvance);
    }
}

}  // namespace

// ---- stage slot

QvUISinglePlaySlot::~QvUISinglePlaySlot() {
    // The loop variable is a reference to the pointer so that the array entry itself is cleared,
    // not a copy.
    for (eng::Node*& member : _members) {
        qvAssignRetained(member, nullptr);
    }
}

// The button base gets first claim on a name; only names it declines are looked up in
// kSlotMembers.
bool QvUISinglePlaySlot::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (QvButton::onAssignLayoutMember(target, name, node)) {
        return true;
    }
    return target == this && qvBindNamedMember(kSlotMembers, _members, kMemberCount, name, node);
}

eng::Node* QvUISinglePlaySlot::getMember(const std::string& name) const {
    return qvNamedMember(kSlotMembers, _members, kMemberCount, name);
}

void QvUISinglePlaySlot::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvButton::onNodeLoaded(node, loader);
    for (const char* name : {"textGold", "textMana", "textID", "textGem"}) {
        setXAdvance(getMember(name));
    }
    qvSetShown(getMember("kClearAllLayer"), false);
}

// Only amounts above zero get a plus sign; zero is shown bare.
std::string QvUISinglePlaySlot::rewardText(int amount) {
    const std::string digits = QvStringUtil::intToString(amount, true);
    return amount > 0 ? "+" + digits : digits;
}

void QvUISinglePlaySlot::_setRewardText(int gold, int mana) {
    qvSetLabelText(getMember("textGold"), rewardText(gold));
    qvSetLabelText(getMember("textMana"), rewardText(mana));
}

// A gem reward of 0 hides the layer. The text is written either way.
void QvUISinglePlaySlot::_showGem(int gem) {
    qvSetShown(getMember("kGemLayer"), gem != 0);
    qvSetLabelText(getMember("textGem"), "+" + std::to_string(gem));
}

// The id and lock state are stored before the table lookup, so they are kept even for an unknown
// stage, whose visible parts then stay as they were.
void QvUISinglePlaySlot::setSinglePlayID(int id, bool locked) {
    _id = id;
    _locked = locked;
    const stSinglePlayTable* row = services()->table->getSinglePlay(id);
    if (row == nullptr) {
        return;
    }
    std::string number = QvTableUtil::getString("Value_Step");
    QvStringUtil::findAndReplace(number, "{num}", std::to_string(id));
    qvSetLabelText(getMember("textID"), number);
    const QvSinglePlayInfo::stSinglePlayInfo* result = services()->gameData->getSinglePlayInfo()->getSinglePlayInfo(id);
    setEnabled(!locked);
    qvSetShown(getMember("kLockLayer"), locked);
    // A locked or untried stage counts as 0 stars. The crowns add up: 2 stars show kCrown1 and
    // kCrown2 but not kCrown3.
    const int stars = locked || result == nullptr ? 0 : result->star;
    qvSetShown(getMember("kCrownLayer"), !locked);
    qvSetShown(getMember("kCrown1"), stars > 0);
    qvSetShown(getMember("kCrown2"), stars > 1);
    qvSetShown(getMember("kCrown3"), stars > 2);
    // Without a usable result the table's full rewards are shown. Once a result exists, its own
    // gold and mana replace them.
    if (locked || result == nullptr) {
        _setRewardText(row->gold, row->mana);
        _showGem(row->gem);
        return;
    }
    _setRewardText(result->gold, result->mana);
    // The gem stays on offer until the first star, so a stage tried without success still shows
    // it.
    if (stars < 1) {
        _showGem(row->gem);
    } else {
        qvSetShown(getMember("kGemLayer"), false);
    }
}

// ---- boss slot

QvUISinglePlaySlot_Boss::~QvUISinglePlaySlot_Boss() {
    // Only the boss's own nodes are released here; the base destructor handles _members.
    for (eng::Node*& member : _bossMembers) {
        qvAssignRetained(member, nullptr);
    }
}

// Names pass from the button to the plain slot and then to this list, so a boss name must not
// repeat one used by either.
bool QvUISinglePlaySlot_Boss::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (QvUISinglePlaySlot::onAssignLayoutMember(target, name, node)) {
        return true;
    }
    return target == this && qvBindNamedMember(kBossMembers, _bossMembers, kBossMemberCount, name, node);
}

eng::Node* QvUISinglePlaySlot_Boss::getBossMember(const std::string& name) const {
    return qvNamedMember(kBossMembers, _bossMembers, kBossMemberCount, name);
}

void QvUISinglePlaySlot_Boss::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvUISinglePlaySlot::onNodeLoaded(node, loader);
    setXAdvance(getBossMember("textTime"));
    setXAdvance(getBossMember("textBossGem"));
    if (auto* tag = dynamic_cast<QvUIEventTag*>(getBossMember("kEventTag_BossGemBonus"))) {
        tag->setEventType(3);
    }
}

void QvUISinglePlaySlot_Boss::setSinglePlayID(int id, bool locked) {
    QvUISinglePlaySlot::setSinglePlayID(id, locked);
    // Evaluated at once so that the time layer and the flag match the new stage before the first
    // update.
    _updateTimeUI();
}

void QvUISinglePlaySlot_Boss::onEnter() {
    QvUISinglePlaySlot::onEnter();
    scheduleUpdate();
}

// Ends the ticking started in onEnter. _updatePage relies on this, as it removes slots without
// cleanup.
void QvUISinglePlaySlot_Boss::onExit() {
    stopAllActions();
    unscheduleUpdate();
    QvUISinglePlaySlot::onExit();
}

void QvUISinglePlaySlot_Boss::update(float) { _updateTimeUI(); }

void QvUISinglePlaySlot_Boss::_updateTimeUI() {
    // Cleared first, so a locked stage, a missing row, a missing result or an expired wait all
    // leave the flag false and the layer hidden.
    _inCoolTime = false;
    const stSinglePlayTable* row = services()->table->getSinglePlay(getSinglePlayID());
    const QvSinglePlayInfo::stSinglePlayInfo* result =
        services()->gameData->getSinglePlayInfo()->getSinglePlayInfo(getSinglePlayID());
    if (!isLocked() && row != nullptr && result != nullptr) {
        // The cast makes the sum 64-bit, so adding the wait to a timestamp cannot overflow 32
        // bits. A last try at 1000 with a cooltime of 600 ends at 1600: at 1450 the label shows
        // 150 seconds, and at 1600 the stage is open again.
        const int64_t end = static_cast<int64_t>(row->cooltime) + result->last_try;
        const int64_t now = services()->gameData->getCurrentTimeSec();
        if (now < end) {
            // The difference is positive in this branch, so the unsigned cast cannot wrap a
            // negative value.
            qvSetLabelText(getBossMember("textTime"), QvTimeUtil::getDHMSTimeString(static_cast<uint32_t>(end - now)));
            _inCoolTime = true;
        }
    }
    qvSetShown(getBossMember("kTimeLayer"), _inCoolTime);
}

// ---- dialog

QvDCSinglePlay::~QvDCSinglePlay() {
    qvAssignRetained(_container, nullptr);
    qvAssignRetained(_navigationBar, nullptr);
}

bool QvDCSinglePlay::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) {
        return false;
    }
    if (name == "kContainer") return qvBindMember(_container, node);
    if (name == "kNavigationBar") return qvBindMember(_navigationBar, node);
    return false;
}

void QvDCSinglePlay::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvDialogContents::onNodeLoaded(node, loader);
    if (_navigationBar != nullptr) {
        _navigationBar->setCallback(this, eng_callfuncN_selector(QvDCSinglePlay::_onPageChanged));
    }
}

void QvDCSinglePlay::onEnter() {
    QvDialogContents::onEnter();
    // Worked out afresh on each entry, so stages won since the last visit are counted.
    _highestCleared = 0;
    const auto* stages = services()->table->getSinglePlayTable();
    int lastPage = -1;
    if (stages != nullptr) {
        const QvSinglePlayInfo* results = services()->gameData->getSinglePlayInfo();
        int count = 0;
        for (const auto& entry : *stages) {
            ++count;
            const auto* result = results->getSinglePlayInfo(entry.first);
            if (result != nullptr && result->star > 0) {
                // The last match wins, so this relies on the table running in ascending id order.
                // Gaps do not matter: stars on stages 1, 2 and 4 give 4.
                _highestCleared = entry.first;
            }
        }
        // Rounds up and then converts to a zero-based index: one stage more than a full page gives
        // 1. An empty table gives -1, the same as a missing one.
        lastPage = (count + kStagesPerPage - 1) / kStagesPerPage - 1;
    }
    if (_navigationBar != nullptr) {
        _navigationBar->setMaxPage(lastPage);
        // The lower bound is applied last so that it wins when lastPage is -1, leaving the bar on
        // page 0. The page must be set before _updatePage reads it.
        _navigationBar->setCurrentPage(std::max(0, std::min(_getPageFromSinglePlayID(_highestCleared), lastPage)));
    }
    _updatePage();
    eng::NotificationCenter::get()->postNotification(QvSceneNotifications::kOnOpenSinglePlayDialog, nullptr);
}

void QvDCSinglePlay::onExit() {
    QvDialogContents::onExit();
    eng::NotificationCenter::get()->postNotification(QvSceneNotifications::kOnCloseSinglePlayDialog, nullptr);
}

void QvDCSinglePlay::_onPageChanged(eng::Object*) { _updatePage(); }

void QvDCSinglePlay::_updatePage() {
    const auto* stages = services()->table->getSinglePlayTable();
    if (stages == nullptr || _container == nullptr) {
        return;
    }
    const int page = _navigationBar != nullptr ? _navigationBar->getCurrentPage() : 0;
    _container->removeAllChildrenWithCleanup(false);
    int index = 0;
    // Pages are cut by id and not by position, which relies on stage ids running from 1 without
    // gaps.
    const int first = page * kStagesPerPage + 1;
    for (auto it = stages->begin(); it != stages->end() && index < kStagesPerPage; ++it) {
        if (it->first < first) {
            continue;
        }
        const bool boss = it->second.is_boss > 0;
        // Both kinds are handled through the base pointer; the click handler later casts to tell a
        // boss apart.
        QvUISinglePlaySlot* slot = boss
                                       ? QvUILoader::load<QvUISinglePlaySlot_Boss>(QvUISinglePlaySlot_Boss::kLayoutFile)
                                       : QvUILoader::load<QvUISinglePlaySlot>(QvUISinglePlaySlot::kLayoutFile);
        // A slot that fails to load does not advance index, so the next stage takes its place on
        // the grid.
        if (slot == nullptr) {
            continue;
        }
        slot->ignoreAnchorPointForPosition(true);
        const eng::Size size = slot->getContentSize();
        const int line = index / kStagesPerLine;
        // The remainder picks the column. The first line sits one slot height up and any other at
        // 0, so the grid has room for two lines.
        slot->setPosition(eng::Point((index % kStagesPerLine) * size.width, line == 0 ? size.height : 0.0f));
        // The stage right after the highest cleared one is open and later ones are locked. With 3
        // cleared, 3 + 1 < 4 is false, so 4 is open, while 5 is locked; with none cleared only
        // stage 1 is open.
        slot->setSinglePlayID(it->first, _highestCleared + 1 < it->first);
        slot->m_pkCallbackTarget = this;
        slot->m_pfnCallback = eng_callfuncN_selector(QvDCSinglePlay::_onClickSinglePlaySlot);
        _container->addChild(slot);
        ++index;
    }
    // The page's slots are new nodes, so the touch order has to be worked out again.
    if (m_pkDialog != nullptr) {
        m_pkDialog->arrangeTouchPriorityByDepth();
    }
}

// Searches only the slots now in the container, so the result is null while another page is
// showing. The pointer goes stale once the page is rebuilt.
QvUISinglePlaySlot* QvDCSinglePlay::getFirstSinglePlaySlot() const {
    if (_container == nullptr) {
        return nullptr;
    }
    for (eng::Node* child : _container->getChildren()) {
        auto* slot = dynamic_cast<QvUISinglePlaySlot*>(child);
        if (slot != nullptr && slot->getSinglePlayID() == 1) {
            return slot;
        }
    }
    return nullptr;
}

// Has no lock test of its own and relies on setSinglePlayID having disabled locked slots.
void QvDCSinglePlay::_onClickSinglePlaySlot(eng::Object* sender) {
    auto* slot = dynamic_cast<QvUISinglePlaySlot*>(sender);
    if (slot == nullptr) {
        return;
    }
    eng::NotificationCenter* center = eng::NotificationCenter::get();
    auto* boss = dynamic_cast<QvUISinglePlaySlot_Boss*>(slot);
    // The cool-down is tested before the army, so a waiting boss reports the wait even when there
    // are no troops. The flag is as fresh as the slot's last update.
    if (boss != nullptr && boss->getInCoolTime()) {
        center->postNotification(QvSceneNotifications::kOnSystemMessage,
                                 MSG_onSystemMessage::create("MSG_R_SinglePlay_Cooltime"));
    } else if (services()->gameData->isExistArmyOrAlliedArmy()) {
        // Only the stage id is sent; starting the fight is up to the observers, and this dialog
        // does not close itself here.
        center->postNotification(QvSceneNotifications::kOnClickSinglePlay,
                                 MSG_onClickSinglePlay::create(slot->getSinglePlayID()));
    } else {
        center->postNotification(QvSceneNotifications::kOnSystemMessage,
                                 MSG_onSystemMessage::create("MSG_R_NoTroop_SinglePlay"));
    }
}
