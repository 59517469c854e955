#pragma once

// Decoded pictures: PNG and JPEG to 8-bit pixels, and back to a file.
//
// Pixels are rows from the top, tightly packed: RGBA when the picture has
// alpha, RGB otherwise. Grey and palette PNGs are widened to RGB (RGBA with a
// transparent colour or grey alpha); alpha is straight, not premultiplied.
//
// Every init returns false on bytes that are not a whole, valid picture of
// the asked format (truncated, corrupt, a JPEG that needed patching up), or
// one wider or higher than kMaxSide; the image is then left empty.

#include "engine/base/EngObject.h"

#include <cstddef>
#include <string>
#include <vector>

namespace eng {

class Image : public Object {
public:
    // jpg 0, png 1 (2 and 3 are formats this engine does not decode).
    enum Format {
        kFmtJpg = 0,
        kFmtPng = 1,
        kFmtRawData = 4,  // RGBA pixels as they stand; width and height given
        kFmtUnknown = 5,  // PNG or JPEG, told by the first bytes
    };
    static constexpr int kMaxSide = 8192;

    // An empty image, autoreleased.
    static Image* create();
    bool init() { return true; }

    bool initWithImageData(const unsigned char* data, size_t length, Format format = kFmtUnknown, int width = 0,
                           int height = 0);
    // The file through FileUtils::fullPathForFilename.
    bool initWithImageFile(const std::string& path, Format format = kFmtUnknown);

    // Writes a PNG (".png") or a JPEG (".jpg", ".jpeg"), told by the extension
    // in any case; toRGB drops the alpha. The file appears whole or not at
    // all. False for an empty image, another extension or a failed write.
    bool saveToFile(const std::string& path, bool toRGB = true) const;

    // Null when empty.
    const unsigned char* getData() const { return _pixels.empty() ? nullptr : _pixels.data(); }
    size_t getDataLen() const { return _pixels.size(); }
    const std::vector<unsigned char>& pixels() const { return _pixels; }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    bool hasAlpha() const { return _hasAlpha; }
    int getBitsPerComponent() const { return 8; }
    bool isPremultipliedAlpha() const { return false; }
    bool isEmpty() const { return _pixels.empty(); }

private:
    void _clear();

    std::vector<unsigned char> _pixels;
    int _width = 0;
    int _height = 0;
    bool _hasAlpha = false;
};

}  // namespace eng
