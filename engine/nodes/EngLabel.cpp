#include "engine/nodes/EngLabel.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace eng {

namespace {

float g_chineseFontScale = 1.0f;
std::string g_languageCode;

// Code-point counts of the lines of a text.
std::vector<size_t> lineLengths(const std::string& text) {
    std::vector<size_t> lines(1, 0);
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            lines.push_back(0);
            ++i;
            continue;
        }
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        if (i + len > text.size()) len = 1;
        for (size_t k = 1; k < len; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                len = 1;
                break;
            }
        }
        ++lines.back();
        i += len;
    }
    return lines;
}

}  // namespace

// LabelBMFont

LabelBMFont* LabelBMFont::create() { return createObject<LabelBMFont>(); }

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile) {
    return create(text, fntFile, 0.0f, TextHAlignment::kLeft);
}

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile, float width,
                                 TextHAlignment alignment) {
    auto* l = new LabelBMFont();
    l->initWithString(text, fntFile, width, alignment);
    l->autorelease();
    return l;
}

bool LabelBMFont::init() { return initWithString("", "", 0.0f, TextHAlignment::kLeft); }

bool LabelBMFont::initWithString(const std::string& text, const std::string& fntFile, float width,
                                 TextHAlignment alignment) {
    setAnchorPoint(Point(0.5f, 0.5f));
    _fntFile = fntFile;
    _width = width;
    _alignment = alignment;
    setString(text);
    return true;
}

void LabelBMFont::setString(const std::string& text) {
    _text = text;
    _updateSize();
}

void LabelBMFont::setXAdvanceOffset(int offset) {
    _xAdvanceOffset = offset;
    _updateSize();
}

void LabelBMFont::_updateSize() {
    if (_text.empty()) {
        setContentSize(Size());
        return;
    }
    std::vector<size_t> lines = lineLengths(_text);
    float widest = 0.0f;
    const float advance = kBMGlyphAdvance + static_cast<float>(_xAdvanceOffset);
    for (size_t n : lines) widest = std::max(widest, static_cast<float>(n) * advance);
    setContentSize(Size(widest, static_cast<float>(lines.size()) * kBMLineHeight));
}

void LabelBMFont::setChineseFontScale(float scale) { g_chineseFontScale = scale; }
float LabelBMFont::getChineseFontScale() { return g_chineseFontScale; }
void LabelBMFont::setLanguageCode(const std::string& code) { g_languageCode = code; }
const std::string& LabelBMFont::getLanguageCode() { return g_languageCode; }

// LabelTTF

LabelTTF* LabelTTF::create() { return createObject<LabelTTF>(); }

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize) {
    return create(text, fontName, fontSize, Size(), TextHAlignment::kCenter, TextVAlignment::kTop);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                           TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto* l = new LabelTTF();
    l->initWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment);
    l->autorelease();
    return l;
}

bool LabelTTF::init() { return initWithString("", "", 12.0f, Size(), TextHAlignment::kCenter, TextVAlignment::kTop); }

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    setAnchorPoint(Point(0.5f, 0.5f));
    _fontName = fontName;
    _fontSize = fontSize;
    _dimensions = dimensions;
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
    setString(text);
    return true;
}

void LabelTTF::setString(const std::string& text) {
    _text = text;
    _updateSize();
}

void LabelTTF::setFontSize(float size) {
    _fontSize = size;
    _updateSize();
}

void LabelTTF::setDimensions(const Size& dimensions) {
    _dimensions = dimensions;
    _updateSize();
}

void LabelTTF::_updateSize() {
    const float advance = _fontSize * 0.5f;
    const float lineHeight = _fontSize;
    std::vector<size_t> lines = _text.empty() ? std::vector<size_t>() : lineLengths(_text);
    if (_dimensions.width > 0.0f && advance > 0.0f) {
        const size_t perLine = std::max<size_t>(1, static_cast<size_t>(std::floor(_dimensions.width / advance)));
        size_t wrapped = 0;
        for (size_t n : lines) wrapped += n == 0 ? 1 : (n + perLine - 1) / perLine;
        float height = _dimensions.height > 0.0f ? _dimensions.height : static_cast<float>(wrapped) * lineHeight;
        setContentSize(Size(_dimensions.width, height));
        return;
    }
    float widest = 0.0f;
    for (size_t n : lines) widest = std::max(widest, static_cast<float>(n) * advance);
    setContentSize(Size(widest, static_cast<float>(lines.size()) * lineHeight));
}

}  // namespace eng
