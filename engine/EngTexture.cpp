/*
 * Keeps textures and sprite frames by name in two process-wide caches and reads pixel sizes from
 * image headers. A lookup by path that misses goes through the resolver and readImageSize, then
 * registers the result. Each cache holds one reference per entry, and a SpriteFrame holds one on
 * its texture, so dropping a texture from the cache leaves frames that use it valid.
 */
#include "EngTexture.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace eng {

// The new texture belongs to the autorelease pool, so a caller that keeps it must retain it.
Texture2D* Texture2D::create(const std::string& key, const Size& size) {
    auto* t = new Texture2D();
    t->_key = key;
    t->_size = size;
    t->autorelease();
    return t;
}

TextureCache* TextureCache::get() {
    static TextureCache* cache = new TextureCache();  // lives for the process
    return cache;
}

TextureCache::~TextureCache() { removeAllTextures(); }

Texture2D* TextureCache::addTexture(const std::string& key, const Size& size) {
    // A second texture under the same key replaces the first; holders of the old one keep the old
    // object and size.
    removeTextureForKey(key);
    Texture2D* t = Texture2D::create(key, size);
    t->retain();
    _textures[key] = t;
    return t;
}

// The key is the path before resolving, so a new resolver does not affect textures already cached.
// Failures are not remembered, and the next call tries the file again.
Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) return nullptr;
    if (Texture2D* t = textureForKey(path)) return t;
    Size size;
    std::string file = _resolver ? _resolver(path) : path;
    if (!readImageSize(file, &size)) return nullptr;
    return addTexture(path, size);
}

Texture2D* TextureCache::textureForKey(const std::string& key) const {
    auto it = _textures.find(key);
    return it == _textures.end() ? nullptr : it->second;
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = _textures.find(key);
    if (it == _textures.end()) return;
    Texture2D* t = it->second;
    // Erased before the release, so the map never holds a pointer to a freed texture.
    _textures.erase(it);
    t->release();
}

void TextureCache::removeAllTextures() {
    std::map<std::string, Texture2D*> textures;
    // The swap empties the cache before the first release, so nothing run by a destructor can find
    // a dying entry.
    textures.swap(_textures);
    for (auto& kv : textures) kv.second->release();
}

namespace {

uint32_t be32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

uint16_t be16(const unsigned char* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

// Walks the segments after the two-byte start marker until a frame header gives the size. A
// segment of length 16 at offset 2 leads to offset 20.
bool jpegSize(const std::vector<unsigned char>& b, Size* size) {
    size_t i = 2;
    while (i + 4 <= b.size()) {
        if (b[i] != 0xFF) return false;
        unsigned char marker = b[i + 1];
        // Extra 0xFF bytes may pad a marker; skip one and look again.
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        // These markers stand alone, with no length field to read.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            i += 2;
            continue;
        }
        uint16_t length = be16(&b[i + 2]);
        // The length counts its own two bytes, so a smaller value is malformed.
        if (length < 2) return false;
        // C4, C8 and CC lie in the frame range but do not start a frame.
        bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (i + 9 > b.size()) return false;
            // Marker, length and one precision byte take five bytes; height comes before width.
            size->height = be16(&b[i + 5]);
            size->width = be16(&b[i + 7]);
            return size->width > 0 && size->height > 0;
        }
        i += 2 + length;
    }
    return false;
}

}  // namespace

bool TextureCache::readImageSize(const std::string& filePath, Size* size) {
    FILE* f = std::fopen(filePath.c_str(), "rb");
    if (f == nullptr) return false;
    // Headers sit near the start; JPEG markers before the frame may run long.
    std::vector<unsigned char> bytes(256 * 1024);
    size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    // Cut to the bytes read, so the bounds checks in jpegSize match the real data.
    bytes.resize(n);
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // 24 bytes cover the signature, the chunk length and type, and both dimensions.
    if (n >= 24 && std::equal(kPng, kPng + 8, bytes.begin()) && bytes[12] == 'I' && bytes[13] == 'H' &&
        bytes[14] == 'D' && bytes[15] == 'R') {
        uint32_t w = be32(&bytes[16]);
        uint32_t h = be32(&bytes[20]);
        // A side of 65536 still passes; 65537 does not.
        if (w == 0 || h == 0 || w > 1u << 16 || h > 1u << 16) return false;
        *size = Size(static_cast<float>(w), static_cast<float>(h));
        return true;
    }
    if (n >= 4 && bytes[0] == 0xFF && bytes[1] == 0xD8) return jpegSize(bytes, size);
    return false;
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect) {
    return create(texture, rect, false, Point(), rect.size);
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, const Point& offset,
                                 const Size& originalSize) {
    auto* f = new SpriteFrame();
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
    // Retained before the old entry goes, since adding the same frame under the same name again
    // could otherwise free it.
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
    std::map<std::string, SpriteFrame*> frames;
    frames.swap(_frames);
    for (auto& kv : frames) kv.second->release();
}

}  // namespace eng
