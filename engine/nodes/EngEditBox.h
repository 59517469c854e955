#pragma once

// The text-entry control and the keyboard stand-in that types into it.
//
// An EditBox is a control of a given size over a nine-slice background (its
// child, stretched to the size). A tap on it (a touch that begins and ends
// inside it) while it is enabled and visible begins editing: the keyboard
// opens on it, ending the editing of any other box first, and the delegate
// hears editBoxEditingDidBegin. While it edits, the keyboard's calls change
// its text: type() inserts at the end as many characters (UTF-8 code points)
// as the maximum length still allows (0: no maximum; in single-line mode
// line breaks are dropped), deleteBackward() removes the last character; each
// call that changed the text makes the delegate hear editBoxTextChanged once.
// pressReturn() ends the editing: editBoxEditingDidEnd, then editBoxReturn;
// dismiss(), disabling the box or the box leaving the scene end it with
// editBoxEditingDidEnd alone. setText changes the text without the delegate
// and without the maximum. A disabled box does not claim touches. The box
// registers at kMenuHandlerPriority (before ordinary layers and controls), so
// a box inside a touchable layer gets its taps first. The delegate is not
// retained.

#include "engine/nodes/EngControl.h"

#include <string>

namespace eng {

class EditBox;
class Scale9Sprite;

class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox*) {}
    virtual void editBoxEditingDidEnd(EditBox*) {}
    virtual void editBoxTextChanged(EditBox*, const std::string&) {}
    virtual void editBoxReturn(EditBox* editBox) = 0;
};

enum class EditBoxInputMode { kAny, kEmailAddress, kNumeric, kPhoneNumber, kUrl, kDecimal, kSingleLine };
enum class EditBoxInputFlag {
    kPassword,
    kSensitive,
    kInitialCapsWord,
    kInitialCapsSentence,
    kInitialCapsAllCharacters,
};
enum class KeyboardReturnType { kDefault, kDone, kSend, kSearch, kGo };

class EditBox : public Control {
public:
    static constexpr int kEditBoxTouchPriority = -128;

    // Null without a background.
    static EditBox* create(const Size& size, Scale9Sprite* normalBackground);
    ~EditBox() override;
    bool initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normalBackground);

    void onExit() override;
    bool touchBegan(Touch* touch, Event* event) override;
    void touchEnded(Touch* touch, Event* event) override;
    void setEnabled(bool enabled) override;

    void setText(const std::string& text) { _text = text; }
    const std::string& getText() const { return _text; }
    void setPlaceHolder(const std::string& text) { _placeHolder = text; }
    const std::string& getPlaceHolder() const { return _placeHolder; }
    void setFontColor(const Color3B& color) { _fontColor = color; }
    const Color3B& getFontColor() const { return _fontColor; }
    // In characters; 0: no maximum.
    void setMaxLength(int length) { _maxLength = length < 0 ? 0 : length; }
    int getMaxLength() const { return _maxLength; }
    void setInputMode(EditBoxInputMode mode) { _inputMode = mode; }
    EditBoxInputMode getInputMode() const { return _inputMode; }
    void setInputFlag(EditBoxInputFlag flag) { _inputFlag = flag; }
    EditBoxInputFlag getInputFlag() const { return _inputFlag; }
    void setReturnType(KeyboardReturnType type) { _returnType = type; }
    KeyboardReturnType getReturnType() const { return _returnType; }
    void setDelegate(EditBoxDelegate* delegate) { _delegate = delegate; }
    EditBoxDelegate* getDelegate() const { return _delegate; }
    Scale9Sprite* getBackgroundSprite() const { return _background; }

    // As a tap does; nothing when disabled or hidden.
    void beginEditing();
    bool isEditing() const;

    // UTF-8 code points in a text.
    static int characterCount(const std::string& text);

private:
    friend class EditBoxKeyboard;

    Scale9Sprite* _background = nullptr;  // a child
    std::string _text;
    std::string _placeHolder;
    Color3B _fontColor;
    int _maxLength = 0;
    EditBoxInputMode _inputMode = EditBoxInputMode::kAny;
    EditBoxInputFlag _inputFlag = EditBoxInputFlag::kInitialCapsSentence;
    KeyboardReturnType _returnType = KeyboardReturnType::kDefault;
    EditBoxDelegate* _delegate = nullptr;
    bool _touchDown = false;
};

// The platform keyboard, for tests: what a person types goes through it into
// the box being edited. At most one box edits at a time.
class EditBoxKeyboard {
public:
    static EditBoxKeyboard* get();

    // Null when the keyboard is closed.
    EditBox* getEditBox() const { return _box; }
    bool isOpen() const { return _box != nullptr; }

    void type(const std::string& text);
    void deleteBackward();
    void pressReturn();
    void dismiss();

private:
    friend class EditBox;
    EditBoxKeyboard() = default;
    void _open(EditBox* box);
    void _close(bool pressedReturn);

    EditBox* _box = nullptr;  // retained while open
};

}  // namespace eng
