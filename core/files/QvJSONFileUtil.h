#pragma once

// The client's local files: small JSON documents, each stored whole in one
// file of the writable directory as its compact text with every byte combined
// (exclusive or) with the local-file key, byte i with key byte i mod 36.
//
// "name" is a file name under the writable directory, "path" a full path.
// A missing, unreadable or unparsable file counts as absent and is left where
// it is; so does one nested deeper than 256 levels or with bytes after its
// JSON value. A document nested deeper than that is never written. A write goes to a temporary file in the same folder
// that replaces the old file only once it is written whole, so a failed write keeps the previous content. Main thread
// only.

#include <rapidjson/document.h>

#include <cstddef>
#include <set>
#include <string>

#include "engine/base/EngGeometry.h"

class QvJSONFileUtil {
public:
    QvJSONFileUtil() = delete;

    // Reads the whole file, unscrambles it when asked and parses it into the
    // document. False when the file is missing or unreadable or the text does
    // not parse.
    static bool readFile(const std::string& path, rapidjson::Document& document, bool scrambled);
    // Serialises the document compactly, scrambles it and stores it; false
    // when the file could not be written whole or the document could not be
    // read back (too deep, NaN), and the old file is then kept.
    static bool writeFileToLocal(const std::string& name, const rapidjson::Document& document);
    static bool deleteFile(const std::string& name);
    // Deep copy through the JSON text; true when the copy parses.
    static bool copy(const rapidjson::Value& value, rapidjson::Document& document);
    // Scrambles or unscrambles: the same operation, same length.
    static std::string xor_func(const std::string& text);

    // The getters give true and the value only when the file reads and the key
    // holds a value of the asked type and range; otherwise false and `out` is
    // untouched. The setters rewrite the whole file with one key changed
    // (a new object when the file does not read) and return whether the file
    // was written.
    static bool getIntFromLocalJSONFile(const std::string& name, const std::string& key, int& out);
    static bool setIntToLocalJSONFile(const std::string& name, const std::string& key, int value);
    static bool getUIntFromLocalJSONFile(const std::string& name, const std::string& key, unsigned& out);
    static bool setUIntToLocalJSONFile(const std::string& name, const std::string& key, unsigned value);
    // Adds the array's integer (or string) elements to `out`, which is not
    // cleared; false when the key holds no array.
    static bool getListFromLocalJSONFile(const std::string& name, const std::string& key, std::set<int>& out);
    static bool getListFromLocalJSONFile(const std::string& name, const std::string& key, std::set<std::string>& out);
    // The key becomes an array of the elements in ascending order.
    static bool setListToLocalJSONFile(const std::string& name, const std::string& key, const std::set<int>& values);
    static bool setListToLocalJSONFile(const std::string& name, const std::string& key,
                                       const std::set<std::string>& values);
    static bool isExistIntValueArrayInLocalJSONFile(const std::string& name, const std::string& key, int value);
    // Adds the value to the key's array; when it is there already nothing is
    // written and the result is true. A key holding no array gets a new one.
    static bool addIntValueArrayToLocalJSONFile(const std::string& name, const std::string& key, int value);
    // Reads the scrambled file at `path`; the key must hold an object of
    // integers "r", "g" and "b", each stored as its low 8 bits.
    static bool getColor3BFromJSONFile(const std::string& path, const std::string& key, eng::Color3B& out);

    // The one call that puts bytes into a file; replaceable so that tests can
    // make a write fail or fall short. Same contract as POSIX write(). Null
    // restores the real one.
    using WriteFunction = long (*)(int fd, const void* data, size_t size);
    static void setWriteFunction(WriteFunction write);

private:
    static std::string _localPath(const std::string& name);
    // Reads `name` as an object; a new empty object when it does not read as one.
    static void _readObjectOrNew(const std::string& name, rapidjson::Document& document);
    static void _setMember(rapidjson::Document& document, const std::string& key, rapidjson::Value& value);
};
