/*
 * Runs one event row, which is a button in its own right: icons for its state, a banner fetched by
 * address, a clock and a click that opens the event's page. State and id should be set before the
 * row enters the scene, as onEnter() calls updateUI() with them and starts the per-frame update().
 * The table row is looked up by id each time it is needed and no pointer to it is kept.
 */
#include "progress/events/QvUIEventSlot.h"

#include "core/QvSharedInstanceManager.h"
#include "core/state/QvGameData.h"
#include "core/text/QvStringUtil.h"
#include "core/text/QvTableUtil.h"
#include "core/text/QvTimeUtil.h"
#include "engine/media/EngTexture.h"
#include "logic/tables/QvTable.h"
#include "platform/bridge/QvPlatformUtil.h"
#include "ui/lists/QvURLImageCache.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/widgets/QvStaticLabelBMFont.h"

#include <algorithm>

namespace {

// Callers must test the result, which is null when no table is loaded.
const stEventTable* eventRow(int16_t id) {
    QvSharedInstanceManager* r = QvSharedInstanceManager::sharedInstance();
    return r->table != nullptr ? r->table->getEvent(id) : nullptr;
}

uint32_t secondsTo(int64_t moment) {
    const int64_t now = QvSharedInstanceManager::sharedInstance()->gameData->getCurrentTimeSec();
    // Clamped to 0 before the cast to unsigned: a moment 5 s in the past gives 0 and not a number
    // above four billion.
    return static_cast<uint32_t>(std::max<int64_t>(0, moment - now));
}

}  // namespace

QvUIEventSlot::~QvUIEventSlot() {
    qvAssignRetained(_loadImage, nullptr);
    qvAssignRetained(_activateIcon, nullptr);
    qvAssignRetained(_readyIcon, nullptr);
    qvAssignRetained(_time, nullptr);
    qvAssignRetained(_timeBG, nullptr);
}

bool QvUIEventSlot::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target == this) {
        if (name == "kLoadImage") return qvBindMember(_loadImage, node);
        if (name == "kActivateIcon") return qvBindMember(_activateIcon, node);
        if (name == "kReadyIcon") return qvBindMember(_readyIcon, node);
        if (name == "textTime") return qvBindMember(_time, node);
        if (name == "kTimeBG") return qvBindMember(_timeBG, node);
    }
    // Names that are not this row's own go on to the button, which may bind nodes itself.
    return QvButton::onAssignLayoutMember(target, name, node);
}

void QvUIEventSlot::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvButton::onNodeLoaded(node, loader);
    // The row is both the button and the receiver of its click.
    m_pkCallbackTarget = this;
    m_pfnCallback = eng_callfuncN_selector(QvUIEventSlot::_onClick);
    setClickSoundName("");
    if (_time != nullptr) {
        _time->setXAdvanceOffset(QvStaticLabelBMFont::kLayoutXAdvance);
    }
}

void QvUIEventSlot::onEnter() {
    QvButton::onEnter();
    updateUI();
    scheduleUpdate();
}

void QvUIEventSlot::updateUI() {
    // Each icon follows its own state, so a row in neither state shows none.
    if (_activateIcon != nullptr) _activateIcon->setVisible(_state == EState::eActivate);
    if (_readyIcon != nullptr) _readyIcon->setVisible(_state == EState::eReady);
    const stEventTable* row = eventRow(_eventID);
    QvURLImageCache* images = QvSharedInstanceManager::sharedInstance()->urlImageCache;
    if (row != nullptr && !row->img_src.empty() && images != nullptr) {
        // The cast turns a member function of this class into the cache's general callback type.
        // That is valid only because the object passed beside it is a QvUIEventSlot.
        images->requestImage(row->img_src, this, true,
                             static_cast<QvURLImageCache::SEL_ImageCallback>(&QvUIEventSlot::_onReceiveImage));
    }
}

void QvUIEventSlot::_onReceiveImage(eng::Texture2D* texture) {
    // The image may have failed to arrive, or the layout may have no node to hold it; the row then
    // stays without a banner.
    if (texture == nullptr || _loadImage == nullptr) {
        return;
    }
    if (eng::Sprite* banner = eng::Sprite::createWithTexture(texture)) {
        // Places the banner by its lower left corner, so it starts at the origin of _loadImage.
        banner->ignoreAnchorPointForPosition(true);
        _loadImage->addChild(banner);
    }
}

// Runs each frame and rewrites the clock from the server time, so it needs no counter of its own.
// The state is not changed here: an upcoming row stops at zero and stays upcoming.
void QvUIEventSlot::update(float) {
    const stEventTable* row = eventRow(_eventID);
    std::string text;
    if (_state == EState::eReady || _state == EState::eActivate) {
        const bool ready = _state == EState::eReady;
        text = QvTableUtil::getString(ready ? "Time_Ready" : "Time_Left");
        if (row != nullptr) {
            // The 60 s match the bounds by which the list tells upcoming from running events. The
            // times are widened to 64 bits before the arithmetic, so it can't wrap in a narrower
            // type.
            const uint32_t left = ready ? secondsTo(static_cast<int64_t>(row->event_begin_) + 60)
                                        : secondsTo(static_cast<int64_t>(row->event_end_) - 60);
            QvStringUtil::findAndReplace(text, "{time}", QvTimeUtil::getDHMSTimeString(left), true);
        }
    }
    if (_time == nullptr) {
        return;
    }
    _time->setString(text);
    if (_timeBG == nullptr) {
        return;
    }
    // A row in neither state has no text, so its background is hidden too.
    _timeBG->setVisible(!text.empty());
    if (!text.empty()) {
        // The background follows the text, whose width changes as the time counts down. A label 92
        // wide becomes 100 with its padding of 8; at scale 1.5 the background is 170 wide and sits
        // 75 left of the label's x.
        const float width = _time->getContentSize().width + kTimeLabelPadding;
        _timeBG->setPreferredSize(
            eng::Size(width * _time->getScaleX() + kTimeBGPadding, _timeBG->getPreferredSize().height));
        _timeBG->setPositionX(_time->getPositionX() - width * _time->getScaleX() / 2.0f);
    }
}

void QvUIEventSlot::_onClick(eng::Object*) {
    const stEventTable* row = eventRow(_eventID);
    if (row == nullptr || row->img_href.empty()) {
        return;
    }
    // The page address is made from the event's link and the current session at the time of the
    // click. An empty result opens nothing.
    const std::string address =
        QvPlatformUtil::sessionPageAddress(row->img_href, QvSharedInstanceManager::sharedInstance()->gameData->session);
    if (!address.empty()) {
        QvPlatformUtil::onClickEventPage(address);
    }
}
