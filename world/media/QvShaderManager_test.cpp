/*
 * Checks lazy building, caching and the foreground rebuild by writing fragment files into a
 * temporary asset root and reading back the engine's record of calls on each program. The shader
 * cache and file helper are singletons, so the fixture points them at this test's directory and
 * empties the cache before and after. Program identity is compared by pointer, which shows that a
 * rebuild refills the same object.
 */
#include "world/media/QvShaderManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/testing/QvClientTestSupport.h"
#include "engine/app/EngPlatform.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/io/EngFileUtils.h"
#include "engine/media/EngGLProgram.h"
#include "engine/media/EngShaderCache.h"

namespace {

class QvShaderManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The cache outlives a test, and a grey program left in it would be returned without its
        // file being read.
        eng::ShaderCache::get()->reset();
        eng::FileUtils::get()->setAssetRoot(_assets.path());
        // An empty handler swallows alerts, as one test asks for a missing file on purpose.
        eng::FileUtils::get()->setAlertHandler([](const std::string&) {});
    }
    void TearDown() override { eng::ShaderCache::get()->reset(); }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next call reads it.
    void putShader(const std::string& file, const std::string& text) { std::ofstream(_assets.path() + file) << text; }
    static eng::GLProgram* cached(const char* key) { return eng::ShaderCache::get()->programForKey(key); }

    qvtest::ScopedWritableDirectory _assets;  // the asset root here
};

const char* kGrey =
    "varying vec2 v_texCoord; uniform sampler2D CC_Texture0;\n"
    "void main() { float g = dot(texture2D(CC_Texture0, v_texCoord).rgb, vec3(0.3, 0.59, 0.11));"
    " gl_FragColor = vec4(g, g, g, 1.0); }\n";
// The calls of one successful build, in order, with the slots position 0 and texture coordinate 2.
// A change to the steps of build() has to be matched here.
const std::vector<std::string> kBuildLog = {"initWithVertexShaderByteArray", "addAttribute a_position 0",
                                            "addAttribute a_texCoord 2", "link", "updateUniforms"};

TEST_F(QvShaderManagerTest, TheGreyProgramIsBuiltOnceFromOurShaderAndKeptInTheCache) {
    putShader("MvtGrayscale.fsh", kGrey);
    eng::GLProgram* grey = QvShaderManager::getGLProgram(QvShaderManager::kGrayscale);
    ASSERT_NE(grey, nullptr);
    EXPECT_TRUE(grey->isLinked());
    EXPECT_EQ(grey->getVertexSource(), eng::kShaderPositionTextureA8ColorVert);
    EXPECT_EQ(grey->getFragmentSource(), kGrey);
    EXPECT_EQ(grey->getCallLog(), kBuildLog);
    EXPECT_EQ(cached("QvGrayScale"), grey);
    // A different text under the same name would show up in the fragment source if the file were
    // read again.
    putShader("MvtGrayscale.fsh", "void main() {}");
    EXPECT_EQ(QvShaderManager::getGLProgram(1), grey);
    EXPECT_EQ(grey->getFragmentSource(), kGrey);  // the file was not read again
    EXPECT_EQ(grey->getCallLog().size(), 5u);

    EXPECT_EQ(QvShaderManager::getGLProgram(0), cached(eng::kShader_PositionTextureColor));
    EXPECT_NE(QvShaderManager::getGLProgram(0), nullptr);
    // Type 2 has a name in the enum but no case in the switch, so it ends in null just as -1 does.
    EXPECT_EQ(QvShaderManager::getGLProgram(2), nullptr);
    EXPECT_EQ(QvShaderManager::getGLProgram(-1), nullptr);
}

TEST_F(QvShaderManagerTest, NoGreyProgramWithoutAShaderThatLinksAndTheNextCallTriesAgain) {
    // Null means no file is written, so it has to come first: after a later entry the file exists
    // for the rest of the loop.
    const char* const files[] = {nullptr, "", "void nothing() {}"};
    for (const char* text : files) {
        if (text != nullptr) putShader("MvtGrayscale.fsh", text);
        EXPECT_EQ(QvShaderManager::getGLProgram(1), nullptr) << (text ? text : "no file");
        // A failed program left in the cache would be returned by the next call, and the good
        // shader below would go unread.
        EXPECT_EQ(cached("QvGrayScale"), nullptr);
    }
    putShader("MvtGrayscale.fsh", kGrey);
    EXPECT_NE(QvShaderManager::getGLProgram(1), nullptr);
}

TEST_F(QvShaderManagerTest, TheForegroundBuildsAgainOnlyTheProgramsThatWereBuilt) {
    auto* shaders = new QvShaderManager();
    putShader("MvtGrayscale.fsh", kGrey);
    putShader("QvHitEffect.fsh", "uniform float f_lerp; void main() {}");
    // The cache is empty here, so two present shader files must not be enough to get anything
    // built.
    eng::NotificationCenter::get()->postNotification(eng::kEventComeToForeground);
    for (const char* key : {"QvGrayScale", "QvHitEffect", "QvSpellEffect"}) {
        EXPECT_EQ(cached(key), nullptr) << key;
    }

    eng::GLProgram* grey = QvShaderManager::getGLProgram(1);
    ASSERT_NE(grey, nullptr);
    auto* hit = new eng::GLProgram();  // a program put under our key by someone else
    eng::ShaderCache::get()->addProgram(hit, "QvHitEffect");
    // The cache's reference keeps the program alive, so hit can still be used below.
    hit->release();
    grey->clearCallLog();
    // Logged as "reset" after the clearing above, which is why the expected log starts with it.
    grey->reset();  // the context was lost
    eng::NotificationCenter::get()->postNotification(eng::kEventComeToForeground);
    EXPECT_EQ(grey->getCallLog(), (std::vector<std::string>{"reset", kBuildLog[0], kBuildLog[1], kBuildLog[2],
                                                            kBuildLog[3], kBuildLog[4]}));
    EXPECT_TRUE(grey->isLinked());
    EXPECT_EQ(cached("QvGrayScale"), grey);
    // This program had no build before the notification, so its log holds the five rebuild calls
    // alone.
    EXPECT_EQ(hit->getCallLog(), kBuildLog);
    EXPECT_EQ(hit->getFragmentSource(), "uniform float f_lerp; void main() {}");
    EXPECT_EQ(cached("QvSpellEffect"), nullptr);

    // Drops the last reference, and the destructor removes the observer. The grey program is still
    // cached, so an empty log after the next notification shows that nobody is listening.
    shaders->release();
    grey->clearCallLog();
    eng::NotificationCenter::get()->postNotification(eng::kEventComeToForeground);
    EXPECT_TRUE(grey->getCallLog().empty());
}

}  // namespace
