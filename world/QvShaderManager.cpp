#include "QvShaderManager.h"

eng::GLProgram* QvShaderManager::getGLProgram(int) {
    return nullptr;
}
