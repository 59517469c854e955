/*
 * Runs the laboratory's research dialog: a grid of troop and spell buttons with the price of the
 * next level, and a bottom part for the research that is running, stopped or absent. Loading the
 * layout fixes which type each button stands for and fills in the prices; updateUI then refreshes
 * warnings and the bottom part from the game data, and a per-frame update moves the remaining
 * time. Finishing early goes through a gem prompt, whose confirmation posts a notification and
 * changes no game data here. Buttons, prices and types share one index, so the three arrays must
 * stay in step.
 */
#include "base/training/QvDCResearch.h"

#include "base/buildings/QvBaseNotifications.h"

#include "base/info/QvDCInfoTroop.h"
#include "base/info/QvIndexedMembers.h"
#include "base/shop/QvDCRequireGem.h"
#include "base/training/QvUITroopSlot.h"
#include "core/QvSharedInstanceManager.h"
#include "core/state/QvBuilding.h"
#include "core/state/QvGameData.h"
#include "core/state/QvResearchInfo.h"
#include "core/text/QvStringUtil.h"
#include "core/text/QvTableUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "logic/tables/QvTable.h"
#include "logic/tables/QvTableRows.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/loading/QvUILoader.h"
#include "ui/widgets/QvUITimeGemButton.h"

#include <cstdint>

namespace {

QvGameData* gameData() { return QvSharedInstanceManager::sharedInstance()->gameData; }
const QvTable* table() { return QvSharedInstanceManager::sharedInstance()->table; }

const eng::Color3B kPayable(255, 255, 255);
const eng::Color3B kTooDear(255, 65, 65);
constexpr float kSpellPictureShift = 60.0f;

// Decides which tables a type is looked up in. Whatever lies outside 51 to 53 is treated as a
// troop, so a new spell type must be added here and in the list in onNodeLoaded.
bool isSpell(int type) { return type >= 51 && type <= 53; }

// The research fields of a troop or spell row, read alike.
struct ResearchRow {
    // Stays false when no row was found. Callers test it before trusting the other fields, since a
    // zero there could also be a real table value.
    bool exists = false;
    int researchable = 0;
    int gold = 0;
    int mana = 0;
    int labLevel = 0;
    int buildingLevel = 0;  // barracks for troops, spell factory for spells
};

// Copies the matching row into the common form. Levels outside 0 to 127 are refused before the
// casts, because callers ask for level + 1 and 128 would turn into -128 as an int8_t.
ResearchRow researchRow(int type, int level) {
    ResearchRow out;
    const QvTable* rows = table();
    if (rows == nullptr || level < 0 || level > 127) {
        return out;
    }
    if (isSpell(type)) {
        if (const stSpellTable* row = rows->getSpellTable(static_cast<int8_t>(type), static_cast<int8_t>(level))) {
            // The values are assigned by position, so their order must follow the fields of
            // ResearchRow. Swapping the last two would exchange the laboratory and building
            // requirements without a compile error.
            out = {true,
                   row->researchable,
                   row->research_gold,
                   row->research_mana,
                   row->trooplab_blevel,
                   row->spelllab_blevel};
        }
    } else if (const stTroopTable* row = rows->getTroop(static_cast<int8_t>(type), static_cast<uint8_t>(level))) {
        out = {
            true, row->researchable, row->research_gold, row->research_mana, row->trooplab_blevel, row->barrack_blevel};
    }
    return out;
}

std::string typeName(int type, int level) {
    const QvTable* rows = table();
    if (rows == nullptr || level < 0 || level > 127) return std::string();
    if (isSpell(type)) {
        const stSpell_ResTable* res = rows->getSpellResTable(static_cast<int8_t>(type), static_cast<int8_t>(level));
        return res != nullptr ? QvTableUtil::getString(res->sid_name) : std::string();
    }
    const stTroop_ResTable* res = rows->getTroopRes(static_cast<int8_t>(type), static_cast<uint8_t>(level));
    return res != nullptr ? QvTableUtil::getString(res->sid_name) : std::string();
}

void childVisible(eng::Node* node, int tag, bool visible) {
    if (node != nullptr) qvShow(node->getChildByTag(tag), visible);
}

// A building that is not found counts as level 0, so without a spell factory every spell whose row
// asks for level 1 or more gets the warning.
int buildingLevel(int16_t bid) {
    const QvBuilding* building = gameData()->findBuildingConst(bid);
    return building != nullptr ? building->getLevel() : 0;
}

using D = QvDCResearch;
// Converts a handler of this class to the engine's base-class pointer type. The cast is valid
// because the handlers are registered together with this, which really is a QvDCResearch.
auto h(void (D::*handler)(eng::Object*)) { return static_cast<eng::SEL_CallFuncO>(handler); }

}  // namespace

// Lets go of what onAssignLayoutMember bound. A member added there needs its release here too, or
// the node outlives the dialog.
QvDCResearch::~QvDCResearch() {
    qvReleaseAll(_btn);
    qvReleaseAll(_price);
    qvAssignRetained(_bottomStopped, nullptr);
    qvAssignRetained(_bottomExist, nullptr);
    qvAssignRetained(_bottomEmpty, nullptr);
    qvAssignRetained(_btnFinishNow, nullptr);
    qvAssignRetained(_btnFinishNowStopped, nullptr);
    qvAssignRetained(_loadImage, nullptr);
    qvAssignRetained(_textCur, nullptr);
    qvAssignRetained(_textNext, nullptr);
    qvAssignRetained(_level, nullptr);
}

bool QvDCResearch::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) return false;
    if (name == "kBottomStopped") return qvBindMember(_bottomStopped, node);
    if (name == "kBottomExist") return qvBindMember(_bottomExist, node);
    if (name == "kBottomEmpty") return qvBindMember(_bottomEmpty, node);
    if (name == "btnFinishNow") return qvBindMember(_btnFinishNow, node);
    if (name == "btnFinishNowStopped") return qvBindMember(_btnFinishNowStopped, node);
    if (name == "kLoadImage") return qvBindMember(_loadImage, node);
    if (name == "textCur") return qvBindMember(_textCur, node);
    if (name == "textNext") return qvBindMember(_textNext, node);
    if (name == "kLevel") return qvBindMember(_level, node);
    return qvBindIndexed(name, "btnTroop", "", 1, _btn, node) || qvBindIndexed(name, "kPrice", "", 1, _price, node);
}

void QvDCResearch::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvDialogContents::onNodeLoaded(node, loader);
    // Troops on buttons 1-10; the spells with a row on the next buttons.
    int types[kButtons] = {};
    int used = 0;
    for (int n = 1; n <= 10; ++n) types[used++] = n;
    // A spell joins the list if it has a row at the player's current level, so a missing one
    // leaves no gap in the grid. Ten troops and three spells can fill 13 entries, and kButtons
    // must be at least that large.
    for (int type : {51, 52, 53}) {
        if (researchRow(type, gameData()->getCurArmyLevel(static_cast<int8_t>(type))).exists) types[used++] = type;
    }
    for (int i = 0; i < kButtons; ++i) {
        // Type 0 marks an unused button, which updateTroopButtonUI skips.
        _buttonType[i] = i < used ? types[i] : 0;
        QvUITroopSlot* button = _btn[i];
        if (i >= used) {
            qvShow(button, false);
            qvShow(_price[i], false);
            continue;
        }
        const int type = types[i];
        if (button != nullptr) {
            // The type number itself is stored in the pointer, not an address.
            // onTroopButtonClicked reads it back with the reverse cast, so it must never be
            // dereferenced or freed.
            button->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(type)));
            button->m_pkCallbackTarget = this;
            button->m_pfnCallback = eng_callfuncN_selector(QvDCResearch::onTroopButtonClicked);
            qvShow(button->getCountText(), false);
            button->setWarning("");
        }
        eng::Node* price = _price[i];
        const int level = gameData()->getCurArmyLevel(static_cast<int8_t>(type));
        const ResearchRow current = researchRow(type, level);
        // The cost of an upgrade stands in the row of the level to be reached, while the
        // permission to research stands in the current row: going from 3 to 4 reads researchable
        // from row 3 and the price from row 4.
        const ResearchRow next = researchRow(type, level + 1);
        if (!(current.exists && next.exists && current.researchable > 0)) {
            childVisible(price, kGoldIcon, false);
            childVisible(price, kManaIcon, false);
            childVisible(price, kPriceLabel, false);
            childVisible(price, kNoMoreLabel, true);
            continue;
        }
        // Gold wins if a row has both costs. With neither, the price node is left as the layout
        // made it.
        const bool gold = next.gold > 0;
        if (!gold && next.mana < 1) continue;
        qvShow(price, true);
        childVisible(price, kGoldIcon, gold);
        childVisible(price, kManaIcon, !gold);
        childVisible(price, kNoMoreLabel, false);
        auto* label = price != nullptr ? dynamic_cast<eng::LabelBMFont*>(price->getChildByTag(kPriceLabel)) : nullptr;
        if (label != nullptr) {
            const int amount = gold ? next.gold : next.mana;
            const double held = gold ? gameData()->getEgoGold() : gameData()->getEgoMana();
            label->setVisible(true);
            label->setString(QvStringUtil::intToString(amount, true));
            label->setXAdvanceOffset(-10);
            // Only a price above the holdings turns red; 500 asked with 500 held still counts as
            // payable.
            label->setColor(amount > held ? kTooDear : kPayable);
        }
    }
    for (QvUITimeGemButton* button : {_btnFinishNow, _btnFinishNowStopped}) {
        if (button == nullptr) continue;
        // Both buttons start disabled, and updateBottomUI enables the normal one while research
        // runs. Event type 14 is the same key that onRequestFinishNow uses for the discount, so
        // the two must change together.
        button->setEnabled(false);
        button->m_pkCallbackTarget = this;
        button->m_pfnCallback = eng_callfuncN_selector(QvDCResearch::onFinishResearchClicked);
        button->setEventType(14);
    }
    for (eng::LabelBMFont* label : {_textCur, _textNext}) {
        if (label != nullptr) label->setXAdvanceOffset(-8);
    }
}

void QvDCResearch::onEnter() {
    QvDialogContents::onEnter();
    eng::NotificationCenter* center = eng::NotificationCenter::get();
    // The observers and the scheduled update last while the dialog is on screen, and onExit undoes
    // each of them. An observer added here needs its removal there, or a notification could reach
    // a deleted dialog.
    center->addObserver(this, h(&D::onChangeResearchInfo), qvbase::kOnChangeResearchStartTime);
    center->addObserver(this, h(&D::onShopOpened), qvbase::kOnDCShopOpend);
    scheduleUpdate();
}

void QvDCResearch::onExit() {
    QvDialogContents::onExit();
    eng::NotificationCenter* center = eng::NotificationCenter::get();
    center->removeObserver(this, qvbase::kOnChangeResearchStartTime);
    center->removeObserver(this, qvbase::kOnDCShopOpend);
    unscheduleUpdate();
}

void QvDCResearch::update(float) { updateTimeUI(); }

void QvDCResearch::updateUI() {
    updateTroopButtonUI();
    updateBottomUI();
}

void QvDCResearch::onChangeResearchInfo(eng::Object*) { updateUI(); }

void QvDCResearch::onShopOpened(eng::Object*) { closeDialog(); }

void QvDCResearch::updateTroopButtonUI() {
    const QvResearchInfo* research = gameData()->getResearchInfo();
    const bool running = research->isResearching();
    const int researched = research->getResearchType();
    if (running && _textCur != nullptr && _textNext != nullptr) {
        const int level = gameData()->getCurArmyLevel(static_cast<int8_t>(researched));
        std::string before = QvTableUtil::getString("Upgrade_Lv_Before");
        QvStringUtil::findAndReplace(before, "{before}", std::to_string(level));
        std::string after = QvTableUtil::getString("Upgrade_Lv_After");
        QvStringUtil::findAndReplace(after, "{after}", std::to_string(level + 1));
        _textCur->setString(before);
        _textNext->setString(after);
        // The texts must be set first, because the position comes from the new width of the first
        // label: with it at x 20 and 60 wide, the second goes to 80.
        _textNext->setPositionX(_textCur->getPositionX() + _textCur->getContentSize().width);
    }
    qvShow(_level, running);
    const int labLevel = buildingLevel(_bid);
    const int factoryLevel = buildingLevel(gameData()->getSpellLabBuildingID());
    for (int i = 0; i < kButtons; ++i) {
        const int type = _buttonType[i];
        QvUITroopSlot* button = _btn[i];
        if (type == 0 || button == nullptr) continue;
        const int level = gameData()->getCurArmyLevel(static_cast<int8_t>(type));
        button->setTroopType(static_cast<int8_t>(type));
        button->setLevel(level);
        const ResearchRow current = researchRow(type, level);
        const ResearchRow next = researchRow(type, level + 1);
        const bool spell = isSpell(type);
        // Troops are measured against the highest troop tent, spells against the spell factory.
        // This requirement comes from the current row, whereas the laboratory check below uses the
        // row of the next level.
        const int have = spell ? factoryLevel : gameData()->getMaxTroopTentLevel();
        bool enabled = true;
        if (current.exists && have < current.buildingLevel) {
            std::string warning = QvTableUtil::getString(spell ? "Warn_SpellLab_Lv" : "Warn_TroopTent_Lv");
            QvStringUtil::findAndReplace(warning, "{lv}", std::to_string(current.buildingLevel), false);
            button->setWarning(warning);
            enabled = false;
        }
        button->setEnabled(enabled);
        button->showRedLayer(false);
        if (current.exists && next.exists && current.researchable > 0) {
            // A button disabled for its building keeps that warning, so the laboratory checks must
            // not overwrite it.
            if (!enabled) continue;
            // With a laboratory of level 2 and a next row asking for 3, the button shows the
            // warning and the red layer but stays enabled, so a tap still opens the troop's
            // information.
            if (labLevel < next.labLevel) {
                std::string warning = QvTableUtil::getString("Warn_TroopLab_Lv");
                QvStringUtil::findAndReplace(warning, "{lv}", std::to_string(next.labLevel), false);
                button->setWarning(warning);
                button->showRedLayer(true);
            } else if (running && researched == type) {
                button->setWarning(QvTableUtil::getString("Dialog_Text_TroopLab_On"));
                button->setSelected(true);
            } else {
                button->setWarning("");
                button->setSelected(false);
            }
        } else if (enabled) {
            button->setWarning("");
        }
    }
    if (!running || _loadImage == nullptr || table() == nullptr) {
        return;
    }
    std::string path;
    if (isSpell(researched)) {
        const stSpell_ResTable* res = table()->getSpellResTable(static_cast<int8_t>(researched), 1);
        if (res != nullptr) path = res->icon_big_ccbi;
    } else if (researched >= 1 && researched <= 10) {
        const stTroop_ResTable* res = table()->getTroopRes(static_cast<int8_t>(researched), 1);
        if (res != nullptr) path = res->icon_big;
    }
    eng::Node* picture = path.empty() ? nullptr : QvUILoader::load<eng::Node>(path);
    // Returning before the removal below keeps the picture already shown when the new one has no
    // path or fails to load.
    if (picture == nullptr) {
        return;
    }
    picture->ignoreAnchorPointForPosition(true);
    if (isSpell(researched)) picture->setPositionX(picture->getPositionX() - kSpellPictureShift);
    // updateUI can run many times for one research, so the old picture is taken out by its tag
    // first; otherwise the pictures would pile up.
    _loadImage->removeChildByTag(kTagPicture);
    _loadImage->addChild(picture, 0, kTagPicture);
}

void QvDCResearch::updateBottomUI() {
    if (gameData()->findBuildingConst(_bid) == nullptr) {
        return;
    }
    // Everything is hidden first and then one of three parts is shown, so no part is left over
    // from the previous state.
    for (eng::Node* node : {_bottomStopped, _bottomExist, _bottomEmpty}) qvShow(node, false);
    qvShow(_btnFinishNow, false);
    qvShow(_btnFinishNowStopped, false);
    const bool upgrading = gameData()->findBuildingConst(_bid)->getUpgradeStart() != 0;
    const QvResearchInfo* research = gameData()->getResearchInfo();
    const bool running = research->isResearching();
    const int32_t left = research->getLeftTime();
    // A negative remainder is cut to 0 before the conversion, since -1 would become 4294967295
    // seconds.
    const uint32_t seconds = static_cast<uint32_t>(left > 0 ? left : 0);
    // An upgrade of the laboratory takes precedence over running research: the remaining time is
    // shown, but the finish button is disabled.
    if (upgrading) {
        qvShow(_bottomStopped, true);
        if (running && _btnFinishNowStopped != nullptr) {
            _btnFinishNowStopped->setVisible(true);
            _btnFinishNowStopped->setEnabled(false);
            _btnFinishNowStopped->setTime(seconds);
        }
    } else if (running) {
        qvShow(_bottomExist, true);
        if (_btnFinishNow != nullptr) {
            _btnFinishNow->setVisible(true);
            _btnFinishNow->setEnabled(true);
            _btnFinishNow->setTime(seconds);
        }
    } else {
        qvShow(_bottomEmpty, true);
    }
}

// Runs every frame and sets nothing but the time on the button that belongs to the visible bottom
// part. Switching between the parts is left to updateBottomUI.
void QvDCResearch::updateTimeUI() {
    const QvResearchInfo* research = gameData()->getResearchInfo();
    if (!research->isResearching()) {
        return;
    }
    const int32_t left = research->getLeftTime();
    QvUITimeGemButton* button =
        _bottomStopped != nullptr && _bottomStopped->isVisible() ? _btnFinishNowStopped : _btnFinishNow;
    if (button != nullptr) button->setTime(static_cast<uint32_t>(left > 0 ? left : 0));
}

void QvDCResearch::onTroopButtonClicked(eng::Object* sender) {
    auto* button = dynamic_cast<eng::Node*>(sender);
    if (button == nullptr) return;
    if (auto* info = QvUIManager::createDialog<QvDCInfoTroop>(QvDCInfoTroop::kLayoutFile, "")) {
        info->setTroopType(static_cast<char>(reinterpret_cast<intptr_t>(button->getUserData())));
        info->setUpgradeMode(true);
        // The information dialog reports back through onRequestFinishNow, the same entry that the
        // finish button uses, with a payload that tells the two apart.
        info->setCallback(this, h(&D::onRequestFinishNow));
        info->updateUI();
    }
}

void QvDCResearch::onFinishResearchClicked(eng::Object*) {
    auto* request = new MSG_bool_Object();
    request->autorelease();
    request->set_bValue(true);
    onRequestFinishNow(request);
}

void QvDCResearch::onRequestFinishNow(eng::Object* payload) {
    auto* request = dynamic_cast<MSG_bool_Object*>(payload);
    if (request == nullptr) {
        return;
    }
    auto* prompt = QvUIManager::createDialog<QvDCRequireGem>(QvDCRequireGem::kLayoutFile, "");
    if (prompt == nullptr) {
        return;
    }
    const QvResearchInfo* research = gameData()->getResearchInfo();
    // The price is worked out once, when the prompt opens, from the time left and the discount of
    // event 14. It serves the display: the message sent on confirmation carries the type and no
    // price.
    const int price = QvUITimeGemButton::getDiscountedGem(QvTableUtil::getGemFromSec(research->getLeftTime()),
                                                          gameData()->getEventValue(14));
    prompt->setGem(price);
    prompt->setOKCallback(this, eng_callfuncN_selector(QvDCResearch::notifyFinishNow));
    QvDialog* frame = prompt->getDialog();
    // True comes from the finish button and needs just a title. False means another research is in
    // the way, so the prompt names the running one with its target level, and the information
    // dialog passed in the payload is closed.
    if (request->get_bValue()) {
        if (frame != nullptr) frame->setTitleSID("Dialog_Title_QuickFinish");
        return;
    }
    if (frame != nullptr) frame->setTitleSID("Dialog_Title_NoUpgrade");
    const int level = research->getResearchTargetLevel();
    std::string text = QvTableUtil::getString("Dialog_Text_NoUpgrade");
    QvStringUtil::findAndReplace(text, "{name}", typeName(research->getResearchType(), level), false);
    QvStringUtil::findAndReplace(text, "{lv}", std::to_string(level), false);
    prompt->setText(text);
    if (auto* info = dynamic_cast<QvDCInfoTroop*>(request->get_pkObject())) {
        info->closeDialog();
    }
}

void QvDCResearch::notifyFinishNow(eng::Object* sender) {
    const QvResearchInfo* research = gameData()->getResearchInfo();
    // Research may have ended while the prompt was open. In that case nothing is posted and the
    // prompt simply closes.
    if (research->isResearching()) {
        auto* finish = new MSG_onClickResearchFinishByGem();
        finish->autorelease();
        finish->setttype(research->getResearchType());
        eng::NotificationCenter::get()->postNotification(qvbase::kOnClickResearchFinishByGem, finish);
    }
    if (auto* prompt = dynamic_cast<QvDialogContents*>(sender)) {
        prompt->closeDialog();
    }
}
