#pragma once

// Files for the engine's tests: the fixtures in testdata/, a temporary
// folder per test, and a fixture that leaves the engine as it found it.

#include "engine/app/EngDirector.h"
#include "engine/io/EngFileUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace engtest {

// ENG_TESTDATA is the testdata/ folder, set by the build.
inline std::string fixture(const std::string& name) { return std::string(ENG_TESTDATA) + name; }

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh folder, removed with everything in it at the end of the scope.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "eng_test_XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) _dir = pattern + "/";
    }
    ~TempDir() {
        std::error_code error;
        if (!_dir.empty()) std::filesystem::remove_all(_dir, error);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& dir() const { return _dir; }
    std::string path(const std::string& name) const { return _dir + name; }
    std::string write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    }

private:
    std::string _dir;
};

// A reset director before and after; file alerts are collected, not printed.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::get()->reset();
        eng::FileUtils::get()->setAlertHandler([this](const std::string& m) { alerts.push_back(m); });
    }
    void TearDown() override {
        eng::FileUtils::get()->reset();
        eng::Director::get()->reset();
    }
    std::vector<std::string> alerts;
};

}  // namespace engtest
