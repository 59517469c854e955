/*
 * Fills the info dialog of one troop or spell and, in upgrade mode, drives the start of its next
 * research. The opener sets type, mode and callback and then calls updateUI(), which stores the
 * current and next level before the bottom area and the upgrade button use them. A press on the
 * upgrade button ends in a posted notification, in a further dialog or, while a research runs, in
 * the opener's callback. Costs and requirements come from one table lookup shared by display and
 * checks, so both work on the same numbers.
 */
#include "base/info/QvDCInfoTroop.h"

#include "base/buildings/QvBaseNotifications.h"
#include "base/info/QvInfoPanelUtil.h"
#include "base/info/QvUIInfoPanelSpell.h"
#include "base/info/QvUIInfoPanelTroop.h"
#include "base/shop/QvDCRequireGem.h"
#include "core/QvSharedInstanceManager.h"
#include "core/state/QvBuilding.h"
#include "core/state/QvGameData.h"
#include "core/state/QvResearchInfo.h"
#include "engine/base/EngNotificationCenter.h"
#include "logic/tables/QvTable.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/loading/QvUILoader.h"

namespace {

QvGameData* gameData() { return QvSharedInstanceManager::sharedInstance()->gameData; }
const QvTable* table() { return QvSharedInstanceManager::sharedInstance()->table; }

}  // namespace

// Assigning null gives up the reference that the binding below took.
QvDCInfoTroop::~QvDCInfoTroop() { qvAssignRetained(_btnFinishNow, nullptr); }

bool QvDCInfoTroop::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target == this && name == "btnFinishNow") {
        return qvBindMember(_btnFinishNow, node);
    }
    return QvDCInfoBase::onAssignLayoutMember(target, name, node);
}

void QvDCInfoTroop::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    // The base class goes first; after it both buttons report to this dialog. Either may be absent
    // from the layout, hence the null checks here and in the update methods.
    QvDCInfoBase::onNodeLoaded(node, loader);
    if (_btnUpgrade != nullptr) {
        _btnUpgrade->m_pkCallbackTarget = this;
        _btnUpgrade->m_pfnCallback = eng_callfuncN_selector(QvDCInfoTroop::onClickUpgradeButton);
    }
    if (_btnFinishNow != nullptr) {
        _btnFinishNow->m_pkCallbackTarget = this;
        _btnFinishNow->m_pfnCallback = eng_callfuncN_selector(QvDCInfoTroop::onClickFinishNowButton);
        _btnFinishNow->setEventType(kResearchFinishEventType);
    }
}

// The level is the one to be reached: the price of going from 1 to 2 stands in the row of level 2.
// The outputs are written only when true is returned, so callers set them to 0 beforehand. A type
// outside both ranges gives false as well.
bool QvDCInfoTroop::_researchRow(int level, int& labLevel, int& gold, int& mana, int& seconds) const {
    if (_isTroop()) {
        if (const stTroopTable* row = table()->getTroop(_troopType, static_cast<uint8_t>(level))) {
            labLevel = row->trooplab_blevel;
            gold = row->research_gold;
            mana = row->research_mana;
            seconds = row->research_time;
            return true;
        }
    } else if (_isSpell()) {
        if (const stSpellTable* row = table()->getSpellTable(_troopType, static_cast<int8_t>(level))) {
            labLevel = row->trooplab_blevel;
            gold = row->research_gold;
            mana = row->research_mana;
            seconds = row->research_time;
            return true;
        }
    }
    return false;
}

// Call it after setTroopType() and setUpgradeMode(), as everything shown depends on both.
void QvDCInfoTroop::updateUI() {
    _curLevel = gameData()->getCurArmyLevel(_troopType);
    if (_upgradeMode && (_isTroop() || _isSpell())) {
        // -1 means that no row was found. It differs from every level of 0 or more, so such a type
        // is not taken for a finished one. With tlevel_max 3, level 1 gives _nextLevel 2, while
        // level 3 sets _maxLevel and leaves _nextLevel alone.
        int maxLevel = -1;
        if (_isTroop()) {
            if (const stTroopTable* row = table()->getTroop(_troopType, static_cast<uint8_t>(_curLevel))) {
                maxLevel = row->tlevel_max;
            }
        } else if (const stSpellTable* row = table()->getSpellTable(_troopType, _curLevel)) {
            maxLevel = row->tlevel_max;
        }
        if (maxLevel == _curLevel) {
            _maxLevel = true;
        } else {
            _nextLevel = static_cast<int8_t>(_curLevel + 1);
        }
    }
    std::string name;
    if (_isTroop()) {
        if (const stTroop_ResTable* res = table()->getTroopRes(_troopType, static_cast<uint8_t>(_curLevel))) {
            name = res->sid_name;
        }
    } else if (_isSpell()) {
        if (const stSpell_ResTable* res = table()->getSpellResTable(_troopType, _curLevel)) {
            name = res->sid_name;
        }
    }
    if (!name.empty() && getDialog() != nullptr) {
        getDialog()->setTitleSID(name);
    }
    // Both calls read _maxLevel, and the bottom area also _nextLevel, so they must follow the
    // level block above.
    updateBottomUI();
    updateLevelTextUI();

    std::string picture;
    if (_isTroop()) {
        // The picture is taken from the row of level 1 whatever the current level is, unlike the
        // name above.
        if (const stTroop_ResTable* res = table()->getTroopRes(_troopType, 1)) picture = res->icon_big;
    } else if (_isSpell()) {
        if (const stSpell_ResTable* res = table()->getSpellResTable(_troopType, 1)) picture = res->icon_big_ccbi;
    }
    if (!picture.empty()) {
        if (eng::Layer* image = QvUILoader::load<eng::Layer>(picture)) {
            image->ignoreAnchorPointForPosition(true);
            image->setPosition(eng::Point(0.0f, 0.0f));
            _setImage(image);
        }
    }

    // At the highest level there is no next level to compare with, so the panel gets the plain
    // mode even if the dialog was opened for an upgrade.
    const bool gains = _upgradeMode && !_maxLevel;
    if (_isTroop()) {
        if (auto* panel = QvUILoader::load<QvUIInfoPanelTroop>(QvUIInfoPanelTroop::kLayoutFile)) {
            _addPanel(panel);
            panel->setUpgradeMode(gains);
            panel->setTroopType(static_cast<char>(_troopType));
            panel->updateUI();
        }
    } else if (_isSpell()) {
        if (auto* panel = QvUILoader::load<QvUIInfoPanelSpell>(QvUIInfoPanelSpell::kLayoutFile)) {
            _addPanel(panel);
            panel->setUpgradeMode(gains);
            panel->setSpellType(static_cast<char>(_troopType));
            panel->updateUI();
        }
    }
}

// Picks one state by priority: laboratory being upgraded, this type being researched, laboratory
// too low, ready to start. A running research of another type does not disable the button here;
// onClickUpgradeButton() turns that press away.
void QvDCInfoTroop::updateBottomUI() {
    if (!_upgradeMode || _maxLevel) {
        _showBottom(false);
        return;
    }
    _showBottom(true);
    // Hidden up front, so only the two branches for a running research of this type have to show
    // it.
    if (_btnFinishNow != nullptr) _btnFinishNow->setVisible(false);
    const QvBuilding* lab = gameData()->findBuildingConst(gameData()->getResearchBuildingID());
    if (lab == nullptr) {
        return;
    }
    const QvResearchInfo* research = gameData()->getResearchInfo();
    const bool labUpgrading = lab->getUpgradeStart() != 0;
    const bool researching = research->isResearching();
    const bool thisType = research->getResearchType() == _troopType;
    int need = 0, gold = 0, mana = 0, seconds = 0;
    // The lookup must stand left of the &&, because it fills `need` for the comparison. With need
    // 4, a laboratory of level 3 gives false and one of level 4 gives true.
    const bool ok = _researchRow(_nextLevel, need, gold, mana, seconds) && lab->getLevel() >= need;
    // Clamped before the cast: a left time of -1 would otherwise become 4294967295.
    const uint32_t left = static_cast<uint32_t>(research->getLeftTime() > 0 ? research->getLeftTime() : 0);

    // The remaining time stays visible while the laboratory is upgraded, but the button is
    // disabled and moved to the place kept for buttons beside a warning.
    if (labUpgrading && researching && thisType) {
        showWarningSID(true, "Warn_TroopLab_Upgrade");
        if (_btnFinishNow != nullptr) {
            _btnFinishNow->setVisible(true);
            _btnFinishNow->setEnabled(false);
            if (getWarningButtonPos() != nullptr) _btnFinishNow->setPosition(getWarningButtonPos()->getPosition());
            _btnFinishNow->setTime(left);
        }
        if (_btnUpgrade != nullptr) _btnUpgrade->setVisible(false);
    } else if (labUpgrading) {
        showWarningSID(true, "Warn_TroopLab_Upgrade");
        updateUpgradeButtonUI();
        if (_btnUpgrade != nullptr) _btnUpgrade->setEnabled(false);
    } else if (researching && thisType) {
        showWarningSID(false, "");
        if (_btnFinishNow != nullptr) {
            _btnFinishNow->setVisible(true);
            _btnFinishNow->setEnabled(true);
            _btnFinishNow->setTime(left);
        }
        if (_btnUpgrade != nullptr) _btnUpgrade->setVisible(false);
    } else if (!ok) {
        showWarningText(true, QvInfoPanelUtil::withValue("Warn_TroopLab", "{lv}", std::to_string(need)));
        // Price and time are filled in although the button gets disabled, so the player still sees
        // the cost.
        updateUpgradeButtonUI();
        if (_btnUpgrade != nullptr) _btnUpgrade->setEnabled(false);
    } else {
        showWarningSID(false, "");
        updateUpgradeButtonUI();
    }
}

void QvDCInfoTroop::showWarningSID(bool show, const std::string& sid) {
    showWarningText(show, show ? QvInfoPanelUtil::text(sid) : std::string());
}

void QvDCInfoTroop::showWarningText(bool show, const std::string& text) {
    _setWarning(show, text);
    if (show && _btnUpgrade != nullptr && getWarningButtonPos() != nullptr) {
        _btnUpgrade->setPosition(getWarningButtonPos()->getPosition());
    }
}

void QvDCInfoTroop::updateLevelTextUI() {
    const int level = gameData()->getCurArmyLevel(_troopType);
    if (!_upgradeMode || _maxLevel) {
        _showLevel(level);
        return;
    }
    int need = 0, gold = 0, mana = 0, seconds = 0;
    // Without a row for the next level the text is left as it was.
    if (_researchRow(level + 1, need, gold, mana, seconds)) {
        _showLevels(level, level + 1);
    }
}

void QvDCInfoTroop::updateUpgradeButtonUI() {
    int need = 0, gold = 0, mana = 0, seconds = 0;
    if (_maxLevel || _btnUpgrade == nullptr || !_researchRow(_nextLevel, need, gold, mana, seconds)) {
        return;
    }
    // Gold takes precedence if a row has both prices, the same choice as in
    // onClickUpgradeButton().
    if (gold > 0) {
        _btnUpgrade->setResource(gold, QvUITimeResourceButton::kGold);
    } else if (mana > 0) {
        _btnUpgrade->setResource(mana, QvUITimeResourceButton::kMana);
    }
    _btnUpgrade->setTime(static_cast<uint32_t>(seconds > 0 ? seconds : 0));
}

// True reports a finish-now press, false a refused start. The dialog itself travels in the
// payload, so the opener can tell who is calling.
void QvDCInfoTroop::_callBack(bool value) {
    if (m_pkCallbackTarget == nullptr || m_pfnCallback == nullptr) {
        return;
    }
    auto* message = QvInfoPanelUtil::newPayload<MSG_bool_Object>();
    message->set_bValue(value);
    message->set_pkObject(this);
    (m_pkCallbackTarget->*m_pfnCallback)(message);
}

// Checks in order: running research, storage capacity, amount held. The dialog closes itself only
// once the start is posted; the other outcomes return before closeDialog().
void QvDCInfoTroop::onClickUpgradeButton(eng::Object*) {
    if (gameData()->getResearchInfo()->isResearching()) {
        _callBack(false);
        return;
    }
    int need = 0, gold = 0, mana = 0, seconds = 0;
    // A type without a row, or one with no price, skips both resource checks and goes straight to
    // the start.
    if (_researchRow(_nextLevel, need, gold, mana, seconds) && (gold > 0 || mana > 0)) {
        const bool inGold = gold > 0;
        const int price = inGold ? gold : mana;
        const int32_t depots = inGold ? gameData()->getMaxGoldDepotResource() : gameData()->getMaxManaDepotResource();
        const double held = inGold ? gameData()->getEgoGold() : gameData()->getEgoMana();
        // Capacity is checked before the amount held, so no gem prompt appears for a price above
        // it: 10000 against storages for 8000 is refused even with 20000 gold in hand.
        if (price > depots) {
            QvUIManager::ShowSidDialog("Dialog_Text_NoDepot", "Dialog_Title_NoDepot");
            return;
        }
        const float heldFloat = static_cast<float>(held);
        if (heldFloat < static_cast<float>(price)) {
            // A price of 800 with 500 held gives a shortfall of 300.
            const int shortfall = QvInfoPanelUtil::truncateToInt(static_cast<float>(price) - heldFloat);
            if (auto* prompt = QvUIManager::createDialog<QvDCRequireGem>(QvDCRequireGem::kLayoutFile, "")) {
                // This dialog stays open under the prompt, which calls back into it.
                prompt->setOKCallback(this, eng_callfuncN_selector(QvDCInfoTroop::onStartResearchByGem));
                prompt->setNeedResource(inGold ? QvDCRequireGem::kGold : QvDCRequireGem::kMana, shortfall);
            }
            return;
        }
    }
    auto* message = QvInfoPanelUtil::newPayload<MSG_onClickResearchStart>();
    message->setttype(_troopType);
    eng::NotificationCenter::get()->postNotification(qvbase::kOnClickResearchStart, message);
    closeDialog();
}

// Reached through the OK of the gem prompt. It repeats no check and passes on only the type, not
// the shortfall.
void QvDCInfoTroop::onStartResearchByGem(eng::Object*) {
    auto* message = QvInfoPanelUtil::newPayload<MSG_onClickResearchStartByGem>();
    message->setttype(_troopType);
    eng::NotificationCenter::get()->postNotification(qvbase::kOnClickResearchStartByGem, message);
    closeDialog();
}

void QvDCInfoTroop::onClickFinishNowButton(eng::Object*) {
    // The callback goes before the close, since its payload points to this dialog.
    _callBack(true);
    closeDialog();
}
