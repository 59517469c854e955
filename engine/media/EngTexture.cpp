/*
 * Creates reference-counted textures and sprite frames and keeps named ones in two caches.
 * Creators return autoreleased objects, and a cache retains what it stores until the entry is
 * replaced or removed; lookups hand back the pointer without a retain for the caller. A texture
 * loaded from a file goes from path to decoded Image to Texture2D, which takes over the size and
 * the alpha flag.
 */
#include "engine/media/EngTexture.h"

#include "engine/io/EngFileUtils.h"
#include "engine/media/EngImage.h"

namespace eng {

Texture2D* Texture2D::create(const std::string& key, const Size& size) {
    auto* t = new Texture2D();
    t->_key = key;
    t->_size = size;
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createWithImage(const std::string& key, const Image* image) {
    if (image == nullptr || image->isEmpty()) return nullptr;
    Texture2D* t = create(key, Size());
    t->_takeImage(*image);
    return t;
}

void Texture2D::_takeImage(const Image& image) {
    _size = Size(static_cast<float>(image.getWidth()), static_cast<float>(image.getHeight()));
    _hasAlpha = image.hasAlpha();
}

TextureCache* TextureCache::get() {
    static TextureCache* cache = new TextureCache();  // lives for the process
    return cache;
}

TextureCache::~TextureCache() { removeAllTextures(); }

// Replaces whatever is under the key, unlike addUIImage, which returns the texture already there.
Texture2D* TextureCache::addTexture(const std::string& key, const Size& size) {
    removeTextureForKey(key);
    Texture2D* t = Texture2D::create(key, size);
    t->retain();
    _textures[key] = t;
    return t;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) return nullptr;
    // The key is the path as passed in, not the resolved file, so a hit costs no decoding but two
    // spellings of one file give two textures.
    if (Texture2D* t = textureForKey(path)) return t;
    const std::string file = _resolver ? _resolver(path) : FileUtils::get()->fullPathForFilename(path);
    Image image;
    if (!image.initWithImageFile(file)) return nullptr;
    Texture2D* t = addUIImage(&image, path);
    // Marks the texture as file-backed; reloadAllTextures skips those with an empty _filePath.
    t->_filePath = file;
    return t;
}

Texture2D* TextureCache::addUIImage(const Image* image, const std::string& key) {
    if (key.empty()) return nullptr;
    if (Texture2D* t = textureForKey(key)) return t;
    Texture2D* t = Texture2D::createWithImage(key, image);
    if (t == nullptr) return nullptr;
    t->retain();
    _textures[key] = t;
    return t;
}

int TextureCache::reloadAllTextures() {
    int reloaded = 0;
    for (auto& kv : _textures) {
        Texture2D* t = kv.second;
        Image image;
        if (t->_filePath.empty() || !image.initWithImageFile(t->_filePath)) continue;
        // Updates the same object, so sprite frames that hold it need no rebuilding; their
        // rectangles stay as they were.
        t->_takeImage(image);
        ++reloaded;
    }
    return reloaded;
}

Texture2D* TextureCache::textureForKey(const std::string& key) const {
    auto it = _textures.find(key);
    return it == _textures.end() ? nullptr : it->second;
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = _textures.find(key);
    if (it == _textures.end()) return;
    Texture2D* t = it->second;
    // The entry goes before the release, which may destroy the texture, so the map never holds a
    // dangling pointer.
    _textures.erase(it);
    t->release();
}

void TextureCache::removeAllTextures() {
    std::map<std::string, Texture2D*> textures;
    // Empties the cache before the first release, so code run by a destructor finds no
    // half-released entries.
    textures.swap(_textures);
    for (auto& kv : textures) kv.second->release();
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect) {
    // An untrimmed frame: not rotated, no offset, original size equal to the rectangle's.
    return create(texture, rect, false, Point(), rect.size);
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, const Point& offset,
                                 const Size& originalSize) {
    auto* f = new SpriteFrame();
    // A frame may have no texture; the destructor makes the same test before its release.
    if (texture) texture->retain();
    f->_texture = texture;
    f->_rect = rect;
    f->_rotated = rotated;
    f->_offset = offset;
    f->_originalSize = originalSize;
    f->autorelease();
    return f;
}

SpriteFrame::~SpriteFrame() {
    if (_texture) _texture->release();
}

SpriteFrameCache* SpriteFrameCache::get() {
    static SpriteFrameCache* cache = new SpriteFrameCache();  // lives for the process
    return cache;
}

SpriteFrameCache::~SpriteFrameCache() { removeSpriteFrames(); }

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame == nullptr) return;
    // Retaining first matters when the same frame is added again under its name: a count of 1 goes
    // to 2 and back to 1, where removing first would drop it to 0 and destroy the frame.
    frame->retain();
    removeSpriteFrameByName(name);
    _frames[name] = frame;
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto it = _frames.find(name);
    return it == _frames.end() ? nullptr : it->second;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = _frames.find(name);
    if (it == _frames.end()) return;
    SpriteFrame* f = it->second;
    _frames.erase(it);
    f->release();
}

void SpriteFrameCache::removeSpriteFrames() {
    // Forgetting the lists as well lets them be added again.
    _sheets.clear();
    std::map<std::string, SpriteFrame*> frames;
    frames.swap(_frames);
    for (auto& kv : frames) kv.second->release();
}

}  // namespace eng
