#pragma once

// The programs nodes draw with, by key: the engine's standard programs and any
// a caller adds. The standard ones are built from built-in sources on first
// use of the cache (or of reloadDefaultShaders()); a key holds one program,
// and adding under a key that has one replaces it. The cache retains its
// programs.
//
// After the platform lost its GL context (the app came back to the
// foreground), reloadAllPrograms() builds every cached program again in place,
// the standard ones and the added ones, each from what it was last built from;
// nodes holding a program keep it. Main thread only.

#include "engine/media/EngGLProgram.h"

#include <map>
#include <string>
#include <vector>

namespace eng {

// Keys of the standard programs.
constexpr const char* kShader_PositionTextureColor = "ShaderPositionTextureColor";
constexpr const char* kShader_PositionTextureColorAlphaTest = "ShaderPositionTextureColorAlphaTest";
constexpr const char* kShader_PositionColor = "ShaderPositionColor";
constexpr const char* kShader_PositionTexture = "ShaderPositionTexture";
constexpr const char* kShader_PositionTextureA8Color = "ShaderPositionTextureA8Color";

// Built-in sources. The textured, vertex-coloured vertex shader reads
// a_position, a_texCoord and a_color; the A8 one is its alpha-texture kind.
extern const char* const kShaderPositionTextureColorVert;
extern const char* const kShaderPositionTextureColorFrag;
extern const char* const kShaderPositionTextureColorAlphaTestFrag;
extern const char* const kShaderPositionColorVert;
extern const char* const kShaderPositionColorFrag;
extern const char* const kShaderPositionTextureVert;
extern const char* const kShaderPositionTextureFrag;
extern const char* const kShaderPositionTextureA8ColorVert;
extern const char* const kShaderPositionTextureA8ColorFrag;

class ShaderCache {
public:
    static ShaderCache* get();

    // Null when no program has the key.
    GLProgram* programForKey(const std::string& key) const;
    // Retains the program; replaces (and releases) one already under the key.
    void addProgram(GLProgram* program, const std::string& key);
    void removeProgram(const std::string& key);
    // Keys in order.
    std::vector<std::string> getKeys() const;

    // Builds the standard programs anew, each in its cached object when it has one.
    void loadDefaultShaders();
    void reloadDefaultShaders() { loadDefaultShaders(); }
    // Every cached program, in key order; returns how many built again without error.
    int reloadAllPrograms();

    // Drops every program; the standard ones are built again at once.
    void reset();

private:
    ShaderCache();
    ~ShaderCache() = delete;

    std::map<std::string, GLProgram*> _programs;  // retained
};

}  // namespace eng
