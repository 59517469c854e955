#pragma once

// Built-in texts, for the screens shown before the game tables are loaded.
// They come from the packaged "FixedString.json": an object of language codes,
// each an object of text keys and texts.

#include <string>

class QvFixedStringUtil {
public:
    QvFixedStringUtil() = delete;

    // The text of the key in the player's language; the key followed by "__"
    // when the file, the language or the text is missing. Reads the file anew
    // at every call (it is only used while loading).
    static std::string getString(const std::string& key);
};
