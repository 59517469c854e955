/*
 * Runs the shader lookup against a temporary asset directory, where each test writes the fragment
 * shader it needs. The tests cover the build steps of the grey program, its reuse from the cache,
 * the types that give null, and recovery after failed builds.
 */
#include "QvShaderManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "EngFileUtils.h"
#include "EngGLProgram.h"
#include "EngShaderCache.h"
#include "testing/QvClientTestSupport.h"

namespace {

class QvShaderManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The cache is shared by the whole process; a grey program left there by an earlier test
        // would be returned without a build.
        eng::ShaderCache::get()->removeProgram(QvShaderManager::kGrayscaleKey);
        eng::FileUtils::get()->setAssetRoot(_assets.path());
        eng::FileUtils::get()->setAlertHandler([](const std::string&) {});
    }
    void TearDown() override { eng::ShaderCache::get()->removeProgram(QvShaderManager::kGrayscaleKey); }
    // The temporary stream closes at the end of the statement, so the text is written out before a
    // program is asked for.
    void putShader(const std::string& text) { std::ofstream(_assets.path() + "MvtGrayscale.fsh") << text; }

    qvtest::ScopedWritableDirectory _assets;  // the asset root here
};

const char* kGrey = "varying vec2 v_texCoord; uniform sampler2D CC_Texture0;\n"
                    "void main() { float g = dot(texture2D(CC_Texture0, v_texCoord).rgb, vec3(0.3, 0.59, 0.11));"
                    " gl_FragColor = vec4(g, g, g, 1.0); }\n";

TEST_F(QvShaderManagerTest, TheGreyProgramIsBuiltOnceFromOurShaderAndKeptInTheCache) {
    putShader(kGrey);
    eng::GLProgram* grey = QvShaderManager::getGLProgram(1);
    ASSERT_NE(grey, nullptr);
    EXPECT_TRUE(grey->isLinked());
    EXPECT_EQ(grey->getVertexSource(), eng::kShaderPositionTextureVert);
    EXPECT_EQ(grey->getFragmentSource(), kGrey);
    // The log fixes the order too: both attributes are bound before the link and the uniforms are
    // updated after it.
    EXPECT_EQ(grey->getCallLog(), (std::vector<std::string>{"initWithVertexShaderByteArray", "addAttribute a_position 0",
                                                            "addAttribute a_texCoord 2", "link", "updateUniforms"}));
    EXPECT_EQ(eng::ShaderCache::get()->programForKey("MvtGrayscale"), grey);
    // The new text is no valid shader, so the same pointer and a log still five entries long show
    // that the file's change triggers no rebuild.
    putShader("changed");
    EXPECT_EQ(QvShaderManager::getGLProgram(1), grey);
    EXPECT_EQ(grey->getCallLog().size(), 5u);

    EXPECT_EQ(QvShaderManager::getGLProgram(0),
              eng::ShaderCache::get()->programForKey(eng::kShader_PositionTextureColor));
    EXPECT_NE(QvShaderManager::getGLProgram(0), nullptr);
    EXPECT_EQ(QvShaderManager::getGLProgram(2), nullptr);
    EXPECT_EQ(QvShaderManager::getGLProgram(-1), nullptr);
}

TEST_F(QvShaderManagerTest, NoGreyProgramWithoutAShaderThatLinks) {
    // The null entry means no file at all and has to come first, since the later entries write one
    // that stays in the directory.
    const char* const files[] = {nullptr, "", "void nothing() {}"};
    for (const char* text : files) {
        if (text != nullptr) putShader(text);
        EXPECT_EQ(QvShaderManager::getGLProgram(1), nullptr) << (text ? text : "no file");
        EXPECT_EQ(eng::ShaderCache::get()->programForKey("MvtGrayscale"), nullptr);
    }
    // After three failures a good file is enough, which shows that a failure is not remembered.
    putShader(kGrey);
    EXPECT_NE(QvShaderManager::getGLProgram(1), nullptr);
}

}  // namespace
