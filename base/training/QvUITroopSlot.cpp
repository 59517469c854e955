/*
 * Keeps a slot's type, count and level and mirrors them into nodes bound by name from a layout.
 * _updateIcon is the one place that draws the picture; it runs when the slot enters the scene and
 * when its type is set. The allied flag and clan mark are only stored by their setters, so a
 * change to them shows at the next of those two moments. Text setters write to their labels at
 * once, and a label bound later does not catch up.
 */
#include "base/training/QvUITroopSlot.h"

#include "core/QvSharedInstanceManager.h"
#include "logic/tables/QvTable.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/widgets/QvStaticLabelBMFont.h"

QvUITroopSlot::~QvUITroopSlot() {
    qvAssignRetained(_textCount, nullptr);
    qvAssignRetained(_textWarning, nullptr);
    qvAssignRetained(_level, nullptr);
    qvAssignRetained(_imageLoad, nullptr);
    qvAssignRetained(_textLevel, nullptr);
    qvAssignRetained(_infoIcon, nullptr);
    qvAssignRetained(_redBG, nullptr);
}

bool QvUITroopSlot::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (QvButton::onAssignLayoutMember(target, name, node)) {
        return true;
    }
    if (target != this) {
        return false;
    }
    if (name == "textCount") return qvBindMember(_textCount, node);
    if (name == "textWarning") return qvBindMember(_textWarning, node);
    if (name == "kLevel") return qvBindMember(_level, node);
    if (name == "kImageLoad") return qvBindMember(_imageLoad, node);
    if (name == "textLevel") return qvBindMember(_textLevel, node);
    if (name == "kInfoIcon") return qvBindMember(_infoIcon, node);
    if (name == "kRedBG") return qvBindMember(_redBG, node);
    return false;
}

void QvUITroopSlot::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvButton::onNodeLoaded(node, loader);
    for (eng::LabelBMFont* label : {_textCount, _textWarning, _textLevel}) {
        if (label != nullptr) label->setXAdvanceOffset(QvStaticLabelBMFont::kLayoutXAdvance);
    }
}

// Draws again on entry, which picks up an allied flag or mark set since loading even if
// setTroopType is never called.
void QvUITroopSlot::onEnter() {
    QvButton::onEnter();
    _updateIcon();
}

void QvUITroopSlot::setTroopType(int8_t type) {
    _type = type;
    _updateIcon();
}

void QvUITroopSlot::setCount(int count) {
    _count = count;
    if (_textCount != nullptr) _textCount->setString(std::to_string(count));
}

// _level is the badge layer and _levelNumber the value. Level 0 hides the badge and leaves its old
// text, yet getLevel still returns 0.
void QvUITroopSlot::setLevel(int level) {
    _levelNumber = level;
    if (_level != nullptr) _level->setVisible(level >= 1);
    if (level >= 1 && _textLevel != nullptr) _textLevel->setString(std::to_string(level));
}

void QvUITroopSlot::setWarning(const std::string& text) {
    if (_textWarning == nullptr) {
        return;
    }
    _textWarning->setVisible(!text.empty());
    _textWarning->setString(text);
}

void QvUITroopSlot::showRedLayer(bool show) {
    if (_redBG != nullptr) _redBG->setVisible(show);
}

// Finds the icon by the tag _updateIcon gives it, so other children of the picture node are never
// returned.
eng::Sprite* QvUITroopSlot::getIconSprite() const {
    return _imageLoad != nullptr ? dynamic_cast<eng::Sprite*>(_imageLoad->getChildByTag(kTagIcon)) : nullptr;
}

void QvUITroopSlot::_updateIcon() {
    if (_imageLoad == nullptr) {
        return;
    }
    const QvTable* table = QvSharedInstanceManager::sharedInstance()->table;
    std::string picture;
    float scale = 1.0f;
    if (_allied) {
        const stGuildSymbolTable* emblem = table->getGuildSymbol(static_cast<int8_t>(_clanMark));
        // A mark without an emblem row, such as the initial -1, gets the fallback picture at full
        // size; only a real emblem is shrunk to 0.86.
        picture = emblem != nullptr ? emblem->image : kNoEmblemPicture;
        scale = emblem != nullptr ? kEmblemScale : 1.0f;
        // setCount changes only the text, so a count set later stays hidden too.
        if (_textCount != nullptr) _textCount->setVisible(false);
    } else if (_type == 0) {
        // Type 0 is the initial value and means no type: the picture node is left untouched, which
        // on a new slot means no icon.
        return;
    } else if (const stTroop_ResTable* troop = table->getTroopRes(_type, 1)) {
        // Troop rows are tried first, so a spell's icon is used only for a type with no level-1
        // troop row.
        picture = troop->icon;
    } else if (const stSpell_ResTable* spell = table->getSpellResTable(_type, 1)) {
        picture = spell->icon;
    }
    // The old icon goes before the new one is known to exist, so a type found in neither table
    // ends with no icon. Only the tagged child is removed; whatever else the node holds stays.
    _imageLoad->removeChildByTag(kTagIcon, true);
    eng::Sprite* icon = picture.empty() ? nullptr : eng::Sprite::create(picture);
    if (icon == nullptr) {
        return;
    }
    icon->setAnchorPoint(eng::Point(0.0f, 0.0f));
    icon->setScale(scale);
    icon->setTag(kTagIcon);
    _imageLoad->addChild(icon);
}
