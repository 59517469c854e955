/*
 * Keeps a shader program as strings, lists and flags. Both inits end in _setSources(), which drops
 * the attributes, uniforms and link state of the earlier build, so attributes have to be added
 * after an init. Uniform lookups give locations only once link() has succeeded, which is why
 * updateUniforms() belongs after it. reload() replays that sequence from the remembered inputs.
 */
#include "engine/media/EngGLProgram.h"

#include <cstdio>

#include "engine/io/EngFileUtils.h"

#include <algorithm>

namespace eng {

namespace {

bool readSource(const std::string& file, std::string& out) {
    FileUtils* files = FileUtils::get();
    // An empty file counts as unreadable, so a successful read always yields some text.
    return files->getContents(files->fullPathForFilename(file), out) && !out.empty();
}

// A plain text search: the word in a comment or inside a longer name counts too, and an empty
// source never passes.
bool declaresMain(const std::string& source) { return source.find("main") != std::string::npos; }

}  // namespace

GLProgram* GLProgram::createWithByteArrays(const std::string& vertexSource, const std::string& fragmentSource) {
    if (vertexSource.empty() || fragmentSource.empty()) return nullptr;
    auto* program = new GLProgram();
    program->initWithVertexShaderByteArray(vertexSource, fragmentSource);
    program->autorelease();
    return program;
}

GLProgram* GLProgram::createWithFilenames(const std::string& vertexFile, const std::string& fragmentFile) {
    auto* program = new GLProgram();
    // A program that failed to load is deleted before autorelease() is called on it, so the pool
    // never holds a dead pointer.
    if (!program->initWithVertexShaderFilename(vertexFile, fragmentFile)) {
        delete program;
        return nullptr;
    }
    program->autorelease();
    return program;
}

bool GLProgram::initWithVertexShaderByteArray(const std::string& vertexSource, const std::string& fragmentSource) {
    _log.push_back("initWithVertexShaderByteArray");
    _vertexFile.clear();
    _fragmentFile.clear();
    _setSources(vertexSource, fragmentSource);
    return true;
}

bool GLProgram::initWithVertexShaderFilename(const std::string& vertexFile, const std::string& fragmentFile) {
    _log.push_back("initWithVertexShaderFilename " + vertexFile + " " + fragmentFile);
    // Remembered even when unreadable, so a reload tries the files again.
    _vertexFile = vertexFile;
    _fragmentFile = fragmentFile;
    std::string vertex;
    std::string fragment;
    // Both texts are read into locals first, so a readable vertex file is not kept beside an
    // unreadable fragment file.
    if (!readSource(vertexFile, vertex) || !readSource(fragmentFile, fragment)) {
        _setSources(std::string(), std::string());
        return false;
    }
    _setSources(std::move(vertex), std::move(fragment));
    return true;
}

void GLProgram::_setSources(std::string vertex, std::string fragment) {
    _vertexSource = std::move(vertex);
    _fragmentSource = std::move(fragment);
    _attributes.clear();
    _uniforms.clear();
    _linked = false;
    _uniformsUpdated = false;
}

void GLProgram::addAttribute(const std::string& name, unsigned index) {
    _log.push_back("addAttribute " + name + " " + std::to_string(index));
    // Binding a name again changes its index in place. Adding a_position at 0 and then at 3 leaves
    // one entry with 3, in its old position.
    for (auto& attribute : _attributes) {
        if (attribute.first == name) {
            attribute.second = index;
            return;
        }
    }
    _attributes.emplace_back(name, index);
}

bool GLProgram::link() {
    _linked = declaresMain(_vertexSource) && declaresMain(_fragmentSource);
    _log.push_back(_linked ? "link" : "link failed");
    return _linked;
}

void GLProgram::updateUniforms() {
    _log.push_back("updateUniforms");
    _uniformsUpdated = true;
    // Asking for a name is what gives it a location. If the sources mention just CC_MVPMatrix and
    // CC_Texture0, these get 0 and 1.
    for (const char* name : {kUniformPMatrix, kUniformMVMatrix, kUniformMVPMatrix, kUniformTime, kUniformSampler}) {
        getUniformLocationForName(name);
    }
}

void GLProgram::use() { _log.push_back("use"); }

// Sources, file names, attributes and _uniformsUpdated stay, because reload() builds from them.
void GLProgram::reset() {
    _log.push_back("reset");
    _linked = false;
    _uniforms.clear();
}

bool GLProgram::reload() {
    // Copies: the init below clears what it would read.
    const auto attributes = _attributes;
    const bool uniforms = _uniformsUpdated;
    bool ok;
    if (!_vertexFile.empty()) {
        // The temporaries keep the init's reference parameters from pointing at the members it
        // overwrites.
        ok = initWithVertexShaderFilename(std::string(_vertexFile), std::string(_fragmentFile));
    } else {
        ok = initWithVertexShaderByteArray(std::string(_vertexSource), std::string(_fragmentSource));
    }
    if (!ok) return false;
    for (const auto& attribute : attributes) addAttribute(attribute.first, attribute.second);
    if (!link()) return false;
    if (uniforms) updateUniforms();
    return true;
}

// Reads the bindings alone, so it answers before link() and after reset() as well.
int GLProgram::getAttribLocation(const std::string& name) const {
    for (const auto& attribute : _attributes) {
        if (attribute.first == name) return static_cast<int>(attribute.second);
    }
    return -1;
}

int GLProgram::getUniformLocationForName(const std::string& name) {
    if (!_linked || name.empty()) return -1;
    auto it = std::find(_uniforms.begin(), _uniforms.end(), name);
    // The location is the index in _uniforms, so entries must not be reordered or removed while a
    // caller holds one.
    if (it != _uniforms.end()) return static_cast<int>(it - _uniforms.begin());
    if (_vertexSource.find(name) == std::string::npos && _fragmentSource.find(name) == std::string::npos) {
        return -1;
    }
    _uniforms.push_back(name);
    return static_cast<int>(_uniforms.size()) - 1;
}

void GLProgram::setUniformLocationWith1f(int location, float value) {
    if (location < 0) return;
    // The longest line is 48 characters: 24 for the name, two spaces, 10 digits and 12 for a value
    // such as -3.40282e+38.
    char line[64];
    std::snprintf(line, sizeof line, "setUniformLocationWith1f %d %g", location, static_cast<double>(value));
    _log.push_back(line);
}

}  // namespace eng
