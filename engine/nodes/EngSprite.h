#pragma once

// Sprites: a texture rectangle as a node. The content size is the frame's
// original size (or the texture's size); the anchor is the centre.
// Sprite::create(file) and createWithSpriteFrameName(name) give null when the
// texture or the frame cannot be found.
//
// Scale9Sprite stretches a sprite around cap insets; its content size is the
// size it is stretched to (the original size until set).

#include "engine/media/EngTexture.h"
#include "engine/nodes/EngNode.h"

#include <string>

namespace eng {

// A caller's own uniforms for the program it gave a sprite: the sprite calls
// SetParameters() first thing in every draw while it holds the object. The
// object is not owned; whoever sets it clears it before going away.
class ShaderParameters {
public:
    virtual void SetParameters() {}

protected:
    ~ShaderParameters() = default;
};

class Sprite : public NodeRGBA {
public:
    static Sprite* create();
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);
    ~Sprite() override;

    bool init() override;
    bool initWithTexture(Texture2D* texture, const Rect& rect);
    bool initWithSpriteFrame(SpriteFrame* frame);

    Texture2D* getTexture() const { return _texture; }
    // Keeps the texture rectangle.
    void setTexture(Texture2D* texture);
    // Sets the rectangle and the content size.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return _rect; }
    void setDisplayFrame(SpriteFrame* frame);
    // Null unless a frame was set.
    SpriteFrame* displayFrame() const { return _frame; }
    bool isFrameDisplayed(SpriteFrame* frame) const { return frame != nullptr && frame == _frame; }

    void setFlipX(bool flip) { _flipX = flip; }
    void setFlipY(bool flip) { _flipY = flip; }
    bool isFlipX() const { return _flipX; }
    bool isFlipY() const { return _flipY; }

    // Null clears it.
    void setShaderParameters(ShaderParameters* parameters) { _shaderParameters = parameters; }
    ShaderParameters* getShaderParameters() const { return _shaderParameters; }
    void draw() override;

private:
    Texture2D* _texture = nullptr;  // retained
    SpriteFrame* _frame = nullptr;  // retained
    Rect _rect;
    bool _flipX = false;
    bool _flipY = false;
    ShaderParameters* _shaderParameters = nullptr;  // not owned
};

// A node that draws its sprite children from one texture.
class SpriteBatchNode : public Node {
public:
    static SpriteBatchNode* create(const std::string& file, unsigned capacity = 29);
    static SpriteBatchNode* createWithTexture(Texture2D* texture, unsigned capacity = 29);
    ~SpriteBatchNode() override;
    bool initWithTexture(Texture2D* texture, unsigned capacity);
    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);
    unsigned getCapacity() const { return _capacity; }

private:
    Texture2D* _texture = nullptr;
    unsigned _capacity = 0;
};

// Cap insets: the stretched centre as a rectangle inside the original size,
// origin x = the left inset, y = the top inset. A zero rectangle means the
// centre third of each side.
class Scale9Sprite : public NodeRGBA {
public:
    static Scale9Sprite* create(const std::string& file);
    static Scale9Sprite* create(const std::string& file, const Rect& rect, const Rect& capInsets);
    static Scale9Sprite* create(const Rect& capInsets, const std::string& file);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect());
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect());
    ~Scale9Sprite() override;

    bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);

    const Size& getOriginalSize() const { return _originalSize; }
    // The content size.
    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return getContentSize(); }
    void setCapInsets(const Rect& capInsets);
    // The insets in effect (the default centre third resolved).
    Rect getCapInsets() const;
    float getInsetLeft() const;
    float getInsetTop() const;
    float getInsetRight() const;
    float getInsetBottom() const;
    void setInsetLeft(float v);
    void setInsetTop(float v);
    void setInsetRight(float v);
    void setInsetBottom(float v);
    SpriteFrame* getSpriteFrame() const { return _frame; }
    void setSpriteFrame(SpriteFrame* frame);

private:
    void _setInsets(float left, float top, float right, float bottom);

    SpriteFrame* _frame = nullptr;  // retained
    Size _originalSize;
    Rect _capInsets;
};

}  // namespace eng
