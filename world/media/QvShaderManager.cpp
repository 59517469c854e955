/*
 * Hands out shader programs by type, building the grey one on demand, and builds cached ones again
 * after the app returns to the foreground. Both paths go through the same helper, so a program
 * gets the same attribute slots and uniforms either way. The engine's cache holds the programs and
 * the manager keeps no pointer of its own. Lookup is static and needs no instance, while the
 * rebuild works only as long as an instance is alive to observe the notification.
 */
#include "world/media/QvShaderManager.h"

#include <string>

#include "engine/app/EngPlatform.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/io/EngFileUtils.h"
#include "engine/media/EngGLProgram.h"
#include "engine/media/EngShaderCache.h"

namespace {

struct stProgramFile {
    const char* key;
    const char* file;
};

// Read by the foreground rebuild. getGLProgram() builds no hit or spell program, so those rows
// matter only once other code has cached a program under their key.
constexpr stProgramFile kPrograms[] = {
    {QvShaderManager::kGrayscaleKey, QvShaderManager::kGrayscaleFile},
    {QvShaderManager::kHitEffectKey, QvShaderManager::kHitEffectFile},
    {QvShaderManager::kSpellEffectKey, QvShaderManager::kSpellEffectFile},
};

// Inits the program from the sprite vertex shader and the fragment file,
// binds position and texture coordinates, links and finds the uniforms.
bool build(eng::GLProgram* program, const char* fragmentFile) {
    eng::FileUtils* files = eng::FileUtils::get();
    std::string fragment;
    // A file that can't be read ends the build before the program is touched.
    if (!files->getContents(files->fullPathForFilename(fragmentFile), fragment)) {
        return false;
    }
    program->initWithVertexShaderByteArray(eng::kShaderPositionTextureA8ColorVert, fragment);
    // Attribute slots take effect at link time, so both are bound before link().
    program->addAttribute(eng::kAttributeNamePosition, eng::kVertexAttrib_Position);
    program->addAttribute(eng::kAttributeNameTexCoord, eng::kVertexAttrib_TexCoords);
    if (!program->link()) {
        return false;
    }
    // Linking assigns the uniform locations, so they can be looked up only afterwards.
    program->updateUniforms();
    return true;
}

}  // namespace

QvShaderManager::QvShaderManager() {
    eng::NotificationCenter::get()->addObserver(this, eng_callfuncO_selector(QvShaderManager::listenBackToForeground),
                                                eng::kEventComeToForeground);
}

QvShaderManager::~QvShaderManager() {
    eng::NotificationCenter::get()->removeObserver(this, eng::kEventComeToForeground);
}

eng::GLProgram* QvShaderManager::getGLProgram(int type) {
    eng::ShaderCache* cache = eng::ShaderCache::get();
    switch (type) {
        case kDefault:
            return cache->programForKey(eng::kShader_PositionTextureColor);
        case kGrayscale: {
            if (eng::GLProgram* kept = cache->programForKey(kGrayscaleKey)) {
                return kept;
            }
            auto* program = new eng::GLProgram();
            // The pool takes over the reference from new, so the failing return below needs no
            // release; on success the cache holds its own reference.
            program->autorelease();
            if (!build(program, kGrayscaleFile)) {
                return nullptr;
            }
            cache->addProgram(program, kGrayscaleKey);
            return program;
        }
        default:
            return nullptr;
    }
}

void QvShaderManager::listenBackToForeground(eng::Object*) {
    eng::ShaderCache* cache = eng::ShaderCache::get();
    for (const stProgramFile& entry : kPrograms) {
        if (eng::GLProgram* program = cache->programForKey(entry.key)) {
            build(program, entry.file);
        }
    }
}
