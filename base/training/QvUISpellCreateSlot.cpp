/*
 * Shows spell data in two widgets whose parts come from a layout. While a layout loads,
 * onAssignLayoutMember receives its nodes by name and keeps those it knows; onNodeLoaded then
 * adjusts them, and from there the owner pushes values in through the setters. Counts, levels,
 * warnings and prices go straight to the labels and are not stored, so a value set before its
 * label is bound is lost. Both widgets take their picture from the spell's level-1 resource row
 * and hand button taps on through callbacks.
 */
#include "base/training/QvUISpellCreateSlot.h"

#include "base/info/QvDCInfoTroop.h"
#include "core/QvSharedInstanceManager.h"
#include "core/text/QvStringUtil.h"
#include "logic/tables/QvTable.h"
#include "logic/tables/QvTableRows.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"

namespace {

// Looks up level 1 whatever level the slot displays, since only the pictures are taken from the
// row. Gives null while no table is set, and callers treat that like an unknown type.
const stSpell_ResTable* spellRes(int8_t type) {
    const QvTable* table = QvSharedInstanceManager::sharedInstance()->table;
    return table != nullptr ? table->getSpellResTable(type, 1) : nullptr;
}

}  // namespace

QvUISpellCreateSlot::~QvUISpellCreateSlot() {
    qvAssignRetained(_textCount, nullptr);
    qvAssignRetained(_textLevel, nullptr);
    qvAssignRetained(_textWarning, nullptr);
    qvAssignRetained(_textPrice, nullptr);
    qvAssignRetained(_goldIcon, nullptr);
    qvAssignRetained(_manaIcon, nullptr);
    qvAssignRetained(_btnInfo, nullptr);
    qvAssignRetained(_imageLoad, nullptr);
}

bool QvUISpellCreateSlot::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    // The button base class gets the first chance at a name; only what it declines is matched
    // against the names below.
    if (QvButton::onAssignLayoutMember(target, name, node)) return true;
    // Names count only when they are addressed to this slot, so an equal name meant for another
    // target is left unclaimed.
    if (target != this) return false;
    if (name == "textCount") return qvBindMember(_textCount, node);
    if (name == "textLevel") return qvBindMember(_textLevel, node);
    if (name == "textWarning") return qvBindMember(_textWarning, node);
    if (name == "textPrice") return qvBindMember(_textPrice, node);
    if (name == "kGoldIcon") return qvBindMember(_goldIcon, node);
    if (name == "kManaIcon") return qvBindMember(_manaIcon, node);
    if (name == "btnInfo") return qvBindMember(_btnInfo, node);
    if (name == "kImageLoad") return qvBindMember(_imageLoad, node);
    return false;
}

void QvUISpellCreateSlot::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvButton::onNodeLoaded(node, loader);
    for (eng::LabelBMFont* label : {_textCount, _textLevel, _textWarning, _textPrice}) {
        if (label != nullptr) label->setXAdvanceOffset(-8);
    }
    // The warning starts hidden whatever the layout says, and stays so until setWarning gets a
    // non-empty text.
    if (_textWarning != nullptr) _textWarning->setVisible(false);
    if (_btnInfo != nullptr) {
        _btnInfo->m_pkCallbackTarget = this;
        _btnInfo->m_pfnCallback = eng_callfuncN_selector(QvUISpellCreateSlot::_onClickInfoButton);
    }
}

void QvUISpellCreateSlot::setSpellType(int8_t type) {
    // Stored before the lookup, so getSpellType and the info dialog use the new type even when it
    // has no row and the old picture stays.
    _spellType = type;
    const stSpell_ResTable* res = spellRes(type);
    if (res == nullptr || _imageLoad == nullptr) {
        return;
    }
    // Removes everything under the node, not just the last picture. If the sprite then can't be
    // created, the area stays empty.
    _imageLoad->removeAllChildren();
    if (eng::Sprite* picture = eng::Sprite::create(res->icon_big)) {
        picture->setAnchorPoint(eng::Point(0.5f, 0.5f));
        _imageLoad->addChild(picture);
    }
}

void QvUISpellCreateSlot::setCount(int count) {
    if (_textCount != nullptr) _textCount->setString(std::to_string(count));
}

void QvUISpellCreateSlot::setLevel(int level) {
    if (_textLevel != nullptr) _textLevel->setString(std::to_string(level));
}

void QvUISpellCreateSlot::setWarning(const std::string& text) {
    if (_textWarning == nullptr) return;
    _textWarning->setString(text);
    _textWarning->setVisible(!text.empty());
}

void QvUISpellCreateSlot::setPrice(int kind, int amount) {
    // Exactly one icon shows for a known kind: kGold (0) shows gold and hides mana, kMana (1) the
    // reverse. Another kind leaves both icons as they were, but the amount is still written.
    if (kind == kGold || kind == kMana) {
        if (_goldIcon != nullptr) _goldIcon->setVisible(kind == kGold);
        if (_manaIcon != nullptr) _manaIcon->setVisible(kind == kMana);
    }
    if (_textPrice != nullptr) _textPrice->setString(QvStringUtil::intToString(amount, true));
}

void QvUISpellCreateSlot::setPriceRed(bool red) {
    if (_textPrice != nullptr) {
        // White is the normal colour. The tint is independent of setPrice, so a red price stays
        // red when the amount changes, until this is called with false.
        _textPrice->setColor(red ? eng::Color3B(255, 65, 65) : eng::Color3B(255, 255, 255));
    }
}

void QvUISpellCreateSlot::_onClickInfoButton(eng::Object*) {
    if (auto* info = QvUIManager::createDialog<QvDCInfoTroop>(QvDCInfoTroop::kLayoutFile, "")) {
        // The type has to be handed over before updateUI, which fills the dialog.
        info->setTroopType(static_cast<char>(_spellType));
        info->updateUI();
    }
}

// ---- queue entry

QvUISpellCreateQueueSlot::~QvUISpellCreateQueueSlot() {
    qvAssignRetained(_textCount, nullptr);
    qvAssignRetained(_btnCancel, nullptr);
    qvAssignRetained(_imageLoad, nullptr);
}

bool QvUISpellCreateQueueSlot::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) return false;
    if (name == "textCount") return qvBindMember(_textCount, node);
    if (name == "btnCancel") return qvBindMember(_btnCancel, node);
    if (name == "kImageLoad") return qvBindMember(_imageLoad, node);
    return false;
}

void QvUISpellCreateQueueSlot::onNodeLoaded(eng::Node*, eng::NodeLoader*) {
    if (_textCount != nullptr) _textCount->setXAdvanceOffset(-8);
}

// The cancel button is wired here and not in onNodeLoaded, so the wiring is renewed each time the
// slot enters the scene.
void QvUISpellCreateQueueSlot::onEnter() {
    eng::Layer::onEnter();
    if (_btnCancel != nullptr) {
        _btnCancel->m_pkCallbackTarget = this;
        _btnCancel->m_pfnCallback = eng_callfuncN_selector(QvUISpellCreateQueueSlot::_onCancelButton);
    }
}

void QvUISpellCreateQueueSlot::onExit() {
    stopAllActions();
    eng::Layer::onExit();
}

void QvUISpellCreateQueueSlot::setSpellType(int8_t type) {
    const stSpell_ResTable* res = spellRes(type);
    if (_imageLoad == nullptr || res == nullptr) {
        return;
    }
    // Unlike the create slot, the type is stored only once a row and the picture node are found.
    // With an unknown type the slot keeps both its old type and its old icon, so the two stay in
    // step.
    _spellType = type;
    _imageLoad->removeAllChildren();
    if (eng::Sprite* icon = eng::Sprite::create(res->icon)) {
        // Places the icon by its corner, while the create slot centres its larger picture on the
        // node's origin.
        icon->setAnchorPoint(eng::Point(0.0f, 0.0f));
        _imageLoad->addChild(icon);
    }
}

void QvUISpellCreateQueueSlot::setCount(int8_t count) {
    // The int8_t is promoted to int here, so a count of 5 prints as "5" and not as a character.
    if (_textCount != nullptr) _textCount->setString(std::to_string(count));
}

// The sender passed on is the slot, not the tapped button, so the owner can ask it for
// getSpellType. Without a target or callback the tap does nothing.
void QvUISpellCreateQueueSlot::_onCancelButton(eng::Object*) {
    if (_cancelTarget != nullptr && _cancelCallback != nullptr) {
        (_cancelTarget->*_cancelCallback)(this);
    }
}
