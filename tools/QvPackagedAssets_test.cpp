// The packaged assets the build made from their sources under assets/.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "core/files/QvJSONFileUtil.h"
#include "core/testing/QvClientTestSupport.h"
#include "engine/io/EngFileUtils.h"
#include "logic/tables/QvTable.h"
#include "ui/loading/QvUIConfig.h"

namespace {

std::string bytesOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(QvPackagedAssetsTest, ScrambledCopiesHoldTheirSourcesCompactly) {
    for (const char* asset : {"Table.json", "UI/Resource/uiconfig.json"}) {
        const std::string packaged = std::string(QV_PACKAGED_DIR) + "/" + asset;
        rapidjson::Document source;
        rapidjson::Document copy;
        ASSERT_TRUE(QvJSONFileUtil::readFile(std::string(QV_ASSETS_DIR) + "/" + asset, source, false)) << asset;
        ASSERT_TRUE(QvJSONFileUtil::readFile(packaged, copy, true)) << asset;
        EXPECT_FALSE(QvJSONFileUtil::readFile(packaged, copy, false)) << asset;
        ASSERT_TRUE(QvJSONFileUtil::readFile(packaged, copy, true)) << asset;
        EXPECT_TRUE(copy == source) << asset;
        rapidjson::StringBuffer compact;
        rapidjson::Writer<rapidjson::StringBuffer> writer(compact);
        source.Accept(writer);
        EXPECT_EQ(QvJSONFileUtil::xor_func(bytesOf(packaged)), std::string(compact.GetString(), compact.GetSize()))
            << asset;
    }
}

TEST(QvPackagedAssetsTest, ClientReadsThePackagedFiles) {
    qvtest::ScopedWritableDirectory writable;
    eng::FileUtils::get()->setAssetRoot(QV_PACKAGED_DIR);

    const QvUIConfig config;
    rapidjson::Document source;
    ASSERT_TRUE(QvJSONFileUtil::readFile(std::string(QV_ASSETS_DIR) + "/UI/Resource/uiconfig.json", source, false));
    const rapidjson::Value& colour = source["dialog_ttf_color"];
    EXPECT_EQ(config.getDialogTTFColor(),
              eng::Color3B(static_cast<uint8_t>(colour["r"].GetInt()), static_cast<uint8_t>(colour["g"].GetInt()),
                           static_cast<uint8_t>(colour["b"].GetInt())));

    rapidjson::Document tables;
    ASSERT_TRUE(QvJSONFileUtil::readFile(eng::FileUtils::get()->fullPathForFilename("Table.json"), tables, true));
    QvTable table;
    EXPECT_TRUE(table.loadFromJSON(tables));
}

TEST(QvPackagedAssetsTest, ScrambleToolRefusesWhatIsNotJSON) {
    qvtest::ScopedWritableDirectory folder;
    const std::string broken = folder.path() + "broken.json";
    const std::string out = folder.path() + "out.json";
    std::ofstream(broken) << "{\"a\":";
    const std::string tool = QV_SCRAMBLE_TOOL;
    auto status = [&](const std::string& arguments) {
        const int raw = std::system((tool + " " + arguments + " 2>/dev/null").c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    };
    EXPECT_EQ(status(""), 1);
    EXPECT_EQ(status(broken + " " + out), 2);
    EXPECT_EQ(status(folder.path() + "missing.json " + out), 2);
    EXPECT_FALSE(std::ifstream(out).good());
    EXPECT_EQ(status(std::string(QV_ASSETS_DIR) + "/UI/Resource/uiconfig.json " + folder.path() + "no/dir.json"), 3);
}

}  // namespace
