#pragma once

// The text-entry field of layouts, over the engine's edit box. The layout
// gives the field's background as its child tagged 1018, a nine-slice
// sprite; after loading it moves into a new engine edit box of the node's
// size (single line, first letter of each sentence capitalised, white text,
// "done" key), placed over the whole node at z 255. Without that child there
// is no edit box: getText is "" and the setters do nothing.
//
// Touches follow the tap and scroll rules of QvControlInScrollView. Disabled,
// the field hides its background, refuses editing and greys its direct
// sprite children; hidden, neither it nor the edit box takes touches.

#include <string>

#include "engine/nodes/EngEditBox.h"
#include "ui/lists/QvControlInScrollView.h"
#include "ui/loading/QvNodeLoader.h"

namespace eng {
class Scale9Sprite;
}

class QvEditBox : public QvControlInScrollView, public eng::NodeLoadedListener {
public:
    static constexpr int kTagBackground = 1018;
    static constexpr int kEditBoxZOrder = 255;

    ENG_CREATE_FUNC(QvEditBox)
    ~QvEditBox() override;
    bool init() override;

    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    std::string getText() const;
    void setText(const std::string& text);
    void setDelegate(eng::EditBoxDelegate* delegate);
    void setMaxCharNum(int length);
    void setInputFlag(eng::EditBoxInputFlag flag);

    void onTouchCanceled() override {}
    void updateEnable() override;
    void setEnabled(bool enabled) override;
    void setVisible(bool visible) override;
    void onEnter() override;
    bool touchBegan(eng::Touch* touch, eng::Event* event) override;
    void touchMoved(eng::Touch* touch, eng::Event* event) override;
    void touchEnded(eng::Touch* touch, eng::Event* event) override;

    // Null until loaded, or when the layout lacks the background.
    eng::EditBox* getEditBox() const { return _editBox; }
    eng::Scale9Sprite* getBackground() const { return _background; }

private:
    eng::EditBox* _editBox = nullptr;          // a child; retained
    eng::Scale9Sprite* _background = nullptr;  // the edit box's child; retained
};

using QvEditBoxLoader = QvNodeLoader<QvEditBox, eng::LayerLoader>;
