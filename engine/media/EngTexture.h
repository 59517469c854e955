#pragma once

// Textures and sprite frames. A texture keeps its size and whether it has
// alpha; pixels are decoded but nothing is uploaded.
//
// TextureCache::addImage(path) finds a texture by key; failing that, it
// decodes the PNG or JPEG file (the path passed through the path resolver
// when one is set, else found by FileUtils::fullPathForFilename) and keeps
// the texture under the path. A path that names no readable, valid picture
// gives null and adds nothing. addUIImage(image, key) keeps a texture made
// from a decoded image; addTexture(key, size) registers one without pixels
// (generated images, tests). reloadAllTextures() decodes again the file of
// every texture that came from one, as after the loss of the GL context.
//
// SpriteFrameCache holds named frames: a texture, the frame's rectangle in it
// and its original (untrimmed) size. addSpriteFramesWithFile reads a sheet's
// frame list (an XML property list, formats 0 to 3); see EngSpriteSheet.cpp.

#include "engine/base/EngGeometry.h"
#include "engine/base/EngObject.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace eng {

class Image;

class Texture2D : public Object {
public:
    static Texture2D* create(const std::string& key, const Size& size);
    // Null for a null or empty image.
    static Texture2D* createWithImage(const std::string& key, const Image* image);
    const std::string& getKey() const { return _key; }
    const Size& getContentSize() const { return _size; }
    int getPixelsWide() const { return static_cast<int>(_size.width); }
    int getPixelsHigh() const { return static_cast<int>(_size.height); }
    bool hasAlpha() const { return _hasAlpha; }
    // The file the texture was decoded from; empty when none.
    const std::string& getFilePath() const { return _filePath; }

private:
    friend class TextureCache;
    void _takeImage(const Image& image);

    std::string _key;
    Size _size;
    bool _hasAlpha = false;
    std::string _filePath;
};

class TextureCache {
public:
    using PathResolver = std::function<std::string(const std::string& path)>;

    static TextureCache* get();

    Texture2D* addImage(const std::string& path);
    // The texture already under the key, else a new one from the image; null
    // for an empty key or image.
    Texture2D* addUIImage(const Image* image, const std::string& key);
    Texture2D* addTexture(const std::string& key, const Size& size);
    Texture2D* textureForKey(const std::string& key) const;
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    // Maps a relative asset path to a file path; FileUtils::fullPathForFilename when unset.
    void setPathResolver(PathResolver resolver) { _resolver = std::move(resolver); }
    // Decodes each file-backed texture again; one whose file no longer
    // decodes keeps what it had. Returns how many were decoded.
    int reloadAllTextures();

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

    // Adds every frame of a frame list over its texture: the metadata's
    // textureFileName beside the list, else the list's path with ".png" for
    // its extension. All or nothing: false, with nothing added (not even the
    // texture), when the list or the texture cannot be read or a frame lies
    // outside the texture. A list already added adds nothing and gives true.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const { return _sheets.count(plist) != 0; }
    // Removes the frames a list added that are still in the cache under its
    // names; the list can be added again afterwards.
    void removeSpriteFramesFromFile(const std::string& plist);

private:
    SpriteFrameCache() = default;
    ~SpriteFrameCache();

    bool _addSheet(const std::string& plist, const std::string& textureFile, Texture2D* texture);

    std::map<std::string, SpriteFrame*> _frames;  // retained
    // The names and object ids of the frames each list added.
    std::map<std::string, std::vector<std::pair<std::string, uint32_t>>> _sheets;
};

}  // namespace eng
