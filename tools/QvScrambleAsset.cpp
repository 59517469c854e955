// Turns a plain JSON asset into its packaged form: the compact JSON text
// combined with the local-file key, as the client reads it.
//
//   qv_scramble <plain JSON file> <output file>
//
// The key is the client's setting (QV_LOCAL_FILE_KEY in the environment, else
// the default). Exit status: 0 written, 1 wrong arguments, 2 the input is not
// readable JSON, 3 the output could not be written.

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <string>

#include "core/files/QvJSONFileUtil.h"

namespace {

bool writeWhole(const std::string& path, const std::string& bytes) {
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = std::fclose(file) == 0 && ok;
    ok = ok && std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        std::remove(temporary.c_str());
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <plain JSON file> <output file>\n", argv[0]);
        return 1;
    }
    rapidjson::Document document;
    if (!QvJSONFileUtil::readFile(argv[1], document, false)) {
        std::fprintf(stderr, "%s: %s is not a readable JSON document\n", argv[0], argv[1]);
        return 2;
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    const std::string text(buffer.GetString(), buffer.GetSize());
    if (!writeWhole(argv[2], QvJSONFileUtil::xor_func(text))) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 3;
    }
    return 0;
}
