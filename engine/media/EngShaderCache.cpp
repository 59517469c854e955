/*
 * Turns a fixed table of GLSL sources into linked programs and keeps them in a map by key. The
 * first call of get() runs the constructor, which builds a program for each table row. reset()
 * runs the same builder again after emptying the map. Each map entry owns one reference to its
 * program, so adding, replacing and removing must keep retain and release in balance. Rebuilding
 * works on the cached object itself, which lets pointers held elsewhere stay valid.
 */
#include "engine/media/EngShaderCache.h"

namespace eng {

const char* const kShaderPositionTextureColorVert =
    "attribute vec4 a_position; attribute vec2 a_texCoord; attribute vec4 a_color;\n"
    "uniform mat4 CC_MVPMatrix;\n"
    "varying vec4 v_fragmentColor; varying vec2 v_texCoord;\n"
    "void main() { gl_Position = CC_MVPMatrix * a_position; v_fragmentColor = a_color; v_texCoord = a_texCoord; }\n";
const char* const kShaderPositionTextureColorFrag =
    "varying vec4 v_fragmentColor; varying vec2 v_texCoord; uniform sampler2D CC_Texture0;\n"
    "void main() { gl_FragColor = v_fragmentColor * texture2D(CC_Texture0, v_texCoord); }\n";
// The test reads the texel's alpha before the vertex colour is applied, so fading a sprite does
// not change which pixels are cut. With CC_alpha_value at 0.5, a texel alpha of 0.5 is discarded
// and 0.51 is drawn.
const char* const kShaderPositionTextureColorAlphaTestFrag =
    "varying vec4 v_fragmentColor; varying vec2 v_texCoord; uniform sampler2D CC_Texture0; uniform float "
    "CC_alpha_value;\n"
    "void main() { vec4 c = texture2D(CC_Texture0, v_texCoord); if (c.a <= CC_alpha_value) discard;"
    " gl_FragColor = c * v_fragmentColor; }\n";
const char* const kShaderPositionColorVert =
    "attribute vec4 a_position; attribute vec4 a_color; uniform mat4 CC_MVPMatrix; varying vec4 v_fragmentColor;\n"
    "void main() { gl_Position = CC_MVPMatrix * a_position; v_fragmentColor = a_color; }\n";
const char* const kShaderPositionColorFrag =
    "varying vec4 v_fragmentColor;\nvoid main() { gl_FragColor = v_fragmentColor; }\n";
const char* const kShaderPositionTextureVert =
    "attribute vec4 a_position; attribute vec2 a_texCoord; uniform mat4 CC_MVPMatrix; varying vec2 v_texCoord;\n"
    "void main() { gl_Position = CC_MVPMatrix * a_position; v_texCoord = a_texCoord; }\n";
const char* const kShaderPositionTextureFrag =
    "varying vec2 v_texCoord; uniform sampler2D CC_Texture0;\n"
    "void main() { gl_FragColor = texture2D(CC_Texture0, v_texCoord); }\n";
const char* const kShaderPositionTextureA8ColorVert =
    "attribute vec4 a_position; attribute vec2 a_texCoord; attribute vec4 a_color;\n"
    "uniform mat4 CC_MVPMatrix; varying vec4 v_fragmentColor; varying vec2 v_texCoord;\n"
    "void main() { gl_Position = CC_MVPMatrix * a_position; v_fragmentColor = a_color; v_texCoord = a_texCoord; }\n";
// Only the texture's alpha is used; the colour comes from the vertex. A vertex colour of (1, 0, 0,
// 0.5) over a texel alpha of 0.5 gives (1, 0, 0, 0.25).
const char* const kShaderPositionTextureA8ColorFrag =
    "varying vec4 v_fragmentColor; varying vec2 v_texCoord; uniform sampler2D CC_Texture0;\n"
    "void main() { gl_FragColor = vec4(v_fragmentColor.rgb, v_fragmentColor.a * texture2D(CC_Texture0, v_texCoord).a); "
    "}\n";

namespace {

struct Standard {
    const char* key;
    const char* const* vertex;
    const char* const* fragment;
    // The two flags must agree with the attributes the row's vertex source declares, since build()
    // adds colour and texture coordinates by them. Position is added for every row.
    bool color;
    bool texture;
};

const Standard kStandard[] = {
    {kShader_PositionTextureColor, &kShaderPositionTextureColorVert, &kShaderPositionTextureColorFrag, true, true},
    {kShader_PositionTextureColorAlphaTest, &kShaderPositionTextureColorVert, &kShaderPositionTextureColorAlphaTestFrag,
     true, true},
    {kShader_PositionColor, &kShaderPositionColorVert, &kShaderPositionColorFrag, true, false},
    {kShader_PositionTexture, &kShaderPositionTextureVert, &kShaderPositionTextureFrag, false, true},
    {kShader_PositionTextureA8Color, &kShaderPositionTextureA8ColorVert, &kShaderPositionTextureA8ColorFrag, true,
     true},
};

// The order matters: GL applies attribute bindings when a program is linked, and uniform locations
// exist only after linking. The program must be new or just reset.
void build(GLProgram* program, const Standard& s) {
    program->initWithVertexShaderByteArray(*s.vertex, *s.fragment);
    program->addAttribute(kAttributeNamePosition, kVertexAttrib_Position);
    if (s.color) program->addAttribute(kAttributeNameColor, kVertexAttrib_Color);
    if (s.texture) program->addAttribute(kAttributeNameTexCoord, kVertexAttrib_TexCoords);
    program->link();
    program->updateUniforms();
}

}  // namespace

ShaderCache* ShaderCache::get() {
    static ShaderCache* instance = new ShaderCache();
    return instance;
}

ShaderCache::ShaderCache() { loadDefaultShaders(); }

// The pointer is borrowed: no reference is added for the caller, who must retain it to hold it
// past a removal or replacement.
GLProgram* ShaderCache::programForKey(const std::string& key) const {
    auto it = _programs.find(key);
    return it == _programs.end() ? nullptr : it->second;
}

void ShaderCache::addProgram(GLProgram* program, const std::string& key) {
    if (program == nullptr) return;
    // Retaining comes before the release below so that adding a program again under its own key is
    // harmless. With the cache as sole owner the count goes 1, 2, 1 and never touches 0.
    program->retain();
    GLProgram*& slot = _programs[key];
    if (slot) slot->release();
    slot = program;
}

void ShaderCache::removeProgram(const std::string& key) {
    auto it = _programs.find(key);
    if (it == _programs.end()) return;
    it->second->release();
    _programs.erase(it);
}

std::vector<std::string> ShaderCache::getKeys() const {
    std::vector<std::string> keys;
    for (const auto& entry : _programs) keys.push_back(entry.first);
    return keys;
}

void ShaderCache::loadDefaultShaders() {
    for (const Standard& s : kStandard) {
        GLProgram* program = programForKey(s.key);
        if (program == nullptr) {
            program = new GLProgram();
            build(program, s);
            addProgram(program, s.key);
            // The new object starts with one reference and addProgram() took a second; giving up
            // the first leaves the cache as owner.
            program->release();
        } else {
            // Resetting in place keeps the address, so nodes that hold the program draw with the
            // rebuilt one.
            program->reset();
            build(program, s);
        }
    }
}

int ShaderCache::reloadAllPrograms() {
    int rebuilt = 0;
    for (const auto& entry : _programs) {
        entry.second->reset();
        if (entry.second->reload()) ++rebuilt;
    }
    return rebuilt;
}

void ShaderCache::reset() {
    // The map holds raw pointers, so clear() alone would not release them. The standard programs
    // then come back as new objects; whoever retained an old one still has it, but
    // reloadAllPrograms() no longer reaches it.
    for (auto& entry : _programs) entry.second->release();
    _programs.clear();
    loadDefaultShaders();
}

}  // namespace eng
