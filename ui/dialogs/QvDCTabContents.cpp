/*
 * Builds a row of tab buttons and keeps track of the current tab. The buttons live only as
 * children of the tab layer, and each operation scans that layer again, so there is no second list
 * to keep in step. setCurTab and a click both update m_iCurTab and the buttons' look, then call
 * onTabSelected, where a subclass shows its page. init must have succeeded first, since the other
 * methods use the layer without testing it.
 */
#include "ui/dialogs/QvDCTabContents.h"

#include <cstdint>

#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngSprite.h"
#include "progress/events/QvUIEventTag.h"
#include "ui/loading/QvUILoader.h"
#include "ui/widgets/QvButton.h"
#include "ui/widgets/QvStaticLabelBMFont.h"
#include "ui/widgets/QvUIBadge_Count.h"

namespace {

const eng::Color3B kLabelColor(205, 205, 205);
const eng::Color3B kLabelSelectedColor(255, 255, 255);
constexpr float kLabelDrop = 4.0f;  // below the button's centre line
constexpr float kTabLayerDrop = 2.0f;

// Stores the number in the pointer itself, which must never be dereferenced. Going through
// intptr_t keeps the sign, so 3 and -1 both come back unchanged from getTabIndex.
void* indexToUserData(int tab) { return reinterpret_cast<void*>(static_cast<intptr_t>(tab)); }

// Per-tab operations may run subclass code that removes tabs: the buttons
// are held for the time of the walk.
std::vector<eng::RefPtr<QvButton>> heldButtons(const std::vector<QvButton*>& buttons) {
    return std::vector<eng::RefPtr<QvButton>>(buttons.begin(), buttons.end());
}

}  // namespace

bool QvDCTabContents::init() {
    if (!QvDialogContents::init()) {
        return false;
    }
    m_pkTabLayer = eng::Layer::create();
    addChild(m_pkTabLayer);
    return true;
}

// The pointers returned hold no references. A caller that may run subclass code during its walk
// has to wrap them with heldButtons.
std::vector<QvButton*> QvDCTabContents::getTabButtons() const {
    std::vector<QvButton*> buttons;
    for (eng::Node* child : m_pkTabLayer->getChildren()) {
        if (auto* button = dynamic_cast<QvButton*>(child)) {
            buttons.push_back(button);
        }
    }
    return buttons;
}

int QvDCTabContents::getTabIndex(const QvButton* button) {
    return static_cast<int>(reinterpret_cast<intptr_t>(button->getUserData()));
}

// Everything is placed from the unselected image's size. For a 200 x 60 image the label sits at
// (100, 26), the new badge at (14, 39) and the count badge at (186, 39).
void QvDCTabContents::addTabMenu(const std::string& text, int tab) {
    QvButton* button = QvButton::create();
    if (button == nullptr) {
        return;
    }
    button->setUserData(indexToUserData(tab));
    eng::Size size;
    if (eng::Sprite* unselected = eng::Sprite::create(kTabUnselectedImage)) {
        unselected->setAnchorPoint(eng::Point(0, 0));
        unselected->setPosition(0, 0);
        size = unselected->getContentSize();
        button->addChild(unselected);
    }
    button->setContentSize(size);
    if (eng::Sprite* selected = eng::Sprite::create(kTabSelectedImage)) {
        selected->setAnchorPoint(eng::Point(0, 0));
        selected->setPosition(0, 0);
        selected->setVisible(false);
        button->addChild(selected, 0, kTagSelectedImage);
    }
    eng::LabelBMFont* label = eng::LabelBMFont::create(text, kTabFont, size.width, eng::TextHAlignment::kCenter);
    label->setXAdvanceOffset(QvStaticLabelBMFont::kLayoutXAdvance);
    label->setPosition(size.width / 2, size.height / 2 - kLabelDrop);
    label->setColor(kLabelColor);
    button->addChild(label, 0, kTagLabel);
    // A badge whose layout does not load is left out; the tab still works, and setTabNewMark finds
    // nothing to change.
    if (eng::Layer* badge = QvUILoader::load<eng::Layer>("UI/QvUIBadge_New.ccbi")) {
        badge->setVisible(false);
        badge->setPosition(size.width * 0.07f, size.height * 0.65f);
        button->addChild(badge, 0, kTagNewBadge);
    }
    if (auto* count = QvUILoader::load<QvUIBadge_Count>("UI/QvUIBadge_Count.ccbi")) {
        count->setCount(0);
        count->setPosition(size.width * 0.93f, size.height * 0.65f);
        button->addChild(count, 0, kTagCountBadge);
    }
    button->m_pkCallbackTarget = this;
    // All tabs share one handler, which tells them apart by the sender.
    button->m_pfnCallback = eng_callfuncN_selector(QvDCTabContents::onTabClicked);
    m_pkTabLayer->addChild(button);
}

// Two tabs 200 wide get their centres at 100 and 300, with a sum of 400; in contents of 800 x 600
// the layer then goes to (200, 598). m_iCurTab stays untouched, so a following setCurTab for the
// first tab still calls onTabSelected.
void QvDCTabContents::alignTabmenu() {
    float sum = 0.0f;
    bool first = true;
    for (QvButton* button : getTabButtons()) {
        const eng::Size& size = button->getContentSize();
        button->setPosition(sum + size.width / 2, size.height / 2);
        sum += size.width;
        if (first) {
            setTabButtonSelected(button, true);
            first = false;
        }
    }
    const eng::Size& contents = getContentSize();
    m_pkTabLayer->setPosition(contents.width / 2 - sum / 2, contents.height - kTabLayerDrop);
}

void QvDCTabContents::setCurTab(int tab) {
    // The test for -1 lets setCurTab(-1) through when no tab is current, which unselects the
    // button that alignTabmenu only made look selected.
    if (m_iCurTab != -1 && m_iCurTab == tab) {
        return;
    }
    // Set before onTabSelected runs, so subclass code already reads the new tab, and a nested call
    // for the same tab returns at once.
    m_iCurTab = tab;
    for (const auto& button : heldButtons(getTabButtons())) {
        const bool current = getTabIndex(button.get()) == tab;
        setTabButtonSelected(button.get(), current);
        if (current) {
            onTabSelected(tab);
        }
    }
}

// Unselects every button but the sender. Clicking the tab that is already current does not call
// onTabSelected again.
void QvDCTabContents::onTabClicked(eng::Object* sender) {
    for (const auto& button : heldButtons(getTabButtons())) {
        if (button.get() != sender) {
            setTabButtonSelected(button.get(), false);
            continue;
        }
        const int tab = getTabIndex(button.get());
        if (tab != m_iCurTab) {
            m_iCurTab = tab;
            setTabButtonSelected(button.get(), true);
            onTabSelected(tab);
        }
    }
}

// Does nothing when the state already matches, so the label colour changes only together with the
// selection.
void QvDCTabContents::setTabButtonSelected(QvButton* button, bool selected) {
    if (button == nullptr || button->isSelected() == selected) {
        return;
    }
    button->setSelected(selected);
    if (auto* label = dynamic_cast<eng::LabelBMFont*>(button->getChildByTag(kTagLabel))) {
        label->setColor(selected ? kLabelSelectedColor : kLabelColor);
    }
}

void QvDCTabContents::setTabNewMark(int tab, bool shown) {
    for (QvButton* button : getTabButtons()) {
        if (getTabIndex(button) != tab) continue;
        if (eng::Node* badge = button->getChildByTag(kTagNewBadge)) {
            badge->setVisible(shown);
        }
    }
}

// The badge turns the number into its look: 0 hides it, 5 shows "5" and 120 shows "!".
void QvDCTabContents::setTabCountMark(int tab, int count) {
    for (QvButton* button : getTabButtons()) {
        if (getTabIndex(button) != tab) continue;
        if (auto* badge = dynamic_cast<QvUIBadge_Count*>(button->getChildByTag(kTagCountBadge))) {
            badge->setCount(count);
        }
    }
}

void QvDCTabContents::setTabEventTag(int tab, int eventType) {
    for (QvButton* button : getTabButtons()) {
        if (getTabIndex(button) != tab) continue;
        // Loaded inside the loop because each matching button needs a tag node of its own. Earlier
        // tags are not removed, so repeated calls add further ones.
        QvUIEventTag* tag = QvUILoader::load<QvUIEventTag>(QvUIEventTag::kLayoutFile);
        if (tag == nullptr) continue;
        tag->setEventType(eventType);
        const eng::Size& size = button->getContentSize();
        tag->setPosition(size.width / 2, size.height);
        button->addChild(tag);
    }
}

void QvDCTabContents::disableAllTab() {
    for (QvButton* button : getTabButtons()) {
        button->setEnabled(false);
    }
}

void QvDCTabContents::removeAllTab() {
    m_pkTabLayer->removeAllChildrenWithCleanup(false);
    // Without this reset, rebuilding the row and calling setCurTab with the old index would return
    // early and show no page.
    m_iCurTab = -1;
}
