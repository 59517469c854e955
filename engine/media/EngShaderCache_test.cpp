/*
 * Checks the cache and the programs in it through the call log that each program keeps. The tests
 * compare that log with the exact calls expected, which shows both what was built and in what
 * order. They also cover failed creation and linking, replacement under a key, and rebuilding
 * while a node holds the program. The fixture resets the shared singletons around each test and
 * compares live object counts to find leaked references.
 */
#include "engine/media/EngShaderCache.h"
#include "engine/app/EngDirector.h"
#include "engine/io/EngFileUtils.h"
#include "engine/nodes/EngNode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

class ShaderCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::get()->reset();
        eng::ShaderCache::get()->reset();
        // Counted after the reset, so the standard programs are part of the baseline. TearDown()
        // rebuilds the same set before it compares; a program or node still alive from the test
        // body would make the count differ.
        baseline = eng::Object::getLiveObjectCount();
    }
    void TearDown() override {
        eng::ShaderCache::get()->reset();
        eng::Director::get()->reset();
        EXPECT_EQ(eng::Object::getLiveObjectCount(), baseline);
    }
    // Binary mode writes the text's bytes unchanged, without newline translation. Returns the full
    // path, which the tests also expect to find in the call log.
    static std::string writeFile(const char* name, const std::string& text) {
        std::string path = ::testing::TempDir() + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        return path;
    }
    int baseline = 0;
};

// The weights add up to 1, so a white texel stays at 1, while a pure red one becomes a gray of
// 0.3. Alpha passes through to the vertex colour product.
const char* const kGrayFragment =
    "varying vec4 v_fragmentColor; varying vec2 v_texCoord; uniform sampler2D CC_Texture0;\n"
    "void main() { vec4 c = texture2D(CC_Texture0, v_texCoord); float g = dot(c.rgb, vec3(0.3, 0.59, 0.11));"
    " gl_FragColor = vec4(g, g, g, c.a) * v_fragmentColor; }\n";

TEST_F(ShaderCacheTest, AProgramLogsEveryCallAndReloadsTheSameWay) {
    const std::string vertex = writeFile("gray.vsh", eng::kShaderPositionTextureColorVert);
    const std::string fragment = writeFile("gray.fsh", kGrayFragment);
    eng::GLProgram* program = eng::GLProgram::createWithFilenames(vertex, fragment);
    ASSERT_NE(program, nullptr);
    program->addAttribute(eng::kAttributeNamePosition, eng::kVertexAttrib_Position);
    program->addAttribute(eng::kAttributeNameTexCoord, eng::kVertexAttrib_TexCoords);
    EXPECT_TRUE(program->link());
    program->updateUniforms();
    EXPECT_TRUE(program->isLinked());
    EXPECT_EQ(program->getAttribLocation("a_texCoord"), 2);
    // The vertex source declares a_color, but this test never added it, so the lookup gives -1.
    EXPECT_EQ(program->getAttribLocation("a_color"), -1);
    EXPECT_GE(program->getUniformLocationForName(eng::kUniformSampler), 0);
    EXPECT_EQ(program->getUniformLocationForName("u_missing"), -1);
    // Queries such as isLinked() and getAttribLocation() leave no line; only the building calls
    // appear, with their arguments.
    const std::vector<std::string> built = {
        "initWithVertexShaderFilename " + vertex + " " + fragment,
        "addAttribute a_position 0",
        "addAttribute a_texCoord 2",
        "link",
        "updateUniforms",
    };
    EXPECT_EQ(program->getCallLog(), built);

    eng::ShaderCache::get()->addProgram(program, "QvGrayScale");
    // Emptied so that the comparison below sees only what the reload logs: one reset, then the
    // five building calls with the same files and attribute indices.
    program->clearCallLog();
    EXPECT_EQ(eng::ShaderCache::get()->reloadAllPrograms(), 6);  // five standard ones and this
    std::vector<std::string> reloaded = {"reset"};
    reloaded.insert(reloaded.end(), built.begin(), built.end());
    EXPECT_EQ(program->getCallLog(), reloaded);
    EXPECT_TRUE(program->isLinked());
}

// Creation reports a missing file or an empty fragment source as null. The second half takes the
// steps one by one to show which of them fails.
TEST_F(ShaderCacheTest, AMissingFileGivesNoProgramAndAnEmptySourceDoesNotLink) {
    eng::FileUtils::get()->setMissingFileAlerts(false);
    const std::string fragment = writeFile("ok.fsh", kGrayFragment);
    EXPECT_EQ(eng::GLProgram::createWithFilenames(::testing::TempDir() + "none.vsh", fragment), nullptr);
    EXPECT_EQ(eng::GLProgram::createWithByteArrays(eng::kShaderPositionTextureColorVert, ""), nullptr);
    // FileUtils is shared by the whole process, so the alerts are switched on again for the tests
    // that follow.
    eng::FileUtils::get()->setMissingFileAlerts(true);

    eng::RefPtr<eng::GLProgram> program(new eng::GLProgram());
    // The RefPtr holds its own reference, so the one from new is given up here and the program
    // ends with the pointer's scope.
    program->release();
    // Initialising accepts the empty source; the failure shows only at link(), which logs "link
    // failed" in place of "link".
    EXPECT_TRUE(program->initWithVertexShaderByteArray(eng::kShaderPositionTextureColorVert, ""));
    EXPECT_FALSE(program->link());
    EXPECT_EQ(program->getCallLog(), (std::vector<std::string>{"initWithVertexShaderByteArray", "link failed"}));
}

TEST_F(ShaderCacheTest, OneProgramPerKeyAndTheStandardOnesAreThere) {
    eng::ShaderCache* cache = eng::ShaderCache::get();
    // The map sorts keys as strings, not in table order: a key that is a prefix of another comes
    // first, and "A8Color" sorts before "Color".
    EXPECT_EQ(cache->getKeys(),
              (std::vector<std::string>{eng::kShader_PositionColor, eng::kShader_PositionTexture,
                                        eng::kShader_PositionTextureA8Color, eng::kShader_PositionTextureColor,
                                        eng::kShader_PositionTextureColorAlphaTest}));
    eng::GLProgram* standard = cache->programForKey(eng::kShader_PositionTextureColor);
    ASSERT_NE(standard, nullptr);
    EXPECT_TRUE(standard->isLinked());
    EXPECT_EQ(standard->getAttribLocation(eng::kAttributeNameColor), eng::kVertexAttrib_Color);
    EXPECT_EQ(cache->programForKey(eng::kShader_PositionTextureColor), standard);
    EXPECT_EQ(cache->programForKey("QvHitEffect"), nullptr);

    eng::GLProgram* first = eng::GLProgram::createWithByteArrays(eng::kShaderPositionTextureColorVert, kGrayFragment);
    eng::GLProgram* second = eng::GLProgram::createWithByteArrays(eng::kShaderPositionTextureColorVert, kGrayFragment);
    cache->addProgram(first, "QvGrayScale");
    // The second add replaces the first program under the key and releases the cache's reference
    // to it, which the count in TearDown() relies on.
    cache->addProgram(second, "QvGrayScale");
    EXPECT_EQ(cache->programForKey("QvGrayScale"), second);

    // A node keeps its program through a reload of the standard programs.
    eng::Node* node = eng::Node::create();
    node->setShaderProgram(standard);
    standard->clearCallLog();
    cache->reloadDefaultShaders();
    EXPECT_EQ(node->getShaderProgram(), cache->programForKey(eng::kShader_PositionTextureColor));
    // A leading "reset" shows that the cached object itself was rebuilt. A replacement would have
    // left this program's log empty.
    EXPECT_EQ(standard->getCallLog().front(), "reset");
    EXPECT_TRUE(standard->isLinked());
}

}  // namespace
