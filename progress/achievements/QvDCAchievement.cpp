/*
 * Builds the achievements list and keeps it current while the dialog is on screen. Loading binds
 * the scroll view and gives it a container; entering the screen then subscribes to level changes
 * and rebuilds the title and rows through updateUI. A later change notification takes a shorter
 * path, refreshing the title and the one affected row found through the id-to-row map. That map
 * holds its own reference to the rows besides the container's, so a rebuild has to drop both.
 */
#include "progress/achievements/QvDCAchievement.h"

#include "core/QvSharedInstanceManager.h"
#include "core/state/QvGameData.h"
#include "core/text/QvStringUtil.h"
#include "core/text/QvTableUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "logic/tables/QvTable.h"
#include "progress/achievements/QvProgressNotifications.h"
#include "progress/achievements/QvUIAchievementSlot.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/lists/QvContainerInScrollView.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/loading/QvUILoader.h"

#include <algorithm>
#include <string>

namespace {

struct stSortRecord {
    int32_t aid;
    bool maximum;
    bool complete;
    int priority;
};

// Top of the list first: claimable, in progress, at the last level; within
// each, ascending priority, then ascending id.
bool listedBefore(const stSortRecord& a, const stSortRecord& b) {
    // The last level is tested first, so a record that is both maximum and complete goes to group
    // 2 at the bottom, not to group 0.
    auto group = [](const stSortRecord& r) { return r.maximum ? 2 : (r.complete ? 0 : 1); };
    if (group(a) != group(b)) return group(a) < group(b);
    if (a.priority != b.priority) return a.priority < b.priority;
    return a.aid < b.aid;
}

}  // namespace

// The map's holds on the rows go first, then the hold on the list that displays them.
QvDCAchievement::~QvDCAchievement() {
    _clearRows();
    qvAssignRetained(_list, nullptr);
}

bool QvDCAchievement::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target == this && name == "kList") return qvBindMember(_list, node);
    return QvDialogContents::onAssignLayoutMember(target, name, node);
}

void QvDCAchievement::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvDialogContents::onNodeLoaded(node, loader);
    // _list stays null if the layout bound no "kList". The container has to be set here, before
    // onEnter, because updateUI builds no rows without one.
    if (_list != nullptr) {
        qvSetVerticalListContainer(_list, QvContainerInScrollView::create());
    }
}

void QvDCAchievement::onEnter() {
    QvDialogContents::onEnter();
    // Changes posted while the dialog is off screen are not observed, so the full updateUI below
    // catches up on them at each entry.
    eng::NotificationCenter::get()->addObserver(
        this, static_cast<eng::SEL_CallFuncO>(&QvDCAchievement::_onChangedAchievementInfo),
        qvprogress::kOnChangeAchievementInfo);
    updateUI();
}

void QvDCAchievement::onExit() {
    QvDialogContents::onExit();
    eng::NotificationCenter::get()->removeObserver(this, qvprogress::kOnChangeAchievementInfo);
}

void QvDCAchievement::updateTitle() {
    QvAchievementInfo* info = QvSharedInstanceManager::sharedInstance()->gameData->getAchievementInfo();
    int cur = 0;
    int max = 0;
    for (const auto& entry : info->getAchievementMap()) {
        // A complete level counts as reached before it is claimed: two achievements at levels 1
        // and 2, the second complete, give 1 + (2 + 1) = 4.
        cur += info->getLevel(entry.first) + (info->isComplete(entry.first) ? 1 : 0);
        max += QvAchievementInfo::kMaxLevel;
    }
    std::string title = QvTableUtil::getString("Dialog_Title_Achievements");
    QvStringUtil::findAndReplace(title, "{cur}", std::to_string(cur), true);
    QvStringUtil::findAndReplace(title, "{max}", std::to_string(max), true);
    if (m_pkDialog != nullptr) {
        m_pkDialog->setTitleString(title);
    }
}

std::vector<int32_t> QvDCAchievement::sortedIDs() {
    QvSharedInstanceManager* r = QvSharedInstanceManager::sharedInstance();
    QvAchievementInfo* info = r->gameData->getAchievementInfo();
    std::vector<stSortRecord> records;
    for (const auto& entry : info->getAchievementMap()) {
        // The priority comes from the level 1 table row whatever the current level is. An id
        // without that row is left out of the list, though updateTitle still counts it.
        const stAchievementTable* first = r->table->getAchievement(entry.first, 1);
        if (first != nullptr) {
            records.push_back({entry.first, info->isMaximumLevel(entry.first), info->isComplete(entry.first),
                               static_cast<int>(first->priority)});
        }
    }
    std::sort(records.begin(), records.end(), listedBefore);
    std::vector<int32_t> ids;
    for (const stSortRecord& record : records) {
        ids.push_back(record.aid);
    }
    return ids;
}

void QvDCAchievement::updateUI() {
    updateTitle();
    if (_list == nullptr || _list->getContainer() == nullptr) {
        return;
    }
    eng::Node* container = _list->getContainer();
    // Removing the children drops the container's holds; _clearRows then drops the map's, so no
    // old row stays reachable through getRow.
    container->removeAllChildren();
    _clearRows();
    // Rows are stacked bottom-up, so the last id placed is the top row.
    const std::vector<int32_t> ids = sortedIDs();
    float height = 0.0f;
    float width = 0.0f;
    // With ids 7, 3, 9 and rows 100 high, 9 is placed at y 0, 3 at 100 and 7 at 200, and height
    // ends at 300.
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        QvUIAchievementSlot* row = QvUILoader::load<QvUIAchievementSlot>(QvUIAchievementSlot::kLayoutFile);
        if (row == nullptr) {
            // A row that fails to load adds no height, so it leaves no gap, and getRow returns
            // null for its id.
            continue;
        }
        row->ignoreAnchorPointForPosition(true);
        row->setPosition(eng::Point(0, height));
        // On screen first: the bar takes its percent only there.
        container->addChild(row);
        row->setAchievementInfo(*it);
        row->retain();
        _rows[*it] = row;
        height += row->getContentSize().height;
        width = row->getContentSize().width;
    }
    const eng::Size view = _list->getViewSize();
    // The content is never smaller than the view, so the offset below is zero or negative. A view
    // 400 high with 900 of content gives -500, which shows the top rows first; a short list gives
    // 0.
    const eng::Size content(std::max(width, view.width), std::max(height, view.height));
    _list->setContainerSize(content);
    _list->setContentOffset(eng::Point(0, view.height - content.height));
}

void QvDCAchievement::_onChangedAchievementInfo(eng::Object* payload) {
    // The title is refreshed even when the payload is of another type. The rows are not sorted
    // again here, so a row whose group changes keeps its place until the next updateUI.
    updateTitle();
    auto* change = dynamic_cast<MSG_onChangeAchievementInfo*>(payload);
    if (change == nullptr) {
        return;
    }
    if (QvUIAchievementSlot* row = getRow(change->getaid())) {
        row->updateUI();
    }
}

// The returned row carries no extra hold; a caller that keeps it past the next rebuild must retain
// it.
QvUIAchievementSlot* QvDCAchievement::getRow(int32_t aid) const {
    auto it = _rows.find(aid);
    return it != _rows.end() ? it->second : nullptr;
}

void QvDCAchievement::_clearRows() {
    for (auto& entry : _rows) {
        entry.second->release();
    }
    _rows.clear();
}
