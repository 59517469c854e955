// Sprite sheets: the frame list of a texture atlas, as an XML property list.
//
// <plist><dict>
//   <key>frames</key><dict> name -> frame dict </dict>
//   <key>metadata</key><dict> format, textureFileName </dict>
// </dict></plist>
//
// Frame dicts by format: 0 has numbers x, y, width, height, offsetX, offsetY,
// originalWidth, originalHeight; 1 and 2 have strings frame "{{x,y},{w,h}}",
// offset "{x,y}", sourceSize "{w,h}" (2 adds rotated); 3 has textureRect,
// spriteOffset, spriteSourceSize, textureRotated and aliases (more names of
// the same frame). A rotated frame's rectangle is its upright size; in the
// texture it covers height x width.

#include "engine/io/EngFileUtils.h"
#include "engine/media/EngTexture.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include <tinyxml2.h>

namespace eng {

namespace {

using tinyxml2::XMLElement;

// Takes null, so a failed lookup can go straight in: valueFor's null just gives false here.
bool is(const XMLElement* e, const char* name) { return e != nullptr && std::strcmp(e->Name(), name) == 0; }

// The value element that follows <key>name</key> in a dict; null when absent.
const XMLElement* valueFor(const XMLElement* dict, const char* name) {
    // Looks at key elements alone, so a string value that happens to equal the name is not taken
    // for a key. With duplicate keys the first one wins.
    for (const XMLElement* key = dict->FirstChildElement("key"); key; key = key->NextSiblingElement("key")) {
        const char* text = key->GetText();
        if (text != nullptr && std::strcmp(text, name) == 0) return key->NextSiblingElement();
    }
    return nullptr;
}

// Null means either absent or not a dict; callers cannot tell which. Metadata of another type is
// therefore read like missing metadata.
const XMLElement* dictFor(const XMLElement* dict, const char* name) {
    const XMLElement* v = valueFor(dict, name);
    return is(v, "dict") ? v : nullptr;
}

// Leaves *out untouched on failure, so a caller's default survives.
bool parseNumber(const char* text, float* out) {
    if (text == nullptr) return false;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    while (end != nullptr && (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')) ++end;
    // end == text means no digits were found, and leftover text such as the x in "5x" fails too.
    // The isfinite test is needed for NaN, which would slip past the size comparison. The 1e6
    // limit also keeps parseSheet's later cast to int in range.
    if (end == text || end == nullptr || *end != '\0' || !std::isfinite(value) || std::fabs(value) > 1e6) return false;
    *out = static_cast<float>(value);
    return true;
}

bool number(const XMLElement* dict, const char* name, float* out) {
    const XMLElement* v = valueFor(dict, name);
    return (is(v, "integer") || is(v, "real")) && parseNumber(v->GetText(), out);
}

// <true/> or <false/>; absent counts as false.
bool flag(const XMLElement* dict, const char* name, bool* out) {
    // *out is written even when the result is false, which happens for a value that is neither
    // true nor false.
    const XMLElement* v = valueFor(dict, name);
    *out = is(v, "true");
    return v == nullptr || is(v, "true") || is(v, "false");
}

// "{a,b}" or "{{a,b},{c,d}}" (count 2 or 4), spaces allowed anywhere.
bool numbersIn(const char* text, float* out, int count) {
    if (text == nullptr) return false;
    std::string s;
    for (const char* p = text; *p; ++p) {
        if (*p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') s.push_back(*p);
    }
    // The shape is walked beside the text: punctuation must match exactly and each # stands for
    // one number. A count other than 2 takes the four-number shape, so out must have room for
    // four.
    const std::string shape = count == 2 ? "{#,#}" : "{{#,#},{#,#}}";
    size_t at = 0;
    int n = 0;
    for (char c : shape) {
        if (c != '#') {
            if (at >= s.size() || s[at] != c) return false;
            ++at;
            continue;
        }
        const size_t stop = s.find_first_of(",}", at);
        // For "{-2,3}" the first # runs from after the brace to the comma and gives -2, the second
        // runs to the closing brace and gives 3. An empty slot as in "{,3}" fails in parseNumber.
        // Numbers already written to out stay there on failure.
        if (stop == std::string::npos || !parseNumber(s.substr(at, stop - at).c_str(), &out[n++])) return false;
        at = stop;
    }
    // Text left over after the last brace makes the whole string invalid.
    return at == s.size();
}

bool stringNumbers(const XMLElement* dict, const char* name, float* out, int count) {
    const XMLElement* v = valueFor(dict, name);
    return is(v, "string") && numbersIn(v->GetText(), out, count);
}

// Plain values held until the whole list has been checked, so a bad list is dropped before any
// SpriteFrame exists.
struct ParsedFrame {
    std::string name;
    Rect rect;
    bool rotated = false;
    Point offset;
    Size originalSize;
    std::vector<std::string> aliases;
};

// Fills *f from one frame dict. A format outside 0 to 3 enters no branch, leaves ok false and so
// fails.
bool parseFrame(const XMLElement* d, int format, ParsedFrame* f) {
    float r[4] = {0, 0, 0, 0};
    float o[2] = {0, 0};
    float s[2] = {0, 0};
    bool ok = false;
    if (format == 0) {
        ok = number(d, "x", &r[0]) && number(d, "y", &r[1]) && number(d, "width", &r[2]) &&
             number(d, "height", &r[3]) && number(d, "offsetX", &o[0]) && number(d, "offsetY", &o[1]) &&
             number(d, "originalWidth", &s[0]) && number(d, "originalHeight", &s[1]);
        // Format 0 may carry negative original sizes; the magnitude counts, so -12 becomes 12. In
        // the other formats a negative size is refused below.
        s[0] = std::fabs(s[0]);
        s[1] = std::fabs(s[1]);
    } else if (format == 1 || format == 2) {
        // Format 1 skips the flag lookup, so rotated keeps its default of false even if the dict
        // has such a key.
        ok = stringNumbers(d, "frame", r, 4) && stringNumbers(d, "offset", o, 2) &&
             stringNumbers(d, "sourceSize", s, 2) && (format == 1 || flag(d, "rotated", &f->rotated));
    } else if (format == 3) {
        ok = stringNumbers(d, "textureRect", r, 4) && stringNumbers(d, "spriteOffset", o, 2) &&
             stringNumbers(d, "spriteSourceSize", s, 2) && flag(d, "textureRotated", &f->rotated);
        // Aliases may be absent or an empty array, but one entry that is not a non-empty string
        // fails the frame, and with it the list.
        if (const XMLElement* aliases = valueFor(d, "aliases")) {
            if (!is(aliases, "array")) return false;
            for (const XMLElement* a = aliases->FirstChildElement(); a; a = a->NextSiblingElement()) {
                if (!is(a, "string") || a->GetText() == nullptr) return false;
                f->aliases.push_back(a->GetText());
            }
        }
    }
    // Rectangle and original size must be positive; the offset may have either sign. The origin is
    // checked later, once the texture's size is known.
    if (!ok || r[2] <= 0 || r[3] <= 0 || s[0] <= 0 || s[1] <= 0) return false;
    f->rect = Rect(r[0], r[1], r[2], r[3]);
    f->offset = Point(o[0], o[1]);
    f->originalSize = Size(s[0], s[1]);
    return true;
}

// Swaps the sides of a rotated frame first. A 30 x 12 frame at (20,0) covers 12 x 30, so it ends
// at (32,30) and fits a 64 x 32 texture. Touching the edge is allowed.
bool insideTexture(const ParsedFrame& f, const Size& texture) {
    const float w = f.rotated ? f.rect.size.height : f.rect.size.width;
    const float h = f.rotated ? f.rect.size.width : f.rect.size.height;
    return f.rect.origin.x >= 0 && f.rect.origin.y >= 0 && f.rect.origin.x + w <= texture.width &&
           f.rect.origin.y + h <= texture.height;
}

// The frames and the metadata's texture file of a list; false when the
// document is not a frame list this reader knows.
bool parseSheet(const std::string& text, std::vector<ParsedFrame>* frames, std::string* textureFile) {
    // The document owns the elements that the pointers below refer to, so names are copied into
    // strings before it goes out of scope.
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS) return false;
    const XMLElement* plist = doc.RootElement();
    const XMLElement* root = is(plist, "plist") ? plist->FirstChildElement() : nullptr;
    if (!is(root, "dict")) return false;
    const XMLElement* frameDict = dictFor(root, "frames");
    if (frameDict == nullptr) return false;
    // Used when the metadata or its format key is absent.
    int format = 0;
    if (const XMLElement* meta = dictFor(root, "metadata")) {
        float f = 0;
        // The first lookup separates an absent format, which is allowed, from an unreadable one,
        // which is not. A fraction such as 2.5 is refused rather than cut to 2.
        if (valueFor(meta, "format") != nullptr && (!number(meta, "format", &f) || f != std::floor(f))) return false;
        format = static_cast<int>(f);
        const XMLElement* file = valueFor(meta, "textureFileName");
        if (is(file, "string") && file->GetText() != nullptr) *textureFile = file->GetText();
    }
    // Keys and dicts must strictly alternate. Setting key to value at the end of the body lets the
    // loop's own step reach the next key; a last key without a value fails because value is null.
    for (const XMLElement* key = frameDict->FirstChildElement(); key; key = key->NextSiblingElement()) {
        const XMLElement* value = key->NextSiblingElement();
        if (!is(key, "key") || key->GetText() == nullptr || !is(value, "dict")) return false;
        ParsedFrame f;
        f.name = key->GetText();
        if (!parseFrame(value, format, &f)) return false;
        frames->push_back(std::move(f));
        key = value;
    }
    return true;
}

// Keeps the slash so that a file name can be appended directly: "ui/menu.plist" gives "ui/", and
// "menu.plist" gives an empty string.
std::string directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return _addSheet(plist, std::string(), nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    // An empty name is refused here because _addSheet would take it as a request to find the
    // texture itself.
    return !textureFile.empty() && _addSheet(plist, textureFile, nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    // Null is refused for the same reason: in _addSheet it means that no texture was given.
    return texture != nullptr && _addSheet(plist, std::string(), texture);
}

bool SpriteFrameCache::_addSheet(const std::string& plist, const std::string& textureFile, Texture2D* texture) {
    if (plist.empty()) return false;
    // Comes before the texture arguments are looked at, so a repeated call with a different
    // texture still returns true and changes nothing.
    if (isSpriteFramesWithFileLoaded(plist)) return true;
    FileUtils* files = FileUtils::get();
    std::string text;
    std::vector<ParsedFrame> frames;
    std::string metaTexture;
    if (!files->getContents(files->fullPathForFilename(plist), text) || !parseSheet(text, &frames, &metaTexture)) {
        return false;
    }
    TextureCache* textures = TextureCache::get();
    bool addedTexture = false;
    if (texture == nullptr) {
        // A name from the caller is used as it stands, while one from the metadata is relative to
        // the list's directory.
        std::string path = textureFile;
        if (path.empty() && !metaTexture.empty()) path = directoryOf(plist) + metaTexture;
        if (path.empty()) {
            const size_t dot = plist.rfind('.');
            // A dot inside the directory part is not an extension: "ui/menu.plist" gives
            // "ui/menu.png", but "v1.2/menu" gives "v1.2/menu.png".
            path =
                (dot == std::string::npos || dot < directoryOf(plist).size() ? plist : plist.substr(0, dot)) + ".png";
        }
        // Must be asked before addImage, after which the key would be found either way. It keeps a
        // texture that was cached earlier from being removed when this list fails.
        addedTexture = textures->textureForKey(path) == nullptr;
        texture = textures->addImage(path);
        if (texture == nullptr) return false;
    }
    // Checks the whole list before the first frame is added, so a failure leaves no half-loaded
    // sheet.
    for (const ParsedFrame& f : frames) {
        if (!insideTexture(f, texture->getContentSize())) {
            if (addedTexture) textures->removeTextureForKey(texture->getKey());
            return false;
        }
    }
    auto& added = _sheets[plist];
    for (const ParsedFrame& f : frames) {
        SpriteFrame* frame = SpriteFrame::create(texture, f.rect, f.rotated, f.offset, f.originalSize);
        addSpriteFrame(frame, f.name);
        // The ID is kept beside the name so that removal can recognise this very frame. Aliases
        // share one frame and therefore one ID.
        added.emplace_back(f.name, frame->getObjectID());
        for (const std::string& alias : f.aliases) {
            addSpriteFrame(frame, alias);
            added.emplace_back(alias, frame->getObjectID());
        }
    }
    return true;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto sheet = _sheets.find(plist);
    if (sheet == _sheets.end()) return;
    for (const auto& entry : sheet->second) {
        SpriteFrame* frame = spriteFrameByName(entry.first);
        // A name may have been removed or given to another frame since loading; then the lookup is
        // null or the ID differs, and the entry is left alone. The texture is not touched here.
        if (frame != nullptr && frame->getObjectID() == entry.second) removeSpriteFrameByName(entry.first);
    }
    _sheets.erase(sheet);
}

}  // namespace eng
