/*
 * Turns touches into item selection and activation. _itemForTouch() finds the item under a touch,
 * and _select() moves the highlight, so at most one item is selected through the menu at a time.
 * The touch callbacks combine the two, and touchEnded() activates the result.
 */
#include "engine/nodes/EngMenu.h"

#include "engine/app/EngDirector.h"

namespace eng {

// MenuItem

MenuItem* MenuItem::create() { return createObject<MenuItem>(); }

MenuItem* MenuItem::create(Object* target, SEL_MenuHandler selector) {
    MenuItem* item = create();
    if (item) item->setTarget(target, selector);
    return item;
}

bool MenuItem::init() {
    if (!NodeRGBA::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    return true;
}

void MenuItem::setTarget(Object* target, SEL_MenuHandler selector) {
    _target = target;
    _selector = selector;
}

void MenuItem::activate() {
    if (_enabled && _target && _selector) (_target->*_selector)(this);
}

// Menu

Menu* Menu::create() { return createObject<Menu>(); }

bool Menu::init() {
    if (!Layer::init()) return false;
    // The menu is not running yet, so these calls only store values for onEnter() to use.
    setTouchMode(kTouchesOneByOne);
    setTouchPriority(kMenuHandlerPriority);
    setTouchEnabled(true);
    return true;
}

// Ignores the touch mode, so changing it never makes a menu a standard delegate.
void Menu::registerWithTouchDispatcher() {
    Director::get()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(), true);
}

void Menu::onExit() {
    _select(nullptr);
    Layer::onExit();
}

MenuItem* Menu::_itemForTouch(Touch* touch) const {
    const Point p = convertToNodeSpace(touch->getLocation());
    const auto& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {  // topmost first
        // Only direct children count, since their bounding boxes are in the menu's space; other
        // node kinds are skipped.
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->boundingBox().containsPoint(p)) return item;
    }
    return nullptr;
}

void Menu::_select(MenuItem* item) {
    if (_selectedItem == item) return;
    if (_selectedItem) _selectedItem->unselected();
    _selectedItem = item;
    if (_selectedItem) _selectedItem->selected();
}

bool Menu::touchBegan(Touch* touch, Event*) {
    if (!_enabled || !isVisible()) return false;
    MenuItem* item = _itemForTouch(touch);
    if (item == nullptr) return false;
    _select(item);
    return true;
}

void Menu::touchMoved(Touch* touch, Event*) { _select(_itemForTouch(touch)); }

void Menu::touchEnded(Touch* touch, Event*) {
    MenuItem* item = _itemForTouch(touch);
    // Press A, slide to B and lift there: touchMoved() has selected B, so B is chosen. Lifting off
    // every item chooses none.
    MenuItem* chosen = item != nullptr && item == _selectedItem ? item : nullptr;
    // Deselect before the handler runs, as no member may be used after it.
    _select(nullptr);
    if (chosen) {
        RefPtr<MenuItem> keep(chosen);  // the handler may remove the menu
        chosen->activate();
    }
}

void Menu::touchCancelled(Touch*, Event*) { _select(nullptr); }

}  // namespace eng
