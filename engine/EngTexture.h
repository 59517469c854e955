#pragma once

// Textures and sprite frames, as sizes: nothing is decoded or uploaded.
//
// TextureCache::addImage(path) finds a texture by key; failing that, it reads
// the pixel size from the file's PNG or JPEG header (the path passed through
// the path resolver first, when one is set) and keeps the texture under the
// path. A path that names no readable PNG or JPEG gives null, as a texture
// that fails to load does. addTexture(key, size) registers a texture without
// a file (generated images, tests).
//
// SpriteFrameCache holds named frames: a texture, the frame's rectangle in it
// and its original (untrimmed) size.

#include "EngGeometry.h"
#include "EngObject.h"

#include <functional>
#include <map>
#include <string>

namespace eng {

class Texture2D : public Object {
public:
    static Texture2D* create(const std::string& key, const Size& size);
    const std::string& getKey() const { return _key; }
    const Size& getContentSize() const { return _size; }
    int getPixelsWide() const { return static_cast<int>(_size.width); }
    int getPixelsHigh() const { return static_cast<int>(_size.height); }

private:
    std::string _key;
    Size _size;
};

class TextureCache {
public:
    using PathResolver = std::function<std::string(const std::string& path)>;

    static TextureCache* get();

    Texture2D* addImage(const std::string& path);
    Texture2D* addTexture(const std::string& key, const Size& size);
    Texture2D* textureForKey(const std::string& key) const;
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    // Maps a relative asset path to a file path; identity when unset.
    void setPathResolver(PathResolver resolver) { _resolver = std::move(resolver); }

    // Pixel size from a PNG or JPEG header; false when the bytes are neither.
    static bool readImageSize(const std::string& filePath, Size* size);

private:
    TextureCache() = default;
    ~TextureCache();

    std::map<std::string, Texture2D*> _textures;  // retained
    PathResolver _resolver;
};

class SpriteFrame : public Object {
public:
    static SpriteFrame* create(Texture2D* texture, const Rect& rect);
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated, const Point& offset,
                               const Size& originalSize);
    ~SpriteFrame() override;

    Texture2D* getTexture() const { return _texture; }
    const Rect& getRect() const { return _rect; }
    bool isRotated() const { return _rotated; }
    const Point& getOffset() const { return _offset; }
    const Size& getOriginalSize() const { return _originalSize; }

private:
    Texture2D* _texture = nullptr;  // retained
    Rect _rect;
    bool _rotated = false;
    Point _offset;
    Size _originalSize;
};

class SpriteFrameCache {
public:
    static SpriteFrameCache* get();

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null when no frame has the name.
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();

private:
    SpriteFrameCache() = default;
    ~SpriteFrameCache();

    std::map<std::string, SpriteFrame*> _frames;  // retained
};

}  // namespace eng
