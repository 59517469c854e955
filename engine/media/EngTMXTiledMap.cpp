/*
 * Turns TMX map XML into a node with a child node per tile layer and a list of tileset
 * descriptions. Loading from a file reads the text and passes it on with the file's directory,
 * against which external tilesets are resolved. Tile data may be tile elements, CSV or base64,
 * optionally compressed, and must yield exactly one 32-bit value per map cell. A step that fails
 * makes the whole load return null. Layers keep the values row by row with flip bits included, and
 * split those bits off when a tile is read.
 */
#include "engine/media/EngTMXTiledMap.h"

#include "engine/io/EngFileUtils.h"

#include <cmath>
#include <cstring>

#include <tinyxml2.h>
#include <zlib.h>

namespace eng {

namespace {

using tinyxml2::XMLElement;

// 16,777,216 tiles, or 64 MiB at four bytes each, so the byte length also fits the 32-bit counters
// of zlib.
const size_t kMaxTiles = size_t(1) << 24;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A whole number in [low, high] made of digits only; `fallback` when absent
// and not required.
bool whole(const XMLElement* e, const char* name, long low, long high, long* out, bool required = true,
           long fallback = 0) {
    // An absent attribute still writes the fallback, even when it is required and the result is
    // false. Signs, spaces and decimal points are refused, since they are not digits.
    const char* text = e->Attribute(name);
    if (text == nullptr) {
        *out = fallback;
        return !required;
    }
    long value = 0;
    // Without this an empty attribute would skip the loop and count as 0.
    if (*text == '\0') return false;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        value = value * 10 + (*p - '0');
        // Tested after each digit, so an overlong number stops early instead of growing on.
        if (value > high) return false;
    }
    *out = value;
    // The lower bound has to wait for the last digit, because "12" passes through 1 on the way.
    return value >= low;
}

// With required false a missing side becomes 0, while a side written as 0 is still refused. *out
// is set only when both sides are accepted.
bool size(const XMLElement* e, const char* w, const char* h, Size* out, bool required = true) {
    long width = 0;
    long height = 0;
    if (!whole(e, w, 1, TMXTiledMap::kMaxSide, &width, required) ||
        !whole(e, h, 1, TMXTiledMap::kMaxSide, &height, required)) {
        return false;
    }
    *out = Size(static_cast<float>(width), static_cast<float>(height));
    return true;
}

// Reads exactly count numbers, with white space allowed around them. On failure the numbers read
// so far remain in *tiles.
bool parseCsv(const char* text, size_t count, std::vector<uint32_t>* tiles) {
    if (text == nullptr) return false;
    const char* p = text;
    for (size_t i = 0; i < count; ++i) {
        while (isSpace(*p)) ++p;
        // The comma belongs to the entry after it. One trailing the last number is therefore not
        // consumed and fails the end test below.
        if (i > 0) {
            if (*p != ',') return false;
            ++p;
            while (isSpace(*p)) ++p;
        }
        if (*p < '0' || *p > '9') return false;
        uint64_t value = 0;
        while (*p >= '0' && *p <= '9') {
            value = value * 10 + static_cast<uint64_t>(*p++ - '0');
            // The full 32 bits are allowed because flip flags share the value with the tile id.
            // The 64-bit accumulator holds the one digit too many that this test then catches.
            if (value > 0xFFFFFFFFu) return false;
        }
        tiles->push_back(static_cast<uint32_t>(value));
    }
    while (isSpace(*p)) ++p;
    return *p == '\0';
}

// The = sign gives -1 like any foreign character, so padding is accepted only where decodeBase64
// has counted it.
int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// "AQAAAA==" has two padding signs: the first group gives the bytes 1, 0, 0 and the second a
// single 0, together one tile with the value 1.
bool decodeBase64(const char* text, std::vector<unsigned char>* out) {
    if (text == nullptr) return false;
    std::string s;
    for (const char* p = text; *p; ++p) {
        if (!isSpace(*p)) s.push_back(*p);
    }
    // Padding may not be left out; a text cut off within a group fails here.
    if (s.size() % 4 != 0) return false;
    size_t padding = 0;
    while (padding < 2 && padding < s.size() && s[s.size() - 1 - padding] == '=') ++padding;
    for (size_t i = 0; i < s.size(); i += 4) {
        uint32_t group = 0;
        for (size_t j = 0; j < 4; ++j) {
            // Padding lies in the last group and counts as zero bits. A third = or one further
            // forward is not covered by this and fails as a foreign character.
            const bool padded = i + j >= s.size() - padding;
            const int v = padded ? 0 : base64Value(s[i + j]);
            if (v < 0) return false;
            group = (group << 6) | static_cast<uint32_t>(v);
        }
        // The last group gives up one byte per padding sign.
        const size_t bytes = i + 4 == s.size() ? 3 - padding : 3;
        for (size_t j = 0; j < bytes; ++j) out->push_back(static_cast<unsigned char>(group >> (16 - 8 * j)));
    }
    return true;
}

// zlib or gzip to exactly `length` bytes.
bool inflateExactly(const std::vector<unsigned char>& in, size_t length, std::vector<unsigned char>* out) {
    // The output buffer has its final size from the start, so a stream that expands further cannot
    // make it grow.
    out->assign(length, 0);
    z_stream z;
    // Zeroed allocator fields make zlib use its own default allocator.
    std::memset(&z, 0, sizeof z);
    if (inflateInit2(&z, 15 + 32) != Z_OK) return false;  // +32: either header
    z.next_in = const_cast<unsigned char*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out->data();
    z.avail_out = static_cast<uInt>(length);
    int status = inflate(&z, Z_FINISH);
    // inflate can fill the output before it has read the end of the stream. The second call has
    // room for one spare byte: a stream of the right length ends without using it, a longer one
    // fills it and is refused.
    if ((status == Z_OK || status == Z_BUF_ERROR) && z.avail_out == 0) {
        // Output full: the stream must end here, with no byte more.
        unsigned char extra = 0;
        z.next_out = &extra;
        z.avail_out = 1;
        status = inflate(&z, Z_FINISH);
        if (z.avail_out == 0) status = Z_DATA_ERROR;
    }
    // Three conditions together: the stream ended, it gave the expected length, and no input
    // follows it.
    const bool ok = status == Z_STREAM_END && z.total_out == length && z.avail_in == 0;
    inflateEnd(&z);
    return ok;
}

// Expects *tiles to be empty, since the decoding branches append and the tile branch compares its
// size with count.
bool readData(const XMLElement* data, size_t count, std::vector<uint32_t>* tiles) {
    if (data == nullptr) {
        tiles->assign(count, 0);  // a layer without data has no tiles yet
        return true;
    }
    // Chunks are how infinite maps store their tiles; they do not fit a single width x height
    // array.
    if (data->FirstChildElement("chunk") != nullptr) return false;
    tiles->reserve(count);
    const char* encoding = data->Attribute("encoding");
    const char* compression = data->Attribute("compression");
    // Without an encoding the tiles are child elements, which cannot be compressed.
    if (encoding == nullptr) {
        if (compression != nullptr) return false;
        for (const XMLElement* t = data->FirstChildElement("tile"); t; t = t->NextSiblingElement("tile")) {
            long gid = 0;
            // The size is tested before the push, so a surplus element fails at once. A tile
            // element without gid is an empty cell, 0.
            if (tiles->size() == count || !whole(t, "gid", 0, 0xFFFFFFFFL, &gid, false)) return false;
            tiles->push_back(static_cast<uint32_t>(gid));
        }
        return tiles->size() == count;
    }
    if (std::strcmp(encoding, "csv") == 0) return compression == nullptr && parseCsv(data->GetText(), count, tiles);
    if (std::strcmp(encoding, "base64") != 0) return false;
    std::vector<unsigned char> bytes;
    if (!decodeBase64(data->GetText(), &bytes)) return false;
    if (compression != nullptr) {
        if (std::strcmp(compression, "zlib") != 0 && std::strcmp(compression, "gzip") != 0) return false;
        std::vector<unsigned char> inflated;
        if (!inflateExactly(bytes, count * 4, &inflated)) return false;
        bytes.swap(inflated);
    }
    // Needed for uncompressed data; inflateExactly has already ensured the length otherwise.
    if (bytes.size() != count * 4) return false;
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* b = &bytes[i * 4];
        // The bytes are stored lowest first and joined by shifts, so the host's byte order does
        // not matter: 1, 2, 0, 0 gives 513.
        tiles->push_back(uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24));
    }
    return true;
}

bool readTileset(const XMLElement* e, const std::string& resourcePath, TMXTilesetInfo* info) {
    long firstGid = 0;
    // The limit keeps the top three bits clear, where TMX puts its flip flags. This number is read
    // before e may move to an external file, because it belongs to the map and not to the tileset.
    if (!whole(e, "firstgid", 1, 0x1FFFFFFFL, &firstGid)) return false;
    info->firstGid = static_cast<uint32_t>(firstGid);
    // Declared outside the branch because e may point into it until the function returns.
    tinyxml2::XMLDocument external;
    if (const char* source = e->Attribute("source")) {
        FileUtils* files = FileUtils::get();
        std::string text;
        if (!files->getContents(files->fullPathForFilename(resourcePath + source), text) ||
            external.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS) {
            return false;
        }
        // From here on the remaining attributes come from the external file's root, and those on
        // the map's own element are ignored.
        e = external.RootElement();
        if (e == nullptr || std::strcmp(e->Name(), "tileset") != 0) return false;
    }
    long spacing = 0;
    long margin = 0;
    if (!size(e, "tilewidth", "tileheight", &info->tileSize) ||
        !whole(e, "spacing", 0, TMXTiledMap::kMaxSide, &spacing, false) ||
        !whole(e, "margin", 0, TMXTiledMap::kMaxSide, &margin, false)) {
        return false;
    }
    info->spacing = static_cast<int>(spacing);
    info->margin = static_cast<int>(margin);
    if (const char* name = e->Attribute("name")) info->name = name;
    if (const XMLElement* image = e->FirstChildElement("image")) {
        // Kept as written, without joining it to resourcePath or to the external tileset's
        // directory.
        if (const char* source = image->Attribute("source")) info->imageSource = source;
        // Width and height may be missing, which leaves a 0 in imageSize.
        if (!size(image, "width", "height", &info->imageSize, false)) return false;
    }
    return true;
}

std::string directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

// TMXLayer

long TMXLayer::_index(const Point& tile) const {
    // Comparisons first: NaN and values out of range never reach the cast.
    if (!(tile.x >= 0 && tile.x < _layerSize.width && tile.y >= 0 && tile.y < _layerSize.height)) return -1;
    // Fractions are refused rather than rounded to a neighbouring cell.
    if (tile.x != std::floor(tile.x) || tile.y != std::floor(tile.y)) return -1;
    // Rows follow one another: in a layer 10 tiles wide, tile (3,2) is at 2 * 10 + 3 = 23.
    return static_cast<long>(tile.y) * static_cast<long>(_layerSize.width) + static_cast<long>(tile.x);
}

uint32_t TMXLayer::tileGIDAt(const Point& tile, uint32_t* flags) const {
    const long i = _index(tile);
    // Outside the layer the result is 0 with no flags, the same as for an empty cell.
    const uint32_t gid = i < 0 ? 0 : _tiles[static_cast<size_t>(i)];
    if (flags) *flags = gid & kFlipFlags;
    return gid & ~kFlipFlags;
}

bool TMXLayer::setTileGID(uint32_t gid, const Point& tile) {
    const long i = _index(tile);
    if (i < 0) return false;
    // Stored as given, flip bits included, without checking that a tileset covers the id.
    _tiles[static_cast<size_t>(i)] = gid;
    return true;
}

Point TMXLayer::positionAt(const Point& tile) const {
    const float w = _tileSize.width;
    const float h = _tileSize.height;
    if (_orientation == kTMXOrientationIso) {
        // For a 4 x 4 map of 64 x 32 tiles, (0,0) lies at (96,96), at the top of the 256 x 128
        // content, and (3,3) at (96,0), at its bottom. Going right or down in the map lowers y by
        // half a tile.
        return Point(w * 0.5f * (_layerSize.height + tile.x - tile.y - 1.0f),
                     h * 0.5f * (_layerSize.width + _layerSize.height - tile.x - tile.y - 2.0f));
    }
    // Map rows count downwards but y grows upwards: with 10 rows of height 32, row 0 is at y 288
    // and row 9 at 0. Tiles outside the layer are not refused here.
    return Point(tile.x * w, (_layerSize.height - tile.y - 1.0f) * h);
}

// TMXTiledMap

TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile) {
    FileUtils* files = FileUtils::get();
    std::string text;
    if (tmxFile.empty() || !files->getContents(files->fullPathForFilename(tmxFile), text)) return nullptr;
    return createWithXML(text, directoryOf(tmxFile));
}

TMXTiledMap* TMXTiledMap::createWithXML(const std::string& xml, const std::string& resourcePath) {
    auto* map = new TMXTiledMap();
    // Until autorelease is called this function owns the map, so a failure has to delete it, along
    // with the tilesets already read.
    if (!map->init() || !map->_initWithXML(xml, resourcePath)) {
        delete map;
        return nullptr;
    }
    map->autorelease();
    return map;
}

bool TMXTiledMap::_initWithXML(const std::string& xml, const std::string& resourcePath) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.c_str(), xml.size()) != tinyxml2::XML_SUCCESS) return false;
    const XMLElement* root = doc.RootElement();
    if (root == nullptr || std::strcmp(root->Name(), "map") != 0) return false;
    const char* orientation = root->Attribute("orientation");
    // A missing orientation counts as orthogonal; values other than the two handled here fail the
    // load.
    if (orientation == nullptr || std::strcmp(orientation, "orthogonal") == 0) {
        _orientation = kTMXOrientationOrtho;
    } else if (std::strcmp(orientation, "isometric") == 0) {
        _orientation = kTMXOrientationIso;
    } else {
        return false;
    }
    if (root->BoolAttribute("infinite", false)) return false;
    if (!size(root, "width", "height", &_mapSize) || !size(root, "tilewidth", "tileheight", &_tileSize)) return false;
    // Checked before any layer is read, so an oversized map fails without reserving storage for
    // its tiles.
    const size_t count = static_cast<size_t>(_mapSize.width) * static_cast<size_t>(_mapSize.height);
    if (count > kMaxTiles) return false;
    if (_orientation == kTMXOrientationIso) {
        // The diamond is half of width plus height across, in tiles: 4 x 4 tiles of 64 x 32 need
        // 256 x 128.
        const float across = (_mapSize.width + _mapSize.height) * 0.5f;
        setContentSize(Size(across * _tileSize.width, across * _tileSize.height));
    } else {
        setContentSize(Size(_mapSize.width * _tileSize.width, _mapSize.height * _tileSize.height));
    }

    // Counts layers alone, so tilesets between them leave no gap. Only direct children of the map
    // element are visited, and elements with other names are passed over.
    int index = 0;
    for (const XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (std::strcmp(e->Name(), "tileset") == 0) {
            TMXTilesetInfo info;
            if (!readTileset(e, resourcePath, &info)) return false;
            _tilesets.push_back(std::move(info));
        } else if (std::strcmp(e->Name(), "layer") == 0) {
            Size layerSize;
            // Layers must match the map's size; this is what makes count valid for their data too.
            if (!size(e, "width", "height", &layerSize) || !(layerSize == _mapSize)) return false;
            auto* layer = new TMXLayer();
            layer->init();
            // Done before the data is read, so that the failing return below need not delete the
            // layer.
            layer->autorelease();
            if (const char* name = e->Attribute("name")) layer->_name = name;
            layer->_layerSize = layerSize;
            layer->_tileSize = _tileSize;
            layer->_orientation = _orientation;
            if (!readData(e->FirstChildElement("data"), count, &layer->_tiles)) return false;
            layer->setContentSize(getContentSize());
            layer->setVisible(e->IntAttribute("visible", 1) != 0);
            addChild(layer, index, index);
            ++index;
        }
    }
    return true;
}

TMXLayer* TMXTiledMap::layerNamed(const std::string& name) const {
    // Other nodes may be children of the map too, and the cast skips them. If several layers share
    // a name, the first in child order is returned.
    for (Node* child : getChildren()) {
        auto* layer = dynamic_cast<TMXLayer*>(child);
        if (layer != nullptr && layer->getLayerName() == name) return layer;
    }
    return nullptr;
}

}  // namespace eng
