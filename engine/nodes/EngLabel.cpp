/*
 * Works out the content size of both label types by counting code points per line and multiplying
 * by fixed metrics. Initialisation stores the settings and then calls setString, which keeps the
 * text and recomputes the size through _updateSize; setters that change a metric do the same. The
 * counting is shared: forEachLineLength splits the text, and textExtent reduces it to the widest
 * line and the number of lines. Alignment and font names do not affect the size.
 */
#include "engine/nodes/EngLabel.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace eng {

namespace {

// Shared by all LabelBMFont objects; a change does not resize existing labels.
float g_chineseFontScale = 1.0f;
std::string g_languageCode;

// Calls f with the code-point count of each line of a text, in order.
template <typename F>
void forEachLineLength(const std::string& text, F f) {
    size_t line = 0;
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            f(line);
            line = 0;
            ++i;
            continue;
        }
        // The high bits of the lead byte give the sequence length: 0xE6 shifted right by 4 is 0xE,
        // so 3 bytes. Any other byte from 0x80 up, such as a stray continuation byte, counts as
        // one character.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        // A sequence cut off by the end of the text falls back to one byte, which keeps the loop
        // below from reading past the end.
        if (i + len > text.size()) len = 1;
        for (size_t k = 1; k < len; ++k) {
            // A broken sequence also counts its lead byte alone. The byte that broke it is then
            // examined afresh, so a '\n' there still ends the line.
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                len = 1;
                break;
            }
        }
        ++line;
        i += len;
    }
    // The last line has no '\n' to report it. Thus "a\n" gives 1 and then 0, and an empty text
    // gives a single 0.
    f(line);
}

// The width of the widest line at that advance a code point (none is
// narrower than nothing) and the number of lines.
std::pair<float, size_t> textExtent(const std::string& text, float advance) {
    float widest = 0.0f;
    size_t lines = 0;
    forEachLineLength(text, [&](size_t n) {
        widest = std::max(widest, static_cast<float>(n) * advance);
        ++lines;
    });
    return {widest, lines};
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
    // setString is virtual, so an override in a derived label already runs during initialisation.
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
    // Without this case an empty text would count as one line and be 32 high.
    if (_text.empty()) {
        setContentSize(Size());
        return;
    }
    // With an offset of 2, "ab\nabc" measures 3 x 22 = 66 wide and 2 x 32 = 64 high. An offset of
    // -25 makes the advance negative: the width is then 0, but the lines keep their height.
    const std::pair<float, size_t> extent = textExtent(_text, kBMGlyphAdvance + static_cast<float>(_xAdvanceOffset));
    setContentSize(Size(extent.first, static_cast<float>(extent.second) * kBMLineHeight));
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
    // Must come after the font size and dimensions are stored, because it computes the size from
    // them.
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
    // The test on advance keeps a zero font size out of the division below; such a label is
    // measured without wrapping.
    if (_dimensions.width > 0.0f && advance > 0.0f) {
        // At font size 20 the advance is 10, so a width of 95 holds 9 characters. The minimum of 1
        // covers a width narrower than one character, which would otherwise lead to a division by
        // zero.
        const size_t perLine = std::max<size_t>(1, static_cast<size_t>(std::floor(_dimensions.width / advance)));
        size_t wrapped = 0;
        if (!_text.empty()) {
            // Rounds up: 10 characters at 9 per line give (10 + 8) / 9 = 2 lines. A blank line
            // would come out as 0, so it is counted as 1 separately.
            forEachLineLength(_text, [&](size_t n) { wrapped += n == 0 ? 1 : (n + perLine - 1) / perLine; });
        }
        // A height that was set wins even if the wrapped text is taller. Otherwise an empty text
        // gives height 0 and keeps the width.
        float height = _dimensions.height > 0.0f ? _dimensions.height : static_cast<float>(wrapped) * lineHeight;
        setContentSize(Size(_dimensions.width, height));
        return;
    }
    // textExtent would report one line for an empty text, so zero lines are given here directly.
    const std::pair<float, size_t> extent =
        _text.empty() ? std::pair<float, size_t>(0.0f, 0) : textExtent(_text, advance);
    setContentSize(Size(extent.first, static_cast<float>(extent.second) * lineHeight));
}

}  // namespace eng
