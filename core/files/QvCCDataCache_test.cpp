/*
 * Checks the cache against real files in a temporary asset folder, looking at contents, object
 * identity and reference counts. One test walks an entry through its life: absent, read, served
 * again after the file changed, cleared and read anew. The count of live engine objects, taken
 * before the cache exists, shows whether each buffer is freed.
 */
#include "core/files/QvCCDataCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/testing/QvClientTestSupport.h"
#include "engine/io/EngFileUtils.h"

namespace {

class DataCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::FileUtils::get()->setAssetRoot(_assets.path());
        std::filesystem::create_directories(_assets.path() + "UI");
    }
    void put(const std::string& relative, const std::string& bytes) {
        std::ofstream(_assets.path() + relative, std::ios::binary) << bytes;
    }

    qvtest::ScopedWritableDirectory _assets;  // serves as the asset root here
};

TEST_F(DataCacheTest, ReadsEachPackagedFileOnceUntilCleared) {
    // The explicit length of 7 keeps the NUL byte in the middle, so a read that stopped at a
    // terminator would fail.
    put("UI/QvDialog.ccbi", std::string("lay\0out", 7));
    const int liveBefore = eng::Object::getLiveObjectCount();
    {
        QvCCDataCache cache;
        EXPECT_FALSE(cache.isCCData("UI/QvDialog.ccbi"));
        eng::Data* first = cache.getCCData("UI/QvDialog.ccbi");
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->toString(), std::string("lay\0out", 7));
        EXPECT_EQ(first->getReferenceCount(), 1u);
        EXPECT_TRUE(cache.isCCData("UI/QvDialog.ccbi"));

        put("UI/QvDialog.ccbi", "changed");
        EXPECT_EQ(cache.getCCData("UI/QvDialog.ccbi"), first);
        EXPECT_EQ(first->toString(), std::string("lay\0out", 7));

        // A file that cannot be read is remembered as empty.
        eng::Data* missing = cache.getCCData("UI/Missing.ccbi");
        ASSERT_NE(missing, nullptr);
        EXPECT_TRUE(missing->isNull());
        EXPECT_TRUE(cache.isCCData("UI/Missing.ccbi"));

        cache.clearCCData("UI/QvDialog.ccbi");
        cache.clearCCData("UI/NeverAsked.ccbi");
        EXPECT_FALSE(cache.isCCData("UI/QvDialog.ccbi"));
        EXPECT_EQ(cache.getCCData("UI/QvDialog.ccbi")->toString(), "changed");
        // The two live buffers are the empty one and the dialog read again; the first dialog
        // buffer went when its entry was cleared.
        EXPECT_EQ(eng::Object::getLiveObjectCount(), liveBefore + 2);
    }
    EXPECT_EQ(eng::Object::getLiveObjectCount(), liveBefore);
}

}  // namespace
