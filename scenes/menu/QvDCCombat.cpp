/*
 * Turns the player's stored combat records into a paged, two-tab list and leads on to a match
 * search or the campaign dialog. Loading binds the layout's nodes to members and wires the
 * buttons; onEnter then fills the labels, subscribes to notifications and starts the per-frame
 * update. A tab choice only raises _refresh, which update() consumes to recount the pages and
 * rebuild the rows, while a page change rebuilds the rows at once. Both routes end in
 * updateCombatHistoryUI, which reads _selectedTab and the bar's current page.
 */
#include "scenes/menu/QvDCCombat.h"

#include <algorithm>

#include "core/QvSharedInstanceManager.h"
#include "core/content/QvNewContentsController.h"
#include "core/state/QvGameData.h"
#include "core/state/QvSystemMessagePayload.h"
#include "core/text/QvStringUtil.h"
#include "core/text/QvTableUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "logic/tables/QvTable.h"
#include "logic/tables/QvTableRows.h"
#include "progress/events/QvUIEventTag.h"
#include "progress/tutorial/QvTutorialController.h"
#include "scenes/flow/QvSceneNotifications.h"
#include "scenes/menu/QvDCSinglePlay.h"
#include "scenes/menu/QvUICombatRecordSlot.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/lists/QvUINavigationBar.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/loading/QvUILoader.h"
#include "ui/widgets/QvButton.h"
#include "ui/widgets/QvPriceColor.h"
#include "ui/widgets/QvStaticLabelBMFont.h"

namespace {

QvSharedInstanceManager* services() { return QvSharedInstanceManager::sharedInstance(); }

void postSystemMessage(const char* id) {
    eng::NotificationCenter::get()->postNotification(QvSceneNotifications::kOnSystemMessage,
                                                     MSG_onSystemMessage::create(id));
}

}  // namespace

QvDCCombat::~QvDCCombat() {
    // onExit drops only the kOnNewContentsChanged observer; this clears any registration still
    // naming this object before it is gone.
    eng::NotificationCenter::get()->removeAllObservers(this);
    // Assigning null gives up the reference taken when the node was bound. A newly bound member
    // needs its own line here as well as in onAssignLayoutMember.
    qvAssignRetained(_btnFindEnemy, nullptr);
    qvAssignRetained(_btnSinglePlay, nullptr);
    qvAssignRetained(_textCost, nullptr);
    qvAssignRetained(_textCrown, nullptr);
    qvAssignRetained(_textClearNum, nullptr);
    qvAssignRetained(_list, nullptr);
    qvAssignRetained(_navigationBar, nullptr);
    qvAssignRetained(_notiSinglePlay, nullptr);
    qvAssignRetained(_eventTagFindMatch, nullptr);
}

// Names count only when the target is this object. False tells the caller that the node was not
// taken here.
bool QvDCCombat::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) {
        return false;
    }
    if (name == "btnFindEnemy") return qvBindMember(_btnFindEnemy, node);
    if (name == "btnSinglePlay") return qvBindMember(_btnSinglePlay, node);
    if (name == "textCost") return qvBindMember(_textCost, node);
    if (name == "textCrown") return qvBindMember(_textCrown, node);
    if (name == "textClearNum") return qvBindMember(_textClearNum, node);
    if (name == "kList") return qvBindMember(_list, node);
    if (name == "kNavigationBar") return qvBindMember(_navigationBar, node);
    if (name == "notiSinglePlay") return qvBindMember(_notiSinglePlay, node);
    if (name == "kEventTag_FindMatch") return qvBindMember(_eventTagFindMatch, node);
    return false;
}

void QvDCCombat::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvDCTabContents::onNodeLoaded(node, loader);
    // The indices matter: recordsOfTab treats 0 as fights the player defended and any other value
    // as attacks.
    addTabMenu(QvTableUtil::getString("Dialog_Title_Battle_Defense"), 0);
    addTabMenu(QvTableUtil::getString("Dialog_Title_Battle_Attack"), 1);
    setCurTab(0);
    alignTabmenu();
    if (_btnFindEnemy != nullptr) {
        _btnFindEnemy->m_pkCallbackTarget = this;
        _btnFindEnemy->m_pfnCallback = eng_callfuncN_selector(QvDCCombat::_onFindEnemyClicked);
        QvTutorialController* tutorial = services()->tutorialController;
        // The search button is disabled during the tutorial, and a missing controller counts as no
        // tutorial. The state is read once, at load.
        _btnFindEnemy->setEnabled(tutorial == nullptr || !tutorial->inTutorial());
    }
    if (_btnSinglePlay != nullptr) {
        _btnSinglePlay->m_pkCallbackTarget = this;
        _btnSinglePlay->m_pfnCallback = eng_callfuncN_selector(QvDCCombat::_onSinglePlayClicked);
    }
    for (eng::LabelBMFont* label : {_textCost, _textCrown, _textClearNum}) {
        if (label != nullptr) {
            label->setXAdvanceOffset(QvStaticLabelBMFont::kLayoutXAdvance);
        }
    }
    if (_list != nullptr) {
        // The container sits at the origin with a bottom-left anchor, so the row positions set in
        // _reArrange count upwards from its lower edge.
        eng::Layer* container = eng::Layer::create();
        container->setAnchorPoint(eng::Point(0, 0));
        container->setPosition(eng::Point(0, 0));
        _list->setContainer(container);
        _list->setContentOffset(eng::Point(0, 0));
        _list->setDirection(eng::ScrollView::kDirectionVertical);
    }
    if (_notiSinglePlay != nullptr) {
        const QvNewContentsController* newContents = services()->newContentsController;
        _notiSinglePlay->setVisible(newContents != nullptr && newContents->isNewSinglePlay());
    }
    if (_eventTagFindMatch != nullptr) {
        _eventTagFindMatch->setEventType(1);
    }
}

void QvDCCombat::onEnter() {
    QvDCTabContents::onEnter();
    QvGameData* data = services()->gameData;
    // The search cost depends on the town hall's level. If the table has no such row, _matchCost
    // keeps its earlier value, 0 on a first entry, and the label is left alone.
    const stBuildingTable* townHall =
        services()->table->getBuilding(kTownHallType, static_cast<uint8_t>(data->getTownHouseLevel()));
    if (townHall != nullptr) {
        _matchCost = townHall->cost_findmatch;
        if (_textCost != nullptr) {
            _textCost->setString(QvStringUtil::intToString(_matchCost));
            // Gold equal to the cost counts as enough, the same rule _onFindEnemyClicked applies.
            // The colour is set on entry and does not follow later changes in gold.
            _textCost->setColor(qvPriceColor(_matchCost <= data->getEgoGold()));
        }
    }
    if (_textCrown != nullptr) {
        _textCrown->setString(QvStringUtil::intToString(data->getEgoCrown()));
    }
    if (_navigationBar != nullptr) {
        _navigationBar->setCallback(this, eng_callfuncN_selector(QvDCCombat::_onPageChanged));
        // Requests the first fill, so the next update() sets the bar's page limit and draws the
        // rows.
        _refresh = true;
    }
    if (_textClearNum != nullptr) {
        _textClearNum->setString(QvStringUtil::intToString(data->getSinglePlayInfo()->getClearNum()) + "/" +
                                 QvStringUtil::intToString(services()->table->getTotalSinglePlayNum()));
    }
    eng::NotificationCenter* center = eng::NotificationCenter::get();
    center->postNotification(QvSceneNotifications::kOnOpenCombatDialog, nullptr);
    // Paired with the removal in onExit, so leaving and entering again does not leave two
    // registrations.
    center->addObserver(this, eng_callfuncO_selector(QvDCCombat::_updateNewContents),
                        QvSceneNotifications::kOnNewContentsChanged);
    scheduleUpdate();
}

void QvDCCombat::onExit() {
    unscheduleUpdate();
    QvDCTabContents::onExit();
    eng::NotificationCenter* center = eng::NotificationCenter::get();
    center->postNotification(QvSceneNotifications::kOnCloseCombatDialog, nullptr);
    center->removeObserver(this, QvSceneNotifications::kOnNewContentsChanged);
}

// Building the list is left to update(), so several selections before the next frame cost one
// rebuild.
void QvDCCombat::onTabSelected(int tab) {
    _selectedTab = tab;
    _refresh = true;
}

// Walking the map backwards gives newest first as long as its keys grow with time. The result
// holds pointers to the stored records, not copies, so use it before the history changes and do
// not keep it.
std::vector<const QvCombatHistoryInfo::stCombatRecord*> QvDCCombat::recordsOfTab(int tab) {
    QvGameData* data = services()->gameData;
    const int32_t uid = data->getEgoUID();
    std::vector<const QvCombatHistoryInfo::stCombatRecord*> records;
    const QvCombatHistoryInfo::RecordMap& all = data->getCombatHistoryInfo()->getRecordMap();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if ((tab == 0 ? it->second.defender_uid : it->second.attacker_uid) == uid) {
            records.push_back(&it->second);
        }
    }
    return records;
}

void QvDCCombat::update(float) {
    if (!_refresh) {
        return;
    }
    _refresh = false;
    // The page count rounds up: 11 records give (11 + 4) / 5 = 3 pages. The bar takes the last
    // page's zero-based index, here 2. No records give 0 pages, which max lifts to 1, so the index
    // is 0 and not -1.
    const int count = static_cast<int>(recordsOfTab(_selectedTab).size());
    const int pages = (count + kRowsPerPage - 1) / kRowsPerPage;
    if (_navigationBar != nullptr) {
        _navigationBar->setMaxPage(std::max(pages, 1) - 1);
        // The bar is brought up to date first because updateCombatHistoryUI asks it for the
        // current page.
        _navigationBar->onUpdate();
    }
    updateCombatHistoryUI();
}

// Turning a page leaves the record count alone, so the page limit needs no new calculation and
// _refresh is not used.
void QvDCCombat::_onPageChanged(eng::Object*) { updateCombatHistoryUI(); }

void QvDCCombat::updateCombatHistoryUI() {
    if (_list == nullptr || _list->getContainer() == nullptr) {
        return;
    }
    eng::Node* container = _list->getContainer();
    // The rows are gathered before any is removed, since removal changes the child list being
    // walked. A navigation bar placed inside the container is kept.
    std::vector<eng::Node*> old;
    for (eng::Node* child : container->getChildren()) {
        if (dynamic_cast<QvUINavigationBar*>(child) == nullptr) {
            old.push_back(child);
        }
    }
    for (eng::Node* child : old) {
        child->removeFromParentAndCleanup(true);
    }
    const int page = _navigationBar != nullptr ? _navigationBar->getCurrentPage() : 0;
    const std::vector<const QvCombatHistoryInfo::stCombatRecord*> records = recordsOfTab(_selectedTab);
    // The second bound cuts a short last page: with 11 records, page 2 covers index 10 alone. A
    // row that fails to load is skipped and leaves no gap, because _reArrange stacks only the
    // children present.
    for (int i = page * kRowsPerPage; i < (page + 1) * kRowsPerPage && i < static_cast<int>(records.size()); ++i) {
        auto* row = QvUILoader::load<QvUICombatRecordSlot>(QvUICombatRecordSlot::kLayoutFile);
        if (row == nullptr) {
            continue;
        }
        row->updateRecord(records[i]);
        container->addChild(row);
    }
    _reArrange();
    // The rows are new nodes, so the dialog has to work out its touch order again.
    if (m_pkDialog != nullptr) {
        m_pkDialog->arrangeTouchPriorityByDepth();
    }
}

// Works in two passes, since the first row's position depends on the total height: the first pass
// measures the rows, the second places them from the top down.
void QvDCCombat::_reArrange() {
    if (_list == nullptr || _list->getContainer() == nullptr) {
        return;
    }
    eng::Node* container = _list->getContainer();
    const eng::Size view = _list->getViewSize();
    float width = view.width;
    float height = 0.0f;
    std::vector<eng::Node*> rows;
    for (eng::Node* child : container->getChildren()) {
        if (dynamic_cast<QvUINavigationBar*>(child) == nullptr) {
            rows.push_back(child);
            width = std::max(width, child->getContentSize().width);
            height += child->getContentSize().height;
        }
    }
    // A short list is stretched to the view's height so that its rows start at the top. With a
    // view of 300 and two rows of 100, they land at 200 and 100.
    height = std::max(height, view.height);
    _list->setContainerSize(eng::Size(width, height));
    // Scrolls to the top of the list. Four rows of 100 in a view of 300 give an offset of -100; a
    // list that fits gives 0.
    _list->setContentOffset(eng::Point(0, std::min(0.0f, view.height - height)));
    float remaining = height;
    for (eng::Node* row : rows) {
        remaining -= row->getContentSize().height;
        row->setPosition(eng::Point(row->getPosition().x, remaining));
    }
}

// The checks run in the order gold, army, shield, and the first to fail ends the click, so the
// player gets one message at a time. No gold is taken here.
void QvDCCombat::_onFindEnemyClicked(eng::Object*) {
    QvGameData* data = services()->gameData;
    if (_matchCost > data->getEgoGold()) {
        postSystemMessage("MSG_R_NoCostMatch");
        return;
    }
    if (!data->isExistArmyOrAlliedArmy()) {
        postSystemMessage("MSG_R_NoTroop");
        return;
    }
    // Zero means no shield. Both times are widened to 64 bits so the comparison does not depend on
    // their own integer types.
    const int32_t shieldEnd = data->getShieldEndTime();
    if (shieldEnd != 0 && static_cast<int64_t>(shieldEnd) > static_cast<int64_t>(data->getCurrentTimeSec())) {
        // With a shield still running, the search goes on only if the player confirms, through the
        // same method the direct path calls below.
        QvUIManager::ShowTextDialogYesNoConfirm(
            QvTableUtil::getString("Dialog_Text_Shield_Remove"), QvTableUtil::getString("Dialog_Title_Shield_Remove"),
            this, eng_callfuncN_selector(QvDCCombat::onConfirmFindMatch), nullptr, nullptr);
        return;
    }
    onConfirmFindMatch(nullptr);
}

// Does not repeat the gold and army checks, so callers must have made them. The search itself is
// left to whoever observes the notification.
void QvDCCombat::onConfirmFindMatch(eng::Object*) {
    eng::RefPtr<QvDCCombat> self(this);  // closing releases the contents
    closeDialog();
    eng::NotificationCenter::get()->postNotification(QvSceneNotifications::kOnClick_FindMatch, nullptr);
}

void QvDCCombat::_onSinglePlayClicked(eng::Object*) {
    QvUIManager::createDialog<QvDCSinglePlay>(QvDCSinglePlay::kLayoutFile, "Dialog_Title_SinglePlay");
}

// The payload is ignored; the mark is set from the controller's present state, by the same rule as
// at load.
void QvDCCombat::_updateNewContents(eng::Object*) {
    if (_notiSinglePlay != nullptr) {
        const QvNewContentsController* newContents = services()->newContentsController;
        _notiSinglePlay->setVisible(newContents != nullptr && newContents->isNewSinglePlay());
    }
}
