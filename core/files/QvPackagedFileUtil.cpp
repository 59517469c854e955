/*
 * Loads whole files into strings, joining each name to one shared root path, which must be set
 * before a read that depends on it.
 */
#include "core/files/QvPackagedFileUtil.h"

#include <fstream>
#include <iterator>

namespace {

std::string& rootPath() {
    static std::string path;
    return path;
}

}  // namespace

void QvPackagedFileUtil::setRootPath(const std::string& path) { rootPath() = path; }

const std::string& QvPackagedFileUtil::getRootPath() { return rootPath(); }

bool QvPackagedFileUtil::readFile(const std::string& name, std::string& out) {
    out.clear();
    std::string path = rootPath();
    // Root "data" and name "a.bin" give "data/a.bin"; an empty root gets no slash, which would
    // make the path absolute.
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    path += name;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (file.bad()) {
        out.clear();
        return false;
    }
    return true;
}
