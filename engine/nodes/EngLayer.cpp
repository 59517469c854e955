/*
 * Sizes scenes and layers to the window and keeps a layer's dispatcher registrations in step with
 * its flags. The setters store a new value first and go to a dispatcher only while the layer runs;
 * before that, onEnter() reads the stored values and registers, and onExit() undoes it.
 * LayerColor's initialisers all end in the one that takes a width and height.
 */
#include "engine/nodes/EngLayer.h"

#include "engine/app/EngDirector.h"

namespace eng {

Scene* Scene::create() { return createObject<Scene>(); }

bool Scene::init() {
    // The corner sits at the position, while scaling and rotation still turn about the centre
    // given by the 0.5 anchor.
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(Director::get()->getWinSize());
    return true;
}

Layer* Layer::create() { return createObject<Layer>(); }

bool Layer::init() {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(Director::get()->getWinSize());
    return true;
}

void Layer::onEnter() {
    if (_touchEnabled) registerWithTouchDispatcher();
    if (_keypadEnabled) Director::get()->getKeypadDispatcher()->addDelegate(this);
    Node::onEnter();
}

void Layer::onExit() {
    if (_touchEnabled) unregisterWithTouchDispatcher();
    if (_keypadEnabled) Director::get()->getKeypadDispatcher()->removeDelegate(this);
    Node::onExit();
}

void Layer::registerWithTouchDispatcher() {
    TouchDispatcher* d = Director::get()->getTouchDispatcher();
    if (_touchMode == kTouchesOneByOne) {
        d->addTargetedDelegate(this, _touchPriority, true);
    } else {
        d->addStandardDelegate(this, _touchPriority);
    }
}

void Layer::unregisterWithTouchDispatcher() { Director::get()->getTouchDispatcher()->removeDelegate(this); }

void Layer::_reregister() {
    // With touch off or the layer not running there is no registration to renew; the next one
    // reads the new values.
    if (!isRunning() || !_touchEnabled) return;
    unregisterWithTouchDispatcher();
    registerWithTouchDispatcher();
}

void Layer::setTouchEnabled(bool enabled) {
    // An unchanged flag must stop here, or a running layer would register twice.
    if (_touchEnabled == enabled) return;
    _touchEnabled = enabled;
    if (!isRunning()) return;
    if (enabled) {
        registerWithTouchDispatcher();
    } else {
        unregisterWithTouchDispatcher();
    }
}

void Layer::setTouchMode(TouchMode mode) {
    if (_touchMode == mode) return;
    _touchMode = mode;
    _reregister();
}

void Layer::setTouchPriority(int priority) {
    if (_touchPriority == priority) return;
    _touchPriority = priority;
    _reregister();
}

void Layer::setKeypadEnabled(bool enabled) {
    if (_keypadEnabled == enabled) return;
    _keypadEnabled = enabled;
    if (!isRunning()) return;
    KeypadDispatcher* d = Director::get()->getKeypadDispatcher();
    if (enabled) {
        d->addDelegate(this);
    } else {
        d->removeDelegate(this);
    }
}

LayerRGBA* LayerRGBA::create() { return createObject<LayerRGBA>(); }

LayerColor* LayerColor::create() { return createObject<LayerColor>(); }

LayerColor* LayerColor::create(const Color4B& color) {
    auto* l = new LayerColor();
    if (l->initWithColor(color)) {
        l->autorelease();
        return l;
    }
    // Nothing else holds the object when its set-up fails, so it is deleted directly.
    delete l;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* l = new LayerColor();
    if (l->initWithColor(color, width, height)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

bool LayerColor::init() { return initWithColor(Color4B(0, 0, 0, 0)); }

bool LayerColor::initWithColor(const Color4B& color) {
    const Size& win = Director::get()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // The qualified call matters: a plain init() would dispatch to LayerColor::init(), which leads
    // back here without end.
    if (!Layer::init()) return false;
    // Color4B(255, 0, 0, 128) is split into colour (255, 0, 0) and opacity 128.
    _color = Color3B(color.r, color.g, color.b);
    _opacity = color.a;
    // Must follow Layer::init(), which sets the window size.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::changeWidth(float width) { setContentSize(Size(width, getContentSize().height)); }
void LayerColor::changeHeight(float height) { setContentSize(Size(getContentSize().width, height)); }
void LayerColor::changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }

}  // namespace eng
