/*
 * Creates plain, batch and nine-part sprite nodes from textures and frames and keeps the
 * references they hold balanced. The file and name factories look up a texture or frame in a cache
 * and pass it on to a factory that allocates the node, runs its init method and ends in finish().
 * Texture and frame setters go through assignRetained(), so each slot owns one reference, which
 * the destructor gives back.
 */
#include "engine/nodes/EngSprite.h"

namespace eng {

namespace {

// Shared end of the factories. A failed node is deleted directly, since nothing else holds it yet;
// a good one is autoreleased, so a caller who wants to keep it must take a reference.
template <class T>
T* finish(T* node, bool ok) {
    if (!ok) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

// Retains the new value before releasing the old one. If both are the same object with a count of
// 1, the count goes 1, 2, 1; the other way round it would reach 0 and the object would be gone
// before it is stored again.
template <class T>
void assignRetained(T*& slot, T* value) {
    if (value) value->retain();
    if (slot) slot->release();
    slot = value;
}

}  // namespace

// Sprite

Sprite* Sprite::create() { return createObject<Sprite>(); }

Sprite* Sprite::create(const std::string& file) {
    Texture2D* t = TextureCache::get()->addImage(file);
    return t ? createWithTexture(t) : nullptr;
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    Texture2D* t = TextureCache::get()->addImage(file);
    return t ? createWithTexture(t, rect) : nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    if (texture == nullptr) return nullptr;
    const Size& s = texture->getContentSize();
    return createWithTexture(texture, Rect(0, 0, s.width, s.height));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    auto* s = new Sprite();
    // The null test is needed here because initWithTexture() accepts a null texture and returns
    // true, which init() uses to make an empty sprite.
    return finish(s, texture != nullptr && s->initWithTexture(texture, rect));
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* s = new Sprite();
    return finish(s, frame != nullptr && s->initWithSpriteFrame(frame));
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return createWithSpriteFrame(SpriteFrameCache::get()->spriteFrameByName(name));
}

Sprite::~Sprite() {
    if (_texture) _texture->release();
    if (_frame) _frame->release();
}

bool Sprite::init() { return initWithTexture(nullptr, Rect()); }

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    setAnchorPoint(Point(0.5f, 0.5f));
    setTexture(texture);
    setTextureRect(rect);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (frame == nullptr) return false;
    initWithTexture(frame->getTexture(), frame->getRect());
    // Must come after initWithTexture(), which sets the content size from the rectangle. For a
    // frame with a 40 x 30 rectangle and an original size of 64 x 64, the size is first 40 x 30
    // and ends as 64 x 64.
    setDisplayFrame(frame);
    return true;
}

void Sprite::draw() {
    if (_shaderParameters != nullptr) _shaderParameters->SetParameters();
}

void Sprite::setTexture(Texture2D* texture) { assignRetained(_texture, texture); }

void Sprite::setTextureRect(const Rect& rect) {
    _rect = rect;
    setContentSize(rect.size);
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (frame == nullptr) return;
    assignRetained(_frame, frame);
    setTexture(frame->getTexture());
    _rect = frame->getRect();
    setContentSize(frame->getOriginalSize());
}

// SpriteBatchNode

SpriteBatchNode* SpriteBatchNode::create(const std::string& file, unsigned capacity) {
    Texture2D* t = TextureCache::get()->addImage(file);
    return t ? createWithTexture(t, capacity) : nullptr;
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, unsigned capacity) {
    auto* b = new SpriteBatchNode();
    return finish(b, texture != nullptr && b->initWithTexture(texture, capacity));
}

SpriteBatchNode::~SpriteBatchNode() {
    if (_texture) _texture->release();
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, unsigned capacity) {
    setTexture(texture);
    _capacity = capacity;
    return true;
}

void SpriteBatchNode::setTexture(Texture2D* texture) { assignRetained(_texture, texture); }

// Scale9Sprite

Scale9Sprite* Scale9Sprite::create(const std::string& file) {
    Texture2D* t = TextureCache::get()->addImage(file);
    if (t == nullptr) return nullptr;
    const Size& s = t->getContentSize();
    return createWithSpriteFrame(SpriteFrame::create(t, Rect(0, 0, s.width, s.height)));
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect, const Rect& capInsets) {
    Texture2D* t = TextureCache::get()->addImage(file);
    if (t == nullptr) return nullptr;
    return createWithSpriteFrame(SpriteFrame::create(t, rect), capInsets);
}

Scale9Sprite* Scale9Sprite::create(const Rect& capInsets, const std::string& file) {
    Texture2D* t = TextureCache::get()->addImage(file);
    if (t == nullptr) return nullptr;
    const Size& s = t->getContentSize();
    return createWithSpriteFrame(SpriteFrame::create(t, Rect(0, 0, s.width, s.height)), capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    auto* s = new Scale9Sprite();
    return finish(s, frame != nullptr && s->initWithSpriteFrame(frame, capInsets));
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    return createWithSpriteFrame(SpriteFrameCache::get()->spriteFrameByName(name), capInsets);
}

Scale9Sprite::~Scale9Sprite() {
    if (_frame) _frame->release();
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (frame == nullptr) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    _capInsets = capInsets;
    setSpriteFrame(frame);
    return true;
}

// Replaces any preferred size set earlier with the new frame's original size, so a caller that
// stretches the sprite must set its size again afterwards. The stored cap insets are kept.
void Scale9Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (frame == nullptr) return;
    assignRetained(_frame, frame);
    _originalSize = frame->getOriginalSize();
    setContentSize(_originalSize);
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) { _capInsets = capInsets; }

Rect Scale9Sprite::getCapInsets() const {
    // Resolved on every read and not stored, so the default follows a later change of frame. An
    // original size of 90 x 60 gives Rect(30, 20, 30, 20).
    if (_capInsets == Rect()) {
        float w = _originalSize.width / 3.0f;
        float h = _originalSize.height / 3.0f;
        return Rect(w, h, w, h);
    }
    return _capInsets;
}

float Scale9Sprite::getInsetLeft() const { return getCapInsets().origin.x; }
float Scale9Sprite::getInsetTop() const { return getCapInsets().origin.y; }
float Scale9Sprite::getInsetRight() const {
    Rect r = getCapInsets();
    return _originalSize.width - r.origin.x - r.size.width;
}
float Scale9Sprite::getInsetBottom() const {
    Rect r = getCapInsets();
    return _originalSize.height - r.origin.y - r.size.height;
}

// Turns four edge insets into the stored origin and size. With an original size of 100 x 50,
// insets of 10, 5, 20 and 15 give Rect(10, 5, 70, 30).
void Scale9Sprite::_setInsets(float left, float top, float right, float bottom) {
    _capInsets = Rect(left, top, _originalSize.width - left - right, _originalSize.height - top - bottom);
}

// The other three insets are read before the rectangle is replaced, so they keep their values and
// only the centre changes. On a 90 x 60 sprite with default insets, setInsetLeft(10) stores
// Rect(10, 20, 50, 20); from then on the insets are explicit and no longer follow the frame.
void Scale9Sprite::setInsetLeft(float v) { _setInsets(v, getInsetTop(), getInsetRight(), getInsetBottom()); }
void Scale9Sprite::setInsetTop(float v) { _setInsets(getInsetLeft(), v, getInsetRight(), getInsetBottom()); }
void Scale9Sprite::setInsetRight(float v) { _setInsets(getInsetLeft(), getInsetTop(), v, getInsetBottom()); }
void Scale9Sprite::setInsetBottom(float v) { _setInsets(getInsetLeft(), getInsetTop(), getInsetRight(), v); }

}  // namespace eng
