/*
 * Hands out shader programs by type number from the engine's shader cache, building the grey one
 * when the cache lacks it. A program enters the cache only after it has linked, so a failed build
 * leaves no entry and the next request tries again.
 */
#include "QvShaderManager.h"

#include <string>

#include "EngFileUtils.h"
#include "EngGLProgram.h"
#include "EngShaderCache.h"

namespace {

eng::GLProgram* buildGrayscale() {
    eng::FileUtils* files = eng::FileUtils::get();
    std::string fragment;
    if (!files->getContents(files->fullPathForFilename(QvShaderManager::kGrayscaleFile), fragment)) {
        return nullptr;
    }
    eng::GLProgram* program = eng::GLProgram::createWithByteArrays(eng::kShaderPositionTextureVert, fragment);
    if (program == nullptr) {
        return nullptr;
    }
    // Attribute locations are bound before linking, because GL applies such bindings only at link
    // time.
    program->addAttribute(eng::kAttributeNamePosition, eng::kVertexAttrib_Position);
    program->addAttribute(eng::kAttributeNameTexCoord, eng::kVertexAttrib_TexCoords);
    if (!program->link()) {
        return nullptr;
    }
    // Uniform locations exist only once the program has linked.
    program->updateUniforms();
    eng::ShaderCache::get()->addProgram(program, QvShaderManager::kGrayscaleKey);
    return program;
}

}  // namespace

eng::GLProgram* QvShaderManager::getGLProgram(int type) {
    eng::ShaderCache* cache = eng::ShaderCache::get();
    switch (type) {
        case kDefault:
            return cache->programForKey(eng::kShader_PositionTextureColor);
        case kGrayscale:
            if (eng::GLProgram* kept = cache->programForKey(kGrayscaleKey)) {
                return kept;
            }
            return buildGrayscale();
        default:
            return nullptr;
    }
}
