#pragma once

// The forbidden words of nicknames and chat, from the packaged
// "censoredText.json" ({"censored_text": [words...]}, words in lower case).
// Words of a text are the runs of bytes between spaces; a match is exact after
// turning A-Z to lower case, so a listed word inside a longer word passes.

#include <string>

class QvCensorTextUtil {
public:
    QvCensorTextUtil() = delete;

    // Loads the list when it is empty; an absent or empty file leaves it empty
    // (and is read again at the next call).
    static void init();
    // Empties the list, so that the next call reads the file again.
    static void clear();

    static bool isCensoredWord(const std::string& word);
    static bool isCensoredSentence(const std::string& text);
    // Every censored word replaced by one "*" per byte; spaces and the length stay.
    static std::string filterCensored(const std::string& text);
};
