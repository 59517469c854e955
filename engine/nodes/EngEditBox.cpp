/*
 * Turns taps into text editing by lending one shared keyboard object to one box at a time. A touch
 * that begins and ends on a box leads to beginEditing, which opens the keyboard on it; the
 * keyboard then changes the box's text directly and reports to the box's delegate. A box does not
 * store whether it is editing: isEditing compares the keyboard's pointer with the box. Return,
 * dismissal, disabling, leaving the scene and switching boxes all end in _close.
 */
#include "engine/nodes/EngEditBox.h"

#include "engine/app/EngDirector.h"
#include "engine/nodes/EngSprite.h"

namespace eng {

EditBox* EditBox::create(const Size& size, Scale9Sprite* normalBackground) {
    auto* box = new EditBox();
    if (!box->initWithSizeAndBackgroundSprite(size, normalBackground)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

EditBox::~EditBox() = default;

bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normalBackground) {
    if (normalBackground == nullptr || !Control::init()) return false;
    setTouchPriority(kEditBoxTouchPriority);
    setContentSize(size);
    _background = normalBackground;
    _background->setPreferredSize(size);
    _background->setAnchorPoint(Point(0.5f, 0.5f));
    _background->setPosition(Point(size.width * 0.5f, size.height * 0.5f));
    addChild(_background, -1);
    return true;
}

void EditBox::onExit() {
    // The keyboard holds a reference to the box it edits, so without this a box taken out of the
    // scene would stay alive and go on receiving text.
    if (isEditing()) EditBoxKeyboard::get()->_close(false);
    _touchDown = false;
    Control::onExit();
}

bool EditBox::touchBegan(Touch* touch, Event*) {
    // touchCancelled is not overridden here, so a cancelled touch can leave the flag set; each new
    // touch starts by clearing it.
    _touchDown = false;
    if (!isEnabled() || !isVisible() || !isTouchInside(touch)) return false;
    _touchDown = true;
    return true;
}

void EditBox::touchEnded(Touch* touch, Event*) {
    // Just the two end points count: a touch that slides off the box and comes back is still a
    // tap.
    const bool tap = _touchDown && isTouchInside(touch);
    _touchDown = false;
    if (tap) beginEditing();
}

void EditBox::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    // The disabled state is stored by now, so a delegate that calls beginEditing when it hears the
    // end is refused.
    if (!enabled && isEditing()) EditBoxKeyboard::get()->_close(false);
}

void EditBox::beginEditing() {
    if (!isEnabled() || !isVisible() || isEditing()) return;
    EditBoxKeyboard::get()->_open(this);
}

bool EditBox::isEditing() const { return EditBoxKeyboard::get()->getEditBox() == this; }

int EditBox::characterCount(const std::string& text) {
    int count = 0;
    for (unsigned char c : text) {
        // Continuation bytes have the form 10xxxxxx and are skipped, so "h\xc3\xa9l", four bytes
        // long, counts as 3.
        if ((c & 0xC0) != 0x80) ++count;
    }
    return count;
}

// Keyboard

EditBoxKeyboard* EditBoxKeyboard::get() {
    static EditBoxKeyboard* keyboard = new EditBoxKeyboard();
    return keyboard;
}

void EditBoxKeyboard::_open(EditBox* box) {
    if (_box) _close(false);
    box->retain();
    _box = box;
    if (box->_delegate) box->_delegate->editBoxEditingDidBegin(box);
}

void EditBoxKeyboard::_close(bool pressedReturn) {
    EditBox* box = _box;
    if (box == nullptr) return;
    // Cleared before the delegate is called, so isEditing() is already false there and a nested
    // _close returns at the null test.
    _box = nullptr;
    if (box->_delegate) box->_delegate->editBoxEditingDidEnd(box);
    // The delegate is read again because the previous call may have replaced or cleared it.
    if (pressedReturn && box->_delegate) box->_delegate->editBoxReturn(box);
    // Released last, since this may destroy the box.
    box->release();
}

void EditBoxKeyboard::type(const std::string& text) {
    EditBox* box = _box;
    if (box == nullptr) return;
    const bool singleLine = box->_inputMode == EditBoxInputMode::kSingleLine;
    // Without a maximum, room is -1; it is never counted down, so it cannot reach the 0 that stops
    // the loop. With a maximum of 5 and "h\xc3\xa9ll" in the box, room is 1.
    int room = box->_maxLength > 0 ? box->_maxLength - EditBox::characterCount(box->_text) : -1;
    std::string added;
    for (size_t i = 0; i < text.size() && room != 0;) {
        // One code point: a lead byte and its continuation bytes.
        size_t end = i + 1;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
        const bool lineBreak = text[i] == '\n' || text[i] == '\r';
        // A dropped line break uses up no room.
        if (!(singleLine && lineBreak)) {
            added.append(text, i, end - i);
            if (room > 0) --room;
        }
        i = end;
    }
    if (added.empty()) return;
    box->_text += added;
    if (box->_delegate) box->_delegate->editBoxTextChanged(box, box->_text);
}

void EditBoxKeyboard::deleteBackward() {
    EditBox* box = _box;
    if (box == nullptr || box->_text.empty()) return;
    // Steps back from the last byte over continuation bytes to the lead byte, then erases from
    // there to the end: for "h\xc3\xa9", end goes from 2 to 1 and "h" remains.
    size_t end = box->_text.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(box->_text[end]) & 0xC0) == 0x80) --end;
    box->_text.erase(end);
    if (box->_delegate) box->_delegate->editBoxTextChanged(box, box->_text);
}

void EditBoxKeyboard::pressReturn() { _close(true); }

void EditBoxKeyboard::dismiss() { _close(false); }

}  // namespace eng
