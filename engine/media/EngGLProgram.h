#pragma once

// A GL program as data: nothing is compiled or drawn, but every call a caller
// makes is kept, in order, in the program's call log, so tests can check how a
// program was built.
//
// Building: init from a vertex and a fragment source (texts, or files read
// whole through FileUtils), bind attributes, link, update the uniforms. A
// program remembers what it was last built from (sources or file names and
// the attributes bound), so reload() can build the same object again after the
// platform lost its GL context; nodes holding it keep working untouched.
//
// The stand-in's rules: link() succeeds when both sources are non-empty and
// each declares `main`; a uniform has a location when its name appears in
// either source (locations count from 0 in order of appearance in the list of
// standard uniforms, then of names asked for); updateUniforms() finds the
// standard ones. An unreadable file fails the init (nothing is logged but the
// init line); a failed link is logged and leaves the program unlinked.

#include "engine/base/EngObject.h"

#include <string>
#include <utility>
#include <vector>

namespace eng {

// Standard attribute names and indices.
constexpr const char* kAttributeNamePosition = "a_position";
constexpr const char* kAttributeNameColor = "a_color";
constexpr const char* kAttributeNameTexCoord = "a_texCoord";
enum VertexAttrib { kVertexAttrib_Position = 0, kVertexAttrib_Color = 1, kVertexAttrib_TexCoords = 2 };

// Standard uniform names, found by updateUniforms().
constexpr const char* kUniformPMatrix = "CC_PMatrix";
constexpr const char* kUniformMVMatrix = "CC_MVMatrix";
constexpr const char* kUniformMVPMatrix = "CC_MVPMatrix";
constexpr const char* kUniformTime = "CC_Time";
constexpr const char* kUniformSampler = "CC_Texture0";

class GLProgram : public Object {
public:
    GLProgram() = default;
    // Autoreleased; null when a source is missing or a file cannot be read.
    static GLProgram* createWithByteArrays(const std::string& vertexSource, const std::string& fragmentSource);
    static GLProgram* createWithFilenames(const std::string& vertexFile, const std::string& fragmentFile);

    // Both start the program anew (unlinked, no attributes) and log one line.
    bool initWithVertexShaderByteArray(const std::string& vertexSource, const std::string& fragmentSource);
    // File names go through FileUtils::fullPathForFilename; false when either
    // file cannot be read (the program is then left without sources; the file
    // names stay, for reload()).
    bool initWithVertexShaderFilename(const std::string& vertexFile, const std::string& fragmentFile);

    void addAttribute(const std::string& name, unsigned index);
    bool link();
    void updateUniforms();
    void use();
    // Back to a program with nothing built, as after the GL context was lost.
    void reset();
    // Builds again from what it was last built from: init, the same attributes
    // in the same order, link and, when they were updated before, the uniforms.
    // False when the files no longer read or the link fails.
    bool reload();

    bool isLinked() const { return _linked; }
    // -1 when the attribute was not bound.
    int getAttribLocation(const std::string& name) const;
    // -1 when no source mentions the uniform (or the program is not linked).
    int getUniformLocationForName(const std::string& name);
    // Sets a float uniform of the program in use; nothing at location -1.
    void setUniformLocationWith1f(int location, float value);
    const std::string& getVertexSource() const { return _vertexSource; }
    const std::string& getFragmentSource() const { return _fragmentSource; }
    // Empty when built from texts.
    const std::string& getVertexFile() const { return _vertexFile; }
    const std::string& getFragmentFile() const { return _fragmentFile; }

    // Every call, one line each: "initWithVertexShaderByteArray", "initWithVertexShaderFilename V F",
    // "addAttribute NAME INDEX", "link", "link failed", "updateUniforms", "use", "reset",
    // "setUniformLocationWith1f LOCATION VALUE".
    const std::vector<std::string>& getCallLog() const { return _log; }
    void clearCallLog() { _log.clear(); }

private:
    void _setSources(std::string vertex, std::string fragment);

    std::string _vertexSource;
    std::string _fragmentSource;
    std::string _vertexFile;  // empty unless built from files
    std::string _fragmentFile;
    std::vector<std::pair<std::string, unsigned>> _attributes;  // bound, in order
    std::vector<std::string> _uniforms;                         // by location
    bool _linked = false;
    bool _uniformsUpdated = false;
    std::vector<std::string> _log;
};

}  // namespace eng
