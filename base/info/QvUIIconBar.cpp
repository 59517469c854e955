/*
 * Shows one stat as an icon, a coloured bar and a value, with a second bar and a "+" text for the
 * gain of an upgrade. The layout supplies every icon and colour, and choosing a data type leaves
 * only the matching ones visible. The type colours are filled in when the bar enters the scene, so
 * setDataType has to come after that to find a colour. It also has to come before setValue, which
 * uses the stored type and upgrade flag.
 */
#include "base/info/QvUIIconBar.h"

#include "base/info/QvInfoPanelUtil.h"
#include "core/text/QvStringUtil.h"
#include "core/text/QvTableUtil.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/widgets/QvProgressBar.h"
#include "ui/widgets/QvStaticLabelBMFont.h"

namespace {

// The position in this list is the data type number. kTypeColours uses the same order, so an entry
// added or moved here needs the same change there.
const char* const kIconNames[QvUIIconBar::kDataTypeCount] = {
    "kGoldIcon",        "kManaIcon", "kDefenseIcon", "kAttackIcon", "kTimeIcon",  "kGoldStorageIcon",
    "kManaStorageIcon", "kHealIcon", "kSpeedIcon",   "kJumpIcon",   "kSpellIcon", "kTroopIcon"};
const char* const kBarNames[QvUIIconBar::kColourCount] = {"kOrangeBar", "kYellowBar", "kBlueBar", "kGreenBar",
                                                          "kRedBar"};
const char* const kBackNames[QvUIIconBar::kColourCount] = {"kOrangeBarBack", "kYellowBarBack", "kBlueBarBack",
                                                           "kGreenBarBack", "kRedBarBack"};
// Orange 0, yellow 1, blue 2, green 3, red 4, per data type.
const int kTypeColours[QvUIIconBar::kDataTypeCount] = {1, 0, 2, 4, 3, 1, 0, 3, 1, 2, 2, 2};

// A name of the list binds its slot; false for other names and for a node
// of the wrong class (the slot stays null).
template <class T, size_t N>
bool bindNamed(std::array<T*, N>& slots, const char* const (&names)[N], const std::string& name, eng::Node* node,
               bool& known) {
    // `known` reports a matching name apart from the result, so the caller can tell a failed bind
    // from a name that is not in the list.
    for (size_t i = 0; i < N; ++i) {
        if (name == names[i]) {
            known = true;
            return qvBindMember(slots[i], node);
        }
    }
    return false;
}

}  // namespace

QvUIIconBar::~QvUIIconBar() {
    for (auto*& icon : _icons) qvAssignRetained(icon, nullptr);
    for (auto*& bar : _bars) qvAssignRetained(bar, nullptr);
    for (auto*& bar : _backs) qvAssignRetained(bar, nullptr);
    qvAssignRetained(_textCur, nullptr);
    qvAssignRetained(_textNext, nullptr);
    qvAssignRetained(_textTitle, nullptr);
}

void QvUIIconBar::onEnter() {
    eng::Layer::onEnter();
    for (int i = 0; i < kDataTypeCount; ++i) {
        _colours[static_cast<size_t>(i)] = kTypeColours[i];
    }
    // Until this is set, getColour gives -1 and no bar can be picked.
    _coloured = true;
}

void QvUIIconBar::onExit() {
    stopAllActions();
    eng::Layer::onExit();
}

bool QvUIIconBar::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) {
        return false;
    }
    bool known = false;
    // A failed bind lets the search go on through the other lists, which finds nothing since no
    // name occurs twice. `known` stays true, so the text names are then skipped.
    const bool bound = bindNamed(_icons, kIconNames, name, node, known) ||
                       bindNamed(_bars, kBarNames, name, node, known) ||
                       bindNamed(_backs, kBackNames, name, node, known);
    if (known) {
        return bound;
    }
    if (name == "textCur") return qvBindMember(_textCur, node);
    if (name == "textNext") return qvBindMember(_textNext, node);
    if (name == "textTitle") return qvBindMember(_textTitle, node);
    return false;
}

void QvUIIconBar::onNodeLoaded(eng::Node*, eng::NodeLoader*) {
    if (_textCur != nullptr) _textCur->setXAdvanceOffset(kValueXAdvance);
    if (_textNext != nullptr) _textNext->setXAdvanceOffset(kValueXAdvance);
    if (_textTitle != nullptr) _textTitle->setXAdvanceOffset(QvStaticLabelBMFont::kLayoutXAdvance);
}

eng::Sprite* QvUIIconBar::getIcon(int type) const {
    return type >= 0 && type < kDataTypeCount ? _icons[static_cast<size_t>(type)] : nullptr;
}

QvProgressBar* QvUIIconBar::getBar(int colour) const {
    return colour >= 0 && colour < kColourCount ? _bars[static_cast<size_t>(colour)] : nullptr;
}

QvProgressBar* QvUIIconBar::getBackBar(int colour) const {
    return colour >= 0 && colour < kColourCount ? _backs[static_cast<size_t>(colour)] : nullptr;
}

// The -1 for an unknown type or a bar not yet entered is passed on to getBar and getBackBar, which
// answer it with null.
int QvUIIconBar::getColour(int type) const {
    if (!_coloured || type < 0 || type >= kDataTypeCount) {
        return -1;
    }
    return _colours[static_cast<size_t>(type)];
}

// Visits every icon and bar, so nothing of an earlier type stays visible. Type 3 shows the attack
// icon with colour 4, red, and the red back bar only for an upgrade. A type out of range hides
// them all.
void QvUIIconBar::setDataType(int type, bool upgrade) {
    const int colour = getColour(type);
    for (int i = 0; i < kDataTypeCount; ++i) {
        if (eng::Sprite* icon = getIcon(i)) icon->setVisible(i == type);
    }
    for (int i = 0; i < kColourCount; ++i) {
        if (QvProgressBar* bar = getBar(i)) bar->setVisible(i == colour);
        if (QvProgressBar* back = getBackBar(i)) back->setVisible(upgrade && i == colour);
    }
    _dataType = type;
    _upgrade = upgrade;
}

// Only ever hides bars. After a percent of 0, setDataType has to be called to show the bar again.
void QvUIIconBar::setPercent(float percent, float nextPercent) {
    const int colour = getColour(_dataType);
    // A bar shown by setDataType stays shown for the percent it had, so an
    // empty one is hidden here.
    if (QvProgressBar* bar = getBar(colour)) {
        bar->setPercent(percent);
        if (percent <= 0.0f) bar->setVisible(false);
    }
    if (QvProgressBar* back = getBackBar(colour)) {
        if (_upgrade) back->setPercent(nextPercent);
        if (!_upgrade || nextPercent <= 0.0f) back->setVisible(false);
    }
}

std::string QvUIIconBar::_valueText(float value, bool asDecimal) {
    return asDecimal ? QvStringUtil::floatToString(value)
                     : QvStringUtil::intToString(QvInfoPanelUtil::truncateToInt(value), true);
}

// With max 200, cur 50 and next 80 the bars stand at 25 and 40 percent and the texts read "50" and
// "+30". A max of 0 or less avoids the division and leaves both at 0, which hides the bars, but
// the texts are still written.
void QvUIIconBar::setValue(float max, float cur, float next, bool asDecimal) {
    float percent = 0.0f;
    float nextPercent = 0.0f;
    if (max > 0.0f) {
        percent = cur / max * 100.0f;
        nextPercent = next / max * 100.0f;
    }
    setPercent(percent, nextPercent);
    if (_textCur != nullptr) {
        _textCur->setString(_valueText(cur, asDecimal));
    }
    if (_textNext == nullptr) {
        return;
    }
    if (!_upgrade) {
        _textNext->setString("");
        return;
    }
    // "+" whatever the sign of the gain.
    _textNext->setString("+" + _valueText(next - cur, asDecimal));
    // Placed after the current value's text is set, because its width decides where the gain
    // starts. The gap is inside the brackets and so shrinks or grows with the text's scale.
    if (_textCur != nullptr) {
        _textNext->setPositionX(_textCur->getPositionX() +
                                (_textCur->getContentSize().width + kNextGap) * _textCur->getScaleX());
    }
}

void QvUIIconBar::setTitleSID(const std::string& sid) {
    if (_textTitle != nullptr) {
        _textTitle->setString(QvTableUtil::getString(sid));
    }
}

// Shows free text in place of a number. The gain is cleared so that one from an earlier setValue
// does not stand beside it, while the bars are left alone.
void QvUIIconBar::setText(const std::string& text) {
    if (_textCur != nullptr) _textCur->setString(text);
    if (_textNext != nullptr) _textNext->setString("");
}
