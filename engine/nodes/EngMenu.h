#pragma once

// Menus: items that call a target's member function when tapped.
//
// A Menu is a layer that fills the window, registered (while it runs) as a
// swallowing targeted touch delegate at kMenuHandlerPriority. A touch that
// begins on a visible, enabled item of the menu (its bounding box, in the
// menu's space) is claimed and selects the item; moving onto another item
// selects that one instead, off every item selects none; ending on the
// selected item activates it. A touch that begins on no item is not claimed.
// An item's target is not retained.

#include "engine/nodes/EngLayer.h"

namespace eng {

using SEL_MenuHandler = void (Object::*)(Object* sender);
#define eng_menu_selector(SEL) static_cast<eng::SEL_MenuHandler>(&SEL)

class MenuItem : public NodeRGBA {
public:
    static MenuItem* create();
    static MenuItem* create(Object* target, SEL_MenuHandler selector);
    bool init() override;

    void setTarget(Object* target, SEL_MenuHandler selector);
    Object* getTarget() const { return _target; }
    SEL_MenuHandler getSelector() const { return _selector; }
    // Calls the selector with this item as sender, when enabled and bound.
    virtual void activate();
    virtual void selected() { _selected = true; }
    virtual void unselected() { _selected = false; }
    bool isSelected() const { return _selected; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

private:
    Object* _target = nullptr;  // not retained
    SEL_MenuHandler _selector = nullptr;
    bool _selected = false;
    bool _enabled = true;
};

class Menu : public Layer {
public:
    static constexpr int kMenuHandlerPriority = -128;

    static Menu* create();
    bool init() override;
    void registerWithTouchDispatcher() override;
    void onExit() override;

    bool touchBegan(Touch* touch, Event* event) override;
    void touchMoved(Touch* touch, Event* event) override;
    void touchEnded(Touch* touch, Event* event) override;
    void touchCancelled(Touch* touch, Event* event) override;

    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

private:
    MenuItem* _itemForTouch(Touch* touch) const;
    void _select(MenuItem* item);

    MenuItem* _selectedItem = nullptr;  // a child; not retained
    bool _enabled = true;
};

}  // namespace eng
