// A local file's bytes as found on the disk: read plain and scrambled, through
// the typed getters, and changed by the typed setters, which keep what they
// do not touch.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "core/files/QvJSONFileUtil.h"
#include "engine/io/EngFileUtils.h"

namespace {

const std::string& directory() {
    static const std::string path = [] {
        const std::string p =
            (std::filesystem::temp_directory_path() / ("qv_fuzz_files_" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(p);
        eng::FileUtils::get()->setWritablePath(p);
        return eng::FileUtils::get()->getWritablePath();
    }();
    return path;
}

void put(const std::string& name, const std::string& bytes) {
    std::ofstream(directory() + name, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    rapidjson::Document plain;
    rapidjson::Document scrambled;
    put("plain.json", bytes);
    put("file.json", QvJSONFileUtil::xor_func(bytes));
    const bool plainRead = QvJSONFileUtil::readFile(directory() + "plain.json", plain, false);
    const bool scrambledRead = QvJSONFileUtil::readFile(directory() + "file.json", scrambled, true);
    if (plainRead != scrambledRead) {
        std::abort();
    }

    int i = 0;
    unsigned u = 0;
    std::set<int> ints;
    std::set<std::string> strings;
    eng::Color3B colour;
    QvJSONFileUtil::getIntFromLocalJSONFile("file.json", "a", i);
    QvJSONFileUtil::getUIntFromLocalJSONFile("file.json", "a", u);
    QvJSONFileUtil::getListFromLocalJSONFile("file.json", "list", ints);
    QvJSONFileUtil::getListFromLocalJSONFile("file.json", "list", strings);
    QvJSONFileUtil::isExistIntValueArrayInLocalJSONFile("file.json", "list", 3);
    QvJSONFileUtil::getColor3BFromJSONFile(directory() + "file.json", "colour", colour);

    // A setter rewrites the file; what it wrote reads back with the new key.
    QvJSONFileUtil::addIntValueArrayToLocalJSONFile("file.json", "list", 3);
    if (!QvJSONFileUtil::isExistIntValueArrayInLocalJSONFile("file.json", "list", 3)) {
        std::abort();
    }
    QvJSONFileUtil::setIntToLocalJSONFile("file.json", "a", 7);
    if (!QvJSONFileUtil::getIntFromLocalJSONFile("file.json", "a", i) || i != 7) {
        std::abort();
    }
    rapidjson::Document copied;
    if (plainRead && !QvJSONFileUtil::copy(plain, copied)) {
        std::abort();  // what was read can be copied
    }
    return 0;
}
