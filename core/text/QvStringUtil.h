#pragma once

// Text building blocks of every screen: number formatting, placeholder
// replacement, account and password checks, UTF-8 length and splitting.
// All texts are UTF-8 byte strings; nothing here keeps state.

#include <set>
#include <string>
#include <vector>

class QvStringUtil {
public:
    QvStringUtil() = delete;

    static std::string floatToString(float value);   // "%.1f"
    static std::string floatToString2(float value);  // "%.2f"
    // Decimal text; with group set, grouped in threes ("1 234 567").
    static std::string intToString(int value, bool group = false);
    // Groups the characters in threes from the right, separated by one space.
    static std::string seperate3Char(const std::string& text);
    // Zeros put in front until the text has `width` characters; never shortened.
    static std::string intToZeroBeginString(int value, int width);

    // Every byte 0-9, A-Z or a-z; an empty text passes.
    static bool checkValidAccount(const std::string& text);
    // Every byte printable ASCII other than the space (33..126); empty passes.
    static bool checkValidPassword(const std::string& text);

    // Number of UTF-8 sequences up to the end or the first zero byte; a last
    // sequence cut short by the end is not counted.
    static int getUTF8StringLength(const std::string& text);

    // Ascending, joined by "," without spaces.
    static std::string stringSetToCSV(const std::set<std::string>& strings);
    // Removes every space (32); tabs and line breaks stay.
    static void removeSpace(std::string& text);

    // Splits at a one-character delimiter (the first character of `delimiter`).
    // Empty pieces before a delimiter are kept unless skipEmpty; the rest after
    // the last delimiter is kept only when it is not empty. Clears `out` first;
    // returns the number of tokens.
    static int tokenize(const std::string& text, const std::string& delimiter, bool skipEmpty,
                        std::vector<std::string>& out);

    // Replaces `search` by `replacement` (every occurrence, or the first only).
    // A replacement beginning with "<<" loses everything up to and including
    // the first ">>". The search resumes behind the inserted text, so a
    // replacement holding the search text is not replaced again.
    static void findAndReplace(std::string& text, const std::string& search, const std::string& replacement,
                               bool firstOnly = false);
};
