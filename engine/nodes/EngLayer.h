#pragma once

// Scenes and layers.
//
// A scene is the root of a tree the director runs; it fills the window. A
// layer fills the window too (its content size is the window size when it is
// created), and by default places its lower-left corner at its position.
//
// Touch: a layer with touch enabled registers with the director's touch
// dispatcher when it enters the running scene and unregisters when it leaves.
// In one-by-one mode it registers as a targeted delegate that swallows the
// touches it claims; in all-at-once mode as a standard delegate. Its touch
// priority (0 unless set) orders it; changing the priority, the mode or the
// enabled flag of a running layer re-registers it at once. A layer registers
// before its children enter, so at equal priority it is served before them.
// Keypad: a layer with the keypad enabled receives the back and menu keys
// while it runs.

#include "engine/nodes/EngNode.h"
#include "engine/nodes/EngTouch.h"

namespace eng {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

class Layer : public Node, public TouchDelegate, public KeypadDelegate {
public:
    enum TouchMode { kTouchesAllAtOnce, kTouchesOneByOne };

    static Layer* create();
    bool init() override;

    void onEnter() override;
    void onExit() override;

    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    virtual void setTouchMode(TouchMode mode);
    TouchMode getTouchMode() const { return _touchMode; }
    virtual void setTouchPriority(int priority);
    int getTouchPriority() const { return _touchPriority; }
    // Registers this layer as its mode asks; override to register otherwise
    // (another priority, no swallowing).
    virtual void registerWithTouchDispatcher();
    void unregisterWithTouchDispatcher();

    virtual void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return _keypadEnabled; }

private:
    void _reregister();

    bool _touchEnabled = false;
    TouchMode _touchMode = kTouchesAllAtOnce;
    int _touchPriority = 0;
    bool _keypadEnabled = false;
};

class LayerRGBA : public Layer, public RGBAProtocol {
public:
    static LayerRGBA* create();
};

// A layer filled with one colour.
class LayerColor : public LayerRGBA {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);
};

}  // namespace eng
