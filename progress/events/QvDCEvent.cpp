/*
 * Builds the event list from the event table and the current server time. onNodeLoaded() gives the
 * scroll view its container, and each onEnter() then has _updateUI() choose, sort and place the
 * rows from scratch. An event's state is fixed when its row is made, so a change from upcoming to
 * running shows at the next rebuild.
 */
#include "progress/events/QvDCEvent.h"

#include "core/QvSharedInstanceManager.h"
#include "core/state/QvGameData.h"
#include "engine/nodes/EngLayer.h"
#include "logic/tables/QvTable.h"
#include "progress/events/QvUIEventSlot.h"
#include "ui/lists/QvContainerInScrollView.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/loading/QvUILoader.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

// Added to the priority of upcoming events so that they sort after running ones. This holds while
// priorities differ by less than 10000: an upcoming event of priority 1 gets key 10001.
constexpr int kUpcomingKey = 10000;

}  // namespace

QvDCEvent::~QvDCEvent() {
    qvAssignRetained(_list, nullptr);
    qvAssignRetained(_empty, nullptr);
}

bool QvDCEvent::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target == this) {
        if (name == "kList") return qvBindMember(_list, node);
        if (name == "textEmpty") return qvBindMember(_empty, node);
    }
    return QvDialogContents::onAssignLayoutMember(target, name, node);
}

void QvDCEvent::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvDialogContents::onNodeLoaded(node, loader);
    if (_list != nullptr) {
        // _updateUI() returns early without a container, so it has to exist before the first
        // entry.
        qvSetVerticalListContainer(_list, eng::Layer::create());
    }
    if (_empty != nullptr) {
        _empty->setVisible(false);
    }
}

void QvDCEvent::onEnter() {
    QvDialogContents::onEnter();
    _updateUI();
}

void QvDCEvent::_updateUI() {
    QvSharedInstanceManager* r = QvSharedInstanceManager::sharedInstance();
    if (_list == nullptr || _list->getContainer() == nullptr || r->table == nullptr || r->gameData == nullptr) {
        return;
    }
    const QvGameData* data = r->gameData;
    const int64_t now = data->getCurrentTimeSec();
    // (order key, event id, state): running ones before those to come.
    std::vector<std::tuple<int, int16_t, int>> listed;
    if (const auto* events = r->table->getEventTable()) {
        for (const auto& entry : *events) {
            const stEventTable& event = entry.second;
            int state = QvUIEventSlot::EState::eActivate;
            if (!data->isActivatedEvent(event)) {
                // An event counts as upcoming until 60 s past its begin: with a begin of 1000 it
                // still does at 1059 but not at 1060. The last condition drops events that end no
                // later than they begin.
                const bool upcoming = event.show_begin_ <= now && now < static_cast<int64_t>(event.event_begin_) + 60 &&
                                      event.event_begin_ < event.event_end_;
                if (!upcoming) continue;
                state = QvUIEventSlot::EState::eReady;
            }
            if (!data->isAcceptablePlatformEvent(event) || event.show_banner <= 0) continue;
            const int key = event.priority + (state == QvUIEventSlot::EState::eActivate ? 0 : kUpcomingKey);
            listed.emplace_back(key, event.event_id, state);
        }
    }
    // Placed bottom-up, so the last placed is the top row.
    std::sort(listed.rbegin(), listed.rend());
    eng::Node* container = _list->getContainer();
    container->removeAllChildren();
    std::vector<eng::Node*> rows;
    float height = 0.0f;
    float width = 0.0f;
    for (const auto& item : listed) {
        QvUIEventSlot* row = QvUILoader::load<QvUIEventSlot>(QvUIEventSlot::kLayoutFile);
        // A row that fails to load leaves no gap, as height grows only after a row is placed.
        if (row == nullptr) continue;
        row->ignoreAnchorPointForPosition(true);
        row->setPosition(eng::Point(0, height));
        // State and id go in before addChild(), because the row's onEnter() picks its icons and
        // requests its banner from them.
        row->setState(std::get<2>(item));
        row->setEventID(std::get<1>(item));
        container->addChild(row);
        rows.push_back(row);
        height += row->getContentSize().height;
        width = row->getContentSize().width;
    }
    const eng::Size view = _list->getViewSize();
    // Rows were stacked up from 0. When they don't fill the view they are placed again from its
    // top edge: two rows of 100 in a view of 400 end up at 300 and 200, first row highest.
    if (height < view.height) {
        float top = view.height;
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
            top -= (*it)->getContentSize().height;
            (*it)->setPositionY(top);
        }
    }
    const eng::Size content(std::max(width, view.width), std::max(height, view.height));
    _list->setContainerSize(content);
    // Lines up the top of the content with the top of the view. A view of 400 with content of 1000
    // gives -600; content that fits gives 0.
    _list->setContentOffset(eng::Point(0, view.height - content.height));
    _list->setDirection(eng::ScrollView::kDirectionVertical);
    if (_empty != nullptr) {
        _empty->setVisible(rows.empty());
    }
}
