#pragma once

// Text labels with fixed stand-in metrics, so that text sizes are known in
// advance. Characters are UTF-8 code points; '\n' breaks lines.
//
// LabelBMFont: every character advances kBMGlyphAdvance (20) points plus the
// label's x-advance offset (0 unless set); a line is as wide as the sum of
// its advances (never below 0), and each line is kBMLineHeight (32) high.
// The content size is (widest line, lines x line height); an empty string
// has size 0 x 0. The font file is remembered, not read.
//
// LabelTTF: every character advances half the font size, each line is one
// font size high. With dimensions set, lines wrap at the dimension width
// (by character) and the content size is the dimensions (a zero dimension
// height takes the wrapped text's height).
//
// The anchor of both is the centre.

#include "engine/nodes/EngNode.h"

#include <string>

namespace eng {

enum class TextHAlignment { kLeft, kCenter, kRight };
enum class TextVAlignment { kTop, kCenter, kBottom };

class LabelBMFont : public NodeRGBA {
public:
    static constexpr float kBMGlyphAdvance = 20.0f;
    static constexpr float kBMLineHeight = 32.0f;

    static LabelBMFont* create();
    static LabelBMFont* create(const std::string& text, const std::string& fntFile);
    static LabelBMFont* create(const std::string& text, const std::string& fntFile, float width,
                               TextHAlignment alignment = TextHAlignment::kLeft);
    bool init() override;
    bool initWithString(const std::string& text, const std::string& fntFile, float width, TextHAlignment alignment);

    virtual void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    void setFntFile(const std::string& fntFile) { _fntFile = fntFile; }
    const std::string& getFntFile() const { return _fntFile; }
    // Added to every character's advance.
    void setXAdvanceOffset(int offset);
    int getXAdvanceOffset() const { return _xAdvanceOffset; }
    void setAlignment(TextHAlignment alignment) { _alignment = alignment; }
    TextHAlignment getAlignment() const { return _alignment; }
    // Stored; lines are not wrapped.
    void setWidth(float width) { _width = width; }
    float getWidth() const { return _width; }

    // Class-wide settings for CJK text; stored for the platform's font code,
    // they do not change the stand-in metrics.
    static void setChineseFontScale(float scale);
    static float getChineseFontScale();
    static void setLanguageCode(const std::string& code);
    static const std::string& getLanguageCode();

private:
    void _updateSize();

    std::string _text;
    std::string _fntFile;
    int _xAdvanceOffset = 0;
    TextHAlignment _alignment = TextHAlignment::kLeft;
    float _width = 0.0f;
};

class LabelTTF : public NodeRGBA {
public:
    static LabelTTF* create();
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize);
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment,
                            TextVAlignment vAlignment = TextVAlignment::kTop);
    bool init() override;
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                        TextHAlignment hAlignment, TextVAlignment vAlignment);

    virtual void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    void setFontName(const std::string& name) { _fontName = name; }
    const std::string& getFontName() const { return _fontName; }
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return _dimensions; }
    void setHorizontalAlignment(TextHAlignment a) { _hAlignment = a; }
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    void setVerticalAlignment(TextVAlignment a) { _vAlignment = a; }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }

private:
    void _updateSize();

    std::string _text;
    std::string _fontName;
    float _fontSize = 12.0f;
    Size _dimensions;
    TextHAlignment _hAlignment = TextHAlignment::kLeft;
    TextVAlignment _vAlignment = TextVAlignment::kTop;
};

}  // namespace eng
