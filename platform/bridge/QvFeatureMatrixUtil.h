#pragma once

// Switches for trying out features on a device, from the optional plain JSON
// file "FeatureMatrix.json" of the writable directory. Main thread only.

#include <rapidjson/document.h>

#include <string>

class QvFeatureMatrixUtil {
public:
    static constexpr const char* kFileName = "FeatureMatrix.json";

    QvFeatureMatrixUtil() = delete;

    // Reads the file unscrambled; false when it is missing or does not parse.
    static bool readFile(rapidjson::Document& document);
    // The string "TestDialog" of the file; "" when the file, the key or a
    // string value is missing.
    static std::string getTestDialog();
};
