#pragma once

// Test support: JSON fixtures from the test data folder, parsing of inline
// JSON text, and arrays of JSON texts.

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qvtest {

inline rapidjson::Document parseJSON(const std::string& text) {
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    EXPECT_FALSE(document.HasParseError()) << text;
    return document;
}

// The elements as one JSON array: "[a,b,c]".
inline std::string jsonArray(const std::vector<std::string>& elements) {
    std::string text = "[";
    for (size_t i = 0; i < elements.size(); ++i) {
        text += (i ? "," : "") + elements[i];
    }
    return text + "]";
}

// A fixture file of the test folder's testdata/.
inline rapidjson::Document loadFixture(const std::string& name) {
    std::ifstream file(std::string(QV_TESTDATA_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(file.good()) << "missing fixture " << name;
    std::stringstream text;
    text << file.rdbuf();
    return parseJSON(text.str());
}

}  // namespace qvtest
