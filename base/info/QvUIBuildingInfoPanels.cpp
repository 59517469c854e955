/*
 * Fills the panels of the building info dialog once their layouts have loaded. The binding
 * callback stores each named node as a retained member, the loaded callback then sets up labels,
 * slots and the scroll list, and the setters put in the data, skipping nodes that were not bound.
 * Subclasses take their own names first and leave the rest to the base class. Troop slots call
 * back into their panel, which opens a dialog for the type shown. The town hall list is rebuilt
 * from the tables on each update.
 */
#include "base/info/QvUIBuildingInfoPanels.h"

#include "base/info/QvDCInfoTroop.h"
#include "base/info/QvInfoPanelUtil.h"
#include "base/training/QvUITroopSlot.h"
#include "core/QvSharedInstanceManager.h"
#include "core/state/QvBuilding.h"
#include "core/state/QvGameData.h"
#include "engine/nodes/EngParticle.h"
#include "logic/tables/QvTable.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/loading/QvUILoader.h"
#include "ui/widgets/QvStaticLabelBMFont.h"
#include "ui/widgets/QvUIPairLines.h"
#include "world/render/QvBuildingRender.h"
#include "world/render/QvCCBiLoader.h"

namespace {

constexpr int16_t kWall = 110;
constexpr float kTurretDegree = 50.0f;

// Layouts need not supply every label, so the null check lets callers pass a member without asking
// whether it was bound.
void setLayoutAdvance(eng::LabelBMFont* label) {
    if (label != nullptr) label->setXAdvanceOffset(QvStaticLabelBMFont::kLayoutXAdvance);
}

// Walks the whole subtree depth first, because particle systems may sit several levels below the
// view. Only nodes present at the time of the call are reached, so particles added later stay
// visible.
void hideParticles(eng::Node* node) {
    for (eng::Node* child : node->getChildren()) {
        if (dynamic_cast<eng::ParticleSystem*>(child) != nullptr) {
            child->setVisible(false);
        }
        hideParticles(child);
    }
}

void openTroopInfo(int8_t type) {
    if (auto* dialog = QvUIManager::createDialog<QvDCInfoTroop>(QvDCInfoTroop::kLayoutFile, "")) {
        dialog->setTroopType(static_cast<char>(type));
        dialog->updateUI();
    }
}

}  // namespace

// The view is used without a check, so the caller must rule out null first, as setBuildingType
// does.
void qvPrepareBuildingPicture(QvBuildingRender* view, int16_t type, float scale) {
    view->setAnchorPoint(eng::Point(0.5f, 0.5f));
    // With the anchor honoured, a position set on the view is that of its centre. Centring it in a
    // holder depends on this.
    view->ignoreAnchorPointForPosition(false);
    view->setScale(scale);
    if (type == kWall) {
        view->setWall(false, false);
    }
    view->lookTurretAtDegree(kTurretDegree);
    // Comes last so that particles brought in by the wall or turret calls above would be hidden as
    // well.
    hideParticles(view);
}

// Panel base

QvUIBuildingInfoPanel::~QvUIBuildingInfoPanel() { qvAssignRetained(_textDesc, nullptr); }

void QvUIBuildingInfoPanel::onExit() {
    stopAllActions();
    eng::Layer::onExit();
}

// The test of target and name runs before the bind, so a foreign node never replaces the label.
// This is also where the subclasses send names they do not know.
bool QvUIBuildingInfoPanel::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    return target == this && name == "textDesc" && qvBindMember(_textDesc, node);
}

void QvUIBuildingInfoPanel::onNodeLoaded(eng::Node*, eng::NodeLoader*) { setLayoutAdvance(_textDesc); }

void QvUIBuildingInfoPanel::setText(const std::string& text) {
    if (_textDesc != nullptr) _textDesc->setString(text);
}

// Stat lines

QvUIInfoPanel_2Stage::~QvUIInfoPanel_2Stage() { qvAssignRetained(_lines, nullptr); }

bool QvUIInfoPanel_2Stage::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    // The result is returned even when the bind fails, so a node under this name is not offered to
    // the base class as well.
    if (target == this && name == "kLines") return qvBindMember(_lines, node);
    return QvUIBuildingInfoPanel::onAssignLayoutMember(target, name, node);
}

// Barracks upgrade

QvUIInfoPanel_TroopTentUpgrade::~QvUIInfoPanel_TroopTentUpgrade() {
    qvAssignRetained(_slot, nullptr);
    qvAssignRetained(_textTroopName, nullptr);
}

bool QvUIInfoPanel_TroopTentUpgrade::onAssignLayoutMember(eng::Object* target, const std::string& name,
                                                          eng::Node* node) {
    if (target == this && name == "kTroopSlot") return qvBindMember(_slot, node);
    if (target == this && name == "textTroopName") return qvBindMember(_textTroopName, node);
    return QvUIBuildingInfoPanel::onAssignLayoutMember(target, name, node);
}

void QvUIInfoPanel_TroopTentUpgrade::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvUIBuildingInfoPanel::onNodeLoaded(node, loader);
    setLayoutAdvance(_textTroopName);
    // Drops whatever text the layout carries, so the label is blank until setTroopType finds a
    // name.
    if (_textTroopName != nullptr) _textTroopName->setString("");
    if (_slot != nullptr) {
        _slot->m_pkCallbackTarget = this;
        _slot->m_pfnCallback = eng_callfuncN_selector(QvUIInfoPanel_TroopTentUpgrade::onClickTroopSlot);
    }
}

// The type is stored before the slot is looked at, since a tap reads it from the panel and not
// from the slot. Each node is checked by itself, so a missing one does not stop the others from
// being filled.
void QvUIInfoPanel_TroopTentUpgrade::setTroopType(int8_t type) {
    _troopType = type;
    if (_slot != nullptr) {
        _slot->setTroopType(type);
        // The slot gets the player's own level of the troop, while the name below comes from the
        // level 1 row whatever that level is.
        _slot->setLevel(QvSharedInstanceManager::sharedInstance()->gameData->getCurArmyLevel(type));
        if (_slot->getCountText() != nullptr) _slot->getCountText()->setString("");
        if (_slot->getInfoIcon() != nullptr) _slot->getInfoIcon()->setVisible(true);
    }
    const stTroop_ResTable* res = QvSharedInstanceManager::sharedInstance()->table->getTroopRes(type, 1);
    // Without a row the label keeps its former text: after type 3 and then a type with no row, the
    // name of type 3 is still there.
    if (res != nullptr && _textTroopName != nullptr) {
        _textTroopName->setString(QvInfoPanelUtil::text(res->sid_name));
    }
}

void QvUIInfoPanel_TroopTentUpgrade::onClickTroopSlot(eng::Object*) {
    // Covers both the initial -1 and a type of 0. The sender is not read, so it may be null.
    if (_troopType >= 1) {
        openTroopInfo(_troopType);
    }
}

// Camp capacity and troops

QvUIInfoPanel_TroopCampInfo::~QvUIInfoPanel_TroopCampInfo() {
    // The loop takes references to the pointers, so the array elements themselves are reset and
    // not copies of them.
    for (auto*& slot : _slots) qvAssignRetained(slot, nullptr);
    qvAssignRetained(_textTitle, nullptr);
    qvAssignRetained(_textNum, nullptr);
}

bool QvUIInfoPanel_TroopCampInfo::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) {
        return false;
    }
    // Set when the name is one of the numbered slots. It tells a slot that failed to bind, which
    // ends here with false, from a name that still has to be compared with the others.
    bool known = false;
    const bool bound = QvInfoPanelUtil::bindNumbered(_slots, "kSlot", name, node, known);
    if (known) return bound;
    if (name == "textTitle") return qvBindMember(_textTitle, node);
    if (name == "textNum") return qvBindMember(_textNum, node);
    return QvUIBuildingInfoPanel::onAssignLayoutMember(target, name, node);
}

void QvUIInfoPanel_TroopCampInfo::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvUIBuildingInfoPanel::onNodeLoaded(node, loader);
    setLayoutAdvance(_textTitle);
    setLayoutAdvance(_textNum);
    for (QvUITroopSlot* slot : _slots) {
        if (slot == nullptr) continue;
        // Slots start hidden and setTroopInfo shows them one at a time, so those a camp does not
        // fill stay out of sight.
        slot->setVisible(false);
        slot->m_pkCallbackTarget = this;
        slot->m_pfnCallback = eng_callfuncN_selector(QvUIInfoPanel_TroopCampInfo::_onClickTroopSlot);
    }
}

// Null means either an index outside 0 to 9 or a slot the layout did not bind, so callers have to
// check the result.
QvUITroopSlot* QvUIInfoPanel_TroopCampInfo::getSlot(int index) const {
    return index >= 0 && index < kSlotCount ? _slots[static_cast<size_t>(index)] : nullptr;
}

// The title must be set first, because the number is placed by the width of the new title text. A
// title at x 20, 100 wide at scale 0.5, puts the number at 20 + 50 + 30 = 100.
void QvUIInfoPanel_TroopCampInfo::setCapacity(const std::string& number, const std::string& titleSID) {
    if (_textTitle != nullptr) _textTitle->setString(QvInfoPanelUtil::text(titleSID));
    if (_textNum != nullptr) {
        _textNum->setString(number);
        if (_textTitle != nullptr) {
            _textNum->setPositionX(_textTitle->getPositionX() +
                                   _textTitle->getContentSize().width * _textTitle->getScaleX() + kNumberGap);
        }
    }
}

void QvUIInfoPanel_TroopCampInfo::setTroopInfo(int index, int8_t type, int count, int level) {
    QvUITroopSlot* slot = getSlot(index);
    if (slot == nullptr) {
        return;
    }
    // An emptied slot is only hidden and keeps its old type, count and level.
    if (count < 1) {
        slot->setVisible(false);
        return;
    }
    slot->setVisible(true);
    slot->setTroopType(type);
    slot->setCount(count);
    // The default of -1 skips the call, so the slot's level stays as it was.
    if (level >= 0) slot->setLevel(level);
}

void QvUIInfoPanel_TroopCampInfo::_onClickTroopSlot(eng::Object* sender) {
    auto* slot = dynamic_cast<QvUITroopSlot*>(sender);
    if (slot == nullptr) {
        return;
    }
    const int8_t type = slot->getTroopType();
    // Only these two ranges open a dialog: 3 and 52 do, while 0, 11 and 54 do nothing.
    if ((type >= 1 && type <= 10) || (type >= 51 && type <= 53)) {
        openTroopInfo(type);
    }
}

// Town-hall upgrade

QvUIInfoPanel_TownHallUpgrade::~QvUIInfoPanel_TownHallUpgrade() { qvAssignRetained(_list, nullptr); }

bool QvUIInfoPanel_TownHallUpgrade::onAssignLayoutMember(eng::Object* target, const std::string& name,
                                                         eng::Node* node) {
    if (target == this && name == "kList") return qvBindMember(_list, node);
    return QvUIBuildingInfoPanel::onAssignLayoutMember(target, name, node);
}

// Gives the list its container, without which updateTownHallUpgradeUI returns at once. The
// container's origin is its lower left corner, and the slot positions are counted from there.
void QvUIInfoPanel_TownHallUpgrade::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvUIBuildingInfoPanel::onNodeLoaded(node, loader);
    if (_list != nullptr) {
        eng::Layer* container = eng::Layer::create();
        container->setAnchorPoint(eng::Point(0.0f, 0.0f));
        container->setPosition(eng::Point(0.0f, 0.0f));
        _list->setContainer(container);
        _list->setContentOffset(eng::Point(0.0f, 0.0f), false);
        _list->setBounceable(true);
        _list->setDirection(eng::ScrollView::kDirectionHorizontal);
    }
    setText(QvInfoPanelUtil::text("Info_Summary_TownHouse"));
}

// The gain is the difference between the numbers allowed at the two levels: 2 at `cur` and 5 at
// `next` give a slot reading "+3". An unchanged or lower number adds no slot.
void QvUIInfoPanel_TownHallUpgrade::addBuildingAvailableInfo(int16_t type, int8_t cur, int8_t next,
                                                             eng::Node* container) {
    const QvTable* table = QvSharedInstanceManager::sharedInstance()->table;
    const int gain = table->getMaxBuildingNum(next, type) - table->getMaxBuildingNum(cur, type);
    if (gain < 1 || container == nullptr) {
        return;
    }
    auto* slot = QvUILoader::load<QvUIBuildingInfoSlot>(QvUIBuildingInfoSlot::kLayoutFile);
    if (slot == nullptr) {
        return;
    }
    // Makes the slot's position mean its lower left corner, which the column layout relies on.
    slot->ignoreAnchorPointForPosition(true);
    slot->setBuildingType(type);
    slot->setCount(gain);
    // Slots are laid out in the order they are added, so the order of the calls is the order on
    // screen.
    container->addChild(slot);
}

void QvUIInfoPanel_TownHallUpgrade::updateTownHallUpgradeUI() {
    if (_list == nullptr || _list->getContainer() == nullptr) {
        return;
    }
    eng::Node* container = _list->getContainer();
    // Clearing comes before the town hall is looked up. A second call therefore does not double
    // the slots, and a town hall that is absent or at its last level leaves an empty list instead
    // of an old one.
    container->removeAllChildrenWithCleanup(true);
    const QvGameData* data = QvSharedInstanceManager::sharedInstance()->gameData;
    const QvBuilding* townHall = data->findBuildingConst(data->getTownHouseBID());
    if (townHall == nullptr || townHall->getNextBuildingTable() == nullptr) {
        return;
    }
    const int8_t cur = townHall->getLevel();
    const int8_t next = static_cast<int8_t>(cur + 1);
    // The three loops set both which types can appear and their order. A type outside them is not
    // listed even when its number grows, so a new building type needs its number covered here.
    for (int16_t type = 20; type <= 200; type = static_cast<int16_t>(type + 10)) {
        addBuildingAvailableInfo(type, cur, next, container);
    }
    for (int16_t type = 15010; type <= 15040; type = static_cast<int16_t>(type + 10)) {
        addBuildingAvailableInfo(type, cur, next, container);
    }
    for (int16_t type = 18010; type <= 18100; type = static_cast<int16_t>(type + 10)) {
        addBuildingAvailableInfo(type, cur, next, container);
    }
    // Columns of two: the first of a pair on top, the second below it.
    float x = 0.0f;
    // Upper slots add to the total width and lower slots move x on, so a last column with one slot
    // still counts. Five slots 100 wide stand at x 0, 0, 100, 100 and 200, with a total of 300.
    float width = 0.0f;
    bool top = true;
    for (eng::Node* slot : container->getChildren()) {
        const eng::Size size = slot->getContentSize();
        if (top) {
            slot->setPosition(eng::Point(x, size.height));
            width += size.width;
        } else {
            slot->setPosition(eng::Point(x, 0.0f));
            x += size.width;
        }
        top = !top;
    }
    const eng::Size view = _list->getViewSize();
    // The content is never narrower than the view: slots 200 wide in a view of 300 give 300.
    container->setContentSize(eng::Size(width > view.width ? width : view.width, view.height));
    // Returns to the first column, since an earlier scroll offset may not fit the new width.
    _list->setContentOffset(eng::Point(0.0f, 0.0f), false);
    _list->setDirection(eng::ScrollView::kDirectionHorizontal);
}

// Building slot

QvUIBuildingInfoSlot::~QvUIBuildingInfoSlot() {
    qvAssignRetained(_textCount, nullptr);
    qvAssignRetained(_imageLoad, nullptr);
}

void QvUIBuildingInfoSlot::onExit() {
    stopAllActions();
    eng::Layer::onExit();
}

bool QvUIBuildingInfoSlot::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) return false;
    if (name == "textCount") return qvBindMember(_textCount, node);
    if (name == "kImageLoad") return qvBindMember(_imageLoad, node);
    return false;
}

void QvUIBuildingInfoSlot::onNodeLoaded(eng::Node*, eng::NodeLoader*) { setLayoutAdvance(_textCount); }

void QvUIBuildingInfoSlot::setBuildingType(int16_t type) {
    if (_imageLoad == nullptr) {
        return;
    }
    // The picture is of level 1 whatever the town hall's level. Without a view the holder stays
    // empty, but the slot keeps its place and its count.
    QvBuildingRender* view = QvCCBiLoader::loadBuilding(type, 1);
    if (view == nullptr) {
        return;
    }
    qvPrepareBuildingPicture(view, type, kPictureScale);
    const eng::Size size = _imageLoad->getContentSize();
    // Half the holder's size centres the picture: a holder of 80 by 60 puts it at 40, 30.
    view->setPosition(eng::Point(size.width * 0.5f, size.height * 0.5f));
    _imageLoad->addChild(view);
}

// The plus sign is put before any number. The town hall panel passes gains of 1 or more.
void QvUIBuildingInfoSlot::setCount(int count) {
    if (_textCount != nullptr) _textCount->setString("+" + std::to_string(count));
}
