#pragma once

// Test support: JSON fixtures from the test data folder, and parsing of
// inline JSON text.

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace qvtest {

inline rapidjson::Document parseJSON(const std::string& text) {
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    EXPECT_FALSE(document.HasParseError()) << text;
    return document;
}

// A fixture file of testdata/ (tests run in the folder of their sources).
inline rapidjson::Document loadFixture(const std::string& name) {
    std::ifstream file("testdata/" + name, std::ios::binary);
    EXPECT_TRUE(file.good()) << "missing fixture " << name;
    std::stringstream text;
    text << file.rdbuf();
    return parseJSON(text.str());
}

}  // namespace qvtest
